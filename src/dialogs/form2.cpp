/*
 * Edits one snippet in either of two modes, text or picture, whose controls share one area and are
 * shown or hidden by the option buttons. The constructor creates the controls, sets the size and
 * then, for an edit, loads the host's preview text. The text lives in Text1 and the picture in
 * m_picture; ok() reads only the one whose mode is checked, stores it as the host's preview text
 * and starts the host's timer. layOut() applies the positions from layoutForm2() after a resize
 * and on entering picture mode.
 */
#include "dialogs/form2.h"

#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "dialogs/form2layout.h"
#include "dialogs/picturepicker.h"
#include "gradientbutton.h"
#include "picturebox.h"
#include "safetextedit.h"
#include "send/pictureloader.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace dialogs {

namespace {

// A picture snippet begins with this; the full marker adds "：".
const QString kPictureStart = QStringLiteral("`图`");
const QString kPictureMarker = QStringLiteral("`图`：");

// Memory form (CR LF breaks) to the text box's line breaks.
QString toEditorText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The text box's content in memory form: every break as CR LF, all other
// characters as typed (no-break spaces included).
QString fromEditor(const SafePlainTextEdit *edit)
{
    // toPlainText() would turn no-break spaces into ordinary ones; the raw text keeps them but
    // marks breaks with Unicode separators. Typing a, Enter, b gives "a", U+2029, "b" here and
    // "a\r\nb" after the replacements.
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void place(QWidget *widget, const ui::TwipsRect &r)
{
    widget->setGeometry(ui::pixelRect(r));
}

} // namespace

Form2::Form2(DialogHost &host, PicturePicker &picker)
    : QDialog(host.ownerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                      Qt::WindowCloseButtonHint),
      m_host(host), m_picker(picker)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("新增或修改快捷发送内容"));
    setFont(ui::chineseFont(9));
    // The order matters: layOut() and loadSnippet() use the controls, and loading a picture
    // snippet lays them out at once, so the size must be set by then.
    createControls();
    setMinimumSize(clientSizeFor(kForm2MinWidth, kForm2MinHeight));
    resize(clientSizeFor(std::max(kForm2DesignWidth, kForm2MinWidth), std::max(kForm2DesignHeight, kForm2MinHeight)));
    loadSnippet();
}

void Form2::createControls()
{
    const QFont bigFont = ui::chineseFont(12);

    Image1 = new PictureBox(this);
    Image1->setToolTip(QStringLiteral("点击图片框，选择新的图片"));
    Image1->hide();
    connect(Image1, &PictureBox::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            choosePicture();
    });

    Text1 = new SafePlainTextEdit(this);
    Text1->setFont(bigFont);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    QPalette white = Frame1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame1->setPalette(white);
    Frame1->resize(ui::pixelRect({0, 0, 2850, 420}).size());
    Label1 = new ClickLabel(QStringLiteral("点击图片框选择新的图片"), Frame1);
    Label1->setFont(bigFont);
    Label1->setAutoFillBackground(true);
    Label1->setPalette(white);
    // Relative to Frame1, so the label moves along when layOut() moves the panel.
    Label1->move(ui::pixelPoint({135, 90}));
    Label1->adjustSize();
    Frame1->hide();
    connect(Label1, &ClickLabel::clicked, this, &Form2::choosePicture);

    Option1 = new QRadioButton(QStringLiteral("发送内容为文本"), this);
    Option2 = new QRadioButton(QStringLiteral("发送内容为图片"), this);
    Option1->setChecked(true);
    for (QRadioButton *option : {Option1, Option2}) {
        connect(option, &QRadioButton::clicked, this, &Form2::optionClicked);
        option->installEventFilter(this);
    }

    // Created before Command1, so OK is stacked above it and covers it. It stays unhidden and can
    // hold the focus.
    Command3 = new QPushButton(this);
    Command1 = new GradientButton(this);
    Command1->setCaption(QStringLiteral("确定"));
    Command2 = new GradientButton(this);
    Command2->setCaption(QStringLiteral("放弃"));
    connect(Command1, &GradientButton::clicked, this, &Form2::ok);
    connect(Command2, &GradientButton::clicked, this, &QDialog::reject);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(111);
    connect(Timer1, &QTimer::timeout, this, &Form2::moveFocus);

    Timer2 = new QTimer(this);
    Timer2->setSingleShot(true);
    Timer2->setInterval(3000);
    connect(Timer2, &QTimer::timeout, Frame1, &QWidget::hide);
}

