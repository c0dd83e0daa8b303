// Opening a dialog: modal, topmost, centred on the owner, and the focus
// handed back afterwards.
#include "dialogs/rundialog.h"
#include "fakedialoghost.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

// Runs dialogs::runDialog on real QDialogs against a FakeDialogHost, which supplies the owner
// window and records the window calls made on it. runDialog returns only once the dialog is
// closed, so each case queues a zero-delay timer first; it fires in the dialog's own event loop,
// notes what is to be checked and closes the dialog. The comparisons follow after the return, on
// those notes and on the recording, where the order of calls counts.
class TestRunDialog : public QObject
{
    Q_OBJECT
private slots:
    void opensModalTopmostAndHandsFocusBack();
    void centresOnOwner();
    void dialogOverDialogLeavesFocusToOuter();
};

void TestRunDialog::opensModalTopmostAndHandsFocusBack()
{
    FakeDialogHost host;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("probe"));
    QStringList callsWhileOpen;
    bool modal = false;
    QTimer::singleShot(0, &dialog, [&] {
        callsWhileOpen = host.recording().windowCalls();
        modal = dialog.isModal() && dialog.isVisible();
        // 7 is neither Rejected (0) nor Accepted (1), so the result can only be the code given to
        // done().
        dialog.done(7);
    });
    QCOMPARE(dialogs::runDialog(dialog, host), 7);
    QVERIFY(modal);
    QCOMPARE(callsWhileOpen,
             (QStringList{QStringLiteral("dialog topmost: probe"), QStringLiteral("remember active window")}));
    // Skips the two calls noted while the dialog was open; exactly one more may follow.
    QCOMPARE(host.recording().windowCalls().mid(2), QStringList{QStringLiteral("restore active window")});
}

void TestRunDialog::centresOnOwner()
{
    FakeDialogHost host;
    QWidget owner;
    owner.setGeometry(100, 80, 400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    host.owner = &owner;

    QDialog dialog;
    dialog.setFixedSize(200, 100);
    QPoint centre;
    QTimer::singleShot(0, &dialog, [&] {
        // Read while the dialog is still up. For an owner at (100, 80) of 400 x 300 the centre to
        // meet is (299, 229), any frame aside.
        centre = dialog.frameGeometry().center();
        dialog.accept();
    });
    QCOMPARE(dialogs::runDialog(dialog, host), int(QDialog::Accepted));
    // Centred but for the window frame, which is unknown before showing.
    QVERIFY2((centre - owner.frameGeometry().center()).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void TestRunDialog::dialogOverDialogLeavesFocusToOuter()
{
    // A question asked over an open dialog is centred on that dialog and
    // closes back into it; only the outer dialog notes the chat window and
    // hands the focus back to it.
    FakeDialogHost host;
    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    outer.setFixedSize(400, 300);
    QDialog inner(&outer);
    inner.setObjectName(QStringLiteral("inner"));
    inner.setFixedSize(100, 50);
    QPoint innerCentre;
    QStringList callsAfterInner;
    // The nested run starts from the outer dialog's event loop, so outer is still open while inner
    // runs.
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [&] {
            innerCentre = inner.frameGeometry().center();
            inner.reject();
        });
        QCOMPARE(dialogs::runDialog(inner, host), int(QDialog::Rejected));
        // Taken between the two closings: a restore made for inner would show here as a fourth
        // call.
        callsAfterInner = host.recording().windowCalls();
        outer.accept();
    });
    QCOMPARE(dialogs::runDialog(outer, host), int(QDialog::Accepted));
    QCOMPARE(callsAfterInner,
             (QStringList{QStringLiteral("dialog topmost: outer"), QStringLiteral("remember active window"),
                          QStringLiteral("dialog topmost: inner")}));
    QCOMPARE(host.recording().windowCalls().mid(3), QStringList{QStringLiteral("restore active window")});
    QVERIFY2((innerCentre - outer.frameGeometry().center()).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(innerCentre.x()).arg(innerCentre.y())));
}

QTEST_MAIN(TestRunDialog)
#include "test_rundialog.moc"
