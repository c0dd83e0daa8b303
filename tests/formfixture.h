// A main window on a library made for the test, under the offscreen platform.
#pragma once

#include "mainwin/form1.h"
#include "mainwin/tabbar.h"
#include "platform/platform.h"
#include "store/gbk.h"
#include "widgets/gradientbutton.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <memory>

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
        form = std::make_unique<mainwin::Form1>(dir.path(), platform);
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
    std::unique_ptr<mainwin::Form1> form;
};

namespace formtest {

// The texts of a list's entries.
inline QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The captions of all category tabs there are, in tab order.
inline QStringList captions(mainwin::Form1 &w)
{
    QStringList out;
    for (int n = 1; n < w.zqButtons_H1->count(); ++n)
        out << w.tabs().caption(n);
    return out;
}

} // namespace formtest
