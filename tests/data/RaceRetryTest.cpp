// An operation that lost a race (a busy SQLite file; a deadlock's victim or a serialization failure
// on PostgreSQL) runs again whole, a few times; any other failure ends it at once; and inside a
// transaction that is already open it runs once.
#include "data/RaceRetry.h"
#include "data/RecordSet.h"
#include "support/InjectedFailure.h"
#include "support/LogCapture.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace data;
using testsupport::InjectedFailure;
using testsupport::TestDatabase;

namespace {

const QString kTable = QStringLiteral("日志记录");

int rowsOf(Connection &db)
{
    RecordSet rs(db);
    EXPECT_TRUE(rs.open(Sql(QStringLiteral("SELECT COUNT(*) FROM ") + db.dialect().quoteTable(kTable))));
    return int(rs.integer(0));
}

// One whole operation: one row, in a transaction of its own.
bool writeRow(Connection &db)
{
    Transaction tx = db.transaction();
    return tx.isActive()
           && db.execute(Sql(QStringLiteral("INSERT INTO ") + db.dialect().quoteTable(kTable) + QStringLiteral(" (操作内容) VALUES (?)"),
                             {QStringLiteral("一行")}))
           && tx.commit();
}

// SQLite: another connection holds the file's write lock, and the workstation waits for no lock.
class SqliteBusy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(db.openAnother(holder));
        ASSERT_TRUE(db.connection().execute(Sql(QStringLiteral("PRAGMA busy_timeout = 0"))));
        hold = std::make_unique<Transaction>(holder.transaction());
        ASSERT_TRUE(hold->isActive());
    }
    TestDatabase db{Backend::Sqlite};
    Connection holder;
    std::unique_ptr<Transaction> hold;
};

TEST_F(SqliteBusy, ABusyFileIsTriedAgainAndTheRowWrittenOnce)
{
    RaceRetry retry(db.connection());
    const bool written = retry.run([&] {
        if (writeRow(db.connection()))
            return true;
        hold->commit(); // the other writer is done before the next try
        return false;
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(retry.tried(), 2);
    EXPECT_FALSE(retry.lost());
    EXPECT_EQ(rowsOf(db.connection()), 1);
}

TEST_F(SqliteBusy, AFileBusyAtEveryTryIsSaidAsALostRaceWithNothingWritten)
{
    RaceRetry retry(db.connection());
    EXPECT_FALSE(retry.run([&] { return writeRow(db.connection()); }));
    EXPECT_EQ(retry.tried(), RaceRetry::tries);
    EXPECT_TRUE(retry.lost());
    hold->commit();
    EXPECT_EQ(rowsOf(db.connection()), 0);
}

struct ServerCase {
    const char *name;
    InjectedFailure failure;
    int failingInserts; // < 0: every one
    int tried;
    bool lost;
    int rows;
};
void PrintTo(const ServerCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServerRace : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerRace, OnlyALostRaceIsTriedAgain)
{
    const ServerCase &c = GetParam();
    TestDatabase db(Backend::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    Connection workstation;
    ASSERT_TRUE(db.openAnother(workstation));
    ASSERT_TRUE(testsupport::failInserts(db.connection(), kTable, c.failure, c.failingInserts));
    testsupport::LogCapture log;
    RaceRetry retry(workstation);
    EXPECT_EQ(retry.run([&] { return writeRow(workstation); }), c.rows == 1);
    EXPECT_EQ(retry.tried(), c.tried);
    EXPECT_EQ(retry.lost(), c.lost);
    ASSERT_TRUE(testsupport::stopFailingInserts(db.connection(), kTable));
    EXPECT_EQ(rowsOf(db.connection()), c.rows);
    // The server's own text is logged.
    EXPECT_TRUE(log.text().contains(c.failure == InjectedFailure::SessionEnded
                                                                 ? QStringLiteral("terminating connection")
                                                                 : QStringLiteral("ERROR:")))
        << log.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ServerRace,
    ::testing::Values(ServerCase{"DeadlockOnce", InjectedFailure::Deadlock, 1, 2, false, 1},
                      ServerCase{"SerializationFailureTwice", InjectedFailure::SerializationFailure, 2, 3, false, 1},
                      ServerCase{"DeadlockEveryTime", InjectedFailure::Deadlock, -1, RaceRetry::tries, true, 0},
                      ServerCase{"SessionEndedIsNoRace", InjectedFailure::SessionEnded, 1, 1, false, 0}),
    [](const ::testing::TestParamInfo<ServerCase> &info) { return std::string(info.param.name); });

// A statement inside a transaction is never replayed alone: the open transaction fails whole.
TEST(RaceRetryInsideATransaction, RunsOnce)
{
    TestDatabase db(Backend::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    Connection workstation;
    ASSERT_TRUE(db.openAnother(workstation));
    ASSERT_TRUE(testsupport::failInserts(db.connection(), kTable, InjectedFailure::Deadlock, 1));
    Transaction outer = workstation.transaction();
    RaceRetry retry(workstation);
    EXPECT_FALSE(retry.run([&] { return writeRow(workstation); }));
    EXPECT_EQ(retry.tried(), 1);
    EXPECT_TRUE(retry.lost());
    EXPECT_FALSE(outer.commit());
    EXPECT_EQ(rowsOf(db.connection()), 0);
}

} // namespace
