/*
 * Exercises purchase entry from end to end. addPurchase checks a PurchaseForm and writes one 采购入库
 * row per filled line in a single commit. It records the style number's digit tail in 款式号, and
 * only then hands the labels to the fixture's recorder. A refused form returns a message and
 * leaves both tables and the recorder empty. The fixture supplies ctx(), exec(), rows() (columns
 * joined with '|'), count(), stockRow() and labels. PurchaseOnBothBackends runs per backend, the
 * other tests on SQLite, and pure helpers and modifyPurchase's shared price and quantity checks
 * are covered as well.
 */
#include "StockFixture.h"

#include "data/SqlBuilder.h"
#include "stock/PurchaseEntry.h"
#include "stock/PurchaseList.h"
#include "stock/StockRules.h"

using namespace stock;
using stocktest::SqliteStockFixture;
using stocktest::StockFixture;

namespace {

// The form of a purchase of style X2015001 with lines 1 and 3 filled.
PurchaseForm twoLineForm()
{
    PurchaseForm f;
    f.category = QStringLiteral("羽绒服");
    f.styleNo = QStringLiteral("X2015001");
    f.name = QStringLiteral("羽绒服");
    f.supplier = QStringLiteral("广州甲");
    f.cost = QStringLiteral("100");
    f.tagPrice = QStringLiteral("199");
    f.discount = QStringLiteral("0.8");
    f.unit = QStringLiteral("件");
    f.lines[0] = {QStringLiteral("红色"), QStringLiteral("M"), QStringLiteral("2")};
    // The full-width ３ is stored as the half-width 3 seen in the second expected row.
    f.lines[2] = {QStringLiteral("黑色"), QStringLiteral("XL"), QStringLiteral("３")};
    return f;
}

// The column order rows() reads; the expected row strings below list their 30 fields in this same
// order, so adding or moving a column means editing both.
const QStringList kAllColumns = {
    QStringLiteral("已售"), QStringLiteral("类别"), QStringLiteral("款号"), QStringLiteral("名称"), QStringLiteral("颜色"),
    QStringLiteral("尺码"), QStringLiteral("商品条码"), QStringLiteral("供货来源"), QStringLiteral("进货价"),
    QStringLiteral("吊牌价"), QStringLiteral("数量"), QStringLiteral("入库日期"), QStringLiteral("入库人"),
    QStringLiteral("销售日期"), QStringLiteral("导购员"), QStringLiteral("收银员"), QStringLiteral("会员编号"),
    QStringLiteral("销售折扣"), QStringLiteral("销售单价"), QStringLiteral("小票单号"), QStringLiteral("所属店铺"),
    QStringLiteral("拼音检索"), QStringLiteral("折扣"), QStringLiteral("单位"), QStringLiteral("零库存"),
    QStringLiteral("大类"), QStringLiteral("上限"), QStringLiteral("下限"), QStringLiteral("特价"), QStringLiteral("开关")};

// An empty subclass that gives the backend-parameterized fixture its own suite name for
// SHOPDESK_BOTH_BACKENDS.
class PurchaseOnBothBackends : public StockFixture {};

TEST_P(PurchaseOnBothBackends, TwoLinesMakeTwoRowsAndTheirLabelsAfterTheCommit)
{
    // The statement runs on both backends, so the table name goes through the dialect's quoting;
    // this category row's 二级编号 '7' is the 7 that appears in the stored rows' 大类 column.
    exec(QStringLiteral("INSERT INTO ") + db().dialect().quoteTable(QStringLiteral("分类例表"))
         + QStringLiteral(" (项目名称, 一级编号, 二级编号, 所属店铺) VALUES ('羽绒服', '', '7', 'A')"));
    // Labels are printed only once the rows are committed: another connection sees them by then.
    int rowsSeenAtPrint = -1;
    // The callback runs while labels are printed and counts rows over a second connection; 2 there
    // means the insert was already committed, while -1 left over means no print happened.
    labels.onPrint = [&](const printing::PurchaseLabels &) {
        data::Connection other;
        ASSERT_TRUE(database->openAnother(other));
        data::RecordSet rs(other);
        rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) AS n FROM ") + other.dialect().quoteTable(kStockTable)));
        rowsSeenAtPrint = int(rs.integer(QStringLiteral("n")));
    };

