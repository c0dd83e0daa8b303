#include "dialogs/snippeteditor.h"

#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "dialogs/discardquestion.h"
#include "dialogs/focustimer.h"
#include "dialogs/picturepicker.h"
#include "dialogs/snippeteditorlayout.h"
#include "send/pictureloader.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"
#include "widgets/safetextedit.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace dialogs {

namespace {

// Memory form (CR LF breaks) to the text box's line breaks.
QString toEditorText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The text box's content in memory form: every break as CR LF, all other
// characters as typed (no-break spaces included).
QString fromEditor(const SafePlainTextEdit *edit)
{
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

SnippetEditor::SnippetEditor(DialogHost &host, PicturePicker &picker, SnippetEditorSetup setup)
    : QDialog(host.ownerWindow(), kSizableDialogFlags), m_host(host), m_picker(picker), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("SnippetEditor"));
    setWindowTitle(QStringLiteral("新增或修改快捷发送内容"));
    setFont(ui::chineseFont(9));
    createControls();
    setMinimumSize(clientSizeFor(kSnippetEditorMinWidth, kSnippetEditorMinHeight));
    resize(clientSizeFor(std::max(kSnippetEditorDesignWidth, kSnippetEditorMinWidth),
                         std::max(kSnippetEditorDesignHeight, kSnippetEditorMinHeight)));
    loadSnippet();
}

void SnippetEditor::createControls()
{
    const QFont bigFont = ui::chineseFont(12);

    m_pictureBox = new PictureBox(this);
    m_pictureBox->setObjectName(QStringLiteral("pictureBox"));
    m_pictureBox->setAccessibleName(QStringLiteral("图片"));
    m_pictureBox->setToolTip(QStringLiteral("点击图片框，选择新的图片"));
    m_pictureBox->hide();
    connect(m_pictureBox, &PictureBox::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            choosePicture();
    });

    m_snippetText = new SafePlainTextEdit(this);
    m_snippetText->setObjectName(QStringLiteral("snippetText"));
    m_snippetText->setAccessibleName(QStringLiteral("发送内容"));
    m_snippetText->setFont(bigFont);
    m_snippetText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_pictureHint = new QFrame(this);
    m_pictureHint->setObjectName(QStringLiteral("pictureHint"));
    m_pictureHint->setFrameShape(QFrame::NoFrame);
    m_pictureHint->setAutoFillBackground(true);
    QPalette white = m_pictureHint->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_pictureHint->setPalette(white);
    m_pictureHint->resize(ui::pixelRect({0, 0, 2850, 420}).size());
    m_pictureHintLabel = new ClickLabel(QStringLiteral("点击图片框选择新的图片"), m_pictureHint);
    m_pictureHintLabel->setObjectName(QStringLiteral("pictureHintLabel"));
    m_pictureHintLabel->setFont(bigFont);
    m_pictureHintLabel->setAutoFillBackground(true);
    m_pictureHintLabel->setPalette(white);
    m_pictureHintLabel->move(ui::pixelPoint({135, 90}));
    m_pictureHintLabel->adjustSize();
    m_pictureHint->hide();
    connect(m_pictureHintLabel, &ClickLabel::clicked, this, &SnippetEditor::choosePicture);

    m_textModeButton = new QRadioButton(QStringLiteral("发送内容为文本"), this);
    m_pictureModeButton = new QRadioButton(QStringLiteral("发送内容为图片"), this);
    m_textModeButton->setObjectName(QStringLiteral("textModeButton"));
    m_pictureModeButton->setObjectName(QStringLiteral("pictureModeButton"));
    m_textModeButton->setChecked(true);
    for (QRadioButton *button : {m_textModeButton, m_pictureModeButton}) {
        connect(button, &QRadioButton::clicked, this, &SnippetEditor::modeChosen);
        button->installEventFilter(this);
    }

    m_focusHolder = new QPushButton(this);
    m_focusHolder->setObjectName(QStringLiteral("focusHolder"));
    // It holds the focus in picture mode, so it is read as the picture.
    m_focusHolder->setAccessibleName(QStringLiteral("图片"));
    m_okButton = new GradientButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setCaption(QStringLiteral("确定"));
    m_cancelButton = new GradientButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setCaption(QStringLiteral("放弃"));
    connect(m_okButton, &GradientButton::clicked, this, &SnippetEditor::ok);
    connect(m_cancelButton, &GradientButton::clicked, this, &QDialog::reject);
    // Enter types a line break in the text box; Ctrl+Enter is OK.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), this), &QShortcut::activated, this, &SnippetEditor::ok);

    // The focus ends in the text box in text mode, on the focus holder in
    // picture mode.
    m_focusTimer = new FocusTimer(this, {m_focusHolder, m_snippetText});

    m_hintTimer = new QTimer(this);
    m_hintTimer->setObjectName(QStringLiteral("hintTimer"));
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(3000);
    connect(m_hintTimer, &QTimer::timeout, m_pictureHint, &QWidget::hide);
}

