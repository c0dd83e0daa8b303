// What the readers of import files share: the snippets they make, the
// categories they gather them into, and the texts whose stored form they
// make once a file (or a slice of it) is read.
#pragma once

#include "exchange/bytearena.h"
#include "exchange/importsource.h"
#include "exchange/storedtexts.h"
#include "exchange/utf8text.h"
#include "store/snippets.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace exchange {

// Gathers snippets under their category names, in the order names first
// appear; `order` sorts the snippets of a category (CSV: their number).
class Gatherer
{
public:
    // The index of the category of that name, made when it is new; rows of
    // one category mostly come one after another, so the last one is tried
    // first.
    int category(const QString &name, int line, const QString &where)
    {
        if (m_last >= 0) {
            const QString &last = m_categories[m_last].category.name;
            if ((last.constData() == name.constData() && last.size() == name.size()) || last == name)
                return m_last;
        }
        auto it = m_index.constFind(name);
        if (it == m_index.constEnd()) {
            it = m_index.insert(name, static_cast<int>(m_categories.size()));
            m_categories.append({SourceCategory{name, {}, line, where}, {}});
        }
        m_last = *it;
        return m_last;
    }
    SourceCategory &at(int index) { return m_categories[index].category; }
    // Makes room for `more` snippets at the end of a category, to be put
    // there through place() (on several threads at once, each for snippets
    // of its own) once every category has its room.
    void grow(int index, qsizetype more)
    {
        Entry &entry = m_categories[index];
        entry.category.snippets.resize(entry.category.snippets.size() + more);
        entry.order.resize(entry.category.snippets.size());
    }
    // Where the snippets of a category and their order are, for place().
    struct Room {
        SourceSnippet *snippets = nullptr;
        qint64 *order = nullptr;
    };
    Room room(int index)
    {
        Entry &entry = m_categories[index];
        return {entry.category.snippets.data(), entry.order.data()};
    }
    // Adds a snippet to a category; returns its index there until take().
    qsizetype add(int index, SourceSnippet snippet, qint64 order)
    {
        Entry &entry = m_categories[index];
        entry.category.snippets.append(std::move(snippet));
        entry.order.append(order);
        return entry.category.snippets.size() - 1;
    }
    QList<SourceCategory> take()
    {
        QList<SourceCategory> out;
        for (Entry &entry : m_categories) {
            if (!std::is_sorted(entry.order.begin(), entry.order.end())) {
                QList<int> positions(entry.order.size());
                std::iota(positions.begin(), positions.end(), 0);
                std::stable_sort(positions.begin(), positions.end(),
                                 [&](int a, int b) { return entry.order[a] < entry.order[b]; });
                QList<SourceSnippet> sorted;
                for (int p : positions)
                    sorted.append(entry.category.snippets[p]);
                entry.category.snippets = std::move(sorted);
            }
            out.append(std::move(entry.category));
        }
        return out;
    }

private:
    struct Entry {
        SourceCategory category;
        QList<qint64> order;
    };

    QHash<QString, int> m_index;
    QList<Entry> m_categories;
    int m_last = -1; // the category used last
};

// Whether a text holds a line break.
bool hasLineBreak(const QString &text);

// Checks a category name; the message of what is wrong, or empty.
QString nameFault(const QString &name);

// How adding a snippet of the file ended.
enum class SnippetOutcome {
    Added,
    Fault,   // the snippet is bad; the message says why
    NotUtf8, // its content is no valid UTF-8
};

// The texts of a file's snippets, made into their stored form together
// once the file (or a slice of it) is read: a text's bytes are kept as they
// are when they stay valid that long (in the file's bytes read whole), else
// copied. Each text comes with a tag that tells its snippet.
class PendingTexts
{
public:
    // When texts are made: all together in make(), those in bytes `lasting`
    // (none when empty) kept as they are and the others copied, or at once
    // as they are added (on one thread, while the bytes are at hand).
    enum class When { Together, AtOnce };
    explicit PendingTexts(QByteArrayView lasting, When when = When::Together)
        : m_lasting(lasting), m_atOnce(when == When::AtOnce)
    {
    }

    // Room for texts of about `bytes` bytes made at once.
    void reserve(qsizetype bytes) { m_made.reserve(bytes + bytes / 8); }

