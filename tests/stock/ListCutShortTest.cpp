// A list whose statement fails after some of its rows came is a failed read: the page keeps the
// list it showed and says the failure; the rows that came first are never shown as the whole list
// (with totals that would look true). SQLite overflows a whole number at the third row of a count,
// PostgreSQL divides by zero at the 500th.
#include "StockFixture.h"

#include "data/Sql.h"
#include "lists/ReportList.h"
#include "stock/PurchasePage.h"
#include "stock/StockView.h"

#include <functional>

using namespace stock;
using stocktest::StockFixture;

namespace {

class ListCutShort;

struct Page {
    const char *name;
    const char *what; // as the failure names the list
    // Shows the page with the shop's rows and returns its list; then lists the statement on it.
    std::function<ReportList *(ListCutShort &)> show;
    std::function<void(ListCutShort &, const data::Sql &)> list;
};
void PrintTo(const Page &p, std::ostream *os)
{
    *os << p.name;
}

class ListCutShort : public StockFixture {
public:
    AppContext &context() { return ctx(); }
    printing::RecordingLabelPrinter &printer() { return labels; }

    // The page's columns over a count that fails partway, each row a line of the list.
    data::Sql cutShort() const
    {
        if (GetParam() == data::Backend::Postgres)
            return data::Sql(QStringLiteral("SELECT n AS id, '衬衫' AS 名称, 1 / (n - 500) AS 数量, 0 AS 已售, n AS 进货价 "
                                            "FROM generate_series(1, 1000) AS n"));
        return data::Sql(QStringLiteral(
            "SELECT n AS id, '衬衫' AS 名称, n AS 数量, 0 AS 已售, n AS 进货价 FROM ("
            "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10) "
            "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n END AS n FROM c)"));
    }

    std::unique_ptr<StockViewPage> stockView;
    std::unique_ptr<PurchasePage> purchase;
};

QList<QStringList> rowsOf(const ReportList &list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list.rowCount(); ++r)
        rows << list.rowTexts(r);
    return rows;
}

const Page kPages[] = {
    {"StockView", "库存",
     [](ListCutShort &t) {
         t.stockView = std::make_unique<StockViewPage>(t.context());
         t.stockView->refreshStockList();
         return t.stockView->list();
     },
     [](ListCutShort &t, const data::Sql &sql) { t.stockView->listRows(sql); }},
    {"Purchases", "采购入库列表",
     [](ListCutShort &t) {
         t.purchase = std::make_unique<PurchasePage>(t.context(), t.printer());
         t.purchase->refreshPurchaseList();
         return t.purchase->list();
     },
     [](ListCutShort &t, const data::Sql &sql) { t.purchase->listPurchases(sql); }},
};

TEST_P(ListCutShort, ThePageKeepsItsListAndSaysTheFailure)
{
    stockRow(QStringLiteral("A"), QStringLiteral("外套"), QStringLiteral("4"));
    stockRow(QStringLiteral("A"), QStringLiteral("长裤"), QStringLiteral("6"));
    for (const Page &page : kPages) {
        SCOPED_TRACE(page.name);
        ReportList *list = page.show(*this);
        const QList<QStringList> shown = rowsOf(*list);
        ASSERT_GE(shown.size(), 2) << messages.texts().join(u'|').toStdString();
        messages.clear();

        page.list(*this, cutShort());
        ASSERT_EQ(messages.texts().size(), 1) << rowsOf(*list).size() << " rows shown";
        const QString said = messages.texts().at(0);
        const QString failed = QStringLiteral("读取") + QString::fromUtf8(page.what) + QStringLiteral("失败，请检查数据库连接后重试：");
        EXPECT_TRUE(said.startsWith(failed)) << said.toStdString();
        EXPECT_GT(said.size(), failed.size()) << "the reason is said";
        EXPECT_EQ(rowsOf(*list), shown);
    }
}

SHOPDESK_BOTH_BACKENDS(ListCutShort);

} // namespace
