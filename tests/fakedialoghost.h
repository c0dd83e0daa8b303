// A main window stand-in for the dialog tests: the window the dialogs are
// shown over, and a record of the questions they ask through it.
#pragma once

#include "dialogs/dialoghost.h"
#include "dialogs/picturepicker.h"
#include "platform/null/nullplatform.h"
#include "platform/null/nullrecording.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>

#include <functional>

class FakeDialogHost : public dialogs::DialogHost
{
public:
    FakeDialogHost() : m_platform(platform::createNullPlatform()) {}

    QWidget *ownerWindow() override { return owner; }
    platform::WindowPlatform &windowPlatform() override { return *m_platform.window; }
    platform::ShellOpener &shell() override { return *m_platform.shell; }
    // Records the dialog (a message box by its text, else by its object
    // name) and answers it with `runner`, else with `answer` unshown.
    int runDialog(QDialog &dialog) override
    {
        const auto *box = qobject_cast<QMessageBox *>(&dialog);
        asked << (box ? box->text() : dialog.objectName());
        return runner ? runner(dialog) : answer;
    }

    // What the null backend was asked to do.
    platform::NullRecording &recording() { return *m_platform.recording; }

    QWidget *owner = nullptr;             // window to centre on
    QStringList asked;                    // the dialogs run through the host, oldest first
    int answer = QMessageBox::No;         // what they answer without a runner
    std::function<int(QDialog &)> runner; // answers them instead, when set

private:
    platform::Platform m_platform;
};

// Answers the picture chooser with a preset path and records each request.
class FakePicturePicker : public dialogs::PicturePicker
{
public:
    // One request to the chooser.
    struct Request {
        QString title, startDir, filter;
    };

    QString pickPicture(QWidget *, const QString &title, const QString &startDir, const QString &filter) override
    {
        requests.append({title, startDir, filter});
        return answer;
    }

    QString answer;          // path to return; "" is a cancel
    QList<Request> requests; // requests, oldest first
};
