// A scripted user: steps that each wait until the program is ready for
// them, then act with real input through xdotool. The script runs on timers
// and process signals, so it goes on while a modal dialog runs its own
// event loop.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class Journey : public QObject
{
    Q_OBJECT
public:
    // Waits until `ready` holds (15 s at most), then runs xdotool with the
    // arguments `act` returns (none: no input), then pauses.
    void add(const QString &what, std::function<bool()> ready, std::function<QStringList()> act, int pauseMs = 150)
    {
        m_steps.push_back({what, std::move(ready), std::move(act), pauseMs});
    }

    // Starts the script.
    void start()
    {
        m_index = -1;
        next();
    }

    bool finished() const { return m_finished; }
    // What went wrong, empty when nothing did.
    QString failure() const { return m_failure; }

    // Arguments that move the pointer to p and click `button` `times` times.
    static QStringList clickAt(const QPoint &p, int button = 1, int times = 1)
    {
        QStringList args{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                         QString::number(p.y()), QStringLiteral("click")};
        if (times > 1)
            args << QStringLiteral("--repeat") << QString::number(times) << QStringLiteral("--delay")
                 << QStringLiteral("90");
        return args << QString::number(button);
    }
    // Arguments that type text into the focused window.
    static QStringList type(const QString &text)
    {
        return {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text};
    }
    // Arguments that press a key (for example "Return").
    static QStringList key(const QString &name) { return {QStringLiteral("key"), name}; }

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<QStringList()> act;
        int pauseMs;
    };

    void next()
    {
        if (++m_index >= static_cast<int>(m_steps.size())) {
            m_finished = true;
            return;
        }
        m_clock.start();
        poll();
    }

    void poll()
    {
        const Step &step = m_steps[m_index];
        if (!step.ready()) {
            if (m_clock.elapsed() > 15000) {
                m_failure = QStringLiteral("step %1 (%2) never became ready").arg(m_index).arg(step.what);
                m_finished = true;
                return;
            }
            QTimer::singleShot(50, this, [this] { poll(); });
            return;
        }
        const QStringList args = step.act ? step.act() : QStringList();
        if (args.isEmpty()) {
            QTimer::singleShot(step.pauseMs, this, [this] { next(); });
            return;
        }
        auto *xdotool = new QProcess(this);
        connect(xdotool, &QProcess::finished, this, [this, xdotool, pause = step.pauseMs] {
            xdotool->deleteLater();
            QTimer::singleShot(pause, this, [this] { next(); });
        });
        xdotool->start(QStringLiteral("xdotool"), args);
    }

    std::vector<Step> m_steps;
    int m_index = -1;
    bool m_finished = false;
    QString m_failure;
    QElapsedTimer m_clock;
};
