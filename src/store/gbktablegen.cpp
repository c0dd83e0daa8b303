// Build-time generator of the compiled-in GBK tables.
//
//   gbktablegen TABLES_CPP DIGEST_H
//
// Asks ICU's converters, through Qt (gbkconformance.h), for every byte pair
// of code page 936, every four-byte form of GB18030 and the stored form of
// every code point, and writes them as the arrays gbkdata.h declares. The
// codec reads those tables in ways that hold for what ICU does (a bad trail
// byte is read again, a character has at most one GBK code and it is the
// one that reads back as it); each is checked here, and converters that
// break one stop the build. DIGEST_H gets the digest of ICU's results over
// all inputs, which test_gbk compares with the codec's on every platform.
#include "store/gbkconformance.h"
#include "store/gbkdata.h"

#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

namespace gc = store::gbkconformance;
namespace gd = store::gbkdata;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "gbktablegen: %s\n", qPrintable(why));
    std::exit(1);
}

QString units(const QString &text)
{
    QStringList out;
    for (QChar c : text)
        out << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out.join(QLatin1Char(' '));
}

QString pairName(int lead, int trail)
{
    return QStringLiteral("%1 %2").arg(lead, 2, 16, QLatin1Char('0')).arg(trail, 2, 16, QLatin1Char('0'));
}

// The one code point of text, or -1 when it holds none or several.
qint64 onlyCodePoint(const QString &text)
{
    if (text.size() == 1 && !text[0].isSurrogate())
        return text[0].unicode();
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return -1;
}

bool isTwin(char32_t cp)
{
    for (const store::PrivateUseTwin &t : store::kPrivateUseTwins)
        if (t.character == cp)
            return true;
    return false;
}

// Appends form -> code point to runs, extending the last run when both
// follow on from it.
void addToRuns(std::vector<gd::FourByteRun> &runs, quint32 form, char32_t cp)
{
    if (!runs.empty()) {
        gd::FourByteRun &last = runs.back();
        if (last.form + last.count == form && last.codePoint + last.count == cp) {
            ++last.count;
            return;
        }
    }
    runs.push_back({form, cp, 1});
}

struct Tables {
    char16_t pairs[gd::kLeadCount][gd::kTrailCount] = {};
    char16_t single80 = 0;
    char16_t singleFF = 0;
    std::vector<gd::FourByteRun> decoding;
    std::vector<gd::FourByteRun> encoding;
};

// What a byte read on its own gives (a lead byte alone is cut off).
QString byteAlone(const Tables &tables, unsigned char byte)
{
    if (byte < 0x80)
        return QString(QChar(byte));
    if (byte == 0x80)
        return QString(QChar(tables.single80));
    if (byte == 0xFF)
        return QString(QChar(tables.singleFF));
    return QString(QChar(QChar::ReplacementCharacter));
}

void readBytes(gc::IcuReference &icu, Tables &tables)
{
    const auto decodeOne = [&icu](int byte) {
        const char one = char(byte);
        return icu.decodeRun(QByteArrayView(&one, 1));
    };
    const QString euro = decodeOne(0x80), last = decodeOne(0xFF);
    if (euro.size() != 1 || last.size() != 1 || euro[0].isSurrogate() || last[0].isSurrogate())
        fail(QStringLiteral("the single bytes 80 and FF read as %1 and %2").arg(units(euro), units(last)));
    tables.single80 = euro[0].unicode();
    tables.singleFF = last[0].unicode();
    for (int byte = 0; byte < 0x100; ++byte)
        if (decodeOne(byte) != byteAlone(tables, static_cast<unsigned char>(byte)))
            fail(QStringLiteral("the single byte %1 reads as %2").arg(byte, 2, 16).arg(units(decodeOne(byte))));

    for (int lead = gd::kFirstLead; lead < gd::kFirstLead + gd::kLeadCount; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QString text = icu.decodeRun(QByteArrayView(pair, 2));
            const bool inTable = trail >= gd::kFirstTrail && trail < gd::kFirstTrail + gd::kTrailCount;
            if (inTable && text.size() == 1 && !text[0].isSurrogate() && text[0] != QChar::ReplacementCharacter &&
                text[0].unicode() >= 0x80) {
                tables.pairs[lead - gd::kFirstLead][trail - gd::kFirstTrail] = text[0].unicode();
                continue;
            }
            // No character: the lead byte is U+FFFD and the second byte is
            // read again, on its own.
            const QString expected = QChar(QChar::ReplacementCharacter) + byteAlone(tables, trail);
            if (text != expected)
                fail(QStringLiteral("the pair %1 reads as %2, not as a bad lead byte and %3")
                         .arg(pairName(lead, trail), units(text), units(byteAlone(tables, trail))));
        }
    }
}

