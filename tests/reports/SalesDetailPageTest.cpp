// The sales detail page: date scopes and their triggers, the search, the totals with and without
// 查看进价, the detail window of a line and the export with its log row.
#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "reports/SaleLineDetailWindow.h"
#include "reports/SalesDetail.h"
#include "reports/SalesDetailPage.h"
#include "support/SqliteShopTest.h"
#include "support/Workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace reports;

namespace {

using testsupport::workbookRows;

class SalesDetailTest : public testsupport::SqliteShopTest {
protected:
    void SetUp() override
    {
        SqliteShopTest::SetUp();
        // When the base setup fails fatally the rows are not inserted and the page is never made,
        // so every test body is skipped and TearDown resets a null pointer.
        if (HasFatalFailure())
            return;
        // Lines on three days across two months, plus one of another shop that never shows.
        sale("2015-02-28", "A", "红衬衫", "hcs", "1", "100", "40", "R1", "王五", "现金");
        sale("2015-03-10", "A", "白T恤", "btx", "2", "120", "30", "R2", "李四", "刷卡");
        sale("2015-03-11", "A", "黑裤子", "hkz", "3", "300", "50", "R3", "李四", "其它");
        sale("2015-03-11", "B", "白T恤", "btx", "9", "900", "10", "R9", "李四", "现金");
        // The page is made after the four sale lines are in the table and keeps the shared
        // context, whose connection and account rights the tests change later.
        page = std::make_unique<SalesDetailPage>(context);
    }
    void TearDown() override
    {
        // The page is destroyed before the base teardown runs, so it never outlives the context
        // and connection it was built on.
        page.reset();
        SqliteShopTest::TearDown();
    }

    // Inserts one sale line with every varying value bound. Cashier 张三, style K1, colour 白, size
    // L, unit 件, stock-in date 2015-01-05 and tag price 120 are the same on every line;
    // DetailWindowOfALine matches its 采购入库 rows against exactly these values. A failed ASSERT here
    // returns only from this helper.
    void sale(const char *day, const char *shop, const char *name, const char *initials, const char *qty,
              const char *amount, const char *cost, const char *receipt, const char *salesperson, const char *kind)
    {
        ASSERT_TRUE(context.connection().execute(data::Sql(
            QStringLiteral("INSERT INTO 销售明细 (销售日期,所属店铺,商品名称,拼音检索,数量,金额,进货价,小票单号,导购员,结付方式,"
                           "收银员,款号,颜色,尺码,单位,入库日期,吊牌价) VALUES (?,?,?,?,?,?,?,?,?,?,'张三','K1','白','L','件',"
                           "'2015-01-05','120')"),
            {QString::fromUtf8(day), QString::fromUtf8(shop), QString::fromUtf8(name), QString::fromUtf8(initials),
             QString::fromUtf8(qty), QString::fromUtf8(amount), QString::fromUtf8(cost), QString::fromUtf8(receipt),
             QString::fromUtf8(salesperson), QString::fromUtf8(kind)})));
    }
    // The receipt numbers listed, in list order.
    QStringList listed() const
    {
        QStringList receipts;
        // Column 2 of the list holds the receipt number, the column the export heads 销售单号.
        for (int r = 0; r < page->list()->rowCount(); ++r)
            receipts << page->list()->cellText(r, 2);
        return receipts;
    }
    QStringList footer() const
    {
        QStringList values;
        // The five footer labels are amount, quantity, cost, profit and margin. The cost is the
        // unit cost times the quantity, and the margin is profit over cost. For R3 alone: 300, 3,
        // 50 × 3 = 150, 300 − 150 = 150, and 150 / 150 = 100%.
        for (int i = 0; i < 5; ++i)
            values << page->footerLabel(i)->text();
        return values;
    }
    // A date picked by the user: the handler runs even when the picker showed that date already.
    void setStart(const QDate &d)
    {
        // QDateEdit::setDate emits no dateChanged when the date is unchanged, so the start-date
        // handler is called directly in that case.
        if (page->startDate()->date() == d)
            page->listSalesByDateFilter();
        else
            page->startDate()->setDate(d);
    }
    void setEnd(const QDate &d)
    {
        // This is the same case for the end date, whose handler is listSalesOfRange.
        if (page->endDate()->date() == d)
            page->listSalesOfRange();
        else
            page->endDate()->setDate(d);
    }

