// A scripted user: steps that each wait until the program is ready for
// them, then act with real input through xdotool. The script runs on timers
// and process signals, so it goes on while a modal dialog runs its own
// event loop.
#pragma once

#include "xdriver.h"

#include <QApplication>
#include <QDialog>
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
    // How long a step waits to become ready before the script fails.
    static constexpr int kReadyTimeoutMs = 60000;
    // How long a checked step waits for its effect before acting again.
    static constexpr int kActAgainAfterMs = 5000;

    // Waits until `ready` holds (60 s at most: a loaded machine is slow), then runs xdotool with the
    // arguments `act` returns (none: no input), then pauses.
    void add(const QString &what, std::function<bool()> ready, std::function<QStringList()> act, int pauseMs = 150)
    {
        m_steps.push_back({what, std::move(ready), std::move(act), pauseMs});
    }

    // Like add(), then waits until `done` holds; when it doesn't within 5 s,
    // acts again (at most three times). For typing, which can lose a key
    // while the X server remaps one for a character the keyboard lacks, and
    // for clicks that must close a dialog.
    void addChecked(const QString &what, std::function<bool()> ready, std::function<QStringList()> act,
                    std::function<bool()> done)
    {
        m_steps.push_back({what, std::move(ready), std::move(act), 150, std::move(done)});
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
        xdriver::bindKeysFor(text);
        return {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text};
    }
    // Arguments that press a key (for example "Return").
    static QStringList key(const QString &name) { return {QStringLiteral("key"), name}; }
    // Separates two xdotool runs in one step's arguments ("type" takes all
    // the words after it, so it can't be chained with further commands).
    static QStringList then() { return {QStringLiteral("--then--")}; }

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<QStringList()> act;
        int pauseMs;
        std::function<bool()> done = {}; // checked after acting, when set
    };

    void next()
    {
        if (++m_index >= static_cast<int>(m_steps.size())) {
            m_finished = true;
            return;
        }
        m_clock.start();
        m_tries = 0;
        if (qEnvironmentVariableIsSet("JOURNEY_TRACE"))
            qInfo("step %d: %s", m_index, qPrintable(m_steps[m_index].what));
        poll();
    }

    // Waits for the step's check after acting; acts again when it fails.
    void verify()
    {
        const Step &step = m_steps[m_index];
        if (step.done()) {
            QTimer::singleShot(step.pauseMs, this, [this] { next(); });
            return;
        }
        if (m_clock.elapsed() < kActAgainAfterMs) {
            QTimer::singleShot(50, this, [this] { verify(); });
            return;
        }
        if (++m_tries >= 3) {
            fail(QStringLiteral("step %1 (%2) did not take effect").arg(m_index).arg(step.what));
            return;
        }
        act();
    }

    void poll()
    {
        const Step &step = m_steps[m_index];
        if (!step.ready()) {
            if (m_clock.elapsed() > kReadyTimeoutMs) {
                fail(QStringLiteral("step %1 (%2) never became ready").arg(m_index).arg(step.what));
                return;
            }
            QTimer::singleShot(50, this, [this] { poll(); });
            return;
        }
        act();
    }

    // Ends the script, closing any dialog left open so that the test, which
    // waits below the dialogs' own event loops, gets control back.
    void fail(const QString &why)
    {
        m_failure = why;
        m_finished = true;
        closeDialogs();
    }

    static void closeDialogs()
    {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialog->reject();
            QTimer::singleShot(100, [] { closeDialogs(); });
        }
    }

    // Runs the step's input, then goes on to its check or the next step.
    void act()
    {
        const Step &step = m_steps[m_index];
        const QStringList args = step.act ? step.act() : QStringList();
        auto after = [this] {
            const Step &s = m_steps[m_index];
            if (s.done) {
                m_clock.start();
                verify();
            } else {
                QTimer::singleShot(s.pauseMs, this, [this] { next(); });
            }
        };
        run(args, after);
    }

    // Runs xdotool for each part of args (split at then()), one after the
    // other, then calls done.
    void run(const QStringList &args, std::function<void()> done)
    {
        if (args.isEmpty()) {
            done();
            return;
        }
        const qsizetype cut = args.indexOf(then().first());
        const QStringList first = cut < 0 ? args : args.mid(0, cut);
        const QStringList rest = cut < 0 ? QStringList() : args.mid(cut + 1);
        if (qEnvironmentVariableIsSet("JOURNEY_TRACE"))
            qInfo("  xdotool %s", qPrintable(first.join(QLatin1Char(' '))));
        auto *xdotool = new QProcess(this);
        connect(xdotool, &QProcess::finished, this, [this, xdotool, rest, done] {
            xdotool->deleteLater();
            run(rest, done);
        });
        xdotool->start(QStringLiteral("xdotool"), first);
    }

    std::vector<Step> m_steps;
    int m_index = -1;
    int m_tries = 0; // times the current step acted
    bool m_finished = false;
    QString m_failure;
    QElapsedTimer m_clock;
};
