// Stock alarms: the rule choosing the row's own bounds or the shop's, the bounds dialog storing
// whole numbers only, and the report window with its export, on both backends.
#include "StockFixture.h"

#include "context/AccountRights.h"
#include "lists/ReportList.h"
#include "platform/ProgramDir.h"
#include "stock/StockAlarms.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace stock;
using stocktest::StockFixture;

namespace {

class StockAlarmsTest : public StockFixture {
protected:
    // Adds one row of shop A named 衬衫 with the given quantity, then writes its own 上限, 下限 and 开关.
    // The empty defaults leave the row with no bounds of its own and no switch set. The id comes
    // back as text, and callers bind it with toLongLong.
    QString item(const char *quantity, const char *upper = "", const char *lower = "", const char *onOff = "")
    {
        const QString id = stockRow(QStringLiteral("A"), QStringLiteral("衬衫"), QString::fromUtf8(quantity));
        exec(QStringLiteral("UPDATE ") + table(QStringLiteral("采购入库"))
                 + QStringLiteral(" SET 上限=?, 下限=?, 开关=? WHERE id=?"),
             {QString::fromUtf8(upper), QString::fromUtf8(lower), QString::fromUtf8(onOff), id.toLongLong()});
        return id;
    }
    // Cuts each alarm line down to quantity (8), upper bound (12), lower bound (13) and remark
    // (14), joined with '|', so one case reads as "11|10|2|高于上限".
    QStringList report()
    {
        QStringList out;
        for (const QStringList &line : stockAlarmLines(ctx()))
            out << line.at(8) + u'|' + line.at(12) + u'|' + line.at(13) + u'|' + line.at(14);
        return out;
    }
};

// Bounds are strict: stock equal to a bound is not listed, and zero stock never is, though -1 is.
// A row whose 开关 is 真 uses its own bounds and adds [自] to the remark. With 开关 假 the shop's bounds
// apply, as in 20 above 10 giving 高于上限. The quantity 3.7 is read as 3, so it does not pass an
// upper bound of 3. When lower 8 is above upper 3, the quantity 5 is counted as below.
TEST_P(StockAlarmsTest, TheRowsOwnBoundsOrTheShops)
{
    const struct {
        const char *name;
        const char *shopSwitch, *shopUpper, *shopLower;
        const char *quantity, *upper, *lower, *onOff;
        // An empty string means the row is expected not to be listed at all.
        const char *line; // "" when not listed
    } cases[] = {
        {"own 0 and 0", "假", "", "", "5", "0", "0", "真", "5|0|0|高于上限[自]"},
        {"shop off, row off", "假", "10", "2", "50", "", "", "", ""},
        {"at the upper bound", "真", "10", "2", "10", "", "", "", ""},
        {"at the lower bound", "真", "10", "2", "2", "", "", "", ""},
        {"at its own upper bound", "假", "", "", "9", "9", "3", "真", ""},
        {"at its own lower bound", "假", "", "", "3", "9", "3", "真", ""},
        {"just below its own lower bound", "假", "", "", "2", "9", "3", "真", "2|9|3|低于下限[自]"},
        {"above", "真", "10", "2", "11", "", "", "", "11|10|2|高于上限"},
        {"below", "真", "10", "2", "1", "", "", "", "1|10|2|低于下限"},
        {"zero stock never", "真", "10", "2", "0", "", "", "", ""},
        {"negative stock", "真", "0", "0", "-1", "", "", "", "-1|0|0|低于下限"},
        {"lower above upper: below wins", "假", "", "", "5", "3", "8", "真", "5|3|8|低于下限[自]"},
        {"3.7 reads 3", "真", "3", "0", "3.7", "", "", "", ""},
        {"own off falls back", "真", "10", "2", "20", "1", "1", "假", "20|10|2|高于上限"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table before each case leaves only that case's row in the report.
        exec(QStringLiteral("DELETE FROM ") + table(QStringLiteral("采购入库")));
        ctx().shopSettings.报警开关 = QString::fromUtf8(c.shopSwitch);
        ctx().shopSettings.上限报警 = QString::fromUtf8(c.shopUpper);
        ctx().shopSettings.下限报警 = QString::fromUtf8(c.shopLower);
        item(c.quantity, c.upper, c.lower, c.onOff);
        // The first character of line decides between a one-line list and an empty one.
        EXPECT_EQ(report(), *c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
    }
}

// The report shows the cost only to an account holding 查看进价; the other cells are the same.
TEST_P(StockAlarmsTest, WithoutTheCostRightTheReportShowsNoCost)
{
    ctx().shopSettings.报警开关 = QStringLiteral("真");
    ctx().shopSettings.上限报警 = QStringLiteral("10");
    ctx().shopSettings.下限报警 = QStringLiteral("2");
    // The row has no bounds of its own, so the shop's 10 and 2 apply and 11 is listed as above.
    item("11"); // cost 10
    // A reference into the account's rights, found by column name, so the loop can grant and
    // revoke 查看进价 in place.
    QString &right = ctx().accountRights[AccountRights::columns().indexOf(QStringLiteral("查看进价"))];
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "with 查看进价" : "without 查看进价");
        right = granted ? AppContext::Granted : QString();
        const QList<QStringList> lines = stockAlarmLines(ctx());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().at(10), granted ? QStringLiteral("10") : QString());
        // The window is built after the right is set in each pass, so its list is checked against
        // the current right.
        StockAlarmReportWindow window(ctx());
        ASSERT_EQ(window.list()->rowCount(), 1);
        EXPECT_EQ(window.list()->cellText(0, 10), granted ? QStringLiteral("10") : QString());
        EXPECT_EQ(window.list()->cellText(0, 8), QStringLiteral("11"));
        EXPECT_EQ(window.list()->cellText(0, 14), QStringLiteral("高于上限"));
    }
}