    MessageScript script;
    std::unique_ptr<SalesDetailPage> page;
};

TEST_F(SalesDetailTest, ScopesListByTheirTrigger)
{
    // 全部 is ticked at start: a new start date lists nothing.
    EXPECT_EQ(page->scope(), DateScope::All);
    // The scope is 全部 here, so a date change does not list anything.
    setStart(QDate(2015, 3, 10));
    EXPECT_TRUE(listed().isEmpty());

    page->selectDayFilter();
    EXPECT_TRUE(listed().isEmpty()); // a click lists nothing by itself
    setStart(QDate(2015, 3, 11));
    EXPECT_EQ(listed(), QStringList{"R3"});
    // In the day scope the end-date handler leaves the list at the start day's line, even though
    // an end of 3/30 would take in more.
    setEnd(QDate(2015, 3, 30)); // the end date counts only for a range
    EXPECT_EQ(listed(), QStringList{"R3"});
    EXPECT_FALSE(page->endDate()->isVisibleTo(page.get()));

    page->selectMonthFilter();
    setStart(QDate(2015, 3, 1));
    EXPECT_EQ(listed(), (QStringList{"R2", "R3"}));

    page->selectRangeFilter();
    EXPECT_TRUE(page->endDate()->isVisibleTo(page.get()));
    // The end date still holds 3/30 from the day-scope step, so 2/28 to 3/30 takes in all three of
    // shop A's lines; R9 of shop B never shows.
    setStart(QDate(2015, 2, 28));
    EXPECT_EQ(listed(), (QStringList{"R1", "R2", "R3"}));
    setEnd(QDate(2015, 3, 10));
    EXPECT_EQ(listed(), (QStringList{"R1", "R2"}));
    // A start of 2/28 and an end of 2/1 gives only 2/28, which is R1.
    setEnd(QDate(2015, 2, 1)); // an end before the start gives the start day only
    EXPECT_EQ(listed(), QStringList{"R1"});

    // A click on the ticked box keeps it ticked.
    page->findChild<QCheckBox *>(QStringLiteral("开始框"))->click();
    EXPECT_EQ(page->scope(), DateScope::Range);
}

// Ticking the range shows its end date without pushing the scope boxes aside: a second click
// at the same place hits the same box.
TEST_F(SalesDetailTest, TheScopeBoxesStayInPlaceWhenTheRangeShowsItsEndDate)
{
    page->resize(1200, 500);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto *day = page->findChild<QCheckBox *>(QStringLiteral("天框"));
    auto *all = page->findChild<QCheckBox *>(QStringLiteral("全部框"));
    // The box geometries are taken while the range is not ticked. They are compared once the end
    // date shows and again after it hides.
    const QRect dayAt = day->geometry();
    const QRect allAt = all->geometry();
    page->selectRangeFilter();
    // Lets the layout handle the end date's visibility change before the geometries are read.
    QApplication::processEvents();
    ASSERT_TRUE(page->endDate()->isVisible());
    EXPECT_EQ(day->geometry(), dayAt);
    EXPECT_EQ(all->geometry(), allAt);
    // The end date must sit clear of the day box, so that showing it does not cover the box.
    EXPECT_FALSE(page->endDate()->geometry().intersects(day->geometry()));
    page->selectDayFilter();
    QApplication::processEvents();
    EXPECT_EQ(day->geometry(), dayAt);
    page->hide();
}

TEST_F(SalesDetailTest, TotalsWithCostRight)
{
    page->selectRangeFilter();
    // The end is set first, while the start is still its initial date, and then the start is set
    // to 3/11. This gives a range of one day with only R3.
    setEnd(QDate(2015, 3, 11));
    setStart(QDate(2015, 3, 11));
    EXPECT_EQ(footer(), (QStringList{"300", "3", "150", "150", "100%"}));
    // The cost column shows the unit cost 50, not the line's 150.
    EXPECT_EQ(page->list()->cellText(0, kCostColumn), "50");

    // A second range shows its own totals only.
    setStart(QDate(2015, 3, 10));
    // Covers R2 and R3: 120 + 300 = 420, quantity 2 + 3 = 5, cost 30 × 2 + 50 × 3 = 210, profit
    // 420 − 210 = 210, and margin 210 / 210 = 100%.
    EXPECT_EQ(footer(), (QStringList{"420", "5", "210", "210", "100%"}));
    EXPECT_EQ(page->totals().quantity, 5);

    // An empty day: zeros and margin "0".
    page->selectDayFilter();
    setStart(QDate(2015, 1, 1));
    // With no lines the margin shows "0", as a zero amount does in MarginTexts, and not the empty
    // text that a zero cost with an amount gives.
    EXPECT_EQ(footer(), (QStringList{"0", "0", "0", "0", "0"}));
}

TEST_F(SalesDetailTest, WithoutCostRightNoCostAndNoFooter)
{
    // An empty 查看进价 right hides the cost column and blanks all five footer labels.
    context.accountRights.查看进价 = QString();
    page->selectDayFilter();
    setStart(QDate(2015, 3, 11));
    ASSERT_EQ(listed(), QStringList{"R3"});
    EXPECT_EQ(page->list()->cellText(0, kCostColumn), "");
    // Column 13 holds the line amount, which stays visible without the cost right.
    EXPECT_EQ(page->list()->cellText(0, 13), "300");
    EXPECT_EQ(footer(), QStringList(5, QString()));
}

TEST_F(SalesDetailTest, MarginTexts)
{
    const struct {
        double amount, cost;
        const char *text;
    } cases[] = {
        {400, 300, "33.33%"}, {105, 100, "5%"},     {1244.5, 10, "12345%"}, {0, 50, "0"},
        {87.6543, 100, "-12.3%"}, {100, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(salesMarginText(c.amount, c.cost), QString::fromUtf8(c.text)) << c.amount << " " << c.cost;
}

// Thousands of lines whose amounts and costs a running double sums with noise in the last digits
// (981099.7000001, 794925.0299999): the footer shows the totals to the cent.
TEST_F(SalesDetailTest, TotalsOfManyLinesAreExact)
{
    // Writes 5000 lines in one statement. The values i % 3 = 0, 1 and 2 give 1667, 1667 and 1666
    // lines with quantities 1, 2 and 3.
    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
        "INSERT INTO 销售明细 (销售日期,所属店铺,商品名称,数量,金额,进货价,小票单号) "
        "SELECT '2015-04-01','A','衬衫',CAST(i % 3 + 1 AS TEXT),"
        "CASE i % 3 WHEN 0 THEN '292.3' WHEN 1 THEN '199.8' ELSE '96.5' END,"
        "CASE i % 3 WHEN 0 THEN '88.59' WHEN 1 THEN '77.22' ELSE '77.99' END,'R' || i FROM n"))));
    page->selectDayFilter();
    setStart(QDate(2015, 4, 1));
    ASSERT_EQ(page->list()->rowCount(), 5000);
    // Quantity is 1667 + 3334 + 4998 = 9999. Amount is 1667 × 292.3 + 1667 × 199.8 + 1666 × 96.5 =
    // 981099.7. Cost is 1667 × 88.59 + 1667 × 2 × 77.22 + 1666 × 3 × 77.99 = 794925.03. Profit is
    // 186174.67, and 186174.67 / 794925.03 gives 23.42%.
    EXPECT_EQ(footer(), (QStringList{"981099.7", "9999", "794925.03", "186174.67", "23.42%"}));

    // The same lines as a range, and the month.
    page->selectRangeFilter();
    // The start is still 4/1 from the day scope, so 4/1 to 4/30 covers the same 5000 lines.
    setEnd(QDate(2015, 4, 30));
    EXPECT_EQ(footer(), (QStringList{"981099.7", "9999", "794925.03", "186174.67", "23.42%"}));
    page->selectMonthFilter();
    // Any day of April selects the whole month.
    setStart(QDate(2015, 4, 15));
    EXPECT_EQ(footer().value(0), "981099.7");
}

