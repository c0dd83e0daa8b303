/*
 * Words a failure as one line of Chinese text. The action first settles a clause on what became of
 * the library; the switch then picks the sentence, adds that clause where it applies, and lets
 * withDetail append the specifics. Nothing is stored, so one error can be worded for either
 * action.
 */
#include "team/teamerror.h"

namespace team {

namespace {

// Detail "500" after "团队库服务器出错" gives "团队库服务器出错：500"; an empty detail leaves no dangling colon.
QString withDetail(const QString &line, const QString &detail)
{
    return detail.isEmpty() ? line : line + QStringLiteral("：") + detail;
}

} // namespace

QString TeamError::text(TeamAction action) const
{
    // What became of the library: a failed receive keeps the copy in use,
    // a failed publish sends nothing further.
    const QString outcome =
        action == TeamAction::Receive ? QStringLiteral("，继续使用上次的副本") : QStringLiteral("，未发布");
    // There is no default case, so compilers that check switches over enums can point out a newly
    // added failure without a text.
    switch (failure) {
    // No failure gives an empty line, whatever the detail holds.
    case TeamFailure::None:
        return QString();
    case TeamFailure::Unauthorized:
        return QStringLiteral("团队库拒绝了用户名或密码（401）");
    case TeamFailure::Forbidden:
        return withDetail(QStringLiteral("团队库拒绝访问（403）"), detail);
    case TeamFailure::NotFound:
        return withDetail(QStringLiteral("团队库中没有这个文件（404）"), detail);
    case TeamFailure::Timeout:
        return QStringLiteral("连接团队库超时") + outcome;
    case TeamFailure::Unreachable:
        // The outcome goes in before the detail, so a long system message stays last:
        // "无法连接团队库，未发布：" and then the reason.
        return withDetail(QStringLiteral("无法连接团队库") + outcome, detail);
    case TeamFailure::ServerError:
        return withDetail(QStringLiteral("团队库服务器出错"), detail);
    case TeamFailure::InsecureUrl:
        return QStringLiteral("团队库地址须以 https:// 开头，密码不经明文 http 发送");
    case TeamFailure::BadManifest:
        return withDetail(QStringLiteral("团队库的 manifest.json 无法使用"), detail);
    case TeamFailure::OlderVersion:
        return withDetail(QStringLiteral("团队库的版本不比本机的新，继续使用本机的副本"), detail);
    case TeamFailure::HashMismatch:
        return withDetail(QStringLiteral("团队库文件校验失败") + outcome, detail);
    case TeamFailure::WriteFailed:
        return withDetail(QStringLiteral("无法写入团队库文件（磁盘已满？）"), detail);
    case TeamFailure::MissingFolder:
        // Here the action changes the sentence itself and no outcome clause is added.
        return withDetail(action == TeamAction::Receive ? QStringLiteral("找不到团队库文件夹")
                                                        : QStringLiteral("团队库文件夹不存在"),
                          detail);
    case TeamFailure::Conflict:
        return QStringLiteral("团队库已被他人更新，请重新获取后再发布");
    case TeamFailure::NoPassword:
        return action == TeamAction::Receive ? QStringLiteral("没有输入团队库密码，团队库未更新")
                                             : QStringLiteral("没有输入团队库密码，未发布");
    case TeamFailure::NothingToSend:
        return withDetail(QStringLiteral("要发布的文件夹中没有回复库"), detail);
    case TeamFailure::TooLarge:
        return withDetail(QStringLiteral("团队库文件太大") + outcome, detail);
    case TeamFailure::UntrustedCertificate:
        return withDetail(QStringLiteral("团队库服务器的证书不受信任") + outcome, detail);
    case TeamFailure::BadCaFile:
        return withDetail(QStringLiteral("团队库的证书机构文件无法使用") + outcome, detail);
    case TeamFailure::Redirected:
        return withDetail(QStringLiteral("团队库服务器把请求转到了别处，请改用它给出的地址"), detail);
    }
    // Reached for a value that no case names; the result is then empty, as for None.
    return QString();
}

} // namespace team