// Each character has at most one GBK code, the one that reads as it, and
// ICU's GBK encoder gives exactly that.
void checkGbkCodes(gc::IcuReference &icu, const Tables &tables)
{
    std::vector<quint16> code(0x10000, 0);
    std::vector<int> codes(0x10000, 0);
    const auto add = [&](char16_t u, quint16 bytes) {
        code[u] = bytes;
        ++codes[u];
    };
    for (int lead = 0; lead < gd::kLeadCount; ++lead)
        for (int trail = 0; trail < gd::kTrailCount; ++trail)
            if (const char16_t u = tables.pairs[lead][trail])
                add(u, quint16((lead + gd::kFirstLead) << 8 | (trail + gd::kFirstTrail)));
    add(tables.single80, 0x80);
    add(tables.singleFF, 0xFF);
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        QStringEncoder &gbk = icu.gbkEncoder();
        const QByteArray bytes = gbk.encode(gc::codePointText(cp));
        QByteArray expected;
        if (cp < 0x80)
            expected = QByteArray(1, char(cp));
        else if (cp <= 0xFFFF && codes[cp] > 1)
            fail(QStringLiteral("U+%1 has %2 GBK codes").arg(quint32(cp), 4, 16).arg(codes[cp]));
        else if (cp <= 0xFFFF && code[cp] > 0xFF)
            expected = QByteArray(1, char(code[cp] >> 8)) + char(code[cp]);
        else if (cp <= 0xFFFF && code[cp])
            expected = QByteArray(1, char(code[cp]));
        if (gbk.hasError() ? !expected.isEmpty() : bytes != expected)
            fail(QStringLiteral("ICU writes U+%1 in GBK as %2, its table code is %3")
                     .arg(quint32(cp), 4, 16)
                     .arg(QString::fromLatin1(gbk.hasError() ? "nothing" : bytes.toHex()),
                          QString::fromLatin1(expected.isEmpty() ? "none" : expected.toHex())));
    }
}

void readFourByteForms(gc::IcuReference &icu, Tables &tables)
{
    for (quint32 form = 0; form < gc::kFourByteForms; ++form) {
        const QString text = icu.gb18030Decoder().decode(gc::fourByteForm(form));
        const qint64 cp = onlyCodePoint(text);
        if (cp < 0)
            fail(QStringLiteral("the four-byte form %1 reads as %2").arg(form).arg(units(text)));
        if (cp != QChar::ReplacementCharacter)
            addToRuns(tables.decoding, form, char32_t(cp));
    }
    // What the data files store for a character without GBK code and twin.
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        QStringEncoder &gbk = icu.gbkEncoder();
        const QByteArray code = gbk.encode(gc::codePointText(cp)); // converts only when taken
        if (!gbk.hasError() || isTwin(cp))
            continue;
        const QByteArray stored = icu.encodeCodePoint(cp);
        if (stored == "?")
            continue;
        if (stored.size() != 4 || icu.decode(stored) != gc::codePointText(cp))
            fail(QStringLiteral("U+%1 is stored as %2")
                     .arg(quint32(cp), 4, 16)
                     .arg(QString::fromLatin1(stored.toHex())));
        addToRuns(tables.encoding, gd::fourByteFormIndex(stored), cp);
    }
}

QString runsText(const std::vector<gd::FourByteRun> &runs)
{
    QString out;
    for (const gd::FourByteRun &run : runs)
        out += QStringLiteral("    {%1, 0x%2, %3},\n").arg(run.form).arg(quint32(run.codePoint), 0, 16).arg(run.count);
    return out;
}

QString tablesText(const Tables &tables)
{
    QString out = QStringLiteral("// Generated by gbktablegen from ICU's converters; do not edit.\n"
                                 "#include \"store/gbkdata.h\"\n\n"
                                 "namespace store::gbkdata {\n\n"
                                 "const char16_t kPairs[kLeadCount][kTrailCount] = {\n");
    for (int lead = 0; lead < gd::kLeadCount; ++lead) {
        out += QStringLiteral("    { // %1\n").arg(lead + gd::kFirstLead, 2, 16);
        for (int trail = 0; trail < gd::kTrailCount; ++trail) {
            out += trail % 12 == 0 ? QStringLiteral("        ") : QStringLiteral(" ");
            out += QStringLiteral("0x%1,").arg(quint32(tables.pairs[lead][trail]), 4, 16, QLatin1Char('0'));
            if (trail % 12 == 11 || trail == gd::kTrailCount - 1)
                out += QLatin1Char('\n');
        }
        out += QStringLiteral("    },\n");
    }
    out += QStringLiteral("};\n\n");
    out += QStringLiteral("const char16_t kSingle80 = 0x%1;\nconst char16_t kSingleFF = 0x%2;\n\n")
               .arg(quint32(tables.single80), 4, 16, QLatin1Char('0'))
               .arg(quint32(tables.singleFF), 4, 16, QLatin1Char('0'));
    out += QStringLiteral("const FourByteRun kFourByteDecoding[] = {\n") + runsText(tables.decoding) +
           QStringLiteral("};\nconst int kFourByteDecodingCount = %1;\n\n").arg(tables.decoding.size());
    out += QStringLiteral("const FourByteRun kFourByteEncoding[] = {\n") + runsText(tables.encoding) +
           QStringLiteral("};\nconst int kFourByteEncodingCount = %1;\n\n").arg(tables.encoding.size());
    out += QStringLiteral("} // namespace store::gbkdata\n");
    return out;
}

QString digestText(gc::IcuReference &icu)
{
    const QByteArray digest = gc::digest([&icu](QByteArrayView bytes) { return icu.decode(bytes); },
                                         [&icu](const QString &text) { return icu.encode(text); });
    return QStringLiteral("// Generated by gbktablegen from ICU's converters; do not edit.\n"
                          "// gbkconformance::digest of ICU's results over every input.\n"
                          "#pragma once\n\n"
                          "inline constexpr char kIcuGbkDigest[] = \"%1\";\n")
        .arg(QString::fromLatin1(digest.toHex()));
}

void write(const char *path, const QString &text)
{
    QSaveFile file(QString::fromLocal8Bit(path));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(path)));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gbktablegen TABLES_CPP DIGEST_H\n");
        return 2;
    }
    gc::IcuReference icu;
    if (!icu.available())
        fail(QStringLiteral("Qt here has no GBK or GB18030 converter (it needs ICU)"));
    Tables tables;
    readBytes(icu, tables);
    checkGbkCodes(icu, tables);
    readFourByteForms(icu, tables);
    write(argv[1], tablesText(tables));
    write(argv[2], digestText(icu));
    return 0;
}
