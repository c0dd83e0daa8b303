// The safety rules for what Velmora hands to the desktop to open.
#include "platform/openable.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QString>
#include <QUrl>

namespace platform {

namespace {

// Picture extensions Qt has no reader for; their content cannot be checked.
const QSet<QString> &unreadableSuffixes()
{
    static const QSet<QString> suffixes{QStringLiteral("wmf"), QStringLiteral("emf")};
    return suffixes;
}

// Image formats that Qt recognises by a signature in the content. Formats
// without one (tga, wbmp, ...) are left out: plain text can pass their check.
const QSet<QByteArray> &signedImageFormats()
{
    static const QSet<QByteArray> formats{"bmp", "gif", "jpeg", "jpg", "png", "ico", "cur", "webp", "tiff"};
    return formats;
}

// Extensions that Windows or a Linux desktop may run as a program or script
// when asked to open them.
const QSet<QString> &programSuffixes()
{
    static const QSet<QString> suffixes{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),    QStringLiteral("cmd"),
        QStringLiteral("pif"), QStringLiteral("scr"), QStringLiteral("msi"),    QStringLiteral("msp"),
        QStringLiteral("cpl"), QStringLiteral("lnk"), QStringLiteral("url"),    QStringLiteral("hta"),
        QStringLiteral("vbs"), QStringLiteral("vbe"), QStringLiteral("js"),     QStringLiteral("jse"),
        QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("ps1"),    QStringLiteral("reg"),
        QStringLiteral("jar"), QStringLiteral("sh"),  QStringLiteral("desktop")};
    return suffixes;
}

// True when the content of `path` carries the signature of an image format.
bool hasImageContent(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && signedImageFormats().contains(reader.format().toLower());
}

} // namespace

const QStringList &pictureExtensions()
{
    static const QStringList extensions{QStringLiteral("bmp"), QStringLiteral("dib"),  QStringLiteral("gif"),
                                        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("wmf"), QStringLiteral("emf"),  QStringLiteral("ico"),
                                        QStringLiteral("cur")};
    return extensions;
}

bool isOpenablePicture(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (path.isEmpty() || !info.isFile() || !pictureExtensions().contains(suffix))
        return false;
    if (unreadableSuffixes().contains(suffix))
        return !info.isExecutable();
    // A file whose content is a real image is opened by the image viewer even
    // when its executable bit is set, as on many shared and FAT drives.
    return hasImageContent(path);
}

bool isOpenableDocument(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && !info.isExecutable() &&
           !programSuffixes().contains(info.suffix().toLower());
}

bool isOpenableUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace platform