    // The date is today's of the mode: the fixed clock on SQLite, the server's date on PostgreSQL
    // (years away from the workstation's fixed clock).
    const bool local = backendUnderTest() == data::Backend::Sqlite;
    // The server date is read before and after the entry, so a day change during the call still
    // leaves one of the two readings matching the stored date.
    const QString dayBefore = local ? QString() : testsupport::serverDate(db());
    const PurchaseResult r = addPurchase(ctx(), twoLineForm(), labels);
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(r.rowsWritten, 2);
    // Both backends expect the same generated code, so it does not depend on the server's date.
    EXPECT_EQ(r.barcode, QStringLiteral("6983111485901"));
    const QString dayAfter = local ? QString() : testsupport::serverDate(db());

    const QString table = db().dialect().quoteTable(kStockTable);
    const QStringList stored = rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id"), kAllColumns);
    ASSERT_EQ(stored.size(), 2);
    // On PostgreSQL the date is whichever server reading the first row contains, and the assert
    // below proves it is not the workstation's fixed clock.
    const QString date = local ? QStringLiteral("2015-03-11") : (stored[0].contains(dayAfter) ? dayAfter : dayBefore);
    if (!local) {
        ASSERT_NE(date, QStringLiteral("2015-03-11"));
    }
    EXPECT_EQ(stored[0], QStringLiteral("0|羽绒服|X2015001|羽绒服|红色|M|6983111485901|广州甲|100|199|2|%1|张三|"
                                        "|||||||A|yrf|0.8|件|1|7|0|0||").arg(date));
    EXPECT_EQ(stored[1], QStringLiteral("0|羽绒服|X2015001|羽绒服|黑色|XL|6983111485901|广州甲|100|199|3|%1|张三|"
                                        "|||||||A|yrf|0.8|件|1|7|0|0||").arg(date));
    // One 款式号 row for the whole entry, holding the style number without its letter prefix: 2015001
    // from X2015001.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ") + db().dialect().quoteTable(QStringLiteral("款式号")),
                   {QStringLiteral("款号"), QStringLiteral("所属店铺")}),
              QStringList{QStringLiteral("2015001|A")});

    // One label set per entry; its lines keep the form's line numbers and print one copy per unit,
    // so labelCount is 2 + 3 = 5.
    ASSERT_EQ(labels.entries().size(), 1);
    const printing::PurchaseLabels &printed = labels.entries().first();
    EXPECT_EQ(rowsSeenAtPrint, 2);
    EXPECT_EQ(printed.barcode, QStringLiteral("6983111485901"));
    EXPECT_EQ(printed.styleNo, QStringLiteral("X2015001"));
    ASSERT_EQ(printed.lines.size(), 2);
    EXPECT_EQ(printed.lines[0].line, 1);
    EXPECT_EQ(printed.lines[0].copies, 2);
    EXPECT_EQ(printed.lines[1].line, 3);
    EXPECT_EQ(printed.lines[1].colour, QStringLiteral("黑色"));
    EXPECT_EQ(printed.lines[1].copies, 3);
    EXPECT_EQ(labels.labelCount(), 5);
}

