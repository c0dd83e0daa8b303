#include "mainwin/entrymodel.h"

#include "store/snippets.h"

namespace mainwin {

void EntryModel::showLines(std::shared_ptr<const store::ProfileDocument> doc, std::vector<int> lines)
{
    beginResetModel();
    m_doc = std::move(doc);
    m_rows.clear();
    m_rows.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        m_rows[i].line = lines[i];
    endResetModel();
}

bool EntryModel::moveToLines(std::shared_ptr<const store::ProfileDocument> doc, const std::vector<int> &lines)
{
    if (lines.size() != m_rows.size())
        return false;
    m_doc = std::move(doc);
    for (size_t i = 0; i < lines.size(); ++i)
        m_rows[i] = Row{lines[i], QString()};
    return true;
}

void EntryModel::showTexts(const QStringList &texts)
{
    beginResetModel();
    m_doc.reset();
    m_rows.clear();
    m_rows.reserve(size_t(texts.size()));
    for (const QString &t : texts)
        m_rows.push_back(Row{-1, t});
    endResetModel();
}

void EntryModel::clear()
{
    beginResetModel();
    m_doc.reset();
    m_rows.clear();
    endResetModel();
}

QString EntryModel::text(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return QString();
    const Row &r = m_rows[size_t(row)];
    if (r.line < 0)
        return r.text;
    return store::listDisplayString(m_doc->value(r.line));
}

int EntryModel::lineOf(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].line : -1;
}

QStringList EntryModel::texts() const
{
    QStringList out;
    out.reserve(qsizetype(m_rows.size()));
    for (int i = 0; i < rowCount(); ++i)
        out.append(text(i));
    return out;
}

void EntryModel::setText(int row, const QString &text)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    m_rows[size_t(row)] = Row{-1, text};
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void EntryModel::insertCopy(int at, int from)
{
    if (from < 0 || size_t(from) >= m_rows.size() || at < 0 || size_t(at) > m_rows.size())
        return;
    const Row copy = m_rows[size_t(from)];
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, copy);
    endInsertRows();
}

void EntryModel::removeEntry(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int EntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text(index.row());
    return QVariant();
}

Qt::ItemFlags EntryModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace mainwin
