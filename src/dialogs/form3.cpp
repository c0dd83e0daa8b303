/*
 * Sets up one dialog for three jobs, chosen by the verb the opener left in the host's pending
 * record. The constructor builds the controls first, then setUpMode fills the list and words the
 * labels, so the verb must be set before the dialog is created. The first showing starts a
 * one-shot timer that places the focus. OK changes no category itself: it writes the list choice
 * and the name into the pending record and enables Timer0, whose handler carries out the verb
 * later.
 */
#include "dialogs/form3.h"

#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "gradientbutton.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace dialogs {

namespace {

// Design places of the labels, in twips; the name box goes 20 twips below
// one of them.
constexpr int kLabel1Top = 450;
constexpr int kLabel2Top = 1350;
constexpr int kLabelHeight = 315;
constexpr int kTextLeft = 285;

void setTextColour(QLabel *label, const QColor &colour)
{
    // Works on a copy of the label's palette, so only the text colour changes and the other roles
    // stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The tag's number rounded to the nearest integer; 0 when it isn't one.
int tagNumber(const QString &tag)
{
    bool ok = false;
    const double value = tag.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return 0;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

int preselectedEntry(const QString &helpTabTag, int count)
{
    const int number = tagNumber(helpTabTag);
    // With 5 entries, tag "3" gives index 2, while "6", "0" and "abc" all give index 0. An empty
    // list gives 0 as well, so setUpMode tests for that case first.
    return number >= 1 && number <= count ? number - 1 : 0;
}

Form3::Form3(DialogHost &host)
    : QDialog(host.ownerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                      Qt::MSWindowsFixedSizeDialogHint),
      m_host(host)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("新增或修改、删除分类"));
    setFont(ui::chineseFont(9));
    setFixedSize(clientSizeFor(6900, 3480));
    createControls();
    setUpMode();
}

void Form3::createControls()
{
    Label1 = new QLabel(this);
    Label1->setGeometry(ui::pixelRect({285, kLabel1Top, 6045, kLabelHeight}));
    Combo1 = new QComboBox(this);
    Combo1->setEditable(false);
    Combo1->setGeometry(ui::pixelRect({285, 810, 2835, 300}));
    Label2 = new QLabel(this);
    Label2->setGeometry(ui::pixelRect({285, kLabel2Top, 6075, kLabelHeight}));
    // Created after the list, so it covers the list where they overlap.
    Text1 = new QLineEdit(this);
    Text1->setGeometry(ui::pixelRect({kTextLeft, 1740, 6075, 315}));

    Command1 = new GradientButton(this);
    Command1->setCaption(QStringLiteral("确定"));
    Command1->setGeometry(ui::pixelRect({2970, 2295, 1215, 405}));
    Command2 = new GradientButton(this);
    Command2->setCaption(QStringLiteral("取消"));
    Command2->setGeometry(ui::pixelRect({4365, 2295, 1215, 405}));
    connect(Command1, &GradientButton::clicked, this, &Form3::ok);
    connect(Command2, &GradientButton::clicked, this, &QDialog::reject);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(111);
    connect(Timer1, &QTimer::timeout, this, &Form3::moveFocus);
}

void Form3::setUpMode()
{
    Combo1->addItems(m_host.categoryNames());
    const QString verb = m_host.pending().Timer0Tag;
    const int entries = Combo1->count();
    auto moveTextTo = [this](int top) { Text1->move(ui::pixelPoint({kTextLeft, top})); };

    if (verb == QLatin1String("edit")) {
        // An empty list gets index -1, which ok() turns into the number 0; the Timer0 handler
        // refuses that for a rename or a deletion because it wants at least 1.
        Combo1->setCurrentIndex(entries ? preselectedEntry(m_host.pending().helpTabTag, entries) : -1);
        Label1->setText(QStringLiteral("请选择你要修改的分类项目"));
        Label2->setText(QStringLiteral("请在下面输入新的分类名称"));
        setTextColour(Label2, Qt::black);
        Text1->clear();
        // 1350 + 315 + 20 puts the name box at 1685 twips, just under Label2.
        moveTextTo(kLabel2Top + kLabelHeight + 20);
    } else if (verb == QLatin1String("del")) {
        Combo1->setCurrentIndex(entries ? preselectedEntry(m_host.pending().helpTabTag, entries) : -1);
        Label1->setText(QStringLiteral("请选择你要删除的分类项目"));
        Label2->setText(QStringLiteral("警告：删除的分类项目下的发送内容也将跟随删除，不可恢复！"));
        setTextColour(Label2, Qt::red);
        // Passes OK's blank-name test, so OK always hands the deletion over.
        Text1->setText(QStringLiteral("qqq"));
        Text1->hide();
    } else if (verb == QLatin1String("add")) {
        Combo1->setCurrentIndex(entries ? 0 : -1);
        Label1->setText(QStringLiteral("请输入新分类的名称"));
        Label2->setText(QStringLiteral("建议：新分类名称不要太长"));
        setTextColour(Label2, Qt::black);
        Text1->clear();
        // Over the list, which it covers wholly: the list's lowest pixel row
        // would otherwise show below the name box.
        moveTextTo(kLabel1Top + kLabelHeight + 20);
        // The name box spans 785 to 1100 twips and the list 810 to 1110, so the list is cut to end
        // with the box. QRect::bottom() is the last row inside the rectangle, hence the + 1.
        const QRect list = Combo1->geometry();
        Combo1->resize(list.width(), qMin(list.height(), Text1->geometry().bottom() + 1 - list.top()));
    }
}

void Form3::moveFocus()
{
    if (!Combo1->isHidden())
        Combo1->setFocus();
    // The later call wins, so the focus ends in the name box for "add" and "edit". For "del" the
    // box is hidden and the list keeps the focus.
    if (!Text1->isHidden())
        Text1->setFocus();
    Timer1->stop();
}

void Form3::ok()
{
    // Blank means nothing but white space: blanks, tabs, ideographic spaces.
    if (!Text1->text().trimmed().isEmpty()) {
        // The list index becomes a category number counted from 1. The name goes over as typed,
        // since trimming serves only the blank test. The verb in Timer0Tag is left as the opener
        // set it.
        m_host.pending().List1Tag = QString::number(Combo1->currentIndex() + 1);
        m_host.pending().Text1Tag = Text1->text();
        m_host.enableTimer(PendingTimer::Timer0);
    }
    accept();
}

void Form3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later show events must not start the timer again, or the focus would jump while the user is
    // working.
    if (!m_shown) {
        m_shown = true;
        Timer1->start();
    }
}

} // namespace dialogs
