// A stand-in for the chat window: a text box that has the keyboard focus.
// It writes what it holds to the file named on the command line whenever
// the text changes, so a test can see what was pasted into it; with a
// second file name it keeps "focused" or "unfocused" there, as the window
// has the keyboard focus or not, and with a third its size ("500x300"), as
// the window manager sets it.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QWindow>

namespace {

void writeState(const QString &path, const QByteArray &state)
{
    QSaveFile f(path);
    if (!path.isEmpty() && f.open(QIODevice::WriteOnly)) {
        f.write(state);
        f.commit();
    }
}

// Writes the watched widget's size to a file at each resize.
class SizeWriter : public QObject
{
public:
    explicit SizeWriter(QString path) : m_path(std::move(path)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QWidget *>(watched)->size();
            writeState(m_path, QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
        }
        return false;
    }

private:
    QString m_path;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1);
    const QString focusOut = app.arguments().value(2);
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("VelmoraTarget"));
    edit.resize(500, 300);
    edit.move(40, 40);
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
        QFile f(out);
        if (!out.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(edit.toPlainText().toUtf8());
    });
    if (!focusOut.isEmpty()) {
        QObject::connect(&app, &QGuiApplication::focusWindowChanged,
                         [&](QWindow *window) { writeState(focusOut, window ? "focused" : "unfocused"); });
    }
    SizeWriter sizeWriter(app.arguments().value(3));
    if (!app.arguments().value(3).isEmpty())
        edit.installEventFilter(&sizeWriter);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    return app.exec();
}
