// What the readers of import files share: the snippets they make of a row
// and the categories they gather them into.
#pragma once

#include "exchange/importsource.h"

#include <QByteArrayView>
#include <QDir>
#include <QHash>
#include <QList>
#include <QString>

namespace exchange {

// Gathers snippets under their category names, in the order names first
// appear; each snippet comes with its place in the category (CSV: its number).
class Gatherer
{
public:
    // The index of the category of that name, made when it is new.
    int category(const QString &name, int line, const QString &where);
    void add(int category, SourceSnippet snippet, qint64 order);
    // The categories, the snippets of each in the order of their places
    // (equal places in the order of the file).
    QList<SourceCategory> take();

private:
    QHash<QString, int> m_index;
    QList<SourceCategory> m_categories;
    QList<QList<qint64>> m_orders; // per category, the place of each snippet
    int m_last = -1;               // the category used last
};

// Checks a category name; the message of what is wrong, or empty.
QString nameFault(const QString &name);

// The path a picture row names: resolved against the folder of the file,
// except a Windows path (C:\..., \\server\...) where such paths mean nothing,
// which is kept as written.
QString sourcePicturePath(const QDir &baseDir, const QString &written);

// Makes the snippet of a row from its kind and its content (UTF-8), or says
// what is wrong with it: the message, and the snippet untouched.
QString makeSnippet(QByteArrayView kind, QByteArrayView content, const QDir &baseDir, SourceSnippet &snippet);

// Reads a CSV or JSON file to import.
ImportSource readCsv(const QString &path);
ImportSource readJson(const QString &path);

} // namespace exchange