    void add(QByteArrayView text, qsizetype tag, int line)
    {
        if (m_atOnce) {
            if (m_invalidLine)
                return;
            const qsizetype start = m_made.size();
            if (!m_utf8.appendStoredForm(text, m_made)) {
                m_invalidLine = line;
                return;
            }
            m_ends.push_back(m_made.size());
            m_hashes.push_back(storedTextHash(QByteArrayView(m_made).sliced(start)));
            m_tags.push_back({tag, line});
            return;
        }
        const bool lasts = !m_lasting.isEmpty() && text.data() >= m_lasting.data() &&
                           text.data() + text.size() <= m_lasting.data() + m_lasting.size();
        m_texts.push_back(lasts ? text : m_copies.keep(text));
        m_tags.push_back({tag, line});
    }
    // The line of the first text added that is no valid UTF-8; nothing
    // when all are.
    std::optional<int> firstInvalid()
    {
        if (m_atOnce)
            return m_invalidLine;
        Utf8Text utf8;
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (!utf8.isValid(m_texts[i]))
                return m_tags[i].line;
        return std::nullopt;
    }
    // Makes every text's stored form into storage and hands it to
    // put(tag, text); the line of the first text that is no valid UTF-8
    // when there is one (then nothing is handed on).
    template <typename Put> std::optional<int> make(ByteArena &storage, Threads threads, const Put &put)
    {
        if (m_atOnce) {
            if (m_invalidLine)
                return m_invalidLine;
            const char *data = m_made.constData();
            storage.adopt(std::move(m_made));
            qsizetype from = 0;
            for (size_t i = 0; i < m_tags.size(); ++i) {
                put(m_tags[i].tag, StoredText{QByteArrayView(data + from, m_ends[i] - from), m_hashes[i]});
                from = m_ends[i];
            }
            return std::nullopt;
        }
        std::vector<StoredText> stored;
        const qsizetype failed = makeStoredTexts(m_texts, stored, storage, threads);
        if (failed >= 0)
            return m_tags[size_t(failed)].line;
        for (size_t i = 0; i < m_texts.size(); ++i)
            put(m_tags[i].tag, stored[i]);
        return std::nullopt;
    }

private:
    struct Tag {
        qsizetype tag = 0;
        int line = 0;
    };
    QByteArrayView m_lasting;
    const bool m_atOnce;
    std::vector<Tag> m_tags;
    // Made together: the texts, some copied.
    ByteArena m_copies;
    std::vector<QByteArrayView> m_texts;
    // Made at once: their stored forms one after another, where each ends
    // and its hash, and the line of the first that is no UTF-8.
    Utf8Text m_utf8;
    QByteArray m_made;
    std::vector<qsizetype> m_ends;
    std::vector<size_t> m_hashes;
    std::optional<int> m_invalidLine;
};

// Makes the snippets of the file's rows: checks kind and content and fills
// in the snippet, a relative picture path taken from baseDir. A text's
// UTF-8 is checked when its stored form is made.
class SnippetMaker
{
public:
    explicit SnippetMaker(const QDir &baseDir) : m_baseDir(baseDir) {}

    // Fills in the snippet unless it is bad.
    SnippetOutcome make(const QString &kindText, QByteArrayView content, SourceSnippet &snippet, QString &fault)
    {
        // The kind is mostly the word the readers share.
        const std::optional<SnippetKind> kind = kindText.isSharedWith(m_textWord)      ? SnippetKind::Text
                                                : kindText.isSharedWith(m_pictureWord) ? SnippetKind::Picture
                                                                                       : kindFromName(kindText);
        if (!kind)
            return faultOf(content, QStringLiteral("未知类型「%1」（应为 text 或 picture）").arg(kindText), fault);
        if (content.isEmpty())
            return faultOf(content, QStringLiteral("内容为空"), fault);
        snippet.kind = *kind;
        if (*kind == SnippetKind::Text) {
            // Line breaks don't touch the prefix: the stored form starts alike.
            // The first byte tells for nearly every text.
            if (content.size() >= m_picturePrefix.size() && content.front() == m_picturePrefix.front() &&
                content.startsWith(m_picturePrefix))
                return faultOf(content, QStringLiteral("文字内容以「%1」开头，会被当作图片").arg(store::kPicturePrefix),
                               fault);
            return SnippetOutcome::Added;
        }
        QString path;
        if (!m_utf8.decode(content, path))
            return SnippetOutcome::NotUtf8;
        if (hasLineBreak(path)) {
            fault = QStringLiteral("图片路径中有换行");
            return SnippetOutcome::Fault;
        }
        snippet.content = QDir::cleanPath(m_baseDir.absoluteFilePath(path));
        return SnippetOutcome::Added;
    }

    // Whether a content is valid UTF-8.
    bool isValid(QByteArrayView content) { return m_utf8.isValid(content); }

private:
    // A fault of a snippet whose content is valid UTF-8: a content that
    // isn't makes the whole file fail instead.
    SnippetOutcome faultOf(QByteArrayView content, const QString &message, QString &fault)
    {
        if (!m_utf8.isValid(content))
            return SnippetOutcome::NotUtf8;
        fault = message;
        return SnippetOutcome::Fault;
    }

    QDir m_baseDir;
    Utf8Text m_utf8;
    const QByteArray m_picturePrefix = store::kPicturePrefix.toUtf8();
    const QString m_textWord = sharedKindName(SnippetKind::Text);
    const QString m_pictureWord = sharedKindName(SnippetKind::Picture);
};

// Reads the open file whole when it has at most `limit` bytes: the bytes,
// or nothing when it has more (it may have grown since its size was looked
// at) or could not be read (file.error() tells). Read into room of its
// size, not of the limit: room that is never used costs nothing, but room
// first touched while reading does.
std::optional<QByteArray> readWhole(QFile &file, qint64 limit);

} // namespace exchange