// The in-stock test of each backend: -2 counts on SQLite (a text test) but not on PostgreSQL, and
// a malformed quantity never makes the query fail (PostgreSQL reads it as 0).
TEST_P(PurchaseOnBothBackends, InStockTestOfTheBackend)
{
    // Quantities "3", "0", "-2" and the malformed "2abc" in shop A, plus one in-stock row in shop
    // B that the shop filter must drop.
    stockRow(QStringLiteral("A"), QStringLiteral("正"), QStringLiteral("3"));
    stockRow(QStringLiteral("A"), QStringLiteral("零"), QStringLiteral("0"));
    stockRow(QStringLiteral("A"), QStringLiteral("负"), QStringLiteral("-2"));
    stockRow(QStringLiteral("A"), QStringLiteral("坏"), QStringLiteral("2abc"));
    stockRow(QStringLiteral("B"), QStringLiteral("别店"), QStringLiteral("5"));
    const PurchaseRows listed = listInStock(ctx());
    ASSERT_TRUE(listed.ok);
    QStringList names;
    for (const PurchaseRow &r : listed.rows)
        names << r.name;
    // The zero row drops out on both backends and shop B's row never shows; the expected lists
    // follow the order of insertion.
    if (backendUnderTest() == data::Backend::Sqlite)
        EXPECT_EQ(names, (QStringList{QStringLiteral("正"), QStringLiteral("负"), QStringLiteral("坏")}));
    else
        EXPECT_EQ(names, (QStringList{QStringLiteral("正")}));
}

// Instantiates the suite for the backends the macro names; each test branches on
// backendUnderTest() where the answers differ.
SHOPDESK_BOTH_BACKENDS(PurchaseOnBothBackends);

TEST_F(SqliteStockFixture, LabelPrintingOffStoresNoBarcodeAndPrintsNothing)
{
    // With label printing off, the generated barcode is neither stored (both rows hold an empty
    // 商品条码) nor printed.
    ctx().labelPrintFlag = AppContext::FlagOff;
    const PurchaseResult r = addPurchase(ctx(), twoLineForm(), labels);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT 商品条码 FROM [采购入库]"), {QStringLiteral("商品条码")}),
              (QStringList{QString(), QString()}));
    EXPECT_TRUE(labels.entries().isEmpty());
}

TEST_F(SqliteStockFixture, ATypedBarcodeIsUsedOnEveryLine)
{
    // A typed barcode replaces generation for both rows and for the label set.
    PurchaseForm f = twoLineForm();
    f.barcode = QStringLiteral("1234567890128");
    ASSERT_TRUE(addPurchase(ctx(), f, labels).saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT 商品条码 FROM [采购入库]"), {QStringLiteral("商品条码")}),
              (QStringList{QStringLiteral("1234567890128"), QStringLiteral("1234567890128")}));
    EXPECT_EQ(labels.entries().first().barcode, QStringLiteral("1234567890128"));
}

TEST_F(SqliteStockFixture, AGeneratedBarcodeInUseStepsToAFreeOne)
{
    // The code the first test got generated is taken, and so are the codes of bases ...591 and
    // ...592 (one of them in shop B); the entry steps past all three to base ...593.
    exec(QStringLiteral("INSERT INTO [采购入库] (商品条码, 款号, 所属店铺) VALUES ('6983111485901', 'OLD', 'A')"));
    exec(QStringLiteral("INSERT INTO [采购入库] (商品条码, 款号, 所属店铺) VALUES (?, 'OLD', 'A')"),
         {barcodeFromBase(698311148591)});
    // Another shop's code counts as well: a transfer can bring it here.
    exec(QStringLiteral("INSERT INTO [采购入库] (商品条码, 款号, 所属店铺) VALUES (?, 'OLD', 'B')"),
         {barcodeFromBase(698311148592)});
    const PurchaseResult r = addPurchase(ctx(), twoLineForm(), labels);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.barcode, barcodeFromBase(698311148593));
    // Both lines of the new entry carry the stepped code and no old row shares it, hence exactly
    // 2.
    EXPECT_EQ(count(QStringLiteral("采购入库"), QStringLiteral("商品条码=?"), {r.barcode}), 2);
}