// A listing or search whose statement fails says so and keeps the list and the footer it showed;
// once the table is back the page lists again.
TEST_F(SalesDetailTest, AFailedReadSaysSoAndKeepsWhatWasShown)
{
    page->selectDayFilter();
    setStart(QDate(2015, 3, 11));
    ASSERT_EQ(listed(), QStringList{"R3"});
    const QStringList shownFooter{"300", "3", "150", "150", "100%"};
    ASSERT_EQ(footer(), shownFooter);
    // Renaming the table makes every statement that reads 销售明细 fail until it is renamed back.
    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral("ALTER TABLE 销售明细 RENAME TO 销售明细旧"))));

    const struct {
        const char *name;
        std::function<void()> act;
    } cases[] = {
        {"day", [&] { page->selectDayFilter(); setStart(QDate(2015, 3, 10)); }},
        {"month", [&] { page->selectMonthFilter(); setStart(QDate(2015, 3, 1)); }},
        {"range", [&] { page->selectRangeFilter(); setEnd(QDate(2015, 3, 12)); }},
        {"search in a day", [&] {
             page->selectDayFilter();
             page->searchField()->setCurrentText(QStringLiteral("款号"));
             page->searchSalesDetails();
         }},
        {"search in a range", [&] { page->selectRangeFilter(); page->searchSalesDetails(); }},
        {"search in all dates", [&] { page->selectAllDatesFilter(); page->searchSalesDetails(); }},
        {"the page switch's listing", [&] {
             // Calls the listing entry point directly with a day statement, without going through
             // a scope handler.
             page->listSalesDetails(salesOfDaySql(context.connection().dialect(), QStringLiteral("A"), QDate(2015, 3, 11)));
         }},
    };
    for (const auto &c : cases) {
        // The script is cleared before each case, so each case must show exactly the one failure
        // text by itself.
        script.clear();
        c.act();
        EXPECT_EQ(script.texts(), QStringList{"读取销售明细失败，请检查数据库连接后重试！列表和合计仍是上次的内容。"}) << c.name;
        EXPECT_EQ(listed(), QStringList{"R3"}) << c.name;
        EXPECT_EQ(footer(), shownFooter) << c.name;
    }

    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral("ALTER TABLE 销售明细旧 RENAME TO 销售明细"))));
    script.clear();
    page->selectRangeFilter();
    // The end is still 3/12 from the range case, so a start of 3/10 lists R2 and R3. This shows
    // that the range works again once the table is back.
    setStart(QDate(2015, 3, 10));
    EXPECT_EQ(listed(), (QStringList{"R2", "R3"}));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(SalesDetailTest, SearchInsideTheScope)
{
    const struct {
        DateScope scope;
        const char *item, *text;
        QStringList receipts;
    } cases[] = {
        {DateScope::All, "商品名称", "白", {"R2"}},
        {DateScope::All, "商品名称", "BT", {"R2"}},
        {DateScope::All, "导购员", "李", {"R2", "R3"}},
        {DateScope::Month, "导购员", "李", {"R2", "R3"}},
        {DateScope::Day, "导购员", "李", {"R3"}},
        {DateScope::Range, "结付方式", "", {"R1", "R2", "R3"}},
        {DateScope::All, "销售单号", "r_", {}}, // "_" is literal: no receipt holds "r_"
        {DateScope::All, "销售单号", "r", {"R1", "R2", "R3"}},
        {DateScope::All, "商品名称", "\xF0\x9F\x98\x80", {}}, // no pinyin initials: no key, nothing found
        {DateScope::All, "收银员", "张", {"R1", "R2", "R3"}},
        {DateScope::All, "款号", "x' or '1'='1", {}},
    };
    // The start's signals are blocked, so moving the start to 3/11 lists nothing. The end's
    // signals are not blocked.
    page->startDate()->blockSignals(true);
    page->startDate()->setDate(QDate(2015, 3, 11));
    page->endDate()->setDate(QDate(2015, 2, 28)); // before the start: the start day only
    page->startDate()->blockSignals(false);
    // Order matters: the day and month cases come before the range case and use the start of 3/11,
    // because the range case moves the start to 2/1 and leaves it there.
    for (const auto &c : cases) {
        switch (c.scope) {
        case DateScope::Day: page->selectDayFilter(); break;
        case DateScope::Month: page->selectMonthFilter(); break;
        case DateScope::Range: page->selectRangeFilter(); break;
        case DateScope::All: page->selectAllDatesFilter(); break;
        }
        if (c.scope == DateScope::Range) {
            // Both pickers are set with their signals blocked, so only searchSalesDetails lists.
            // The range becomes 2/1 to 3/11.
            page->endDate()->blockSignals(true);
            page->endDate()->setDate(QDate(2015, 3, 11));
            page->startDate()->blockSignals(true);
            page->startDate()->setDate(QDate(2015, 2, 1));
            page->startDate()->blockSignals(false);
            page->endDate()->blockSignals(false);
        }
        page->searchField()->setCurrentText(QString::fromUtf8(c.item));
        page->searchText()->setText(QString::fromUtf8(c.text));
        page->searchSalesDetails();
        EXPECT_EQ(listed(), c.receipts) << c.item << " " << c.text;
    }
}

