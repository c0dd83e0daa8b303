/*
 * Opens and reads the files of an import and finds the line numbers for its error messages.
 * openRegularFile() sorts the outcomes, openSourceFile() puts them into words, and readWholeFile()
 * then takes the opened file. The last two functions check stored profile data and word what is
 * wrong with it.
 */
#include "exchange/sourcefile.h"

#include "store/profilefile.h"
#include "store/settings.h"

#include <QFileInfo>

#include <simdjson.h>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace exchange {

OpenResult openRegularFile(QFile &file, const QString &path, QString &reason)
{
    // Follows links, so a link whose target is gone counts as Missing.
    const QFileInfo info(path);
    if (!info.exists())
        return OpenResult::Missing;
#ifdef Q_OS_UNIX
    // Without blocking, so a pipe put there is never waited on; then
    // checked as what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return errno == ENOENT ? OpenResult::Missing : OpenResult::Unreadable;
    }
    struct stat st;
    // Opening a folder for reading succeeds on Unix, so folders are turned away here, along with
    // pipes and devices.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return OpenResult::NotRegular;
    }
    file.setFileName(path);
    // Once this succeeds, file owns the descriptor and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        reason = file.errorString();
        return OpenResult::Unreadable;
    }
#else
    if (!info.isFile())
        return OpenResult::NotRegular;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return OpenResult::Unreadable;
    }
#endif
    return OpenResult::Opened;
}

bool openSourceFile(QFile &file, const QString &path, QString &error)
{
    QString reason;
    switch (openRegularFile(file, path, reason)) {
    case OpenResult::Opened:
        return true;
    case OpenResult::Missing:
        error = QStringLiteral("文件不存在：%1").arg(path);
        break;
    case OpenResult::NotRegular:
        error = QStringLiteral("%1 不是普通文件").arg(path);
        break;
    case OpenResult::Unreadable:
        error = QStringLiteral("无法读取 %1：%2").arg(path, reason);
        break;
    }
    return false;
}

bool readWholeFile(QFile &file, QByteArray &bytes, QString &error, qsizetype padding)
{
    const qint64 size = file.size();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxSourceBytes) {
        error = QStringLiteral("文件过大（%1 MB）：导入的文件最大 2 GiB").arg(size >> 20);
        return false;
    }
    // One byte more than its size tells a file that grew meanwhile.
    bytes = QByteArray(qsizetype(size) + 1 + padding, Qt::Uninitialized);
    qint64 got = 0;
    // For a size of 10 up to 11 bytes are asked for: reading 11 means the file grew. One that
    // became shorter ends at n == 0 and is taken as far as it was read.
    while (got <= size) {
        const qint64 n = file.read(bytes.data() + got, size + 1 - got);
        if (n < 0) {
            error = QStringLiteral("读取 %1 时出错：%2").arg(file.fileName(), file.errorString());
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > size) {
        error = QStringLiteral("读取 %1 时它被改动了，请再试一次").arg(file.fileName());
        return false;
    }
    // Shortens the array but keeps its allocation, so the padding asked for still follows the
    // bytes.
    bytes.truncate(got);
    return true;
}

// Returns 0 when all the bytes are valid; lines count from 1.
int firstInvalidUtf8Line(QByteArrayView bytes)
{
    if (simdjson::validate_utf8(bytes.data(), size_t(bytes.size())))
        return 0;
    // A line feed is never part of a character: each line is valid or not.
    int line = 1;
    // The whole text is known to be invalid here, so the lines are checked one by one until the
    // bad one turns up.
    for (qsizetype from = 0; from < bytes.size(); ++line) {
        const auto *lf = static_cast<const char *>(std::memchr(bytes.data() + from, '\n', size_t(bytes.size() - from)));
        const qsizetype end = lf ? lf - bytes.data() : bytes.size();
        if (!simdjson::validate_utf8(bytes.data() + from, size_t(end - from)))
            return line;
        from = end + 1;
    }
    return line;
}

int lineAt(QByteArrayView bytes, qsizetype offset)
{
    return int(bytes.first(qBound<qsizetype>(0, offset, bytes.size())).count('\n')) + 1;
}

QString dataFileProblem(const QString &path)
{
    const QFileInfo info(path);
    // exists() looks at the target and isSymbolicLink() at the path itself, so both together pick
    // out a link that leads nowhere.
    if (info.isSymbolicLink() && !info.exists())
        return QStringLiteral("无法读取 %1：它是指向 %2 的链接，那里没有文件").arg(path, info.symLinkTarget());
    const store::LoadedProfile loaded = store::loadProfile(path);
    return loaded.readable ? QString() : QStringLiteral("无法读取 %1：%2").arg(path, loaded.error);
}

ShownCategories shownCategories(const QString &setPath, const QString &doing)
{
    const store::CategoryCount count = store::readCategoryCountChecked(setPath);
    ShownCategories shown{store::readCategoryNames(setPath, count.count), {}};
    // The names are read with count.count even when the stored number is invalid; the note then
    // tells the user which count was used, and `doing` ends its sentence.
    if (!count.valid)
        shown.note = QStringLiteral("set.ini 中的分类数 sun=\"%1\" 不是 0 到 255 的数，按已有的 %2 个分类%3")
                         .arg(count.storedText)
                         .arg(count.count)
                         .arg(doing);
    return shown;
}

} // namespace exchange
