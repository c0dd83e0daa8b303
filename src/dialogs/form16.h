// The About box: the program's name and version, and how to reach its
// maker. The web and e-mail addresses are links.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class GradientButton;

namespace dialogs {

class ClickLabel;
class DialogHost;

// How to reach the maker; values of the build.
struct MakerInfo {
    QString url;      // web address
    QString email;    // e-mail address
    QString qq;       // QQ number
    QString wechat;   // WeChat ID
    QString nickname; // shown with both QQ and WeChat
};
// The maker's details this program was built with.
MakerInfo builtInMakerInfo();

class Form16 : public QDialog
{
    Q_OBJECT
public:
    // Links open through `host`'s shell; `host` must outlive the box.
    explicit Form16(DialogHost &host, const MakerInfo &maker = builtInMakerInfo());

    QLabel *Image1;           // the banner across the top
    QLabel *Label1;           // name and version
    QLabel *Label2;           // "官方网站： "
    ClickLabel *Label6;       // the web address; a click opens it
    QLabel *Label3;           // "联系邮箱： "
    ClickLabel *Label5;       // the e-mail address; a click writes a mail to it
    QLabel *Label4;           // QQ number and nickname
    QLabel *Label8;           // WeChat ID and nickname
    QFrame *Line1[2];         // the etched separator: [0] white, [1] grey
    GradientButton *Command1; // OK
    QPushButton *Command2;    // below the visible area; holds the focus so Enter and Space do nothing
    QTimer *Timer1;           // moves the focus to Command2 once, 111 ms after opening

protected:
    void showEvent(QShowEvent *event) override;
    // Escape doesn't close the box either: only OK and the close box do.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createLabels(const MakerInfo &maker);

    DialogHost &m_host;
    bool m_shown = false; // shown once already
};

} // namespace dialogs
