// The item editor: writes a new snippet or changes the selected one, as a
// text typed here or a picture file chosen here. On OK it hands the content
// to the main window as a pending snippet command.
#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QRadioButton;
class QTimer;
class PictureBox;
class SafePlainTextEdit;
class GradientButton;

namespace dialogs {

class ClickLabel;
class DialogHost;
class PicturePicker;

class Form2 : public QDialog
{
    Q_OBJECT
public:
    // Reads the pending verb and, for "edit", the snippet from `host`;
    // `picker` chooses picture files. Both must outlive the dialog.
    Form2(DialogHost &host, PicturePicker &picker);

    // The picture value: the path chosen here, or a whole picture snippet
    // being edited (marker included); "" when none.
    QString pictureValue() const { return m_picture; }
    // True in text mode, false in picture mode.
    bool isTextMode() const;

    SafePlainTextEdit *Text1; // the text of a text snippet
    PictureBox *Image1;       // the picture of a picture snippet; a click chooses another
    QFrame *Frame1;           // the picture hint's white panel
    ClickLabel *Label1;       // the picture hint; a click chooses a picture
    QRadioButton *Option1;    // text mode
    QRadioButton *Option2;    // picture mode
    GradientButton *Command1; // OK
    GradientButton *Command2; // Cancel
    QPushButton *Command3;    // no action; holds the focus in picture mode
    QTimer *Timer1;           // moves the focus once, 111 ms after opening or an option click
    QTimer *Timer2;           // hides the picture hint 3 s after it is shown

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // Starts from the preview text when the verb is "edit".
    void loadSnippet();
    // Lays the controls out for the current size.
    void layOut();
    // Follows the option buttons: text mode or picture mode.
    void optionClicked();
    void showTextMode();
    void showPictureMode();
    // Timer1: the focus to Command3, then to Text1 if it is shown.
    void moveFocus();
    // Asks for a picture file and shows it; a cancelled choice changes nothing.
    void choosePicture();
    // Hands the content over, if there is one, and closes.
    void ok();

    DialogHost &m_host;
    PicturePicker &m_picker;
    QString m_picture;    // the picture value
    bool m_shown = false; // shown once already
};

} // namespace dialogs
