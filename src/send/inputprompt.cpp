// The small box that asks for the texts of a reply's {输入:…}.
#include "send/inputprompt.h"

#include "platform/windowplatform.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace send {

// Collects one line of text per name in a frame that is hidden between askings, and answers
// through a callback. m_done is the state that counts: ask() fills it, finish() empties it, and
// the event filter and cancel() end nothing while it is empty. Keys and focus losses of the fields
// reach finish() through the event filter; finish() then returns the borrowed focus and lets a
// timer deliver the answers.
InputPrompt::InputPrompt(QWidget *host, platform::WindowPlatform &window) : QFrame(host), m_host(host), m_window(window)
{
    setObjectName(QStringLiteral("inputPrompt"));
    setAccessibleName(QStringLiteral("填写回复"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    m_title = new QLabel(QStringLiteral("填写后按 Enter 发送，Esc 取消"), this);
    layout->addWidget(m_title);
    hide();
}

void InputPrompt::ask(const QStringList &names, std::function<void(Answers)> done)
{
    // The refused caller gets its empty answer at once, inside this call and not from a timer; the
    // asking under way goes on untouched.
    if (m_done) {
        // One at a time: the caller waits for its answer.
        done(std::nullopt);
        return;
    }
    // The old rows go here and not in finish(), which can run inside a field's own event and must
    // not delete that field. Deleting a row deletes its label and field too, so both lists are
    // emptied with it.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_fields.clear();
    m_names = names;
    m_done = std::move(done);
    for (const QString &name : names) {
        // Each field with its name before it, which stays while one types.
        auto *row = new QWidget(this);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(name + QStringLiteral("："), row);
        auto *field = new QLineEdit(row);
        field->setPlaceholderText(name);
        field->setAccessibleName(name);
        field->setObjectName(QStringLiteral("inputField"));
        field->installEventFilter(this);
        label->setBuddy(field);
        rowLayout->addWidget(label);
        rowLayout->addWidget(field, 1);
        layout()->addWidget(row);
        m_rows.append(row);
        m_fields.append(field);
    }
    adjustSize();
    setGeometry(0, 0, m_host->width(), sizeHint().height());
    show();
    raise();
    m_window.beginTyping(m_host);
    // Needs at least one name: first() may not be called on an empty list.
    m_fields.first()->setFocus(Qt::OtherFocusReason);
}

bool InputPrompt::eventFilter(QObject *watched, QEvent *event)
{
    const int at = m_fields.indexOf(qobject_cast<QLineEdit *>(watched));
    if (at < 0 || !m_done)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            finish(false, true);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With two fields, Enter in field 0 moves to field 1; there 1 + 1 < 2 fails and the
            // answers are sent.
            if (at + 1 < m_fields.size())
                m_fields[at + 1]->setFocus(Qt::TabFocusReason);
            else
                finish(true, true);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason) {
        // The user went to another window: the send is cancelled, the focus
        // stays where it went.
        finish(false, false);
    }
    return QFrame::eventFilter(watched, event);
}

void InputPrompt::cancel()
{
    if (m_done)
        finish(false, true);
}

void InputPrompt::finish(bool answered, bool giveBack)
{
    QHash<QString, QString> answers;
    // Answers are keyed by name, so of two fields with the same name the later one's text stays.
    for (int i = 0; i < m_fields.size(); ++i)
        answers.insert(m_names.value(i), m_fields[i]->text());
    // Emptied before hide() and endTyping(), since both can take the focus from a field and bring
    // eventFilter() back here; it then finds no asking to end.
    auto done = std::move(m_done);
    m_done = {};
    hide();
    m_window.endTyping(m_host, giveBack ? platform::FocusAfterTyping::GiveBack : platform::FocusAfterTyping::StayPut);
    // The paste waits until the chat has the focus again.
    QTimer::singleShot(giveBack ? kFocusReturnMs : 0, this,
                       [done, answered, answers] { done(answered ? Answers(answers) : std::nullopt); });
}

} // namespace send
