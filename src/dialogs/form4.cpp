/*
 * Asks for a deletion whose wording and effect both come from the caller: setLabel1 stores a
 * caption with a tag, and OK turns the tag into one of two host timers. Nothing is deleted here;
 * the timer handlers act on the row selected in the main window when they run. Cancelling starts
 * no timer.
 */
#include "dialogs/form4.h"

#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "gradientbutton.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>

namespace dialogs {

QString deleteSnippetCaption()
{
    return QStringLiteral("点\u201c确定\u201d将删除快捷发送内容");
}

QString deleteCategoryCaption()
{
    return QStringLiteral("点\u201c确定\u201d将删除选中的分类及下属的发送信息");
}

Form4::Form4(DialogHost &host)
    : QDialog(host.ownerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                      Qt::MSWindowsFixedSizeDialogHint),
      m_host(host)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("请确认一下您的选择！"));
    setFont(ui::chineseFont(9));
    setFixedSize(clientSizeFor(6810, 3165));

    const QFont bigFont = ui::chineseFont(12);
    Label1 = new QLabel(this);
    Label1->setFont(bigFont);
    // Only the position is set here, because the label has no text to measure until setLabel1 is
    // called.
    Label1->move(ui::pixelPoint({450, 540}));

    Label2 = new QLabel(QStringLiteral("警告，删除后无法恢复！"), this);
    Label2->setFont(bigFont);
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label2->setPalette(red);
    Label2->move(ui::pixelPoint({450, 1080}));
    Label2->adjustSize();

    zqButtons_H1 = new GradientButton(this);
    zqButtons_H1->setCaption(QStringLiteral("确定"));
    zqButtons_H1->setGeometry(ui::pixelRect({2250, 1935, 1500, 465}));
    zqButtons_H2 = new GradientButton(this);
    zqButtons_H2->setCaption(QStringLiteral("放弃"));
    zqButtons_H2->setGeometry(ui::pixelRect({4140, 1935, 1500, 465}));
    connect(zqButtons_H1, &GradientButton::clicked, this, &Form4::ok);
    connect(zqButtons_H2, &GradientButton::clicked, this, &QDialog::reject);
}

void Form4::setLabel1(const QString &caption, const QString &tag)
{
    Label1->setText(caption);
    // The label has no layout to size it, so it must be fitted again after each change of caption
    // or the text could be cut off.
    Label1->adjustSize();
    m_label1Tag = tag;
}

void Form4::ok()
{
    // Only "1" selects the snippet deletion. A tag that was never set is empty and so leads to
    // Timer7, the category deletion.
    m_host.enableTimer(m_label1Tag == QLatin1String("1") ? PendingTimer::Timer6 : PendingTimer::Timer7);
    accept();
}

} // namespace dialogs
