// Placeholders in a reply's text, filled in when the reply is sent and never
// stored filled: {日期}, {时间}, {星期}, {剪贴板}, {光标}, {输入:名称} and
// {图片:文件}; {{ and }} stand for single braces. In kj.ini they are plain
// text, so the Windows version shows them as written.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace send {

// What a placeholder stands for.
enum class Placeholder {
    Date,      // {日期}: the day of the send, 2027-01-03
    Time,      // {时间}: the time of the send, 16:05
    Weekday,   // {星期}: the day of the week, 星期日
    Clipboard, // {剪贴板}: the text the clipboard held before the send
    Cursor,    // {光标}: where the chat's text cursor stands after the paste
    Input,     // {输入:名称}: a text the user types at each send
    Picture,   // {图片:文件}: a picture pasted between the texts around it
};

// One piece of a reply's text as written.
struct ReplyToken {
    bool isPlaceholder = false;
    Placeholder placeholder = Placeholder::Date; // when isPlaceholder
    QString text;         // literal text (braces undoubled), or the placeholder's argument (name, file)
    qsizetype start = 0;  // where the piece begins in the written text
    qsizetype length = 0; // how many characters it takes there
};

// The pieces of `text`: literal text and placeholders, in order. A brace that
// starts no placeholder ("{x}", "{图片:}", a lone "{" or "}") is literal text.
// A placeholder's argument follows a colon, ASCII or full-width, and is
// trimmed.
std::vector<ReplyToken> parseReply(const QString &text);
// Whether `text` holds any placeholder, or a doubled brace: then it is sent
// filled, else exactly as written.
bool hasPlaceholders(const QString &text);
// The names of the {输入:…} of `text`, each once, in the order they first
// appear.
QStringList inputNames(const QString &text);
// The files of the {图片:…} of `text`, in order.
QStringList pictureFiles(const QString &text);

// The placeholder as written into a text ("{日期}", "{输入:客户名}").
QString placeholderText(Placeholder placeholder, const QString &argument = QString());
// Literal text as written into a reply: each brace doubled.
QString escapeBraces(const QString &literal);

// What a reply is filled from at a send.
struct FillSources {
    QDateTime now;                   // the time of the send
    QString clipboardText;           // the clipboard's text before the send
    QHash<QString, QString> answers; // each input's answer, by name
};

// The time of a send; tests fix it.
using Clock = std::function<QDateTime()>;
// The system's local time.
QDateTime systemNow();

// A reply's text filled in: the texts and pictures to paste one after the
// other, and where the cursor goes.
struct FilledReply {
    struct Part {
        bool isPicture = false;
        QString text; // the text (memory form: CR LF breaks), or the picture's file as written
    };
    // Texts and pictures in order; no empty text, no two texts in a row.
    std::vector<Part> parts;
    // How many characters of the chat's text follow the cursor mark after
    // the paste (a line break, a character and a picture are one each), so
    // many Left presses put the cursor there; -1 without a mark.
    int charactersAfterCursor = -1;

    // The texts joined, the pictures left out: what a copy puts on the
    // clipboard.
    QString copyText() const;
    bool hasPictures() const;
};

// `memoryText` (CR LF breaks) with its placeholders filled from `sources`:
// an input without an answer is filled with nothing, {光标} marks the place
// (the first one only) and {图片:…} splits the text around the picture.
FilledReply fillReply(const QString &memoryText, const FillSources &sources);

} // namespace send
