// The discount scheme group of 店铺初始设置 driven by clicks and typing on the real widgets: after
// every step the shop's stored row, what the boxes show and what the user was told.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <vector>

#include "admin/AdminFixture.h"
#include "admin/ShopSettingsPage.h"
#include "platform/MessageScript.h"

using admin::ShopSettingsPage;
using admintest::AdminWorkstation;

namespace {

enum class Start { NoRow, Uniform09, ItemOwn };

// One user action and the whole state expected right after it; every text field is a UTF-8 literal
// that is compared after QString::fromUtf8.
struct Step
{
    const char *action; // "click <name>", "type <text>" (after the box's text), "retype <text>"
                        // (replacing it), "erase" (the box emptied with the keyboard), "bind"
    const char *stored; // 统一折扣|商品折扣 of the shop's row, "-" for no row
    // Compared against the box's entire text once the action has run, so "type 85" on a box
    // holding "0." expects "0.85".
    const char *box;    // 编辑框4
    bool uniform;       // 选择框11 全场统一 ticked
    bool itemOwn;       // 选择框10 商品自身折扣 ticked
    // A message that starts with '+' means one box whose text is Bound, then "\r\n", then the
    // rest; any other non-empty text means exactly one box with that text.
    const char *message; // the message box shown by the step, "" for none
    // Compared with the "problem" property of 编辑框4.
    const char *mark;    // the reason marked on 编辑框4, "" for none
};

// A named run of steps from one start; the name becomes the gtest parameter suffix, so it must be
// unique and made only of letters, digits and underscores.
struct Sequence
{
    const char *name;
    Start start;
    std::vector<Step> steps;
};

// These texts are matched verbatim; Bound names shop A because the bind step always selects A.
const char *const NeedFactor = "请先填写全场统一的折扣，比如：9折 输入0.9，75折 输入0.75";
const char *const BadFactor = "折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75";
const char *const TickUniform = "勾选全场统一后，此折扣才会保存并生效";
const char *const Bound = "当前本机指定使用【A】，如果是旧店铺请重启软件读取该店铺配置信息！";
// What a binding says it set: the uniform discount at 0.9, and whole-yuan rounding for a shop without one.
#define FACTOR_SET "全场统一折扣已设为【0.9】：从现在起每笔销售打9折；\r\n不需要折扣请在本页折扣方案【全场统一】旁的框里填1。"
// These are macros rather than constants so the table can join them to "+" and "\r\n" as adjacent
// string literals.
#define WHOLE_YUAN_SET "销售已设为【取整数销售】：应收金额四舍五入到元。"

// Reads shop A's rows ordered by id and reports only the first as "统一折扣|商品折扣", for example
// "0.9|假", or "|" when both are empty; the query runs once per column, and both reads line up
// through the ORDER BY.
QString storedScheme(AdminWorkstation &w)
{
    const QString query = QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='A' ORDER BY id").arg(w.table("折扣方案"));
    const QStringList factors = w.column(query, QStringLiteral("统一折扣"));
    // "-" is also what the loop below uses to skip the check that the in-memory scheme matches the
    // row.
    if (factors.isEmpty())
        return QStringLiteral("-");
    return factors.first() + u'|' + w.column(query, QStringLiteral("商品折扣")).first();
}

// Writes the row straight to the table and mirrors it into w.context.discountScheme, so the stored
// and in-memory schemes start equal, as the last per-step check expects.
void setUp(AdminWorkstation &w, Start start)
{
    if (start == Start::NoRow)
        return;
    const bool uniform = start == Start::Uniform09;
    const QString factor = uniform ? QStringLiteral("0.9") : QString();
    const QString itemOwn = uniform ? QStringLiteral("假") : QStringLiteral("真");
    // ASSERT_* in a void helper returns only from setUp, so the test still goes on after a failed
    // insert.
    ASSERT_TRUE(w.conn().execute(data::Sql(
        QStringLiteral("INSERT INTO %1 (统一折扣, 商品折扣, 自由优惠, 所属店铺) VALUES (?, ?, '假', 'A')").arg(w.table("折扣方案")),
        {factor, itemOwn})));
    w.context.discountScheme.统一折扣 = factor;
    w.context.discountScheme.商品折扣 = itemOwn;
    w.context.discountScheme.自由优惠 = QStringLiteral("假");
}

// Drives the real widgets by object name; a "click" name must belong to a QAbstractButton child,
// such as a checkbox or push button.
void perform(ShopSettingsPage &page, const QString &action)
{
    auto *factor = page.findChild<QLineEdit *>(QStringLiteral("编辑框4"));
    // section(' ', 1) takes everything after the first space and is empty for "erase" and "bind".
    const QString verb = action.section(u' ', 0, 0);
    const QString arg = action.section(u' ', 1);
    if (verb == QStringLiteral("click")) {
        page.findChild<QAbstractButton *>(arg)->click();
    } else if (verb == QStringLiteral("type")) {
        factor->setFocus();
        // Moves the cursor to the end without selecting, so typed text is appended rather than
        // replacing a selection.
        factor->end(false);
        QTest::keyClicks(factor, arg);
    } else if (verb == QStringLiteral("retype") || verb == QStringLiteral("erase")) {
        factor->setFocus();
        // Ctrl+A followed by Backspace empties the box through key events, as a user would; with
        // an empty argument ("erase") the box stays empty.
        QTest::keyClick(factor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(factor, Qt::Key_Backspace);
        QTest::keyClicks(factor, arg);
    } else if (verb == QStringLiteral("bind")) {
        // Selects shop A, then clicks 按钮8; the bind sequences expect this to show the Bound
        // message.
        auto *shops = page.findChild<QComboBox *>(QStringLiteral("店铺组合框"));
        shops->setCurrentIndex(shops->findText(QStringLiteral("A")));
        page.findChild<QPushButton *>(QStringLiteral("按钮8"))->click();
    } else {
        // FAIL() returns only from perform; the test's own checks for the step still run.
        FAIL() << "unknown step " << action.toStdString();
    }
}

class DiscountSchemePage : public ::testing::TestWithParam<Sequence> {};

TEST_P(DiscountSchemePage, StoredRowBoxAndMessageAfterEachStep)
{
    const Sequence &sequence = GetParam();
    AdminWorkstation w;
    // setUp must run before the page is constructed and loaded, so the page starts from the seeded
    // row.
    ADMIN_READY(w);
    setUp(w, sequence.start);
    ShopSettingsPage page(w.context);
    page.load();
    auto *factor = page.findChild<QLineEdit *>(QStringLiteral("编辑框4"));
    auto *uniform = page.findChild<QCheckBox *>(QStringLiteral("选择框11"));
    auto *itemOwn = page.findChild<QCheckBox *>(QStringLiteral("选择框10"));
    // The per-step checks dereference all three widgets.
    ASSERT_TRUE(factor && uniform && itemOwn);

    MessageScript script;
    for (const Step &step : sequence.steps) {
        SCOPED_TRACE(step.action);
        // Cleared before each action so every step is judged only on the messages it caused
        // itself.
        script.clear();
        perform(page, QString::fromUtf8(step.action));
        EXPECT_EQ(storedScheme(w), QString::fromUtf8(step.stored));
        EXPECT_EQ(factor->text(), QString::fromUtf8(step.box));
        EXPECT_EQ(uniform->isChecked(), step.uniform);
        EXPECT_EQ(itemOwn->isChecked(), step.itemOwn);
        const QString message = QString::fromUtf8(step.message);
        // An empty expectation prints whatever was shown if it fails; for example, "+"
        // WHOLE_YUAN_SET expects the single text Bound + "\r\n" + WHOLE_YUAN_SET.
        if (message.isEmpty())
            EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
        else if (message.startsWith(u'+'))
            EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(Bound) + QStringLiteral("\r\n") + message.mid(1)});
        else
            EXPECT_EQ(script.texts(), QStringList{message});
        EXPECT_EQ(factor->property("problem").toString(), QString::fromUtf8(step.mark));
        // What the cashier prices with is what is stored.
        const QString stored = storedScheme(w);
        // With "0.85|假" stored, the context's 统一折扣 must be "0.85"; when there is no row, nothing
        // is compared.
        if (stored != QStringLiteral("-"))
            EXPECT_EQ(w.context.discountScheme.统一折扣, stored.section(u'|', 0, 0));
    }
}

