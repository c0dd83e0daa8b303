// Placeholders in a reply's text, filled in when the reply is sent.
#include "send/placeholders.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace send {

namespace {

// Splits a reply's text into literal and placeholder tokens and fills these from the given sources
// into text and picture parts. One table of words serves both reading and writing placeholders,
// and parseReply alone decides what counts as one; the listing functions and fillReply work from
// its tokens. Filling also counts the cursor steps that follow the first cursor mark, which
// planPaste turns into Left presses.
struct Name {
    Placeholder placeholder;
    QString word;
    bool takesArgument;
};

const std::vector<Name> &names()
{
    static const std::vector<Name> all = {
        {Placeholder::Date, QStringLiteral("日期"), false},
        {Placeholder::Time, QStringLiteral("时间"), false},
        {Placeholder::Weekday, QStringLiteral("星期"), false},
        {Placeholder::Clipboard, QStringLiteral("剪贴板"), false},
        {Placeholder::Cursor, QStringLiteral("光标"), false},
        {Placeholder::Input, QStringLiteral("输入"), true},
        {Placeholder::Picture, QStringLiteral("图片"), true},
    };
    return all;
}

bool isColon(QChar c)
{
    return c == QLatin1Char(':') || c == QChar(0xFF1A);
}

// The placeholder that `inner` (the text between the braces) names, if any.
bool recognise(const QString &inner, ReplyToken &token)
{
    for (const Name &name : names()) {
        if (!name.takesArgument) {
            if (inner == name.word) {
                token.placeholder = name.placeholder;
                return true;
            }
            continue;
        }
        // The colon, half or full width, must follow the word directly: "输入:姓名" gives the argument
        // "姓名". A bare "输入" or a blank argument is not recognised, and parseReply then keeps it as
        // plain text.
        if (inner.size() > name.word.size() && inner.startsWith(name.word) && isColon(inner.at(name.word.size()))) {
            const QString argument = inner.mid(name.word.size() + 1).trimmed();
            if (argument.isEmpty())
                return false;
            token.placeholder = name.placeholder;
            token.text = argument;
            return true;
        }
    }
    return false;
}

void appendLiteral(std::vector<ReplyToken> &tokens, const QString &text, qsizetype start, qsizetype length)
{
    // Neighbouring literals merge, so two literal tokens never stand side by side; hasPlaceholders
    // relies on this. Text and length are added separately because a doubled brace is one
    // character of text but two of the source.
    if (!tokens.empty() && !tokens.back().isPlaceholder) {
        tokens.back().text += text;
        tokens.back().length += length;
        return;
    }
    ReplyToken token;
    token.text = text;
    token.start = start;
    token.length = length;
    tokens.push_back(std::move(token));
}

// Characters as the chat's cursor moves over them: a line break (CR LF too)
// and a character made of several code points count one each.
int cursorSteps(const QString &text)
{
    int steps = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and returns -1 past the end, so each positive result closes one
    // character and empty text gives 0. An "e" with a combining accent counts once.
    while (finder.toNextBoundary() > 0)
        ++steps;
    return steps;
}

QString weekdayName(int dayOfWeek)
{
    static const QStringList days = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                     QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                     QStringLiteral("星期日")};
    // QDate numbers Monday 1 to Sunday 7. An invalid date has day 0, and value(-1) then gives an
    // empty string instead of reading out of range.
    return days.value(dayOfWeek - 1);
}

} // namespace

