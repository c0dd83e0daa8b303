/*
 * Turns a manifest's JSON text into a TeamManifest and back, and computes the SHA-256 digests its
 * entries hold. Parsing treats the text as outside input: each name goes through
 * isAcceptedFileName() and each hash through isSha256Hex(), and the first fault ends it through
 * refuse(), so no half-read manifest reaches the caller. No state is kept between calls; results
 * travel in the return value and the error argument.
 */
#include "team/teammanifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace team {

namespace {

// The largest version a JSON number holds exactly.
constexpr double kMaxVersion = 9007199254740991.0;
// The longest file name most file systems take, in bytes.
constexpr int kMaxNameBytes = 255;

// The length is counted in UTF-8 bytes, not characters: 100 Chinese characters of three bytes each
// make 300 and are refused.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.toUtf8().size() > kMaxNameBytes)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool isSha256Hex(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letter = c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f');
        if (!digit && !letter)
            return false;
    }
    return true;
}

// Fills error and gives the empty result, so that each check in parse() can fail with one return.
std::optional<TeamManifest> refuse(TeamError &error, const QString &why)
{
    error = {TeamFailure::BadManifest, why};
    return std::nullopt;
}

} // namespace

bool isAcceptedFileName(const QString &name)
{
    if (name == kSnippetsName || name == kSettingsName)
        return true;
    // The name "pictures/a/b.png" leaves "a/b.png", refused for its slash; "pictures/" leaves an
    // empty name, refused as well.
    const QString prefix = kPicturesFolder + QLatin1Char('/');
    return name.startsWith(prefix) && isPlainFileName(name.mid(prefix.size()));
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray fileSha256Hex(const QString &path, QString *why)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData() reads the device to its end in pieces, so a large file needn't fit in memory.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (why)
            *why = file.errorString();
        return QByteArray();
    }
    return hash.result().toHex();
}

QByteArray TeamManifest::toJson() const
{
    QJsonObject list;
    for (const auto &[name, hash] : files)
        list.insert(name, QString::fromLatin1(hash));
    QJsonObject root;
    root.insert(QStringLiteral("version"), double(version));
    root.insert(QStringLiteral("files"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<TeamManifest> TeamManifest::parse(const QByteArray &json, TeamError &error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject())
        return refuse(error, QStringLiteral("不是 JSON 对象"));
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // A value that is no number becomes -1 and fails; 2.5 fails because its floor is 2. The upper
    // bound keeps the cast to qint64 exact.
    const double number = version.toDouble(-1);
    if (!version.isDouble() || number < 1 || number > kMaxVersion || std::floor(number) != number)
        return refuse(error, QStringLiteral("版本号无效"));
    const QJsonValue files = root.value(QStringLiteral("files"));
    if (!files.isObject())
        return refuse(error, QStringLiteral("缺少文件清单"));
    TeamManifest manifest;
    manifest.version = qint64(number);
    const QJsonObject list = files.toObject();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!isAcceptedFileName(it.key()))
            return refuse(error, QStringLiteral("不允许的文件名 ") + it.key());
        if (!it.value().isString() || !isSha256Hex(it.value().toString()))
            return refuse(error, QStringLiteral("无效的校验值 ") + it.key());
        // Lower case lets these hashes be compared byte for byte with what sha256Hex() and
        // fileSha256Hex() return.
        manifest.files[it.key()] = it.value().toString().toLower().toLatin1();
    }
    for (const QString &needed : {kSnippetsName, kSettingsName}) {
        if (!manifest.files.count(needed))
            return refuse(error, QStringLiteral("缺少 ") + needed);
    }
    return manifest;
}

} // namespace team
