// The stand-in chat window for the tests under a real X server: a small
// program (focus_target) that writes what is typed into it to a file. It is
// started, found on the screen and given the focus, and it ends with the
// test.
#pragma once

#include "xdriver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class ChatTarget
{
public:
    ChatTarget() { m_process.start(QStringLiteral(FOCUS_TARGET), {typedPath()}); }
    ~ChatTarget()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    ChatTarget(const ChatTarget &) = delete;
    ChatTarget &operator=(const ChatTarget &) = delete;

    // Waits for the window and gives it the focus; false when either fails.
    bool ready()
    {
        if (!m_process.waitForStarted())
            return false;
        m_id = xdriver::findWindow(QStringLiteral("VelmoraTarget"));
        return m_id != 0 && xdriver::activate(m_id);
    }
    // The window's id (0 before ready()).
    quint64 id() const { return m_id; }
    // The file the window writes what is typed into it to.
    QString typedPath() const { return m_scratch.filePath(QStringLiteral("typed.txt")); }
    // What was typed into the window so far.
    QByteArray typed() const
    {
        QFile file(typedPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_scratch;
    QProcess m_process;
    quint64 m_id = 0;
};
