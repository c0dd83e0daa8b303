// Runs the cases of profile_cases.txt and prints each outcome on a line:
// built with MinGW, through Windows' profile service (run under Wine);
// built natively, through Velmora's store. profile_under_wine.sh compares
// the two.
//   profile_cases CASES-FILE WORK-FILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "store/profile.h"
#endif

namespace {

// Only the two-character sequences \r and \n become a real CR or LF. A backslash before anything
// else, or at the end of the text, is kept as it stands, so a\tb comes out unchanged.
std::string unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            out += text[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Puts CR and LF back into their two-character form, so a whole file fits on one line of output.
std::string escape(const std::string &bytes)
{
    std::string out;
    for (char c : bytes)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Splits at each " | " and keeps empty fields: "a |  | b", with two spaces between the bars, gives
// "a", "" and "b". A line without a separator comes back as one field.
std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = line.find(" | ", from);
        out.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return out;
        from = at + 3;
    }
}

void writeFile(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps Windows from turning LF into CR LF, which would change the line ends a
    // case sets up.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs one operation on the file at path; returns what a read gave.
std::string run(const std::string &op, const std::string &section, const std::string &key, const std::string &value,
                const std::string &path)
{
#ifdef _WIN32
    // A longer value is cut to 511 characters and the closing null.
    char buffer[512] = {};
    if (op == "read") {
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "(none)", buffer, sizeof buffer, path.c_str());
        return buffer;
    }
    // The service deletes through null arguments: a null value removes the key, a null key the
    // whole section. The literal "\0" holds two null bytes, an empty list of entries, which leaves
    // the section without keys.
    if (op == "write")
        WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    else if (op == "delkey")
        WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str());
    else if (op == "delsec")
        WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path.c_str());
    else if (op == "clearsec")
        WritePrivateProfileSectionA(section.c_str(), "\0", path.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()); // flush the service's cache
#else
    const QString file = QString::fromStdString(path), name = QString::fromStdString(section);
    const QString item = QString::fromStdString(key);
    if (op == "read")
        return store::readValue(file, name, item, QStringLiteral("(none)")).toStdString();
    // Drops the first and last character, so "abc" in quotes is passed on as abc. The case must
    // therefore carry its value in quotes.
    if (op == "write") // store::writeValue adds the quotes the value of the case carries
        store::writeValue(file, name, item, QString::fromStdString(value.substr(1, value.size() - 2)));
    else if (op == "delkey")
        store::removeKey(file, name, item);
    else if (op == "delsec")
        store::removeSection(file, name);
    else if (op == "clearsec")
        store::clearSection(file, name);
#endif
    return std::string();
}

} // namespace

// Returns 2 for a wrong argument count and 3 at the first case without exactly five fields.
int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    std::ifstream cases(argv[1]);
    std::string line;
    int n = 0;
    while (std::getline(cases, line)) {
        // Skipped before the counter moves, so blank lines and comments don't shift the case
        // numbers.
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = fields(line);
        if (f.size() != 5)
            return 3;
        // Written anew for each case, so no case sees what an earlier one left.
        writeFile(argv[2], unescape(f[4]));
        const std::string read = run(f[0], f[1], f[2], f[3], argv[2]);
        // A read prints the value it got, any other operation the whole file afterwards.
        std::printf("%d %s: %s\n", ++n, f[0].c_str(),
                    f[0] == "read" ? read.c_str() : escape(readFile(argv[2])).c_str());
    }
    return 0;
}