void SnippetEditor::loadSnippet()
{
    if (m_setup.command == SnippetCommand::Edit) {
        m_snippetText->setPlainText(toEditorText(m_setup.content));
        if (m_setup.isPicture) {
            m_editsPicture = true;
            m_snippetText->clear();
            m_pictureBox->setImage(m_setup.picture);
            m_pictureModeButton->setChecked(true);
            modeChosen();
        }
    }
    m_openingText = fromEditor(m_snippetText);
}

bool SnippetEditor::hasChanges() const
{
    return !m_chosenPicture.isEmpty() || fromEditor(m_snippetText) != m_openingText;
}

void SnippetEditor::reject()
{
    if (hasChanges() && !discardConfirmed(*this, m_host))
        return;
    QDialog::reject();
}

bool SnippetEditor::isTextMode() const
{
    return m_textModeButton->isChecked();
}

void SnippetEditor::modeChosen()
{
    if (isTextMode())
        showTextMode();
    else
        showPictureMode();
}

void SnippetEditor::showTextMode()
{
    m_snippetText->show();
    m_pictureBox->hide();
    m_pictureHint->hide();
    m_snippetText->setFocus();
}

void SnippetEditor::showPictureMode()
{
    layOut();
    m_pictureHint->show();
    m_pictureHint->raise();
    m_hintTimer->start();
    m_snippetText->hide();
    m_pictureBox->show();
}

void SnippetEditor::choosePicture()
{
    const QString path =
        m_picker.pickPicture(this, QStringLiteral("请选择要发送的图片"), m_setup.pictureFolder, pictureFilter());
    // Cancelling the chooser leaves the editor as it was.
    if (path.isEmpty())
        return;
    // A file that isn't a readable picture keeps its path, so OK still hands
    // it over, and leaves the box empty. The box shows the picture decoded
    // at its own size, not the whole photo.
    m_chosenPicture = path;
    m_pictureBox->setImage(
        send::readPictureForBox(path, m_pictureBox->size() * m_pictureBox->devicePixelRatioF()).image);
}

void SnippetEditor::ok()
{
    if (isTextMode()) {
        const QString text = fromEditor(m_snippetText);
        if (!text.isEmpty())
            m_chosen = SnippetEdit{m_setup.command, text, QString()};
    } else if (!m_chosenPicture.isEmpty()) {
        m_chosen = SnippetEdit{m_setup.command, QString(), m_chosenPicture};
    } else if (m_editsPicture) {
        // The picture snippet being edited stays as it is.
        m_chosen = SnippetEdit{m_setup.command, m_setup.content, QString()};
    }
    accept();
}

std::optional<SnippetEdit> SnippetEditor::ask()
{
    m_chosen.reset();
    if (m_host.runDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return m_chosen;
}

void SnippetEditor::layOut()
{
    const int outerWidth = ui::toTwips(width()) + kFrameWidthTwips;
    const SnippetEditorLayout l = layOutSnippetEditor(outerWidth, ui::toTwips(height()));
    place(m_snippetText, l.text);
    place(m_pictureBox, l.text);
    place(m_okButton, l.ok);
    place(m_cancelButton, l.cancel);
    place(m_focusHolder, l.focusHolder);
    // The design heights are a little short for Qt's radio buttons.
    for (auto [button, rect] :
         {std::pair{m_textModeButton, l.textMode}, std::pair{m_pictureModeButton, l.pictureMode}}) {
        place(button, rect);
        button->resize(button->size().expandedTo(button->sizeHint()));
    }
    m_pictureHint->move(ui::pixelPoint({l.hint.left, l.hint.top}));
}

void SnippetEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized())
        layOut();
}

bool SnippetEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on either mode button moves the focus again soon.
    if ((watched == m_textModeButton || watched == m_pictureModeButton) && event->type() == QEvent::MouseButtonRelease)
        m_focusTimer->start();
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
