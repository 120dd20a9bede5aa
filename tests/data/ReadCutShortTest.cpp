// A statement that fails after some of its rows were sent is a failed read, never a shorter list:
// the record set holds no rows at all, the reader says it failed after the rows it gave, and the
// failure is logged. Every road a SELECT takes is tried: the client library's, the driver's, and a
// column the driver makes a value of (a number with decimals).
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "support/LogCapture.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace data;
using testsupport::BothBackends;
using testsupport::LogCapture;

namespace {

// SQLite counts 1 to 10 and overflows a whole number at 3; PostgreSQL counts 1 to 1000 and divides
// by zero at 500. Either way the rows before the failing one have gone out already.
struct Road {
    const char *name;
    const char *sqlite;
    const char *postgres;
};

const char *const kCount =
    "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10) "
    "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n END AS n FROM c";

const Road kRoads[] = {
    {"client library",
     "SELECT n FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10) "
     "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n END AS n FROM c)",
     "SELECT 1 / (n - 500) AS n FROM generate_series(1, 1000) AS n"},
    {"driver", kCount, "WITH c AS (SELECT n FROM generate_series(1, 1000) AS n) SELECT 1 / (n - 500) AS n FROM c"},
    {"decimal column",
     "SELECT n FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10) "
     "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n * 1.5 END AS n FROM c)",
     "SELECT CAST(1.5 AS numeric) / (n - 500) AS n FROM generate_series(1, 1000) AS n"},
};

class ReadCutShort : public BothBackends {
protected:
    Sql failing(const Road &road) const
    {
        return Sql(QString::fromUtf8(backend() == Backend::Postgres ? road.postgres : road.sqlite));
    }
    int failingRow() const { return backend() == Backend::Postgres ? 500 : 3; }
    // A statement with rows, to see the connection go on and a record set's earlier result go.
    Sql accounts() { return buildSelectSql(dialect(), "帐号管理", {}, false, "id ASC", true); }
};

TEST_P(ReadCutShort, ARecordSetHoldsNoRowsAndSaysItFailed)
{
    for (const Road &road : kRoads) {
        SCOPED_TRACE(road.name);
        RecordSet rs(conn());
        ASSERT_TRUE(rs.open(accounts())) << rs.lastError().toStdString();
        ASSERT_GT(rs.rowCount(), 0);
        LogCapture log;
        const Sql sql = failing(road);
        EXPECT_FALSE(rs.open(sql)) << rs.rowCount() << " rows taken for the whole list";
        EXPECT_EQ(rs.rowCount(), -1);
        EXPECT_TRUE(rs.pastLast());
        EXPECT_EQ(rs.text(0), QString());
        EXPECT_FALSE(rs.lastError().isEmpty());
        EXPECT_FALSE(conn().lastError().isEmpty());
        EXPECT_TRUE(log.text().contains(sql.display())) << log.text().toStdString();

        RecordSet after(conn());
        EXPECT_TRUE(after.open(accounts())) << after.lastError().toStdString();
        EXPECT_GT(after.rowCount(), 0);
    }
}

TEST_P(ReadCutShort, AReaderSaysItFailedAfterTheRowsBeforeTheFailingOne)
{
    for (const Road &road : kRoads) {
        SCOPED_TRACE(road.name);
        LogCapture log;
        const Sql sql = failing(road);
        RowReader reader(conn());
        int rows = 0;
        if (reader.open(sql)) {
            while (reader.next())
                ++rows;
        }
        EXPECT_TRUE(reader.failed()) << rows << " rows read, then an ordinary end";
        EXPECT_LT(rows, failingRow());
        EXPECT_FALSE(reader.lastError().isEmpty());
        EXPECT_FALSE(reader.next());
        EXPECT_TRUE(reader.failed());
        EXPECT_TRUE(log.text().contains(sql.display())) << log.text().toStdString();

        RecordSet after(conn());
        EXPECT_TRUE(after.open(accounts())) << after.lastError().toStdString();
    }
}

SHOPDESK_BOTH_BACKENDS(ReadCutShort);

} // namespace