void Form2::loadSnippet()
{
    if (m_host.pending().Timer1Tag != QLatin1String("edit"))
        return;
    const QString content = m_host.previewText();
    Text1->setPlainText(toEditorText(content));
    if (content.startsWith(kPictureStart)) {
        // Kept whole, marker included, so ok() can hand an unchanged picture back as it was.
        m_picture = content;
        // Clears the marker text loaded above, so switching to text mode starts with an empty box.
        Text1->clear();
        Image1->setImage(m_host.previewPicture());
        Option2->setChecked(true);
        // setChecked() doesn't emit clicked, so the mode change has to be made by hand.
        optionClicked();
    }
}

bool Form2::isTextMode() const
{
    return Option1->isChecked();
}

// Switching modes only shows and hides controls. The typed text and m_picture both survive, so the
// user can switch back without loss.
void Form2::optionClicked()
{
    if (isTextMode())
        showTextMode();
    else
        showPictureMode();
}

void Form2::showTextMode()
{
    Text1->show();
    Image1->hide();
    Frame1->hide();
    Text1->setFocus();
}

void Form2::showPictureMode()
{
    layOut();
    Frame1->show();
    // Image1 fills the area behind the hint, so the panel has to be on top.
    Frame1->raise();
    // Starting a running timer restarts it, so each switch to picture mode gives the hint its full
    // 3 seconds.
    Timer2->start();
    Text1->hide();
    Image1->show();
}

void Form2::moveFocus()
{
    if (!Command3->isHidden())
        Command3->setFocus();
    if (!Text1->isHidden())
        Text1->setFocus();
    Timer1->stop();
}

void Form2::choosePicture()
{
    const QString path =
        m_picker.pickPicture(this, QStringLiteral("请选择要发送的图片"), m_host.dataDir(), pictureFilter());
    // Cancelling the chooser leaves the editor as it was.
    if (path.isEmpty())
        return;
    // A file that isn't a readable picture keeps its path, so OK still hands
    // it over, and leaves the box empty. The box shows the picture decoded
    // at its own size, not the whole photo.
    m_picture = path;
    // Multiplying by the pixel ratio asks for device pixels: a box of 400 by 300 at ratio 2
    // requests 800 by 600.
    Image1->setImage(send::readPictureForBox(path, Image1->size() * Image1->devicePixelRatioF()).image);
}

void Form2::ok()
{
    if (isTextMode()) {
        const QString text = fromEditor(Text1);
        // Empty text changes nothing in the host and starts no timer, but the dialog still closes
        // as accepted.
        if (!text.isEmpty()) {
            m_host.setPreviewText(text);
            m_host.enableTimer(PendingTimer::Timer1);
        }
    } else if (!m_picture.isEmpty()) {
        // An edited snippet already carries its marker and must not get a second one. A newly
        // chosen path such as D:\a.png becomes `图`：D:\a.png.
        const QString content = m_picture.startsWith(kPictureStart) ? m_picture : kPictureMarker + m_picture;
        m_host.setPreviewText(content);
        m_host.enableTimer(PendingTimer::Timer1);
    }
    accept();
}

void Form2::layOut()
{
    // layoutForm2() takes an outer width but a client height, so the design frame is added back to
    // the width only.
    const int outerWidth = ui::toTwips(width()) + kFrameWidthTwips;
    const Form2Layout l = layoutForm2(outerWidth, ui::toTwips(height()));
    place(Text1, l.text);
    place(Image1, l.text);
    place(Command1, l.ok);
    place(Command2, l.cancel);
    place(Command3, l.focusHolder);
    // The design heights are a little short for Qt's option buttons.
    for (auto [option, rect] : {std::pair{Option1, l.option1}, std::pair{Option2, l.option2}}) {
        place(option, rect);
        // expandedTo() can only enlarge, so a button keeps its design size unless its text needs
        // more.
        option->resize(option->size().expandedTo(option->sizeHint()));
    }
    Frame1->move(ui::pixelPoint({l.hint.left, l.hint.top}));
}

void Form2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Timer1->start();
    }
}

void Form2::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A minimised window's size says nothing useful about the layout, so the last positions are
    // kept.
    if (!isMinimized())
        layOut();
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on either option button moves the focus again soon.
    if ((watched == Option1 || watched == Option2) && event->type() == QEvent::MouseButtonRelease)
        Timer1->start();
    // The release is not consumed, so the option button still gets its click.
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
