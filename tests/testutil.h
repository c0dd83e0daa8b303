// Small helpers shared by the tests: raw file bytes in and out.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace testutil {

// Writes bytes to path exactly, replacing any content.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The exact bytes of the file at path (empty when missing).
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testutil

// Compares two byte arrays and shows both as text with visible CR/LF.
#define COMPARE_BYTES(actual, expected)                                                                                \
    do {                                                                                                               \
        const QByteArray a_ = (actual), e_ = (expected);                                                               \
        if (a_ != e_) {                                                                                                \
            QByteArray as_ = a_, es_ = e_;                                                                             \
            as_.replace("\r", "\\r").replace("\n", "\\n\n");                                                           \
            es_.replace("\r", "\\r").replace("\n", "\\n\n");                                                           \
            QFAIL(qPrintable(QStringLiteral("bytes differ\n--- actual:\n%1\n--- expected:\n%2")                        \
                                 .arg(QString::fromLatin1(as_), QString::fromLatin1(es_))));                           \
        }                                                                                                              \
    } while (0)