TEST_F(SalesDetailTest, EnterInTheSearchTextSearches)
{
    page->searchField()->setCurrentText(QStringLiteral("导购员"));
    page->searchText()->setText(QStringLiteral("李"));
    // The scope is still 全部, so the search covers every date of shop A. R9 of shop B has 李四 too
    // but is left out.
    QTest::keyClick(page->searchText(), Qt::Key_Return);
    EXPECT_EQ(listed(), (QStringList{"R2", "R3"}));
}

TEST_F(SalesDetailTest, DetailWindowOfALine)
{
    // Three stock-in rows match the fixture lines' style, colour, size, unit and date. Two belong
    // to shop A (2 and 3, entered by 甲 then 乙) and one belongs to shop B (7).
    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral(
        "INSERT INTO 采购入库 (款号,颜色,尺码,单位,入库日期,所属店铺,数量,入库人) VALUES "
        "('K1','白','L','件','2015-01-05','A','2','甲'),('K1','白','L','件','2015-01-05','A','3','乙'),"
        "('K1','白','L','件','2015-01-05','B','7','丙')"))));
    page->selectDayFilter();
    setStart(QDate(2015, 3, 11));

    page->openSaleLineDetailWindow(); // nothing selected: nothing opens
    EXPECT_TRUE(script.dialogs().isEmpty());

    page->list()->selectRow(0);
    QStringList stock, sale;
    // The handler runs while the window is open. Inside it the selected sale is still R3, and it
    // is empty again after the window closes.
    script.setDialogHandler([&](QDialog *dialog) {
        auto *window = qobject_cast<SaleLineDetailWindow *>(dialog);
        EXPECT_EQ(window->windowTitle(), "销售明细");
        EXPECT_EQ(page->selectedSale().value(QStringLiteral("小票单号")), "R3");
        // List 2 of the window holds the stock row and list 3 holds the sold line.
        stock = window->list(2)->rowTexts(0);
        sale = window->list(3)->rowTexts(0);
        return int(QDialog::Accepted);
    });
    page->openSaleLineDetailWindow();
    EXPECT_EQ(script.dialogs(), QStringList{"SaleLineDetailWindow"});
    // Only shop A's stock rows count: 2 + 3 = 5. Shop B's 7 is left out.
    EXPECT_EQ(stock.value(5), "5");  // 剩余库存 of this shop's rows
    EXPECT_EQ(stock.value(6), "乙"); // 操作员 of the last row
    EXPECT_EQ(sale.value(4), "150"); // 销售毛利 = 300 − 50 × 3
    EXPECT_TRUE(page->selectedSale().isEmpty());

    // Without 查看进价 the line shows no cost, so no profit is made up.
    context.accountRights.查看进价 = QString();
    // The list is read again so that its lines lose the cost. The handler set above still runs and
    // overwrites stock and sale.
    page->listSalesByDateFilter();
    page->list()->selectRow(0);
    page->openSaleLineDetailWindow();
    EXPECT_EQ(sale.value(4), "");
    EXPECT_EQ(stock.value(2), "");
}

