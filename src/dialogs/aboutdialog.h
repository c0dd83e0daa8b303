// The About box: the program's name and version, and how to reach its
// maker. The web and e-mail addresses are links.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class GradientButton;

namespace dialogs {

class ClickLabel;
class DialogHost;

// How to reach the maker; values of the build, empty where it sets none
// (the box leaves those out).
struct MakerInfo {
    QString url;      // web address
    QString email;    // e-mail address
    QString qq;       // QQ number
    QString wechat;   // WeChat ID
    QString nickname; // shown with both QQ and WeChat
};
// The maker's details this program was built with.
MakerInfo builtInMakerInfo();

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // Links open through `host`'s shell; `host` must outlive the box.
    explicit AboutDialog(DialogHost &host, const MakerInfo &maker = builtInMakerInfo());

private:
    void createLabels(const MakerInfo &maker);

    DialogHost &m_host;

    QLabel *m_banner;           // the banner across the top
    QLabel *m_titleLabel;       // name and version
    QLabel *m_webCaption;       // "官方网站： "
    ClickLabel *m_webLink;      // the web address; a click opens it
    QLabel *m_emailCaption;     // "联系邮箱： "
    ClickLabel *m_emailLink;    // the e-mail address; a click writes a mail to it
    QLabel *m_qqLabel;          // QQ number and nickname
    QLabel *m_wechatLabel;      // WeChat ID and nickname
    QFrame *m_separatorShadow;  // the etched separator's grey upper line
    QFrame *m_separatorLight;   // and its white lower line
    GradientButton *m_okButton; // closes the box
    QPushButton *m_focusHolder; // below the visible area; holds the focus so Enter and Space do nothing
};

} // namespace dialogs
