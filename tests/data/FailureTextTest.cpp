// What the user reads of a failed statement is the program's own Chinese sentence, chosen by the
// failure's code (SQLSTATE, SQLite's result code) whatever words the server or the driver said in
// whatever language; a read the server refused is said as a read, a write as a write.
#include "data/Dialect.h"
#include "data/FailureText.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace {

using data::Backend;

// One row of the code table: a failure code of one backend and the sentence the user should read
// when the failed statement was a write and when it was a read. Only 42501, 55P03, 57014 and
// SQLite's 3 differ between the two; every other code reads the same either way.
struct CodeCase {
    Backend backend;
    const char *code;
    const char *write; // failureReason
    const char *read;  // readFailureReason
};

const char kFull[] = "磁盘空间已满，数据库无法写入";
const char kDisk[] = "读写磁盘出错，磁盘可能已满或已损坏";
const char kBusy[] = "数据正被其他工作站使用，请稍后重试";
const char kWaited[] = "数据正被其他工作站锁定，等待超时，请稍后重试";
const char kCannotWrite[] = "数据库不能写入（只读或没有权限）";
const char kCannotRead[] = "数据库帐号没有读取这些数据的权限，请让管理员检查数据库帐号的权限";
const char kLost[] = "与数据库服务器的连接已断开，本次操作没有完成，请重试";
const char kMissing[] = "数据库里缺少程序要用的表或列";
const char kCorrupt[] = "数据库文件已损坏或不是数据库文件，请用备份恢复数据库";
const char kResources[] = "数据库服务器资源不足（内存或连接数已满），请稍后重试";
const char kDuplicate[] = "数据库里已有相同的记录，没有写入";
const char kRefused[] = "数据库的规则不接受这些数据，没有写入（详情见日志）";
const char kOther[] = "数据库返回了错误（详情见日志）";

// PostgreSQL codes are SQLSTATEs. SQLite codes are numeric result codes as text, and extended
// codes appear on their own. So 2067 (duplicate) and 275 (refused), both constraint codes, must
// still give different sentences. 22P02 and SQLite's 20 have no sentence of their own and fall to
// kOther.
const CodeCase codeCases[] = {
    {Backend::Postgres, "08006", kLost, kLost},
    {Backend::Postgres, "08003", kLost, kLost},
    {Backend::Postgres, "57P01", kLost, kLost},
    {Backend::Postgres, "57P03", kLost, kLost},
    {Backend::Postgres, "42501", kCannotWrite, kCannotRead},
    {Backend::Postgres, "25006", kCannotWrite, kCannotWrite},
    {Backend::Postgres, "55P03", kBusy, kWaited},
    {Backend::Postgres, "57014", kBusy, kWaited},
    {Backend::Postgres, "40001", kBusy, kBusy},
    {Backend::Postgres, "40P01", kBusy, kBusy},
    {Backend::Postgres, "53100", kFull, kFull},
    {Backend::Postgres, "53300", kResources, kResources},
    {Backend::Postgres, "58030", kDisk, kDisk},
    {Backend::Postgres, "XX001", kCorrupt, kCorrupt},
    {Backend::Postgres, "42P01", kMissing, kMissing},
    {Backend::Postgres, "42703", kMissing, kMissing},
    {Backend::Postgres, "23505", kDuplicate, kDuplicate},
    {Backend::Postgres, "23514", kRefused, kRefused},
    {Backend::Postgres, "22P02", kOther, kOther},
    {Backend::Sqlite, "5", kBusy, kBusy},
    {Backend::Sqlite, "517", kBusy, kBusy}, // SQLITE_BUSY_SNAPSHOT
    {Backend::Sqlite, "6", kBusy, kBusy},
    {Backend::Sqlite, "8", kCannotWrite, kCannotWrite},
    {Backend::Sqlite, "3", kCannotWrite, kCannotRead},
    {Backend::Sqlite, "13", kFull, kFull},
    {Backend::Sqlite, "10", kDisk, kDisk},
    {Backend::Sqlite, "266", kDisk, kDisk}, // SQLITE_IOERR_READ
    {Backend::Sqlite, "11", kCorrupt, kCorrupt},
    {Backend::Sqlite, "26", kCorrupt, kCorrupt},
    {Backend::Sqlite, "1", kMissing, kMissing},
    {Backend::Sqlite, "2067", kDuplicate, kDuplicate},
    {Backend::Sqlite, "275", kRefused, kRefused}, // SQLITE_CONSTRAINT_CHECK
    {Backend::Sqlite, "20", kOther, kOther},
};