// A stock lookup that fails is said, and the window shows no stock figure rather than "0".
TEST_F(SalesDetailTest, TheDetailWindowSaysWhenTheStockCannotBeRead)
{
    page->selectDayFilter();
    setStart(QDate(2015, 3, 11));
    page->list()->selectRow(0);
    // The sale line is already selected, and only the stock table becomes unreadable.
    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral("ALTER TABLE 采购入库 RENAME TO 采购入库旧"))));
    QStringList stock, sale;
    script.setDialogHandler([&](QDialog *dialog) {
        auto *window = qobject_cast<SaleLineDetailWindow *>(dialog);
        stock = window->list(2)->rowTexts(0);
        sale = window->list(3)->rowTexts(0);
        return int(QDialog::Accepted);
    });
    page->openSaleLineDetailWindow();
    EXPECT_EQ(script.texts(), QStringList{"读取库存失败，剩余库存和操作员无法显示，请检查数据库连接后重试！"});
    EXPECT_EQ(stock.value(5), "");    // 剩余库存
    EXPECT_EQ(stock.value(6), "");    // 操作员
    EXPECT_EQ(sale.value(3), "300");  // the sold line itself is shown
    EXPECT_EQ(sale.value(4), "150");
    // The table name is restored at the end, after the checks.
    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral("ALTER TABLE 采购入库旧 RENAME TO 采购入库"))));
}

