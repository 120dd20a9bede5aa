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

} // namespace