std::vector<ReplyToken> parseReply(const QString &text)
{
    std::vector<ReplyToken> tokens;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        const bool doubled = i + 1 < size && text.at(i + 1) == c;
        // Doubled braces are tested before placeholders, so "{{日期}}" becomes the literal "{日期}"
        // and is not filled in.
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && doubled) {
            appendLiteral(tokens, QString(c), i, 2);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            ReplyToken token;
            token.isPlaceholder = true;
            if (close > i) {
                const QString inner = text.mid(i + 1, close - i - 1);
                // A second opening brace inside means the placeholder starts later. In "{a{日期}"
                // the first brace becomes literal, and the scan goes on to find {日期} by itself.
                if (!inner.contains(QLatin1Char('{')) && recognise(inner, token)) {
                    token.start = i;
                    token.length = close + 1 - i;
                    tokens.push_back(std::move(token));
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is consumed here, so a brace that opens nothing stays as typed and
        // the text after it is still scanned.
        appendLiteral(tokens, QString(c), i, 1);
        ++i;
    }
    return tokens;
}

bool hasPlaceholders(const QString &text)
{
    if (!text.contains(QLatin1Char('{')) && !text.contains(QLatin1Char('}')))
        return false;
    const std::vector<ReplyToken> tokens = parseReply(text);
    // Also true for escapes alone: "{{" parses to the single literal "{", which differs from the
    // text. A lone brace as in "a{b" comes back unchanged and gives false.
    return tokens.size() != 1 || tokens.front().isPlaceholder || tokens.front().text != text;
}

QStringList inputNames(const QString &text)
{
    QStringList names;
    // A name used several times is listed once, at its first place, so one answer serves all its
    // uses.
    for (const ReplyToken &token : parseReply(text))
        if (token.isPlaceholder && token.placeholder == Placeholder::Input && !names.contains(token.text))
            names.append(token.text);
    return names;
}

QStringList pictureFiles(const QString &text)
{
    QStringList files;
    // Unlike the input names, repeated files are kept, one entry for each use.
    for (const ReplyToken &token : parseReply(text))
        if (token.isPlaceholder && token.placeholder == Placeholder::Picture)
            files.append(token.text);
    return files;
}

QString placeholderText(Placeholder placeholder, const QString &argument)
{
    for (const Name &name : names())
        if (name.placeholder == placeholder)
            return name.takesArgument ? QStringLiteral("{%1:%2}").arg(name.word, argument)
                                      : QStringLiteral("{%1}").arg(name.word);
    return QString();
}

QString escapeBraces(const QString &literal)
{
    // The two replacements touch different characters, so neither doubles what the other inserted:
    // "a{b}" becomes "a{{b}}", which parseReply reads back as "a{b}".
    QString out = literal;
    out.replace(QLatin1Char('{'), QLatin1String("{{"));
    out.replace(QLatin1Char('}'), QLatin1String("}}"));
    return out;
}

QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

QString FilledReply::copyText() const
{
    QString text;
    for (const Part &part : parts)
        if (!part.isPicture)
            text += part.text;
    return text;
}

bool FilledReply::hasPictures() const
{
    for (const Part &part : parts)
        if (part.isPicture)
            return true;
    return false;
}

FilledReply fillReply(const QString &memoryText, const FillSources &sources)
{
    FilledReply filled;
    QString text;        // the text since the last picture
    int cursorPart = -1; // the part that holds the mark; -2: the mark is in `text`
    qsizetype cursorAt = 0;
    // Closes the running text into a part. A pending mark gets the index this part is about to
    // take, so it must be set before the push; cursorAt stays right as an offset into the same
    // text. Empty text adds no part and leaves the mark pending.
    auto endText = [&] {
        if (text.isEmpty())
            return;
        if (cursorPart == -2)
            cursorPart = int(filled.parts.size());
        filled.parts.push_back({false, text});
        text.clear();
    };
    for (const ReplyToken &token : parseReply(memoryText)) {
        if (!token.isPlaceholder) {
            text += token.text;
            continue;
        }
        switch (token.placeholder) {
        case Placeholder::Date:
            text += sources.now.date().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case Placeholder::Time:
            text += sources.now.time().toString(QStringLiteral("HH:mm"));
            break;
        case Placeholder::Weekday:
            text += weekdayName(sources.now.date().dayOfWeek());
            break;
        case Placeholder::Clipboard:
            // Inserted text is not parsed again, so braces in the clipboard arrive as they are.
            text += sources.clipboardText;
            break;
        case Placeholder::Input:
            text += sources.answers.value(token.text);
            break;
        case Placeholder::Cursor:
            // Only the first mark counts; later ones vanish from the text without effect.
            if (cursorPart == -1) {
                cursorPart = -2;
                cursorAt = text.size();
            }
            break;
        case Placeholder::Picture:
            // The text before the picture has to become a part first, or the order would change.
            // If the mark is still pending afterwards, there was no text to hold it.
            endText();
            if (cursorPart == -2) {
                // The mark stands right before the picture.
                cursorPart = int(filled.parts.size());
                cursorAt = 0;
            }
            filled.parts.push_back({true, token.text});
            break;
        }
    }
    // This is the case of a mark after the last picture or in a reply with no other content. In
    // "你好{光标}" the text is not empty, and the count below comes to 0 by itself.
    if (cursorPart == -2 && text.isEmpty()) {
        // The mark at the very end: nothing follows it.
        filled.charactersAfterCursor = 0;
        cursorPart = -1;
    }
    endText();
    if (cursorPart >= 0) {
        const FilledReply::Part &marked = filled.parts[std::size_t(cursorPart)];
        // For "你好{光标}世界{图片:a.png}" the mark is in part 0 at offset 2: "世界" counts 2 and the
        // picture 1, so the result is 3.
        int after = marked.isPicture ? 1 : cursorSteps(marked.text.mid(cursorAt));
        for (std::size_t i = std::size_t(cursorPart) + 1; i < filled.parts.size(); ++i)
            after += filled.parts[i].isPicture ? 1 : cursorSteps(filled.parts[i].text);
        filled.charactersAfterCursor = after;
    }
    return filled;
}

} // namespace send
