// The rows of the item list: the snippets of the category shown, in order.
// A row listed from kj.ini keeps only the number of its line in the loaded
// section of the file (the category's alone, not the whole file); its
// one-line text is decoded and built when the view asks for it,
// which a list of uniform rows does only for the rows it paints. A row whose
// text was set (an edit, a list put back after a change on disk) keeps that
// text instead.
#pragma once

#include "store/profiledocument.h"

#include <QAbstractListModel>
#include <QStringList>

#include <memory>
#include <vector>

namespace mainwin {

class EntryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Lists the entry lines `lines` of `doc` (the category's section of
    // kj.ini as loaded), replacing every row.
    void showLines(std::shared_ptr<const store::ProfileDocument> doc, std::vector<int> lines);
    // Lets every row read from `lines` of `doc` instead, the same number of
    // rows reading the same (the section loaded again, these entries unchanged):
    // nothing is listed anew, and the document read before is let go.
    // False, changing nothing, when the number of rows differs.
    bool moveToLines(std::shared_ptr<const store::ProfileDocument> doc, const std::vector<int> &lines);
    // Lists `texts` as they are, replacing every row.
    void showTexts(const QStringList &texts);
    // Removes every row.
    void clear();

    // The text of row `row` as the list shows it ("" for none).
    QString text(int row) const;
    // The document the rows read from (null for rows listed as texts), and
    // the entry line of row `row` in it (-1 for a row with a text of its own).
    const std::shared_ptr<const store::ProfileDocument> &document() const { return m_doc; }
    int lineOf(int row) const;
    // Every row's text, in order.
    QStringList texts() const;
    // Sets the text of row `row`.
    void setText(int row, const QString &text);
    // Inserts a copy of row `from` before row `at` (0 to the row count).
    void insertCopy(int at, int from);
    // Removes row `row`.
    void removeEntry(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        int line = -1; // the entry line in m_doc, or -1 when `text` is the row's text
        QString text;
    };
    std::shared_ptr<const store::ProfileDocument> m_doc; // the section the lines are in
    std::vector<Row> m_rows;
};

} // namespace mainwin