// The detail window shows a 13-digit barcode, the receipt number and the dates whole, and no
// list needs scrolling sideways.
TEST_F(SalesDetailTest, TheDetailWindowShowsEveryCellWhole)
{
    ASSERT_TRUE(context.connection().execute(data::Sql(QStringLiteral(
        "UPDATE 销售明细 SET 商品条码='6900000000031', 小票单号='63123141012' WHERE 小票单号='R3'"))));
    page->selectDayFilter();
    setStart(QDate(2015, 3, 11));
    page->list()->selectRow(0);
    QStringList cut;
    script.setDialogHandler([&](QDialog *dialog) {
        auto *window = qobject_cast<SaleLineDetailWindow *>(dialog);
        // The window is shown so that column widths and the viewport reflect a real layout before
        // they are measured.
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        for (int n = 1; n <= 4; ++n) {
            ReportList *list = window->list(n);
            const QFontMetrics metrics(list->font());
            const QStringList cells = list->rowTexts(0);
            for (int c = 0; c < cells.size(); ++c) {
                // A cell counts as cut when its text, in the list's font, is wider than its
                // column.
                if (metrics.horizontalAdvance(cells[c]) > list->columnWidth(c))
                    cut << cells[c];
            }
            // A header longer than the viewport means the list scrolls sideways.
            if (list->header()->length() > list->viewport()->width())
                cut << QStringLiteral("list %1 scrolls").arg(n);
        }
        window->hide();
        return int(QDialog::Accepted);
    });
    page->openSaleLineDetailWindow();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
}

