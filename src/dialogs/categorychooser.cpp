/*
 * Offers the names in a combo box, which holds the choice itself: the constructor fills it and
 * chosenCategory() reads it back.
 */
#include "dialogs/categorychooser.h"

#include "dialogs/okcancelbuttons.h"
#include "ui/fonts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace dialogs {

CategoryChooser::CategoryChooser(const QStringList &names, int preselected, QWidget *parent)
    : QDialog(parent), m_categoryCombo(new QComboBox(this))
{
    setObjectName(QStringLiteral("categoryChooser"));
    setWindowTitle(QStringLiteral("复制到我的分类"));
    auto *label = new QLabel(QStringLiteral("复制到分类："), this);
    m_categoryCombo->setObjectName(QStringLiteral("categoryChoice"));
    m_categoryCombo->addItems(names);
    // Keeps a preselection outside the list on its nearest entry: with three names, 7 becomes 2
    // and -1 becomes 0.
    m_categoryCombo->setCurrentIndex(qBound(0, preselected, int(names.size()) - 1));
    m_categoryCombo->setAccessibleName(QStringLiteral("分类"));
    QDialogButtonBox *buttons = okCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_categoryCombo);
    layout->addWidget(buttons);
    setFont(ui::chineseFont(9));
}

int CategoryChooser::chosenCategory() const
{
    // Entries count from 0 and categories from 1; with no entry selected, -1 gives 0.
    return m_categoryCombo->currentIndex() + 1;
}

} // namespace dialogs
