// The sales list read straight into packed rows gives, on both backends, the cells a record set's
// row gives and the totals of the lines: every column, the cost hidden without 查看进价, money
// summed exactly.
#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "lists/PackedRow.h"
#include "reports/SalesDetail.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

class SalesDetailRowsRead : public testsupport::BothBackends {
protected:
    void sale(const QStringList &values)
    {
        ASSERT_TRUE(conn().execute(data::Sql(
            QStringLiteral("INSERT INTO 销售明细 (所属店铺,销售日期,商品名称,数量,金额,进货价,备注,小票单号,储值) "
                           "VALUES ('A',?,?,?,?,?,?,?,?)"),
            {values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5), values.at(6),
             values.at(7)})))
            << conn().lastError().toStdString();
    }
};

TEST_P(SalesDetailRowsRead, CellsAreThoseOfTheRecordSetAndTotalsThoseOfTheLines)
{
    // Amounts whose double sum shows noise, a count that is no number, an empty cost, a NUL-free
    // text that looks like a workbook escape, a character beyond the basic plane.
    sale({"2015-03-01", "红衬衫", "3", "0.1", "40.5", "_x0041_", "R1", "12.30"});
    sale({"2015-03-02", "𠀀裤", "2件", "0.2", "", "", "R2", ""});
    sale({"2015-03-03", "", "-1", "-0.3", "19.99", "备注", "R3", "0"});
    ASSERT_TRUE(conn().execute(data::Sql(QStringLiteral("UPDATE 销售明细 SET 颜色=NULL WHERE 小票单号='R2'"))));
    const data::Sql sql = salesOfMonthSql(dialect(), QStringLiteral("A"), QDate(2015, 3, 1));
    for (const bool seeCost : {true, false}) {
        SCOPED_TRACE(seeCost ? "with 查看进价" : "without 查看进价");
        QList<QStringList> expectedRows;
        data::RecordSet rs(conn());
        ASSERT_TRUE(rs.open(sql));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            expectedRows << salesDetailCells(rs, seeCost);
        data::RowReader reader(conn());
        ASSERT_TRUE(reader.open(sql));
        const SalesDetailRows read = readSalesDetailRows(reader, seeCost);
        ASSERT_TRUE(read.ok);
        ASSERT_EQ(read.rows.size(), 3);
        for (int r = 0; r < read.rows.size(); ++r) {
            QStringList cells;
            for (int c = 0; c < kSalesDetailColumnCount; ++c)
                cells << PackedRow::text(read.rows.at(r), c);
            EXPECT_EQ(cells, expectedRows.at(r)) << "row " << r;
        }
        // 0.1 + 0.2 - 0.3; 3 + 2 - 1 units; 3 × 40.5 + 2 × 0 - 1 × 19.99.
        const SalesDetailFooter footer = salesDetailFooter(read.totals);
        EXPECT_EQ(footer.amount, QStringLiteral("0"));
        EXPECT_EQ(footer.quantity, QStringLiteral("4"));
        EXPECT_EQ(footer.cost, seeCost ? QStringLiteral("101.51") : QStringLiteral("0"));
        EXPECT_EQ(footer.profit, seeCost ? QStringLiteral("-101.51") : QStringLiteral("0"));
    }
}

TEST_P(SalesDetailRowsRead, AReadThatFailsGivesNoRows)
{
    data::RowReader reader(conn());
    EXPECT_FALSE(reader.open(data::Sql(QStringLiteral("SELECT 没有 FROM 销售明细"))));
    const SalesDetailRows read = readSalesDetailRows(reader, true);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.rows.isEmpty());
}

SHOPDESK_BOTH_BACKENDS(SalesDetailRowsRead);

} // namespace
