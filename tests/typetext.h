// Typing any text into a widget, as a keyboard or an input method would:
// QTest::keyClicks() takes Latin-1 only and no line breaks.
#pragma once

#include <QString>
#include <QTest>

// Sends one key press and release per character of `text`; "\n" is Return.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