// Each row is the state after its action; for example, "retype 0." keeps 0.9 stored and marks
// BadFactor, and "type 85" then makes "0.85", which is stored at once.
const Sequence sequences[] = {
    {"UniformWithAnEmptyBox", Start::NoRow, {
        {"click 选择框11", "-", "", false, false, NeedFactor, ""},
        {"click 选择框14", "|", "", false, false, "", ""}, // 允许自由优惠 makes the row
        {"type 0.8", "|", "0.8", false, false, "", TickUniform},
        {"click 选择框11", "0.8|假", "0.8", true, false, "", ""},
        {"click 选择框14", "0.8|假", "0.8", true, false, "", ""},
    }},
    {"TypedFactorThenTheItemsOwnDiscount", Start::Uniform09, {
        {"retype 0.", "0.9|假", "0.", true, false, "", BadFactor},
        {"type 85", "0.85|假", "0.85", true, false, "", ""},
        {"click 选择框10", "|真", "", false, true, "", ""},
        {"type 0.7", "|真", "0.7", false, true, "", TickUniform},
        {"click 选择框11", "0.7|假", "0.7", true, false, "", ""},
    }},
    {"RefusedTextsKeepTheFactorInForce", Start::Uniform09, {
        {"retype abc", "0.9|假", "abc", true, false, "", BadFactor},
        {"click 选择框11", "0.9|假", "0.9", true, false, BadFactor, ""},
        {"retype 7", "0.9|假", "7", true, false, "", BadFactor},
        {"erase", "0.9|假", "", true, false, "", NeedFactor},
        {"click 选择框11", "0.9|假", "0.9", true, false, NeedFactor, ""},
        {"click 选择框11", "0.9|假", "0.9", true, false, "", ""}, // a ticked box stays ticked
    }},
    {"ItemsOwnDiscountShowsNoFactor", Start::ItemOwn, {
        {"click 选择框11", "|真", "", false, true, NeedFactor, ""},
        {"click 选择框10", "|真", "", false, true, "", ""},
    }},
    // Whatever the box holds, a shop without a pricing mode is bound with the default factor.
    {"BindWithAnEmptyBoxSetsTheDefaultFactor", Start::NoRow, {
        {"bind", "0.9|假", "0.9", true, false, "+" FACTOR_SET "\r\n" WHOLE_YUAN_SET, ""},
    }},
    {"BindSetsTheDefaultFactorNotATypedOne", Start::NoRow, {
        {"type 0.85", "-", "0.85", false, false, "", TickUniform},
        {"bind", "0.9|假", "0.9", true, false, "+" FACTOR_SET "\r\n" WHOLE_YUAN_SET, ""},
    }},
    {"BindSetsTheDefaultFactorNotOneThatIsNoDiscount", Start::NoRow, {
        {"type 8", "-", "8", false, false, "", BadFactor},
        {"bind", "0.9|假", "0.9", true, false, "+" FACTOR_SET "\r\n" WHOLE_YUAN_SET, ""},
    }},
    {"BindLeavesAChosenModeAlone", Start::ItemOwn, {
        {"bind", "|真", "", false, true, "+" WHOLE_YUAN_SET, ""},
    }},
};

// Uses Sequence::name as each instance's suffix.
INSTANTIATE_TEST_SUITE_P(Sequences, DiscountSchemePage, ::testing::ValuesIn(sequences),
                         [](const ::testing::TestParamInfo<Sequence> &info) { return std::string(info.param.name); });

} // namespace
