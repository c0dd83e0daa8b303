#include "dialogs/categorydialog.h"

#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "dialogs/discardquestion.h"
#include "dialogs/focustimer.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace dialogs {

namespace {

// Design places of the labels, in twips; the name box goes 20 twips below
// one of them.
constexpr int kActionLabelTop = 450;
constexpr int kHintLabelTop = 1350;
constexpr int kLabelHeight = 315;
constexpr int kNameEditLeft = 285;

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

QString deletionWarning(const QString &name, int replies)
{
    return QStringLiteral("将删除分类「%1」及其中的 %2 条回复，可在 10 秒内撤销").arg(name).arg(replies);
}

int preselectedEntry(int number, int count)
{
    return number >= 1 && number <= count ? number - 1 : 0;
}

CategoryDialog::CategoryDialog(DialogHost &host, CategoryDialogSetup setup)
    : QDialog(host.ownerWindow(), kFixedDialogFlags), m_host(host), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("CategoryDialog"));
    setWindowTitle(QStringLiteral("新增或修改、删除分类"));
    setFont(ui::chineseFont(9));
    setFixedSize(clientSizeFor(6900, 3480));
    createControls();
    setUpMode();
}

void CategoryDialog::createControls()
{
    m_actionLabel = new QLabel(this);
    m_actionLabel->setObjectName(QStringLiteral("actionLabel"));
    m_actionLabel->setGeometry(ui::pixelRect({285, kActionLabelTop, 6045, kLabelHeight}));
    m_categoryCombo = new QComboBox(this);
    m_categoryCombo->setObjectName(QStringLiteral("categoryCombo"));
    m_categoryCombo->setAccessibleName(QStringLiteral("分类"));
    m_categoryCombo->setEditable(false);
    m_categoryCombo->setGeometry(ui::pixelRect({285, 810, 2835, 300}));
    m_hintLabel = new QLabel(this);
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    m_hintLabel->setGeometry(ui::pixelRect({285, kHintLabelTop, 6075, kLabelHeight}));
    // Created after the list, so it covers the list where they overlap.
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setAccessibleName(QStringLiteral("分类名称"));
    m_nameEdit->setGeometry(ui::pixelRect({kNameEditLeft, 1740, 6075, 315}));

    m_okButton = new GradientButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setCaption(QStringLiteral("确定"));
    m_okButton->setGeometry(ui::pixelRect({2970, 2295, 1215, 405}));
    m_cancelButton = new GradientButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setCaption(QStringLiteral("取消"));
    m_cancelButton->setGeometry(ui::pixelRect({4365, 2295, 1215, 405}));
    connect(m_okButton, &GradientButton::clicked, this, &CategoryDialog::ok);
    connect(m_cancelButton, &GradientButton::clicked, this, &QDialog::reject);
    // Enter in the name box is OK.
    connect(m_nameEdit, &QLineEdit::returnPressed, this, &CategoryDialog::ok);

    // The focus ends on the name box, or on the list when the name box is
    // hidden.
    new FocusTimer(this, {m_categoryCombo, m_nameEdit});
}

void CategoryDialog::setUpMode()
{
    m_categoryCombo->addItems(m_setup.names);
    const CategoryCommand command = m_setup.command;
    const int entries = m_categoryCombo->count();
    auto moveNameEditTo = [this](int top) { m_nameEdit->move(ui::pixelPoint({kNameEditLeft, top})); };

    if (command == CategoryCommand::Rename) {
        m_categoryCombo->setCurrentIndex(entries ? preselectedEntry(m_setup.preselected, entries) : -1);
        m_actionLabel->setText(QStringLiteral("请选择你要修改的分类项目"));
        m_hintLabel->setText(QStringLiteral("请在下面输入新的分类名称"));
        setTextColour(m_hintLabel, Qt::black);
        m_nameEdit->clear();
        moveNameEditTo(kHintLabelTop + kLabelHeight + 20);
    } else if (command == CategoryCommand::Delete) {
        m_categoryCombo->setCurrentIndex(entries ? preselectedEntry(m_setup.preselected, entries) : -1);
        m_actionLabel->setText(QStringLiteral("请选择你要删除的分类项目"));
        // The warning names what goes, and that it can be undone (the undo
        // line): the chosen category with its reply count.
        const auto warn = [this](int index) {
            const int replies = index >= 0 && m_setup.replyCount ? m_setup.replyCount(index + 1) : 0;
            m_hintLabel->setText(index < 0 ? QString() : deletionWarning(m_categoryCombo->itemText(index), replies));
        };
        warn(m_categoryCombo->currentIndex());
        connect(m_categoryCombo, &QComboBox::currentIndexChanged, this, warn);
        setTextColour(m_hintLabel, Qt::red);
        m_nameEdit->setText(kDeletionPlaceholderName);
        m_nameEdit->hide();
    } else if (command == CategoryCommand::Add) {
        m_categoryCombo->setCurrentIndex(entries ? 0 : -1);
        m_actionLabel->setText(QStringLiteral("请输入新分类的名称"));
        m_hintLabel->setText(QStringLiteral("建议：新分类名称不要太长"));
        setTextColour(m_hintLabel, Qt::black);
        m_nameEdit->clear();
        // Over the list, which it covers wholly: the list's lowest pixel row
        // would otherwise show below the name box.
        moveNameEditTo(kActionLabelTop + kLabelHeight + 20);
        const QRect list = m_categoryCombo->geometry();
        m_categoryCombo->resize(list.width(), qMin(list.height(), m_nameEdit->geometry().bottom() + 1 - list.top()));
    }
    m_openingName = m_nameEdit->text();
}

void CategoryDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter is OK in the name box (returnPressed); in a deletion, which
    // has none, Enter anywhere.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_setup.command == CategoryCommand::Delete &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CategoryDialog::hasChanges() const
{
    // Compares texts, so a name typed and then removed again is no change.
    return m_nameEdit->text() != m_openingName;
}

void CategoryDialog::reject()
{
    // The question is asked only when there is something to lose; answering no keeps the dialog
    // open.
    if (hasChanges() && !discardConfirmed(*this, m_host))
        return;
    QDialog::reject();
}

void CategoryDialog::ok()
{
    // Blank means nothing but white space: blanks, tabs, ideographic spaces.
    if (!m_nameEdit->text().trimmed().isEmpty())
        m_chosen = CategoryEdit{m_setup.command, m_categoryCombo->currentIndex() + 1, m_nameEdit->text()};
    accept();
}

std::optional<CategoryEdit> CategoryDialog::ask()
{
    m_chosen.reset();
    if (m_host.runDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return m_chosen;
}

} // namespace dialogs
