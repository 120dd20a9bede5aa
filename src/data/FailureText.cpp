/*
 * Turns database failures into the program's own Chinese sentences for the user. failureSentence
 * gives each FailureKind its sentence. failureReason and readFailureReason cut an error text down
 * to its own part with ownText, then let worded swap a kind's general sentence for the one that
 * fits a write or a read. isDiskFull, isDiskFailure, isConnectionLost and serverUnreachable
 * recognise a failure by the sentence it contains or starts with, so they rely on those sentences
 * staying exactly as built here.
 */
#include "data/FailureText.h"

#include "data/Connection.h"

namespace data {

namespace {

bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// A kind's sentence where the failure met a write, and where it met a read, when either differs
// from what the connection keeps.
struct Wording {
    FailureKind kind;
    // A null sentence keeps the kind's general one for that use. Timeout has no read sentence, so
    // a read keeps "锁定，等待超时" while a write says the data is in use.
    const char16_t *asWrite;
    const char16_t *asRead;
};
const Wording wordings[] = {
    {FailureKind::NoRight, u"数据库不能写入（只读或没有权限）", u"数据库帐号没有读取这些数据的权限，请让管理员检查数据库帐号的权限"},
    {FailureKind::Timeout, u"数据正被其他工作站使用，请稍后重试", nullptr},
};

QString worded(QString text, bool read)
{
    // String replace matches substrings, so a sentence followed by further words is still swapped.
    for (const Wording &wording : wordings) {
        const char16_t *said = read ? wording.asRead : wording.asWrite;
        if (said)
            text.replace(failureSentence(wording.kind), QString::fromUtf16(said));
    }
    return text;
}

} // namespace

QString failureSentence(FailureKind kind)
{
    switch (kind) {
    case FailureKind::ConnectionLost:
        return connectionLostText() + QStringLiteral("，本次操作没有完成，请重试");
    case FailureKind::CannotConnect:
        return QStringLiteral("无法连接数据库服务器，请检查服务器、网络和数据库设置");
    case FailureKind::NoRight:
        return QStringLiteral("数据库帐号没有这项操作的权限，请让管理员检查数据库帐号的权限");
    case FailureKind::ReadOnly:
        return QStringLiteral("数据库不能写入（只读或没有权限）");
    case FailureKind::Timeout:
        return QStringLiteral("数据正被其他工作站锁定，等待超时，请稍后重试");
    case FailureKind::Busy:
        return QStringLiteral("数据正被其他工作站使用，请稍后重试");
    case FailureKind::DiskFull:
        return QStringLiteral("磁盘空间已满，数据库无法写入");
    case FailureKind::DiskError:
        return QStringLiteral("读写磁盘出错，磁盘可能已满或已损坏");
    case FailureKind::NoResources:
        return QStringLiteral("数据库服务器资源不足（内存或连接数已满），请稍后重试");
    case FailureKind::Corrupt:
        return QStringLiteral("数据库文件已损坏或不是数据库文件，请用备份恢复数据库");
    case FailureKind::MissingSchema:
        return QStringLiteral("数据库里缺少程序要用的表或列");
    case FailureKind::Duplicate:
        return QStringLiteral("数据库里已有相同的记录，没有写入");
    case FailureKind::Constraint:
        return QStringLiteral("数据库的规则不接受这些数据，没有写入（详情见日志）");
    case FailureKind::Other:
        break;
    }
    // Other, and any value the switch does not name, ends here.
    return QStringLiteral("数据库返回了错误（详情见日志）");
}

bool isDiskFull(const QString &error)
{
    return error.contains(failureSentence(FailureKind::DiskFull));
}

bool isDiskFailure(const QString &error)
{
    return isDiskFull(error) || error.contains(failureSentence(FailureKind::DiskError));
}

namespace {

// The program's own text of a failure, without what follows it that is no Chinese (a path, a
// port as typed); a text that is not the program's own is said as a failure without a reason.
QString ownText(const QString &error)
{
    const QString text = error.trimmed();
    if (text.isEmpty())
        return QStringLiteral("数据库没有说明原因（详情见日志）");
    // A text that does not start with a Han character, such as a driver's English message, is not
    // the program's own.
    if (!isHan(text.at(0)))
        return failureSentence(FailureKind::Other);
    // Cuts at the first full-width colon or parenthesis that is followed by a non-Han character.
    // "备份文件不存在：C:\b" gives "备份文件不存在", while "（备份于" stays whole. Stopping at size−1 keeps at+1 in
    // range.
    for (qsizetype at = 1; at + 1 < text.size(); ++at)
        if ((text.at(at) == u'：' || text.at(at) == u'（') && !isHan(text.at(at + 1)))
            return text.left(at);
    return text;
}

} // namespace

QString failureReason(const QString &error)
{
    return worded(ownText(error), false);
}

QString readFailureReason(const QString &error)
{
    return worded(ownText(error), true);
}

QString connectionLostText()
{
    return QStringLiteral("与数据库服务器的连接已断开");
}

QString serverUnreachableText()
{
    return connectionLostText() + QStringLiteral("，重新连接也没有成功");
}

bool serverUnreachable(const QString &error)
{
    // This text starts with connectionLostText, so isConnectionLost is also true for it.
    return error.startsWith(serverUnreachableText());
}

bool isConnectionLost(const QString &error)
{
    return error.startsWith(connectionLostText());
}

QString readFailedText(const QString &what, const QString &error)
{
    return QStringLiteral("读取") + what + QStringLiteral("失败，请检查数据库连接后重试：") + readFailureReason(error);
}

QString readFailedText(const QString &what, const Connection &connection)
{
    return readFailedText(what, connection.lastError());
}

} // namespace data