TEST_F(SqliteStockFixture, QuotesAndCommasAreStoredAsTyped)
{
    PurchaseForm f = twoLineForm();
    // Comma, apostrophe and equals sign must reach the database unchanged in the name, the
    // supplier and the pinyin column, which keeps the punctuation between the initials.
    f.name = QStringLiteral("T恤,男'款=新");
    f.supplier = QStringLiteral("O'Neil");
    ASSERT_TRUE(addPurchase(ctx(), f, labels).saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT 名称, 供货来源, 拼音检索 FROM [采购入库] ORDER BY id"),
                   {QStringLiteral("名称"), QStringLiteral("供货来源"), QStringLiteral("拼音检索")}),
              (QStringList{QStringLiteral("T恤,男'款=新|O'Neil|tx,n'k=x"), QStringLiteral("T恤,男'款=新|O'Neil|tx,n'k=x")}));
    // Quoting does not change the label count: still 2 + 3.
    EXPECT_EQ(labels.labelCount(), 5);
}

TEST_F(SqliteStockFixture, RefusedEntriesStoreNothing)
{
    struct Case {
        std::function<void(PurchaseForm &)> change;
        QString message;
    };
    // Each case changes one field of the good form; the message names the line by its form number
    // and quotes the typed text, cut to 15 characters and an ellipsis when long.
    const Case cases[] = {
        {[](PurchaseForm &f) { f.lines[2].quantity = QStringLiteral("3.5"); },
         QStringLiteral("第3行的数量“3.5”不是0或正整数，请重新填写！")},
        {[](PurchaseForm &f) { f.lines[1].quantity = QStringLiteral("2abc"); },
         QStringLiteral("第2行的数量“2abc”不是0或正整数，请重新填写！")},
        // A negative line is refused too, also when it is the only line (no style number used).
        {[](PurchaseForm &f) { f.lines[2].quantity = QStringLiteral("-1"); },
         QStringLiteral("第3行的数量“-1”不是0或正整数，请重新填写！")},
        {[](PurchaseForm &f) {
             f.lines[0].quantity.clear();
             f.lines[2].quantity = QStringLiteral("－１");
         },
         QStringLiteral("第3行的数量“－１”不是0或正整数，请重新填写！")},
        // A long text is quoted shortened, so that the message fits the screen.
        {[](PurchaseForm &f) { f.lines[1].quantity = QString(400, u'x'); },
         QStringLiteral("第2行的数量“xxxxxxxxxxxxxxx…”不是0或正整数，请重新填写！")},
        // The item's own discount is empty or a factor above 0 and at most 1.
        {[](PurchaseForm &f) { f.discount = QStringLiteral("8"); },
         QStringLiteral("商品折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75；不打折请留空")},
        {[](PurchaseForm &f) { f.discount = QStringLiteral("八折"); },
         QStringLiteral("商品折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75；不打折请留空")},
        {[](PurchaseForm &f) { f.discount = QStringLiteral("0"); },
         QStringLiteral("商品折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75；不打折请留空")},
        {[](PurchaseForm &f) { f.discount = QStringLiteral("1.2"); },
         QStringLiteral("商品折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75；不打折请留空")},
        {[](PurchaseForm &f) { f.cost = QStringLiteral("十元"); }, QStringLiteral("成本价和吊牌价必须填写数字！")},
        {[](PurchaseForm &f) { f.lines[0].size.clear(); }, QStringLiteral("请填写完整")},
        {[](PurchaseForm &f) { f.supplier.clear(); }, QStringLiteral("请填写完整")},
    };
    for (const Case &c : cases) {
        PurchaseForm f = twoLineForm();
        c.change(f);
        const PurchaseForm typed = f;
        const PurchaseResult r = addPurchase(ctx(), f, labels);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(f.lines[2].quantity, typed.lines[2].quantity);
    }
    // No case stored a row, a style number or a label.
    EXPECT_EQ(count(QStringLiteral("采购入库")), 0);
    EXPECT_EQ(count(QStringLiteral("款式号")), 0);
    EXPECT_TRUE(labels.entries().isEmpty());
}

