// A stand-in for the chat window: a text box that has the keyboard focus.
// It writes what it holds to the file named on the command line whenever
// the text changes, so a test can see what was pasted into it; with a
// second file name it keeps "focused" or "unfocused" there, as the window
// has the keyboard focus or not.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QWindow>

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
        QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&](QWindow *window) {
            QSaveFile f(focusOut);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(window ? "focused" : "unfocused");
                f.commit();
            }
        });
    }
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    return app.exec();
}
