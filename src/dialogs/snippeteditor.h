// The snippet editor: writes a new snippet or changes the selected one, as a
// text typed here or a picture file chosen here. It returns the snippet (a
// SnippetEdit) for the main window to apply.
#pragma once

#include "dialogs/edits.h"
#include "dialogs/pastedpictures.h"

#include <QDialog>
#include <QImage>

#include <optional>

class QFrame;
class QMimeData;
class QPushButton;
class QRadioButton;
class QTimer;
class GradientButton;
class PictureBox;
class SafePlainTextEdit;

namespace dialogs {

class ClickLabel;
class DialogHost;
class FocusTimer;
class PicturePicker;

// What the snippet editor opens with.
struct SnippetEditorSetup {
    SnippetCommand command = SnippetCommand::Add;
    // For an edit: the snippet in memory form (CR LF breaks), whether it is
    // a picture snippet, and the picture the window's preview shows of it.
    QString content;
    bool isPicture = false;
    QImage picture;
    // Where the picture chooser starts (the data folder).
    QString pictureFolder;
};

class SnippetEditor : public QDialog
{
    Q_OBJECT
public:
    // Sets itself up for `setup`; `host` shows it, `picker` chooses picture
    // files. Both must outlive the dialog.
    SnippetEditor(DialogHost &host, PicturePicker &picker, SnippetEditorSetup setup);

    // Shows the editor through the host; returns the snippet, or nothing
    // when it was cancelled or OK had nothing to store.
    std::optional<SnippetEdit> ask();
    // What OK chose (nothing before, after a cancel or an OK with nothing).
    const std::optional<SnippetEdit> &chosen() const { return m_chosen; }

    // The path of the picture file chosen here; "" when none was chosen.
    QString chosenPicture() const { return m_chosenPicture; }
    // True in text mode, false in picture mode.
    bool isTextMode() const;
    // True when the text differs from the one the editor opened with, or a
    // picture was chosen: closing without OK then asks first.
    bool hasChanges() const;

public slots:
    // Cancel, Escape and the close box: closes, choosing nothing, once the
    // user agrees to drop the changes (if any).
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // Starts from the snippet when the command is an edit.
    void loadSnippet();
    // Lays the controls out for the current size.
    void layOut();
    // Follows the mode buttons: text mode or picture mode.
    void modeChosen();
    void showTextMode();
    void showPictureMode();
    // Asks for a picture file and shows it; a cancelled choice changes nothing.
    void choosePicture();
    // Keeps the snippet, if there is one, and closes.
    void ok();
    // Inserts a placeholder's text at the text cursor.
    void insertPlaceholder(const QString &text, int selectFrom = 0, int selectLength = 0);
    // Takes the pictures a clipboard or a drop offers: in text mode each as
    // a {图片:…} at the cursor, in picture mode the first as the picture.
    // False when it offers none.
    bool takePictures(const QMimeData *data);

public:
    // "从剪贴板粘贴图片": the picture on the clipboard; false when it holds none.
    bool pastePictureFromClipboard();

private:
    DialogHost &m_host;
    PicturePicker &m_picker;
    SnippetEditorSetup m_setup;
    std::optional<SnippetEdit> m_chosen;
    QString m_chosenPicture;     // see chosenPicture()
    QString m_openingText;       // the text box's content, in memory form, as opened
    bool m_editsPicture = false; // the command edits a picture snippet

    SafePlainTextEdit *m_snippetText;  // the text of a text snippet
    PictureBox *m_pictureBox;          // the picture of a picture snippet; a click chooses another
    QPushButton *m_placeholderButton;  // the menu of placeholders
    QPushButton *m_pastePictureButton; // "从剪贴板粘贴图片"
    PastedPictures m_pasted;           // pictures from the clipboard, saved on OK
    QFrame *m_pictureHint;             // white panel over the picture box
    ClickLabel *m_pictureHintLabel;    // its text; a click chooses a picture
    QRadioButton *m_textModeButton;    // text mode
    QRadioButton *m_pictureModeButton; // picture mode
    GradientButton *m_okButton;        // chooses the snippet
    GradientButton *m_cancelButton;    // closes, choosing nothing
    QPushButton *m_focusHolder;        // no action; behind OK, holds the focus in picture mode
    FocusTimer *m_focusTimer;          // moves the focus once, 111 ms after opening or a mode click
    QTimer *m_hintTimer;               // hides the picture hint 3 s after it is shown
};

} // namespace dialogs