TEST(FailureText, EachCodeIsSaidInTheProgramsWordsWhateverTheDriverSaid)
{
    // The same failure in English, in Chinese, and without words: the code alone decides.
    const char *wordings[] = {"ERROR:  permission denied for table 采购入库 QPSQL: Unable to create query",
                              "错误:  由于锁超时，取消语句操作 QPSQL: 无法创建查询", ""};
    // Each code is paired with three database texts: an English one, a Chinese one describing a
    // different failure (a lock timeout), and an empty one. All three must give the same sentence,
    // so the text never overrides the code.
    for (const CodeCase &c : codeCases) {
        const data::Dialect &dialect = data::Dialect::forBackend(c.backend);
        for (const char *words : wordings) {
            // The code goes in as the native error code, the varying words as the database text,
            // and the driver text stays fixed.
            const QSqlError error(QStringLiteral("QPSQL: 无法创建查询"), QString::fromUtf8(words), QSqlError::StatementError,
                                  QString::fromLatin1(c.code));
            // The round trip has three steps. failureKind classifies the error, failureSentence
            // turns the kind into the kept text, and failureReason or readFailureReason words that
            // text for a write or a read. The read/write choice is made only at this last step.
            const QString kept = data::failureSentence(dialect.failureKind(error));
            EXPECT_EQ(data::failureReason(kept), QString::fromUtf8(c.write)) << c.code << " " << words;
            EXPECT_EQ(data::readFailureReason(kept), QString::fromUtf8(c.read)) << c.code << " " << words;
        }
    }
}

// A connection error that carries no code, with words saying the connection was refused, must be
// classed CannotConnect and get its own sentence.
TEST(FailureText, AnOpenThatReachedNoServerIsSaidAsSuch)
{
    const QSqlError refused(QStringLiteral("QPSQL: 无法连接"),
                            QStringLiteral("连接到\"127.0.0.1\" (127.0.0.1)上的服务器，端口5432失败：拒绝连接"),
                            QSqlError::ConnectionError);
    const data::FailureKind kind = data::Dialect::forBackend(Backend::Postgres).failureKind(refused);
    EXPECT_EQ(kind, data::FailureKind::CannotConnect);
    EXPECT_EQ(data::failureReason(data::failureSentence(kind)), QStringLiteral("无法连接数据库服务器，请检查服务器、网络和数据库设置"));
}

TEST(FailureText, TheConnectionsOwnTextKeepsItsWordsWithoutWhatFollows)
{
    // A text that is already the program's own keeps its words. The file path after the colon in
    // the first case is dropped from the reason. An empty text gets a sentence of its own, and
    // foreign driver words fall back to kOther. Each row must give the same reason for a read and
    // for a write.
    const std::pair<const char *, const char *> table[] = {
        {"数据库文件不存在：/home/shop/qi.db", "数据库文件不存在"},
        {"与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试",
         "与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试"},
        {"数据库未连接", "数据库未连接"},
        {"", "数据库没有说明原因（详情见日志）"},
        // Words that are not the program's own are no reason the user can read.
        {"ERROR:  permission denied for table 采购入库", kOther},
    };
    for (const auto &[error, reason] : table) {
        EXPECT_EQ(data::failureReason(QString::fromUtf8(error)), QString::fromUtf8(reason)) << error;
        EXPECT_EQ(data::readFailureReason(QString::fromUtf8(error)), QString::fromUtf8(reason)) << error;
    }
    // readFailedText puts the table name and the reason into one read-failure sentence; the reason
    // follows after the colon.
    EXPECT_EQ(data::readFailedText(QStringLiteral("帐号"), QStringLiteral("数据库未连接")),
              QStringLiteral("读取帐号失败，请检查数据库连接后重试：数据库未连接"));
    // A transaction's failure keeps the reason of its first statement, worded for a write.
    EXPECT_EQ(data::failureReason(QStringLiteral("事务中有语句失败或内层事务未提交，已全部撤销：")
                                  + data::failureSentence(data::FailureKind::NoRight)),
              QStringLiteral("事务中有语句失败或内层事务未提交，已全部撤销：") + QString::fromUtf8(kCannotWrite));
}

TEST(FailureText, ALostConnectionIsKnownByTheConnectionsOwnText)
{
    // The two checks go by the program's own sentences alone. The sentence about a failed
    // reconnect is both lost and unreachable, while the plain lost sentence is only lost. A
    // server's closed-connection words, in English or Chinese, count as neither.
    const struct {
        const char *error;
        bool lost, unreachable;
    } table[] = {
        {"与数据库服务器的连接已断开，本次操作没有完成，请重试", true, false},
        {"与数据库服务器的连接已断开，重新连接也没有成功，请检查服务器和网络后重试", true, true},
        {"数据库未连接", false, false},
        {"数据正被其他工作站使用，请稍后重试", false, false},
        // The driver's words, in any language, are not the connection's finding.
        {"server closed the connection unexpectedly", false, false},
        {"服务器意外地关闭了联接", false, false},
    };
    for (const auto &c : table) {
        EXPECT_EQ(data::isConnectionLost(QString::fromUtf8(c.error)), c.lost) << c.error;
        EXPECT_EQ(data::serverUnreachable(QString::fromUtf8(c.error)), c.unreachable) << c.error;
    }
}

} // namespace
