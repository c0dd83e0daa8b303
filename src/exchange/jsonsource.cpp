#include "exchange/jsonsource.h"

#include "exchange/jsonlibrary.h"
#include "exchange/jsonslices.h"
#include "exchange/sourcerows.h"
#include "exchange/workers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <memory>
#include <optional>
#include <vector>

namespace exchange {
namespace {

// Gathers the categories and snippets of a JSON file as they are read: a
// category with a bad name is listed as a problem and its snippets are left
// out (their contents still checked as UTF-8).
class JsonGatherer : public JsonLibrarySink
{
public:
    JsonGatherer(const QString &path, ImportSource &source, PendingTexts &pending)
        : m_maker(QFileInfo(path).absoluteDir()), m_pending(pending), m_source(source)
    {
    }

    bool category(const QString &name) override
    {
        ++m_category;
        m_position = 0;
        m_name = name;
        m_where = QStringLiteral("第 %1 个分类").arg(m_category);
        const QString fault = nameFault(name);
        m_leftOut = !fault.isEmpty();
        if (m_leftOut)
            m_source.problems.add({0, m_where, fault});
        else
            m_gatherer.category(name, 0, m_where);
        return true;
    }
    bool snippet(const QString &kind, QByteArrayView content) override
    {
        ++m_position;
        if (m_leftOut) {
            return m_maker.isValid(content);
        }
        SourceSnippet snippet;
        snippet.fileCategory = m_category;
        snippet.position = m_position;
        QString fault;
        switch (m_maker.make(kind, content, snippet, fault)) {
        case SnippetOutcome::Added: {
            const bool text = snippet.kind == SnippetKind::Text;
            const int category = m_gatherer.category(m_name, 0, m_where);
            const qsizetype index = m_gatherer.add(category, std::move(snippet), 0);
            if (text)
                m_pending.add(content, qsizetype(category) << 32 | index, 0);
            return true;
        }
        case SnippetOutcome::NotUtf8:
            return false;
        case SnippetOutcome::Fault:
            m_source.problems.add({0, snippet.where(m_name), fault});
            return true;
        }
        return true;
    }
    // The categories gathered, into the source, their texts made; false
    // when a text is no valid UTF-8.
    bool finish()
    {
        const auto put = [this](qsizetype tag, const StoredText &text) {
            SourceSnippet &snippet = m_gatherer.at(int(tag >> 32)).snippets[tag & 0xFFFFFFFF];
            snippet.stored = text.bytes;
            snippet.storedHash = text.hash;
        };
        if (m_pending.make(*m_source.storage, Threads::Several, put))
            return false;
        m_source.categories = m_gatherer.take();
        return true;
    }

private:
    SnippetMaker m_maker;
    PendingTexts &m_pending;
    Gatherer m_gatherer;
    ImportSource &m_source;
    int m_category = 0; // the category read last, from 1
    int m_position = 0; // the snippet read last in it, from 1
    QString m_name, m_where;
    bool m_leftOut = false; // whether its snippets are left out
};

// Reads an exported JSON file in the export's layout in slices on a few
// threads (jsonslices.h), as the quick reader and JsonGatherer read it.
// Nothing when it is not in that layout or a content is no UTF-8 (the
// caller then reads it the way that tells what is wrong).
std::optional<ImportSource> readJsonInSlices(QByteArrayView bytes, const QDir &baseDir)
{
    // What an item of a slice is, one byte each: the pass that gathers them
    // in the order of the file goes over these, not over the snippets.
    enum class Item : unsigned char { Category, Snippet, Fault };
    // A snippet and, when it is bad, why.
    struct Row {
        SourceSnippet snippet;
        QString fault;
    };
    // About the bytes of a snippet's line, to make room for a slice's rows.
    constexpr qsizetype kBytesPerSnippet = 128;
    // Makes the snippets of one slice as they are read, each text's stored
    // form at once.
    class SliceSink : public JsonLibrarySink
    {
    public:
        SliceSink(const QDir &baseDir, qsizetype bytes) : m_maker(baseDir), m_pending({}, PendingTexts::When::AtOnce)
        {
            m_pending.reserve(bytes);
            rows.reserve(size_t(bytes / kBytesPerSnippet));
            items.reserve(size_t(bytes / kBytesPerSnippet));
        }
        bool category(const QString &name) override
        {
            items.push_back(Item::Category);
            names.append(name);
            return true;
        }
        bool snippet(const QString &kind, QByteArrayView content) override
        {
            Row &row = rows.emplace_back();
            const SnippetOutcome outcome = m_maker.make(kind, content, row.snippet, row.fault);
            items.push_back(outcome == SnippetOutcome::Fault ? Item::Fault : Item::Snippet);
            if (outcome == SnippetOutcome::Added && row.snippet.kind == SnippetKind::Text)
                m_pending.add(content, qsizetype(rows.size() - 1), 0);
            // A content that is no UTF-8 sends the file the way that tells
            // what is wrong.
            return outcome != SnippetOutcome::NotUtf8 && !m_pending.firstInvalid();
        }
        // Puts the stored forms of the texts into their snippets.
        void finish()
        {
            const auto put = [this](qsizetype row, const StoredText &text) {
                rows[size_t(row)].snippet.stored = text.bytes;
                rows[size_t(row)].snippet.storedHash = text.hash;
            };
            m_pending.make(storage, Threads::One, put);
        }

        std::vector<Item> items;
        QStringList names;     // of the categories, in order
        std::vector<Row> rows; // the snippets, in order
        ByteArena storage;

    private:
        SnippetMaker m_maker;
        PendingTexts m_pending;
    };
    const int wanted = jsonSlicesFor(bytes.size());
    std::vector<std::unique_ptr<SliceSink>> sinks;
    for (int k = 0; k < wanted; ++k)
        sinks.push_back(std::make_unique<SliceSink>(baseDir, bytes.size() / wanted));
    if (!readJsonSlices(bytes, wanted, [&sinks](qsizetype k) -> JsonLibrarySink & { return *sinks[size_t(k)]; }))
        return std::nullopt;
    ImportSource source;
    source.storage = std::make_shared<ByteArena>();
    // The categories and each snippet's place in its category, in the
    // order of the file; then the snippets are put there on a few threads.
    Gatherer gatherer;
    struct Place {
        int category = -1; // in the gatherer; -1: the snippet is not gathered
        int fileCategory = 0, position = 0;
        qsizetype at = 0;
    };
    std::vector<std::vector<Place>> places(sinks.size()); // per slice, per snippet
    std::vector<qsizetype> filled;                        // per category
    int category = 0, position = 0;                       // the category read last, from 1, and its snippet
    int gathered = -1;                                    // its index in the gatherer
    bool leftOut = false;                                 // whether its snippets are left out
    QString name;
    for (size_t k = 0; k < sinks.size(); ++k) {
        SliceSink &slice = *sinks[k];
        std::vector<Place> &slicePlaces = places[k];
        slicePlaces.resize(slice.rows.size());
        qsizetype names = 0, row = 0;
        for (const Item item : slice.items) {
            if (item == Item::Category) {
                ++category;
                position = 0;
                name = std::as_const(slice.names)[names++];
                const QString where = QStringLiteral("第 %1 个分类").arg(category);
                const QString fault = nameFault(name);
                leftOut = !fault.isEmpty();
                if (leftOut) {
                    source.problems.add({0, where, fault});
                } else {
                    gathered = gatherer.category(name, 0, where);
                    if (filled.size() <= size_t(gathered))
                        filled.resize(size_t(gathered) + 1, 0);
                }
                continue;
            }
            const qsizetype at = row++;
            ++position;
            if (leftOut)
                continue;
            if (item == Item::Fault) {
                SourceSnippet &snippet = slice.rows[size_t(at)].snippet;
                snippet.fileCategory = category;
                snippet.position = position;
                source.problems.add({0, snippet.where(name), slice.rows[size_t(at)].fault});
                continue;
            }
            slicePlaces[size_t(at)] = {gathered, category, position, filled[size_t(gathered)]++};
        }
    }
    std::vector<Gatherer::Room> rooms;
    for (size_t c = 0; c < filled.size(); ++c)
        gatherer.grow(int(c), filled[c]);
    for (size_t c = 0; c < filled.size(); ++c)
        rooms.push_back(gatherer.room(int(c)));
    forEachOnWorkers(qsizetype(sinks.size()), [&](qsizetype k) {
        SliceSink &slice = *sinks[size_t(k)];
        slice.finish();
        const std::vector<Place> &slicePlaces = places[size_t(k)];
        for (size_t i = 0; i < slice.rows.size(); ++i) {
            const Place &place = slicePlaces[i];
            if (place.category < 0)
                continue;
            SourceSnippet &snippet = rooms[size_t(place.category)].snippets[place.at];
            snippet = std::move(slice.rows[i].snippet);
            snippet.fileCategory = place.fileCategory;
            snippet.position = place.position;
        }
    });
    for (const std::unique_ptr<SliceSink> &slice : sinks)
        source.storage->adopt(std::move(slice->storage));
    source.categories = gatherer.take();
    return source;
}

} // namespace

ImportSource readJson(const QString &path)
{
    ImportSource source;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        source.fatal = QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
        return source;
    }
    const auto tooLarge = [&source](qint64 size) {
        source.fatal = QStringLiteral("文件过大（%1 MB）：JSON 文件最大 %2 MB，更大的库请用 CSV 导入")
                           .arg(size >> 20)
                           .arg(kMaxJsonBytes >> 20);
        return source;
    };
    if (file.size() > kMaxJsonBytes)
        return tooLarge(file.size());
    // Read whole, not mapped: a mapped file that another program shortens
    // while it is read would end the whole program.
    const std::optional<QByteArray> read = readWhole(file, kMaxJsonBytes);
    if (file.error() != QFileDevice::NoError) {
        source.fatal = QStringLiteral("读取 %1 时出错：%2").arg(path, file.errorString());
        return source;
    }
    if (!read)
        return tooLarge(kMaxJsonBytes + 1);
    const QByteArray &bytes = *read;
    if (std::optional<ImportSource> inSlices = readJsonInSlices(bytes, QFileInfo(path).absoluteDir()))
        return std::move(*inSlices);
    // The quick reader leaves the contents' UTF-8 to the texts made of
    // them: a content that is none sends the file to QJsonDocument, which
    // tells what is wrong.
    {
        source.storage = std::make_shared<ByteArena>();
        PendingTexts pending(bytes);
        JsonGatherer gatherer(path, source, pending);
        if (readQuickJson(QByteArrayView(bytes), gatherer, ContentCheck::ByCaller) == QuickRead::Read &&
            gatherer.finish())
            return source;
    }
    source = ImportSource();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const int line = static_cast<int>(bytes.left(error.offset).count('\n')) + 1;
        source.fatal =
            QStringLiteral("第 %1 行：JSON 格式错误（%2），整个文件未导入").arg(line).arg(error.errorString());
        return source;
    }
    const std::optional<QList<JsonCategory>> categories = jsonCategories(doc);
    if (!categories) {
        source.fatal = QStringLiteral("不是导出的库文件：缺少 categories 列表");
        return source;
    }
    source.storage = std::make_shared<ByteArena>();
    PendingTexts pending({});
    JsonGatherer gatherer(path, source, pending);
    const auto notUtf8 = [&source] {
        source = ImportSource();
        source.fatal = QStringLiteral("不是有效的 UTF-8 文本，整个文件未导入");
        return source;
    };
    for (const JsonCategory &category : *categories) {
        gatherer.category(category.name);
        for (const JsonSnippet &snippet : category.snippets) {
            // Contents of a parsed document are UTF-8 made from text: never bad.
            if (!gatherer.snippet(snippet.kind, snippet.content))
                return notUtf8();
        }
    }
    if (!gatherer.finish())
        return notUtf8();
    return source;
}

} // namespace exchange
