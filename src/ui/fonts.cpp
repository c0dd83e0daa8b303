/*
 * Picks one installed Chinese font family by order of preference and builds fonts of any size from
 * it.
 */
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {

QFont chineseFont(int pointSize)
{
    // Looked up once, on the first call, and kept for the whole run; a font installed later isn't
    // noticed.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        const QStringList wanted = {QStringLiteral("宋体"),
                                    QStringLiteral("SimSun"),
                                    QStringLiteral("Noto Serif CJK SC"),
                                    QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Source Han Serif SC"),
                                    QStringLiteral("WenQuanYi Zen Hei"),
                                    QStringLiteral("AR PL UMing CN")};
        for (const QString &name : wanted)
            if (installed.contains(name, Qt::CaseInsensitive))
                return name;
        return QString();
    }();
    QFont font;
    // With no wanted family installed, the default font's family stays and only the size is set.
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(pointSize);
    return font;
}

} // namespace ui
