#include "dialogs/snippeteditor.h"

#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "dialogs/discardquestion.h"
#include "dialogs/focustimer.h"
#include "dialogs/picturepicker.h"
#include "dialogs/placeholdermenu.h"
#include "dialogs/snippeteditorlayout.h"
#include "send/pictureloader.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"
#include "widgets/safetextedit.h"

#include <QClipboard>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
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
    // toPlainText() would turn no-break spaces into ordinary ones, so the raw text is used. It
    // separates paragraphs with U+2029 and soft breaks with U+2028; "a", Enter, "b" therefore
    // comes out as "a", CR LF, "b".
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
    : QDialog(host.ownerWindow(), kSizableDialogFlags), m_host(host), m_picker(picker), m_setup(std::move(setup)),
      m_pasted(m_setup.pictureFolder)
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
    // Ctrl+V of a picture and pictures dropped on the text are the editor's.
    m_snippetText->installEventFilter(this);
    m_snippetText->viewport()->installEventFilter(this);

    m_placeholderButton = new QPushButton(QStringLiteral("插入占位符"), this);
    m_placeholderButton->setObjectName(QStringLiteral("placeholderButton"));
    m_placeholderButton->setAutoDefault(false);
    m_placeholderButton->setMenu(placeholderMenu(
        this,
        [this](const PlaceholderInsertion &insertion) {
            insertPlaceholder(insertion.text, insertion.selectFrom, insertion.selectLength);
        },
        [this] {
            return m_picker.pickPicture(this, QStringLiteral("请选择要插入的图片"), m_setup.pictureFolder,
                                        pictureFilter());
        }));
    m_pastePictureButton = new QPushButton(QStringLiteral("从剪贴板粘贴图片"), this);
    m_pastePictureButton->setObjectName(QStringLiteral("pastePictureButton"));
    m_pastePictureButton->setAutoDefault(false);
    connect(m_pastePictureButton, &QPushButton::clicked, this, [this] {
        if (pastePictureFromClipboard())
            return;
        QMessageBox message(QMessageBox::Information, windowTitle(), QStringLiteral("剪贴板里没有图片"),
                            QMessageBox::Ok, this);
        m_host.runDialog(message);
    });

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
    // Switching the mode alone is no change. A chosen picture counts even if the user has since
    // gone back to text mode.
    return !m_chosenPicture.isEmpty() || fromEditor(m_snippetText) != m_openingText;
}

void SnippetEditor::reject()
{
    // The cancel button, Esc and closing the window all arrive here, while OK goes through accept
    // and is never questioned. Returning early keeps the dialog open with its content intact.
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
    // The hint timer may still be running; its timeout then merely hides the hint a second time.
    m_pictureHint->hide();
    m_snippetText->setFocus();
}

void SnippetEditor::showPictureMode()
{
    // When a picture snippet is loaded, this runs inside the constructor, before any resize event
    // has placed the controls.
    layOut();
    m_pictureHint->show();
    m_pictureHint->raise();
    // Starting a running timer begins its 3 seconds anew, so the hint stays up for the full time
    // after each click on picture mode.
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

void SnippetEditor::insertPlaceholder(const QString &text, int selectFrom, int selectLength)
{
    QTextCursor cursor = m_snippetText->textCursor();
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    if (selectLength > 0) {
        cursor.setPosition(start + selectFrom);
        cursor.setPosition(start + selectFrom + selectLength, QTextCursor::KeepAnchor);
    }
    m_snippetText->setTextCursor(cursor);
    m_snippetText->setFocus();
}

bool SnippetEditor::takePictures(const QMimeData *data)
{
    const OfferedPictures offered = picturesIn(data);
    if (offered.empty())
        return false;
    QStringList paths = offered.files;
    if (!offered.image.isNull())
        paths.append(m_pasted.add(offered.image, QDateTime::currentDateTime()));
    if (!isTextMode()) {
        m_chosenPicture = paths.first();
        const QImage image =
            offered.image.isNull()
                ? send::readPictureForBox(m_chosenPicture, m_pictureBox->size() * m_pictureBox->devicePixelRatioF())
                      .image
                : offered.image;
        m_pictureBox->setImage(image);
        return true;
    }
    for (const QString &path : paths) {
        const QString placeholder = picturePlaceholderFor(path);
        if (!placeholder.isEmpty())
            insertPlaceholder(placeholder);
    }
    return true;
}

bool SnippetEditor::pastePictureFromClipboard()
{
    return takePictures(QGuiApplication::clipboard()->mimeData());
}

void SnippetEditor::ok()
{
    if (isTextMode()) {
        const QString text = fromEditor(m_snippetText);
        if (!text.isEmpty())
            m_chosen = SnippetEdit{m_setup.command, text, QString(), m_pasted.neededBy(text)};
    } else if (!m_chosenPicture.isEmpty()) {
        m_chosen = SnippetEdit{m_setup.command, QString(), m_chosenPicture, m_pasted.neededBy(m_chosenPicture)};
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
    // The placeholder menu and the clipboard's picture left of OK.
    const QRect ok = m_okButton->geometry();
    m_pastePictureButton->adjustSize();
    m_placeholderButton->adjustSize();
    m_pastePictureButton->move(ok.left() - 8 - m_pastePictureButton->width(), ok.top());
    m_placeholderButton->move(m_pastePictureButton->x() - 6 - m_placeholderButton->width(), ok.top());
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
    // A minimised window is skipped, so the controls keep their places until it is restored.
    if (!isMinimized())
        layOut();
}

bool SnippetEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_snippetText && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        // A picture on the clipboard (a screenshot) goes in as a picture.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (data && !data->hasText() && takePictures(data))
            return true;
    }
    if (watched == m_snippetText->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (takePictures(drop->mimeData())) {
            drop->acceptProposedAction();
            return true;
        }
    }
    // A mouse release on either mode button moves the focus again soon.
    if ((watched == m_textModeButton || watched == m_pictureModeButton) && event->type() == QEvent::MouseButtonRelease)
        m_focusTimer->start();
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
