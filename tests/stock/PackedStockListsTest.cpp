// The purchase list and the stock view read straight into packed rows: the same cells, colours and
// totals line as the lines made from the rows one text at a time, with and without 查看进价, on
// both backends.
#include "StockFixture.h"

#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "lists/PackedRow.h"
#include "stock/PurchaseList.h"
#include "stock/StockView.h"

using namespace stock;
using stocktest::StockFixture;

namespace {

class PackedStockListsTest : public StockFixture {
protected:
    // Rows of every kind the lists tell apart: sold out, its own alarm or not, fractional and
    // empty costs, a sold count of several units, another shop's row.
    void addRows()
    {
        const QString table = db().dialect().quoteTable(QStringLiteral("采购入库"));
        struct Row {
            const char *name, *quantity, *sold, *cost, *alarm, *upper, *shown; // shown: 零库存, "0" for a hidden row
        };
        const Row rows[] = {
            {"衬衫", "3", "1", "10.5", "真", "9", "1"},  {"长裤", "0", "4", "88", "假", "7", "1"},
            {"外套", "12", "0", "0.1", "", "", "1"},    {"裙子", "0", "2", "", "真", "5", "0"},
            {"帽子", "7", "3", "19.99", "真", "", "1"},
        };
        for (const Row &r : rows)
            exec(QStringLiteral("INSERT INTO ") + table
                     + QStringLiteral(" (名称, 数量, 已售, 所属店铺, 供货来源, 款号, 进货价, 吊牌价, 拼音检索, 零库存, 入库日期, 类别,"
                                      " 开关, 上限, 下限) VALUES (?,?,?,?,'甲','K1',?,'20','',?,'2015-03-01','衬衫',?,?,'1')"),
                 {QString::fromUtf8(r.name), QString::fromUtf8(r.quantity), QString::fromUtf8(r.sold),
                  QStringLiteral("A"), QString::fromUtf8(r.cost), QString::fromUtf8(r.shown), QString::fromUtf8(r.alarm),
                  QString::fromUtf8(r.upper)});
        stockRow(QStringLiteral("B"), QStringLiteral("别店"), QStringLiteral("2"));
    }
    static QList<QStringList> cellsOf(const QList<QByteArray> &rows)
    {
        QList<QStringList> out;
        for (const QByteArray &row : rows) {
            QStringList cells;
            for (int c = 0; c < PackedRow::cellCount(row); ++c)
                cells << PackedRow::text(row, c);
            out << cells;
        }
        return out;
    }
};

TEST_P(PackedStockListsTest, PurchaseListPackedAsItsLines)
{
    addRows();
    for (const bool canSeeCost : {true, false}) {
        SCOPED_TRACE(canSeeCost);
        // Every row of the shop, sold-out ones too (red), by id.
        const data::Sql sql = data::buildSelectSql(db().dialect(), QStringLiteral("采购入库"),
                                                   data::eq(QStringLiteral("所属店铺"), QStringLiteral("A")), true,
                                                   QStringLiteral("id ASC"), true);
        data::RowReader oldReader(db());
        ASSERT_TRUE(oldReader.open(sql));
        const QList<PurchaseListLine> lines = purchaseListLines(rowsOf(oldReader), canSeeCost);
        oldReader.close();
        data::RowReader reader(db());
        ASSERT_TRUE(reader.open(sql));
        const PurchaseListRows read = readPurchaseListRows(reader, canSeeCost);
        ASSERT_TRUE(read.ok);
        QList<QStringList> cells;
        QList<quint32> colours;
        for (const PurchaseListLine &line : lines) {
            cells << line.cells;
            colours << line.colour;
        }
        ASSERT_EQ(lines.size(), canSeeCost ? 6 : 5); // the shop's five rows, a totals line
        EXPECT_EQ(cellsOf(read.rows), cells);
        EXPECT_EQ(read.colours, colours);
    }
}

TEST_P(PackedStockListsTest, StockViewPackedAsItsLines)
{
    addRows();
    for (const bool canSeeCost : {true, false}) {
        SCOPED_TRACE(canSeeCost);
        const data::Sql sql = visibleStockSql(ctx());
        data::RecordSet records(db());
        ASSERT_TRUE(records.open(sql));
        const QList<StockViewLine> lines = stockViewLines(records, canSeeCost);
        data::RowReader reader(db());
        ASSERT_TRUE(reader.open(sql));
        const StockViewRows read = readStockViewRows(reader, canSeeCost);
        ASSERT_TRUE(read.ok);
        QList<QStringList> cells;
        QList<quint32> colours;
        for (const StockViewLine &line : lines) {
            cells << line.cells;
            colours << line.colour;
        }
        ASSERT_EQ(lines.size(), canSeeCost ? 5 : 4); // the shop's four visible rows, a totals line
        EXPECT_EQ(cellsOf(read.rows), cells);
        EXPECT_EQ(read.colours, colours);
    }
}

TEST_P(PackedStockListsTest, AReadThatFailsGivesNoLines)
{
    addRows();
    data::RowReader purchases(db());
    EXPECT_FALSE(purchases.open(data::Sql(QStringLiteral("SELECT * FROM 没有这张表"))));
    EXPECT_FALSE(readPurchaseListRows(purchases, true).ok);
    data::RowReader stock(db());
    EXPECT_FALSE(stock.open(data::Sql(QStringLiteral("SELECT * FROM 没有这张表"))));
    EXPECT_FALSE(readStockViewRows(stock, true).ok);
}

SHOPDESK_BOTH_BACKENDS(PackedStockListsTest);

} // namespace
