// A main window on a library made for the test, under the offscreen platform.
#pragma once

#include "form1.h"
#include "gbk.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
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