// The cases run in order on one row. A refused case must leave what the case before it stored,
// "10|2|假". Full-width "１０" is stored as 10, and an empty lower bound is stored as 0.
TEST_P(StockAlarmsTest, BoundsAreWholeNumbersAndAnEmptyOneIsZero)
{
    const QString id = item("5");
    const struct {
        const char *upper, *lower;
        bool on;
        bool ok;
        const char *stored;
    } cases[] = {
        {"100", "", true, true, "100|0|真"},
        {"１０", "2", false, true, "10|2|假"},
        {"0,数量='999'", "1", true, false, "10|2|假"},
        {"1.5", "1", true, false, "10|2|假"},
    };
    for (const auto &c : cases) {
        const AlarmLimitsResult result = saveItemAlarmLimits(
            ctx(), id.toLongLong(), {QString::fromUtf8(c.upper), QString::fromUtf8(c.lower), c.on ? "真" : "假"});
        EXPECT_EQ(result.ok, c.ok) << c.upper;
        if (!c.ok) {
            EXPECT_EQ(result.message, QStringLiteral("库存上限和下限请填写整数，比如：100；不设请填0"));
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ") + table(QStringLiteral("采购入库")) + QStringLiteral(" WHERE id=?"),
                       {"上限", "下限", "开关"}, {id.toLongLong()}),
                  QStringList{QString::fromUtf8(c.stored)});
    }
    // The quantity stays 5 after every case, including the one whose bound text names 数量.
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM ") + table(QStringLiteral("采购入库")) + QStringLiteral(" WHERE id=?"),
                   {"数量"}, {id.toLongLong()}),
              QStringList{"5"});
}

// A bound with more digits than a count can have is refused with what is wrong, not stored as 0.
TEST_P(StockAlarmsTest, BoundsPastTheCeilingAreRefused)
{
    // Starting from stored bounds 10 and 2, each refused case is checked to leave exactly "10|2".
    const QString id = item("5", "10", "2", "真");
    // The ceiling is 99999999, eight digits. 100000000, its negative as a lower bound, and its
    // full-width form are refused. In "00000000001" the leading zeros are accepted and it is
    // stored as 1.
    const struct {
        const char *upper, *lower;
        bool ok;
    } cases[] = {{"99999999999999999999", "1", false}, {"100000000", "1", false}, {"10", "-100000000", false},
                 {"１００００００００", "1", false}, {"99999999", "00000000001", true}};
    for (const auto &c : cases) {
        const AlarmLimitsResult result =
            saveItemAlarmLimits(ctx(), id.toLongLong(), {QString::fromUtf8(c.upper), QString::fromUtf8(c.lower), "真"});
        EXPECT_EQ(result.ok, c.ok) << c.upper;
        if (!c.ok) {
            EXPECT_EQ(result.message, QStringLiteral("库存上限和下限不能超过99999999，请重新填写！")) << c.upper;
            EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ") + table(QStringLiteral("采购入库")), {"上限", "下限"}),
                      QStringList{"10|2"});
        }
    }
    // Only the last, accepted case has changed the bounds.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ") + table(QStringLiteral("采购入库")), {"上限", "下限"}),
              QStringList{"99999999|1"});
}

