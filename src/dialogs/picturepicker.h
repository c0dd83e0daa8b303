// Choosing the picture file of a picture snippet.
#pragma once

#include <QString>

class QWidget;

namespace dialogs {

// Asks the user for one existing picture file.
class PicturePicker
{
public:
    virtual ~PicturePicker() = default;

    // The chosen file's full path in the system's own notation, or "" when
    // the user cancelled.
    virtual QString pickPicture(QWidget *parent, const QString &title, const QString &startDir,
                                const QString &filter) = 0;
};

// The desktop's file-open dialog.
class FileDialogPicturePicker : public PicturePicker
{
public:
    QString pickPicture(QWidget *parent, const QString &title, const QString &startDir, const QString &filter) override;
};

// The one filter of the picture chooser: "图片文件" over the picture
// extensions, each listed in lower and upper case because the file dialogs
// of Linux desktops match case-sensitively.
QString pictureFilter();

} // namespace dialogs
