// What the user reads of a failed statement is Chinese: the connection's own text without the
// driver's words, or the kind of the driver's failure; the driver's text itself is for the log.
#include "data/FailureText.h"

#include <gtest/gtest.h>

namespace {

TEST(FailureText, TheReasonIsChineseWithoutTheDriversWords)
{
    const std::pair<const char *, const char *> table[] = {
        {"database or disk is full Unable to fetch row", "磁盘空间已满，数据库无法写入"},
        {"ERROR:  could not extend file \"base/16384/2619\": No space left on device", "磁盘空间已满，数据库无法写入"},
        {"与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试：could not connect to server: "
         "Connection refused",
         "与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试"},
        {"与数据库服务器的连接已断开，本次操作没有完成，请重试（server closed the connection unexpectedly）",
         "与数据库服务器的连接已断开，本次操作没有完成，请重试"},
        {"与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试：connection to server at \"127.0.0.1\", "
         "port 5432 failed: Connection refused\n\tIs the server running on that host?\nQPSQL: 无法连接",
         "与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试"},
        {"数据库未连接", "数据库未连接"},
        {"database is locked Unable to fetch row", "数据正被其他工作站使用，请稍后重试"},
        {"attempt to write a readonly database", "数据库不能写入（只读或没有权限）"},
        {"no such table: 会员管理 Unable to execute statement", "数据库里缺少程序要用的表或列"},
        {"disk I/O error Unable to fetch row", "读写磁盘出错，磁盘可能已满或已损坏"},
        {"something nobody expected", "数据库返回了错误（详情见日志）"},
    };
    for (const auto &[error, reason] : table)
        EXPECT_EQ(data::failureReason(QString::fromUtf8(error)), QString::fromUtf8(reason)) << error;
    EXPECT_EQ(data::readFailedText(QStringLiteral("帐号"), QStringLiteral("数据库未连接")),
              QStringLiteral("读取帐号失败，请检查数据库连接后重试：数据库未连接"));
}

// A read the server refused says that reading was refused; what is no refusal reads as for any failure.
TEST(FailureText, AReadIsNeverSaidAsARefusedWrite)
{
    const std::pair<const char *, const char *> table[] = {
        {"ERROR:  permission denied for table 采购入库\n(42501) QPSQL: Unable to create query",
         "数据库帐号没有读取这些数据的权限，请让管理员检查数据库帐号的权限"},
        {"ERROR:  canceling statement due to statement timeout\n(57014) QPSQL: Unable to create query",
         "数据正被其他工作站锁定，等待超时，请稍后重试"},
        {"ERROR:  canceling statement due to lock timeout", "数据正被其他工作站锁定，等待超时，请稍后重试"},
        {"database is locked Unable to fetch row", "数据正被其他工作站使用，请稍后重试"},
        {"数据库未连接", "数据库未连接"},
        {"disk I/O error Unable to fetch row", "读写磁盘出错，磁盘可能已满或已损坏"},
    };
    for (const auto &[error, reason] : table) {
        EXPECT_EQ(data::readFailureReason(QString::fromUtf8(error)), QString::fromUtf8(reason)) << error;
        EXPECT_FALSE(data::readFailedText(QStringLiteral("库存"), QString::fromUtf8(error)).contains(QStringLiteral("不能写入")));
    }
    // A write keeps its wording; a statement that waited too long is said as contention there too.
    EXPECT_EQ(data::failureReason(QStringLiteral("ERROR:  permission denied for table 采购入库")),
              QStringLiteral("数据库不能写入（只读或没有权限）"));
    EXPECT_EQ(data::failureReason(QStringLiteral("ERROR:  canceling statement due to statement timeout")),
              QStringLiteral("数据正被其他工作站使用，请稍后重试"));
}

TEST(FailureText, ALostConnectionIsKnownByTheConnectionsAndTheDriversWords)
{
    const struct {
        const char *error;
        bool lost, unreachable;
    } table[] = {
        {"与数据库服务器的连接已断开，本次操作没有完成，请重试（FATAL:  terminating connection due to administrator command）",
         true, false},
        {"与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试：could not connect to server", true, true},
        {"server closed the connection unexpectedly", true, false},
        {"数据库未连接", false, false},
        {"database is locked", false, false},
    };
    for (const auto &c : table) {
        EXPECT_EQ(data::isConnectionLost(QString::fromUtf8(c.error)), c.lost) << c.error;
        EXPECT_EQ(data::serverUnreachable(QString::fromUtf8(c.error)), c.unreachable) << c.error;
    }
}

} // namespace
