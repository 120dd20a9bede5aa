#include "data/FailureText.h"

#include "data/Connection.h"

namespace data {

namespace {

bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

bool mentions(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool isDiskFull(const QString &error)
{
    return mentions(error, {"database or disk is full", "no space left on device", "could not extend file",
                            "disk full", "disk quota exceeded"})
        || error.startsWith(QStringLiteral("磁盘空间已满"));
}

bool isDiskFailure(const QString &error)
{
    return isDiskFull(error) || mentions(error, {"disk i/o error", "input/output error"})
        || error.startsWith(QStringLiteral("读写磁盘出错"));
}

QString failureReason(const QString &error)
{
    const QString text = error.trimmed();
    if (isDiskFull(text))
        return QStringLiteral("磁盘空间已满，数据库无法写入");
    if (isDiskFailure(text))
        return QStringLiteral("读写磁盘出错，磁盘可能已满或已损坏");
    if (!text.isEmpty() && isHan(text.at(0))) {
        // The connection's own text, perhaps with the driver's words after "：" or in "（…）". The
        // driver's words start in its own language, though Qt may end them in Chinese ("QPSQL: 无法连接").
        for (qsizetype at = 1; at + 1 < text.size(); ++at)
            if ((text.at(at) == u'：' || text.at(at) == u'（') && !isHan(text.at(at + 1)))
                return text.left(at);
        return text;
    }
    if (text.isEmpty())
        return QStringLiteral("数据库没有说明原因（详情见日志）");
    if (mentions(text, {"could not connect", "connection refused", "server closed the connection", "terminating connection",
                        "no connection", "connection to server", "timeout expired"}))
        return QStringLiteral("无法连接数据库服务器，请检查服务器和网络");
    if (mentions(text, {"database is locked", "database table is locked", "busy", "deadlock", "could not serialize",
                        "statement timeout", "lock timeout", "could not obtain lock"}))
        return QStringLiteral("数据正被其他工作站使用，请稍后重试");
    if (mentions(text, {"readonly", "read-only", "read only", "permission denied", "access denied"}))
        return QStringLiteral("数据库不能写入（只读或没有权限）");
    if (mentions(text, {"disk i/o error", "input/output error", "i/o error"}))
        return QStringLiteral("读写磁盘出错，磁盘可能已满或已损坏");
    if (mentions(text, {"no such table", "no such column", "does not exist"}))
        return QStringLiteral("数据库里缺少程序要用的表或列");
    return QStringLiteral("数据库返回了错误（详情见日志）");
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
    return error.startsWith(serverUnreachableText())
        || (!error.isEmpty() && !isHan(error.at(0)) && mentions(error, {"could not connect", "connection refused"}));
}

bool isConnectionLost(const QString &error)
{
    return error.startsWith(connectionLostText()) || serverUnreachable(error)
        || (!error.isEmpty() && !isHan(error.at(0))
            && mentions(error, {"server closed the connection", "terminating connection", "no connection to the server",
                                "connection to server was lost"}));
}

QString readFailureReason(const QString &error)
{
    const QString text = error.trimmed();
    if (!text.isEmpty() && !isHan(text.at(0)) && !isDiskFailure(text)) {
        if (mentions(text, {"permission denied", "access denied", "must be owner"}))
            return QStringLiteral("数据库帐号没有读取这些数据的权限，请让管理员检查数据库帐号的权限");
        if (mentions(text, {"statement timeout", "lock timeout", "could not obtain lock"}))
            return QStringLiteral("数据正被其他工作站锁定，等待超时，请稍后重试");
    }
    return failureReason(error);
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
