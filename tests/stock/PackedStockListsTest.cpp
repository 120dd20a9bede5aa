// The purchase list and the stock view read straight into packed rows: the purchase list the same
// cells, colours and totals line as the lines made from the rows one text at a time, the stock view
// its rows' cells, colours and totals line, with and without 查看进价, on both backends.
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

TEST_P(PackedStockListsTest, StockViewPackedWithItsColoursAndTotals)
{
    addRows();
    const QList<QStringList> ids = [&] {
        QList<QStringList> out;
        data::RecordSet rs(db());
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT id, 名称 FROM 采购入库"))));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            out << QStringList{rs.text(1), rs.text(0)};
        return out;
    }();
    const auto idOf = [&](const QString &name) {
        for (const QStringList &pair : ids)
            if (pair.at(0) == name)
                return pair.at(1);
        return QString();
    };
    // The shop's visible rows (裙子 is hidden, 别店 another shop's), sold-out ones red.
    const struct {
        const char *name, *sold, *left, *cost;
        quint32 colour;
    } expected[] = {
        {"衬衫", "1", "3", "10.5", 0x808000},
        {"长裤", "4", "0", "88", 255},
        {"外套", "0", "12", "0.1", 0x808000},
        {"帽子", "3", "7", "19.99", 0x808000},
    };
    for (const bool canSeeCost : {true, false}) {
        SCOPED_TRACE(canSeeCost);
        data::RowReader reader(db());
        ASSERT_TRUE(reader.open(visibleStockSql(ctx())));
        const StockViewRows read = readStockViewRows(reader, canSeeCost);
        ASSERT_TRUE(read.ok);
        const QList<QStringList> cells = cellsOf(read.rows);
        ASSERT_EQ(cells.size(), canSeeCost ? 5 : 4);
        ASSERT_EQ(read.colours.size(), cells.size());
        // Rows of one purchase date come in no fixed order: each is found by its name.
        for (const auto &e : expected) {
            const QString name = QString::fromUtf8(e.name);
            qsizetype at = -1;
            for (qsizetype r = 0; r < 4; ++r)
                if (cells.at(r).value(2) == name)
                    at = r;
            ASSERT_GE(at, 0) << e.name;
            const QStringList row{idOf(name), "甲", name, "衬衫", "K1", "", "", "", QString::fromUtf8(e.sold),
                                  QString::fromUtf8(e.left), canSeeCost ? QString::fromUtf8(e.cost) : QString(), "20",
                                  "2015-03-01"};
            EXPECT_EQ(cells.at(at), row) << e.name;
            EXPECT_EQ(read.colours.at(at), e.colour) << e.name;
        }
        if (canSeeCost) {
            // 1 + 4 + 0 + 3 sold; 3 + 0 + 12 + 7 left; 3 × 10.5 + 0 × 88 + 12 × 0.1 + 7 × 19.99.
            EXPECT_EQ(cells.at(4), (QStringList{"", "", "", "", "", "", "", "合计", "8", "22", "172.63", "", ""}));
            EXPECT_EQ(read.colours.at(4), 255u);
        }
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