TEST_F(SalesDetailTest, ExportWritesTheListWithItsLogRow)
{
    page->selectMonthFilter();
    // Lists March for shop A, which gives R2 and R3.
    setStart(QDate(2015, 3, 1));
    page->exportSalesDetails();
    EXPECT_EQ(script.texts(), QStringList{"销售明细已成功导出在程序运行目录下"});
    // The file name and the log's 操作时间 carry the same time, with the minute written unpadded as
    // "5".
    const QList<QStringList> rows = workbookRows(database->dir() + QStringLiteral("/销售明细2015年03月11号14点5.xlsx"));
    // The workbook has one header row plus R2 and R3. Column 13 of R3's row holds its amount, 300.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(2), "销售单号");
    EXPECT_EQ(rows[0].size(), kSalesDetailColumnCount);
    EXPECT_EQ(rows[1].value(2), "R2");
    EXPECT_EQ(rows[2].value(13), "300");
    data::RecordSet rs(context.connection());
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT * FROM 日志记录"))));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("操作内容")), "销售明细---导出销售明细");
    EXPECT_EQ(rs.text(QStringLiteral("操作时间")), "2015-03-11 14:5");
}

// 导出明细 of a long list shows its progress: cancelled, it says nothing and leaves no workbook; let
// through, every row is written and it says so.
TEST_F(SalesDetailTest, ExportOfALongListShowsItsProgressAndACancelSaysNothing)
{
    ReportList *list = page->list();
    list->clear();
    // The list is filled directly, with only the receipt column set, to exactly the row count that
    // shows the progress dialog.
    for (int r = 0; r < kRowsShowingExportProgress; ++r) {
        QStringList cells(kSalesDetailColumnCount, QString());
        cells[2] = QStringLiteral("R%1").arg(r);
        list->addRow(cells);
    }
    const QString file = database->dir() + QStringLiteral("/销售明细2015年03月11号14点5.xlsx");
    const auto workbooks = [&] {
        // Hidden files are counted too, so a cancelled export may not leave a hidden file behind
        // either.
        return QDir(database->dir()).entryList({QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden);
    };
    // Rejecting the progress dialog stands for the user's cancel.
    script.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
    page->exportSalesDetails();
    EXPECT_EQ(script.dialogs(), QStringList{"ExportProgressDialog"});
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    EXPECT_TRUE(workbooks().isEmpty());

    script.clear();
    // Running the dialog itself lets the export go through to the end.
    script.setDialogHandler([](QDialog *dialog) { return dialog->exec(); });
    page->exportSalesDetails();
    EXPECT_EQ(script.texts(), QStringList{"销售明细已成功导出在程序运行目录下"});
    const QList<QStringList> rows = workbookRows(file);
    ASSERT_EQ(rows.size(), kRowsShowingExportProgress + 1);
    EXPECT_EQ(rows.last().value(2), QStringLiteral("R%1").arg(kRowsShowingExportProgress - 1));
    // Only one workbook exists, because the cancelled export left none.
    EXPECT_EQ(workbooks().size(), 1);
}

TEST_F(SalesDetailTest, ExportRefusedOrFailedSaysSo)
{
    // An empty 导出明细 right refuses the export before anything is written, and no log row is added.
    context.accountRights.导出明细 = QString();
    page->exportSalesDetails();
    EXPECT_EQ(script.texts(), QStringList{"没有权限！"});
    data::RecordSet rs(context.connection());
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT * FROM 日志记录"))));
    EXPECT_EQ(rs.rowCount(), 0);

    // An unwritable program directory: the failure text, never the success text.
    context.accountRights.导出明细 = AppContext::Granted;
    script.clear();
    // Points the program directory at a folder that does not exist, so writing the workbook fails.
    // The next statement after the check sets it back so that later tests write to the database
    // folder.
    ProgramDir::set(database->dir() + QStringLiteral("/missing"));
    page->exportSalesDetails();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().first().startsWith(QStringLiteral("导出失败："))) << script.texts().first().toStdString();
    ProgramDir::set(database->dir());
}

} // namespace