// The list gets 19 columns because the dialog reads the id from cell 0 and the upper, lower and
// switch values from cells 16, 17 and 18.
TEST_P(StockAlarmsTest, TheDialogShowsStoresAndKeepsARefusedEntry)
{
    const QString id = item("5", "9", "1", "真");
    ReportList list;
    for (int c = 0; c < 19; ++c)
        list.addColumn(QString::number(c), 30);
    QStringList cells(19);
    cells[0] = id;
    cells[16] = QStringLiteral("9");
    cells[17] = QStringLiteral("1");
    cells[18] = QStringLiteral("真");
    list.addRow(cells);
    list.selectRow(0);
    int opened = 0;
    // The handler runs each time the dialog opens. On the first open it enters "abc", which is
    // refused with a message, and the dialog opens again still holding "abc". On the second open
    // it enters 20, which is stored.
    messages.setDialogHandler([&](QDialog *dialog) {
        auto *d = static_cast<ItemAlarmLimitsDialog *>(dialog);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("单品库存报警设置"));
        EXPECT_TRUE(d->findChild<QCheckBox *>(QStringLiteral("选择框35"))->isChecked());
        auto *upper = d->findChild<QLineEdit *>(QStringLiteral("库上"));
        if (opened++ == 0) {
            EXPECT_EQ(upper->text(), QStringLiteral("9"));
            upper->setText(QStringLiteral("abc"));
        } else {
            EXPECT_EQ(upper->text(), QStringLiteral("abc")); // what was typed is still there
            upper->setText(QStringLiteral("20"));
        }
        d->findChild<QPushButton *>(QStringLiteral("按钮1"))->click();
        // Returning the dialog's own result lets the opener tell acceptance from refusal.
        return d->result();
    });
    openItemAlarmLimitsDialog(ctx(), &list, nullptr);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("库存上限和下限请填写整数，比如：100；不设请填0")});
    // The list's cell is updated along with the stored row.
    EXPECT_EQ(list.cellText(0, 16), QStringLiteral("20"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 上限 FROM ") + table(QStringLiteral("采购入库")), {"上限"}), QStringList{"20"});
}

TEST_P(StockAlarmsTest, TheReportExportsItsLinesAndLogsIt)
{
    ctx().shopSettings.报警开关 = QStringLiteral("真");
    ctx().shopSettings.上限报警 = QStringLiteral("10");
    ctx().shopSettings.下限报警 = QStringLiteral("2");
    // 11 is above the shop's 10 and 5 lies between 2 and 10, so only one line is reported.
    item("11");
    item("5");
    // The program directory is pointed at the test database's directory so the export file lands
    // there. It is restored at the end.
    const QString previous = ProgramDir::path();
    ProgramDir::set(database->dir());
    StockAlarmReportWindow window(ctx());
    ASSERT_EQ(window.list()->rowCount(), 1);
    window.exportStockAlarmReport();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("库存报警已成功导出在程序运行目录下")});
    EXPECT_FALSE(QDir(database->dir()).entryList({QStringLiteral("库存报警*.xlsx")}).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT 操作内容 FROM ") + table(QStringLiteral("日志记录")), {"操作内容"}),
              QStringList{QStringLiteral("库存管理-查看库存报警---导出库存报警")});
    ProgramDir::set(previous);
}

// Runs every test of this fixture once on each database backend.
SHOPDESK_BOTH_BACKENDS(StockAlarmsTest);

} // namespace