// The item's discount is stored as a factor the counter can price with: empty, or above 0 and at
// most 1 in half-width form.
TEST_F(SqliteStockFixture, AnItemDiscountIsStoredAsAFactor)
{
    // Pairs of typed and stored text: spaces are trimmed, full-width digits become half-width, no
    // leading 0 is added to .75, and 1, the upper bound, is accepted.
    const std::pair<const char *, const char *> accepted[] = {
        {"", ""}, {"1", "1"}, {"0.8", "0.8"}, {" .75 ", ".75"}, {"０.８５", "0.85"}};
    for (const auto &[typed, stored] : accepted) {
        PurchaseForm f = twoLineForm();
        f.discount = QString::fromUtf8(typed);
        ASSERT_TRUE(addPurchase(ctx(), f, labels).saved) << typed;
        // Reads the newest row, since each pass adds two more.
        EXPECT_EQ(rows(QStringLiteral("SELECT 折扣 FROM [采购入库] ORDER BY id DESC LIMIT 1"), {QStringLiteral("折扣")}),
                  QStringList{QString::fromUtf8(stored)})
            << typed;
    }
}

// After "请填写完整" the user goes on at the first required field left empty, in the form's order.
TEST(PurchaseRequiredFields, TheFirstEmptyOneInTheFormsOrder)
{
    const std::pair<std::function<void(PurchaseForm &)>, RequiredField> cases[] = {
        {[](PurchaseForm &) {}, RequiredField::None},
        {[](PurchaseForm &f) { f.tagPrice.clear(); }, RequiredField::TagPrice},
        {[](PurchaseForm &f) { f.cost.clear(); f.tagPrice.clear(); }, RequiredField::Cost},
        {[](PurchaseForm &f) { f.lines[0].size.clear(); f.cost.clear(); }, RequiredField::Size1},
        {[](PurchaseForm &f) { f.styleNo.clear(); f.lines[0].size.clear(); }, RequiredField::StyleNo},
        {[](PurchaseForm &f) { f.category.clear(); f.tagPrice.clear(); }, RequiredField::Category},
        {[](PurchaseForm &f) { f.supplier.clear(); f.category.clear(); }, RequiredField::Supplier},
        // Not required: the name, the unit, the discount, the colours, the quantities.
        {[](PurchaseForm &f) { f.name.clear(); f.unit.clear(); f.discount.clear(); f.lines[0] = {QString(), QStringLiteral("M"), QString()}; },
         RequiredField::None},
    };
    for (const auto &[change, expected] : cases) {
        PurchaseForm f = twoLineForm();
        change(f);
        // Compared as int so that a failure prints the enum's values.
        EXPECT_EQ(int(firstEmptyRequiredField(f)), int(expected));
    }
}

