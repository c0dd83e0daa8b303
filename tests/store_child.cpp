// A second process for the store tests: writes in a loop until killed, or
// tries a write without root's privileges.
#include "profile.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1), path = args.at(2);

    if (mode == QLatin1String("loop")) {
        // Alternates one large value between two versions, forever.
        const QString a(200000, QLatin1Char('a')), b = QStringLiteral("短") + QString(150000, QChar(0x597D));
        std::puts("ready");
        std::fflush(stdout);
        for (int i = 0;; ++i)
            WriteINI(QStringLiteral("1"), QStringLiteral("1"), i % 2 ? b : a, path);
    }
    if (mode == QLatin1String("write-unprivileged")) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 3;
        const QString ok = WriteINI(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("new"), path);
        std::printf("%s|%s\n", qPrintable(ok), qPrintable(store::lastWriteStatus().error));
        return ok == QLatin1String("0") ? 0 : 1;
    }
    return 2;
}
