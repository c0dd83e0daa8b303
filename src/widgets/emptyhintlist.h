// A one-column list view that draws a short hint in its empty viewport. The
// hint is only painted: it is no entry, takes no clicks and leaves the count
// at 0. Under it, a link may offer a command. Its rows come from whatever
// list model it is given; the functions by row number spare its owners the
// model indexes.
#pragma once

#include <QListView>

#include <functional>

class QLabel;

class EmptyHintList : public QListView
{
    Q_OBJECT
public:
    explicit EmptyHintList(QWidget *parent = nullptr);

    // The hint's text, and the condition besides emptiness under which it
    // shows (asked at each paint; none means always).
    void setEmptyHint(const QString &text, std::function<bool()> wanted = {});
    QString emptyHint() const { return m_hint; }
    // Whether the hint is drawn now: the list is empty and the hint wanted.
    bool showsEmptyHint() const;
    // Repaints the viewport after the condition may have changed.
    void refreshEmptyHint();
    // A link under the hint, shown with it while `wanted` holds (asked at
    // each refresh, resize and change of the rows, from the next one on); a
    // click on it raises hintLinkActivated.
    void setHintLink(const QString &text, std::function<bool()> wanted);
    // Whether the link shows now.
    bool showsHintLink() const;

    void setModel(QAbstractItemModel *model) override;

    // The number of entries (0 without a model).
    int count() const;
    // The current entry's row, -1 for none.
    int currentRow() const;
    // Makes `row` the current and only selected entry; -1 (or a row that
    // doesn't exist) leaves none current or selected.
    void setCurrentRow(int row);
    // The text shown for entry `row` ("" for a row that doesn't exist).
    QString entryText(int row) const;

signals:
    // The current entry changed to `row` (-1 for none). Not raised when the
    // model is reset: that leaves no entry current without a word.
    void currentRowChanged(int row);
    // The link under the hint was clicked.
    void hintLinkActivated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // Where the hint is drawn in the viewport.
    QRect hintArea() const;
    // Shows or hides the link, under the hint.
    void placeHintLink();

    QString m_hint;
    std::function<bool()> m_wanted;
    QLabel *m_link = nullptr;
    std::function<bool()> m_linkWanted;
};
