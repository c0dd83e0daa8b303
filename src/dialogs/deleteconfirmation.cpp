/*
 * Asks for a last confirmation before a snippet or a category is deleted, without deleting
 * anything itself. The constructor builds the box with an empty prompt; setPrompt then supplies
 * the wording and the target, and has to be called before the box is shown. OK turns the target
 * into one of two host timers, and Cancel closes the box without touching the host.
 */
#include "dialogs/deleteconfirmation.h"

#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"

#include <QLabel>

namespace dialogs {

QString deleteSnippetPrompt()
{
    return QStringLiteral("点\u201c确定\u201d将删除快捷发送内容");
}

QString deleteCategoryPrompt()
{
    return QStringLiteral("点\u201c确定\u201d将删除选中的分类及下属的发送信息");
}

DeleteConfirmation::DeleteConfirmation(DialogHost &host) : QDialog(host.ownerWindow(), kFixedDialogFlags), m_host(host)
{
    setObjectName(QStringLiteral("DeleteConfirmation"));
    setWindowTitle(QStringLiteral("请确认一下您的选择！"));
    setFont(ui::chineseFont(9));
    setFixedSize(clientSizeFor(6810, 3165));

    const QFont bigFont = ui::chineseFont(12);
    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_promptLabel->setFont(bigFont);
    // Only the place is fixed here; setPrompt sizes the label once its text is known.
    m_promptLabel->move(ui::pixelPoint({450, 540}));

    m_warningLabel = new QLabel(QStringLiteral("警告，删除后无法恢复！"), this);
    m_warningLabel->setObjectName(QStringLiteral("warningLabel"));
    m_warningLabel->setFont(bigFont);
    QPalette red = m_warningLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_warningLabel->setPalette(red);
    m_warningLabel->move(ui::pixelPoint({450, 1080}));
    m_warningLabel->adjustSize();

    m_okButton = new GradientButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setCaption(QStringLiteral("确定"));
    m_okButton->setGeometry(ui::pixelRect({2250, 1935, 1500, 465}));
    m_cancelButton = new GradientButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setCaption(QStringLiteral("放弃"));
    m_cancelButton->setGeometry(ui::pixelRect({4140, 1935, 1500, 465}));
    connect(m_okButton, &GradientButton::clicked, this, &DeleteConfirmation::ok);
    connect(m_cancelButton, &GradientButton::clicked, this, &QDialog::reject);
}

void DeleteConfirmation::setPrompt(const QString &prompt, DeleteTarget target)
{
    m_promptLabel->setText(prompt);
    // No layout manages the label, so without this a longer prompt would be cut off at the old
    // size.
    m_promptLabel->adjustSize();
    m_target = target;
}

void DeleteConfirmation::ok()
{
    // The target alone decides what gets deleted, not the prompt's text, so the two passed to
    // setPrompt must match. Any target other than SelectedSnippet starts the category deletion.
    m_host.enableTimer(m_target == DeleteTarget::SelectedSnippet ? PendingTimer::SnippetDeletion
                                                                 : PendingTimer::CategoryDeletion);
    accept();
}

} // namespace dialogs