TEST_F(SqliteStockFixture, AFailureAfterTheFirstLineStoresNothing)
{
    // The second line's insert fails inside the database.
    exec(QStringLiteral("CREATE TRIGGER refuse_black BEFORE INSERT ON 采购入库 WHEN NEW.颜色='黑色' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const PurchaseResult r = addPurchase(ctx(), twoLineForm(), labels);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(count(QStringLiteral("采购入库")), 0);
    EXPECT_EQ(count(QStringLiteral("款式号")), 0);
    EXPECT_TRUE(labels.entries().isEmpty());
}

TEST_F(SqliteStockFixture, AnEntryWithNoQuantityStillRecordsItsStyleNumber)
{
    PurchaseForm f = twoLineForm();
    f.styleNo = QStringLiteral("AB");
    f.lines[0].quantity.clear();
    f.lines[2].quantity = QStringLiteral("0");
    const PurchaseResult r = addPurchase(ctx(), f, labels);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(count(QStringLiteral("采购入库")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT 款号 FROM [款式号]"), {QStringLiteral("款号")}), QStringList{QString()});
    EXPECT_TRUE(labels.entries().isEmpty());
}

TEST_F(SqliteStockFixture, SuggestionFollowsTheLargestTail)
{
    exec(QStringLiteral("INSERT INTO [款式号] (款号, 所属店铺) VALUES ('1000', 'A')"));
    exec(QStringLiteral("INSERT INTO [款式号] (款号, 所属店铺) VALUES ('9999999', 'B')"));
    // Shop A's tail 1000 gives X1001; shop B's larger 9999999 is ignored.
    EXPECT_EQ(suggestNextStyleNo(ctx()), QStringLiteral("X1001"));
    ASSERT_TRUE(addPurchase(ctx(), twoLineForm(), labels).saved);
    // Once the entry records 2015001, the suggestion is that tail plus one.
    EXPECT_EQ(suggestNextStyleNo(ctx()), QStringLiteral("X2015002"));
    // A long prefix still advances.
    ctx().discountScheme.款号字母 = QStringLiteral("ABCDEFGH");
    PurchaseForm f = twoLineForm();
    f.styleNo = QStringLiteral("ABCDEFGH2015002");
    ASSERT_TRUE(addPurchase(ctx(), f, labels).saved);
    // 2015002 + 1 = 2015003, placed behind the new eight-letter prefix.
    EXPECT_EQ(suggestNextStyleNo(ctx()), QStringLiteral("ABCDEFGH2015003"));
}

TEST_F(SqliteStockFixture, PrefillTakesTheOldestRowOfTheStyleWhateverItsStock)
{
    // The older row has 0 in stock and the newer one 5, and prefill still takes the older row's
    // name, barcode and discount.
    exec(QStringLiteral("INSERT INTO [采购入库] (款号, 类别, 名称, 进货价, 单位, 商品条码, 吊牌价, 折扣, 数量, 所属店铺) "
                        "VALUES ('S9', '衬衫', '旧', '50', '件', '111', '99', '0.9', '0', 'A')"));
    exec(QStringLiteral("INSERT INTO [采购入库] (款号, 类别, 名称, 进货价, 单位, 商品条码, 吊牌价, 折扣, 数量, 所属店铺) "
                        "VALUES ('S9', '衬衫', '新', '60', '条', '222', '109', '', '5', 'A')"));
    const std::optional<StylePrefill> p = prefillFromStyleNo(ctx(), QStringLiteral("S9"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->name, QStringLiteral("旧"));
    EXPECT_EQ(p->barcode, QStringLiteral("111"));
    EXPECT_EQ(p->discount, QStringLiteral("0.9"));
    // Exact comparison, and only this shop's rows.
    EXPECT_FALSE(prefillFromStyleNo(ctx(), QStringLiteral("s9")).has_value());
    ctx().currentShop = QStringLiteral("B");
    EXPECT_FALSE(prefillFromStyleNo(ctx(), QStringLiteral("S9")).has_value());
}

TEST(PurchaseFormLabel, OneLabelOfTheFirstLineWithTheTypedOrGeneratedBarcode)
{
    // A fixed time makes the generated barcode comparable with generateItemBarcode(now).
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    PurchaseForm f = twoLineForm();
    const printing::PurchaseLabels generated = formLabel(f, now);
    EXPECT_EQ(generated.styleNo, QStringLiteral("X2015001"));
    EXPECT_EQ(generated.tagPrice, QStringLiteral("199"));
    EXPECT_EQ(generated.barcode, generateItemBarcode(now));
    ASSERT_EQ(generated.lines.size(), 1);
    EXPECT_EQ(generated.lines[0].line, 1);
    EXPECT_EQ(generated.lines[0].colour, QStringLiteral("红色"));
    EXPECT_EQ(generated.lines[0].size, QStringLiteral("M"));
    EXPECT_EQ(generated.labelCount(), 1); // one label whatever the quantity typed

    // A typed barcode takes the place of the generated one.
    f.barcode = QStringLiteral("6901234567892");
    EXPECT_EQ(formLabel(f, now).barcode, QStringLiteral("6901234567892"));
}

TEST(PurchaseFormClear, KeepsSupplierAndPreview)
{
    PurchaseForm f = twoLineForm();
    // The discounted price and the barcode are set first, so the test sees that the first is kept
    // and the second cleared.
    f.discountedPrice = QStringLiteral("159");
    f.barcode = QStringLiteral("1");
    clearPurchaseForm(f);
    EXPECT_EQ(f.supplier, QStringLiteral("广州甲"));
    EXPECT_EQ(f.discountedPrice, QStringLiteral("159"));
    EXPECT_TRUE(f.styleNo.isEmpty());
    EXPECT_TRUE(f.barcode.isEmpty());
    EXPECT_TRUE(f.lines[2].quantity.isEmpty());
}

} // namespace

namespace {

// A price below zero would make the till pay out at the checkout: entry and modify refuse it,
// typed in either form, and store nothing.
TEST_F(SqliteStockFixture, NegativePricesAreRefusedByEntryAndModify)
{
    // One stored row, at cost 10 and tag 20 per the final check, for modifyPurchase to try to
    // rewrite.
    const QString id = stockRow(QStringLiteral("A"), QStringLiteral("原"), QStringLiteral("5"));
    // Each pair has one negative price: an ASCII or full-width minus, or a space before -0.01.
    const std::pair<const char *, const char *> refused[] = {{"-50", "120"}, {"50", "-120"}, {"－50", "120"}, {"50", " -0.01"}};
    for (const auto &[cost, tag] : refused) {
        PurchaseForm form = twoLineForm();
        form.cost = QString::fromUtf8(cost);
        form.tagPrice = QString::fromUtf8(tag);
        const PurchaseResult added = addPurchase(ctx(), form, labels);
        EXPECT_FALSE(added.saved) << cost << " " << tag;
        EXPECT_EQ(added.message, QStringLiteral("成本价和吊牌价不能小于0，请重新填写！"));
        form.lines[0].quantity = form.shownQuantity = QStringLiteral("5");
        const ListActionResult modified = modifyPurchase(ctx(), id, form);
        EXPECT_FALSE(modified.changed) << cost << " " << tag;
        EXPECT_EQ(modified.message, QStringLiteral("成本价和吊牌价不能小于0，请重新填写！"));
    }
    // The row keeps its name and prices, no style number was recorded, and no label was printed.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [采购入库]"), {"名称", "进货价", "吊牌价"}), QStringList{QStringLiteral("原|10|20")});
    EXPECT_EQ(count(QStringLiteral("款式号")), 0);
    EXPECT_EQ(labels.labelCount(), 0);
}

// A count has a ceiling: a quantity past it is refused, naming its line; one label per unit up to it.
TEST_F(SqliteStockFixture, QuantitiesPastTheCeilingAreRefused)
{
    const QString id = stockRow(QStringLiteral("A"), QStringLiteral("原"), QStringLiteral("5"));
    // Just past 99999999, past the 32-bit unsigned range and past the 64-bit range: each must be
    // refused.
    for (const char *typed : {"100000000", "4294967297", "99999999999999999999"}) {
        PurchaseForm form = twoLineForm();
        form.lines[2].quantity = QString::fromUtf8(typed);
        const PurchaseResult added = addPurchase(ctx(), form, labels);
        EXPECT_FALSE(added.saved) << typed;
        EXPECT_EQ(added.message, QStringLiteral("第3行的数量不能超过99999999，请重新填写！")) << typed;
        form.shownQuantity = QStringLiteral("5");
        form.lines[0].quantity = QString::fromUtf8(typed);
        const ListActionResult modified = modifyPurchase(ctx(), id, form);
        EXPECT_FALSE(modified.changed) << typed;
    }
    EXPECT_EQ(count(QStringLiteral("采购入库")), 1);
    EXPECT_EQ(labels.labelCount(), 0);

    PurchaseForm form = twoLineForm();
    form.lines[2].quantity = QStringLiteral("99999999");
    ASSERT_TRUE(addPurchase(ctx(), form, labels).saved);
    // One label per unit across both lines: 2 + 99999999 = 100000001, and the refused entries
    // added none.
    EXPECT_EQ(labels.labelCount(), 100000001);
}

} // namespace
