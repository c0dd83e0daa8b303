// Tool tips for the item list: an entry cut off at the list's edge, or
// shortened when it was listed, shows its snippet's full text.
#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;

namespace mainwin {

class EntryToolTips : public QObject
{
public:
    // Watches `list`; `fullText` gives the full text of the entry in a row.
    EntryToolTips(QAbstractItemView *list, std::function<QString(int row)> fullText);

    // True when the entry in `row` doesn't show all of `fullText` (line
    // breaks count as the blanks the entry shows for them): its text runs
    // past the visible part of the list, or it was shortened.
    bool isCutOff(int row, const QString &fullText) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_list;
    std::function<QString(int)> m_fullText;
};

} // namespace mainwin
