// A main window on a library made for the test, under the offscreen platform.
#pragma once

#include "findchild.h"
#include "mainwin/commandmenu.h"
#include "mainwin/editcommands.h"
#include "mainwin/mainwindow.h"
#include "mainwin/tabbar.h"
#include "platform/null/nullrecording.h"
#include "platform/platform.h"
#include "store/gbk.h"
#include "widgets/emptyhintlist.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

class FormFixture
{
public:
    // Writes kj.ini and set.ini (text in UTF-16, stored as GBK); a null
    // string leaves that file out.
    FormFixture(const QString &kj, const QString &set)
    {
        if (!kj.isNull())
            write(QStringLiteral("kj.ini"), kj);
        if (!set.isNull())
            write(QStringLiteral("set.ini"), set);
        platform = platform::createPlatform();
        form = std::make_unique<mainwin::MainWindow>(dir.path(), platform);
    }

    // Writes a data file in GBK.
    void write(const QString &name, const QString &text)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(store::encodeGbk(text));
    }

    // The path of a file in the data folder.
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    platform::Platform platform;
    std::unique_ptr<mainwin::MainWindow> form;
};

namespace formtest {

// The main window's widget of type T with the object name `name`; the test
// program stops when there is none.
template <typename T> T *widget(const mainwin::MainWindow &w, const QString &name)
{
    return childNamed<T>(w, name);
}

// The main window's widgets by their names.
inline EmptyHintList *itemList(const mainwin::MainWindow &w)
{
    return widget<EmptyHintList>(w, QStringLiteral("itemList"));
}
inline QPlainTextEdit *previewEdit(const mainwin::MainWindow &w)
{
    return widget<QPlainTextEdit>(w, QStringLiteral("previewEdit"));
}
inline PictureBox *previewPicture(const mainwin::MainWindow &w)
{
    return widget<PictureBox>(w, QStringLiteral("previewPicture"));
}
inline QFrame *pictureNotice(const mainwin::MainWindow &w)
{
    return widget<QFrame>(w, QStringLiteral("pictureNotice"));
}
inline QLabel *pictureNoticeText(const mainwin::MainWindow &w)
{
    return widget<QLabel>(w, QStringLiteral("pictureNoticeText"));
}
inline QListWidget *categoryOrderList(const mainwin::MainWindow &w)
{
    return widget<QListWidget>(w, QStringLiteral("categoryOrderList"));
}
inline QPushButton *upButton(const mainwin::MainWindow &w)
{
    return widget<QPushButton>(w, QStringLiteral("upButton"));
}
inline QPushButton *downButton(const mainwin::MainWindow &w)
{
    return widget<QPushButton>(w, QStringLiteral("downButton"));
}
inline QPushButton *deleteButton(const mainwin::MainWindow &w)
{
    return widget<QPushButton>(w, QStringLiteral("deleteButton"));
}
inline QPushButton *leaveButton(const mainwin::MainWindow &w)
{
    return widget<QPushButton>(w, QStringLiteral("leaveButton"));
}
inline QLabel *statusLine(const mainwin::MainWindow &w)
{
    return widget<QLabel>(w, QStringLiteral("statusLine"));
}
inline QLabel *undoText(const mainwin::MainWindow &w)
{
    return widget<QLabel>(w, QStringLiteral("undoText"));
}
inline QPushButton *undoButton(const mainwin::MainWindow &w)
{
    return widget<QPushButton>(w, QStringLiteral("undoButton"));
}
// Ends the undo offer when it fires.
inline QTimer *undoExpiry(const mainwin::MainWindow &w)
{
    return widget<QTimer>(w, QStringLiteral("undoExpiry"));
}
// Tab n: the Help tab for 0, else category tab n.
inline GradientButton *tab(const mainwin::MainWindow &w, int n)
{
    return widget<GradientButton>(w, n == 0 ? QStringLiteral("helpTab") : QStringLiteral("categoryTab%1").arg(n));
}
// Command menu item `item`.
inline GradientButton *menuItem(const mainwin::MainWindow &w, mainwin::MenuItem item)
{
    return widget<GradientButton>(w, mainwin::menuItemObjectName(item));
}

// The bytes of a data file holding `text`.
inline QByteArray gbk(const QString &text)
{
    return store::encodeGbk(text);
}

// set.ini with the category count `count`, the names h1, h2, ... and, when
// given, the preview setting showTxt.
inline QString settingsText(const QStringList &names, int count, std::optional<bool> preview = std::nullopt)
{
    QString text = QStringLiteral("[kj]\r\nsun=\"%1\"\r\n").arg(count);
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("h%1=\"%2\"\r\n").arg(i + 1).arg(names[i]);
    if (preview)
        text += QStringLiteral("showTxt=\"%1\"\r\n").arg(*preview ? QStringLiteral("True") : QStringLiteral("False"));
    return text;
}

// The index of entry `row` of a list, and where the list shows it.
inline QModelIndex entryIndex(const QAbstractItemView *list, int row)
{
    return list->model()->index(row, 0);
}
inline QRect entryRect(const QAbstractItemView *list, int row)
{
    return list->visualRect(entryIndex(list, row));
}
// Where a click on entry `row` lands on the screen: a little inside its
// left edge, at mid-height.
inline QPoint entryOnScreen(const QAbstractItemView *list, int row)
{
    const QRect r = entryRect(list, row);
    return list->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y()));
}

// A file's text as UTF-8; empty when it can't be read.
inline QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The texts of a list's entries.
inline QStringList entries(const QAbstractItemView *list)
{
    QStringList out;
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data(Qt::DisplayRole).toString();
    return out;
}

// The captions of all category tabs there are, in tab order.
inline QStringList captions(mainwin::MainWindow &w)
{
    QStringList out;
    for (int n = 1; n <= w.tabs().categoryTabCount(); ++n)
        out << w.tabs().caption(n);
    return out;
}

// Numbers of the category tabs that have the selected look.
inline QList<int> selectedTabs(mainwin::MainWindow &w)
{
    QList<int> out;
    for (int n = 1; n <= w.tabs().categoryTabCount(); ++n)
        if (tab(w, n)->look() == ButtonLook::Selected)
            out << n;
    return out;
}

// What the edit commands the window has queued are, oldest first:
// "category", "snippet", "snippet deletion" or "category deletion".
inline QStringList queuedEdits(mainwin::MainWindow &w)
{
    static const char *const kinds[] = {"category", "snippet", "snippet deletion", "category deletion"};
    QStringList out;
    for (const mainwin::EditCommand &command : w.edits().queued())
        out << QString::fromLatin1(kinds[command.index()]);
    return out;
}

// The typing requests (focus lent and given back) among the window calls
// the null backend recorded, without what follows the ":".
inline QStringList typingCalls(const platform::NullRecording &recording)
{
    QStringList out;
    for (const QString &call : recording.windowCalls())
        if (call.contains(QLatin1String("typing")))
            out << call.section(QLatin1Char(':'), 0, 0);
    return out;
}

} // namespace formtest
