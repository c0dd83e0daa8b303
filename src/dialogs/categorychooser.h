// Asks which personal category a team reply is copied into ("复制到我的分类").
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace dialogs {

class CategoryChooser : public QDialog
{
    Q_OBJECT
public:
    // names are the personal categories, in tab order; preselected is the
    // entry chosen at first.
    CategoryChooser(const QStringList &names, int preselected, QWidget *parent = nullptr);

    // The category chosen, 1 and up.
    int chosenCategory() const;

private:
    QComboBox *m_categoryCombo;
};

} // namespace dialogs
