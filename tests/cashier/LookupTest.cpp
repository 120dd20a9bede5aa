/*
 * Tests the counter's item lookup, from typed or scanned text to priced cart lines. Pure tables
 * check how lookupKeyOf routes text to a barcode, style-number or pinyin search, and how priceLine
 * chooses a discount and rounds an amount. lookupItems is then run against SQLite and PostgreSQL
 * stock tables to pin which rows each key finds, including after rows change. ScanIntoCart drives
 * a CashierPage on SQLite through its scan box and its product chooser, with MessageScript
 * recording messages and answering each dialog through a handler the test sets. Each database test
 * builds its own Counter, so no rows or settings carry from one test to the next.
 */
#include "CounterFixture.h"

#include "cashier/CartScanning.h"
#include "cashier/CashierPage.h"
#include "cashier/ItemLookup.h"
#include "cashier/LinePrice.h"
#include "cashier/ProductChooserWindow.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "platform/ProgramLog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace cashier;
using namespace countertest;

namespace {

// One routing example: the text as typed, and the search kind and normalised key lookupKeyOf must
// return for it.
struct RouteCase {
    const char16_t *typed;
    SearchKind kind;
    const char16_t *key;
};

// Needs no database: lookupKeyOf works on the text alone.
class LookupRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LookupRouting, RoutesByByteLengthAndFirstInitial)
{
    // The table shows the routing: thirteen digits go to Barcode and twelve to StyleNumber; a
    // leading letter or a lone ":" goes to Pinyin, lower-cased ("A001" becomes "a001"); a leading
    // digit or "-" goes to StyleNumber; "衬衫" becomes its initials "cs", while the seven-character
    // "白色纯棉衬衫七" goes to Barcode unchanged.
    const RouteCase c = GetParam();
    const LookupKey key = lookupKeyOf(QString::fromUtf16(c.typed));
    EXPECT_EQ(key.kind, c.kind);
    EXPECT_EQ(key.key, QString::fromUtf16(c.key));
}

INSTANTIATE_TEST_SUITE_P(Table, LookupRouting,
                         ::testing::Values(RouteCase{u"6935820400017", SearchKind::Barcode, u"6935820400017"},
                                           RouteCase{u"693582040001", SearchKind::StyleNumber, u"693582040001"},
                                           RouteCase{u"ab", SearchKind::Pinyin, u"ab"},
                                           RouteCase{u"A001", SearchKind::Pinyin, u"a001"},
                                           RouteCase{u"1001A", SearchKind::StyleNumber, u"1001a"},
                                           RouteCase{u"白色纯棉衬衫七", SearchKind::Barcode, u"白色纯棉衬衫七"},
                                           RouteCase{u":", SearchKind::Pinyin, u":"},
                                           RouteCase{u"衬衫", SearchKind::Pinyin, u"cs"},
                                           RouteCase{u"-1", SearchKind::StyleNumber, u"-1"}));

// One pricing example: the special-price mark, tag price and item factor as stored, the quantity,
// the discount scheme, the decimals kept, and the discount and amount texts expected.
struct PriceCase {
    const char *name;
    const char16_t *special, *tag, *factor;
    double quantity;
    const char16_t *itemScheme, *uniform;
    int decimals;
    const char16_t *discount, *amount;
};

class PriceRule : public ::testing::TestWithParam<PriceCase> {};

// Only priceLine is called, with the raw strings, so the table pins how empty or malformed stored
// text is treated.
TEST_P(PriceRule, PricesTheLine)
{
    const PriceCase c = GetParam();
    // A default scheme with just the two fields each case sets; other fields keep whatever
    // DiscountScheme defaults to.
    DiscountScheme scheme;
    scheme.商品折扣 = QString::fromUtf16(c.itemScheme);
    scheme.统一折扣 = QString::fromUtf16(c.uniform);
    const LinePrice price = priceLine(QString::fromUtf16(c.special), QString::fromUtf16(c.tag),
                                      QString::fromUtf16(c.factor), c.quantity, scheme, c.decimals);
    EXPECT_EQ(price.折扣, QString::fromUtf16(c.discount)) << c.name;
    EXPECT_EQ(price.金额, QString::fromUtf16(c.amount)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PriceRule,
    ::testing::Values(PriceCase{"item N0", u"", u"99", u"0.85", 1, u"真", u"", 0, u"0.85", u"84"},
                      PriceCase{"item N1", u"", u"99", u"0.85", 1, u"真", u"", 1, u"0.85", u"84.2"},
                      PriceCase{"item N2", u"", u"99", u"0.85", 1, u"真", u"", 2, u"0.85", u"84.15"},
                      PriceCase{"uniform", u"", u"45", u"", 1, u"假", u"0.9", 0, u"0.9", u"41"},
                      PriceCase{"special keeps stored text", u"√", u"199.00", u"0.5", 1, u"真", u"0.9", 2, u"1", u"199.00"},
                      PriceCase{"special times 3", u"√", u"50", u"0.5", 3, u"真", u"0.9", 0, u"1", u"150"},
                      PriceCase{"uniform wins", u"", u"100", u"0.8", 1, u"真", u"0.7", 2, u"0.7", u"70"},
                      PriceCase{"neither: tag price", u"", u"100", u"0.8", 2, u"假", u"", 2, u"1", u"200"},
                      PriceCase{"empty item factor: tag price", u"", u"100", u"", 1, u"真", u"", 2, u"1", u"100"},
                      PriceCase{"stored factor 7 is no factor", u"", u"100", u"", 1, u"假", u"7", 2, u"1", u"100"},
                      PriceCase{"stored factor abc leaves the item's", u"", u"100", u"0.8", 1, u"真", u"abc", 2, u"0.8", u"80"}));

TEST(PriceRule, NegativeHalfRoundsAwayFromZero)
{
    DiscountScheme scheme;
    scheme.统一折扣 = QStringLiteral("1");
    EXPECT_EQ(priceLine(QString(), QStringLiteral("-2.5"), QString(), 1, scheme, 0).金额, QStringLiteral("-3"));
}

// Parameterised by backend so the same lookup runs on SQLite and on PostgreSQL.
class LookupOnBackends : public ::testing::TestWithParam<data::Backend> {};

TEST_P(LookupOnBackends, FindsOnlyTheShopsRowsInStockCaseInsensitively)
{
    Counter c(GetParam());
    ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    // Five rows share style 1001A; only one has a plain positive count and belongs to this shop,
    // the others differ in count text or shop.
    const qint64 negative = c.addStock({{QStringLiteral("款号"), QStringLiteral("1001A")}, {QStringLiteral("数量"), QStringLiteral("-2")}});
    const qint64 inStock = c.addStock({{QStringLiteral("款号"), QStringLiteral("1001A")}, {QStringLiteral("数量"), QStringLiteral("3")}});
    c.addStock({{QStringLiteral("款号"), QStringLiteral("1001A")}, {QStringLiteral("数量"), QStringLiteral("0")}});
    c.addStock({{QStringLiteral("款号"), QStringLiteral("1001A")}, {QStringLiteral("所属店铺"), QStringLiteral("B店")}});
    c.addStock({{QStringLiteral("款号"), QStringLiteral("1001A")}, {QStringLiteral("数量"), QStringLiteral("abc")}});

    const LookupResult found = lookupItems(c.context, QStringLiteral("1001A"));
    ASSERT_TRUE(found.ok) << found.error.toStdString();
    QList<qint64> ids;
    for (const FoundItem &item : found.items)
        ids << item.id;
    // The backends differ on stock text: SQLite also lets through "-2" and "abc", giving three
    // rows, while PostgreSQL returns only the row with 3; neither returns the zero-count row or
    // B店's row.
    if (GetParam() == data::Backend::Sqlite)
        EXPECT_EQ(ids.size(), 3); // -2 and the malformed text pass the text test
    else
        EXPECT_EQ(ids, QList<qint64>{inStock});
    EXPECT_EQ(ids.contains(negative), GetParam() == data::Backend::Sqlite);
}

// Keys no stock row holds find nothing on either backend, without a failed query: a control
// character (PostgreSQL refuses a NUL in a text), an empty key, a lone surrogate.
TEST_P(LookupOnBackends, KeysWithControlCharactersOrNothingLeftFindNothingWithoutAFailure)
{
    Counter c(GetParam());
    ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    c.addStock({{QStringLiteral("商品条码"), QStringLiteral("6935820400017")}});
    const QString nul(QChar(u'\0'));
    // Each key is built directly, skipping lookupKeyOf, so the control characters, the empty text
    // and the lone high surrogate reach lookupItems unaltered.
    const LookupKey keys[] = {
        {SearchKind::Barcode, QStringLiteral("693582040001") + nul},
        {SearchKind::StyleNumber, QStringLiteral("100") + nul},
        {SearchKind::Pinyin, QStringLiteral("cs\u001b")},
        {SearchKind::StyleNumber, QString()},
        {SearchKind::Pinyin, QString()},
        {SearchKind::StyleNumber, QString(QChar(0xD83D)) + QStringLiteral("10")},
    };
    for (const LookupKey &key : keys) {
        const LookupResult found = lookupItems(c.context, key);
        // found.ok must hold too: a key is expected to be refused before any query, not to produce
        // a query that fails.
        EXPECT_TRUE(found.ok) << found.error.toStdString();
        EXPECT_TRUE(found.items.isEmpty()) << key.key.size();
        EXPECT_FALSE(isSearchableKey(key));
    }
    // The counterparts that must stay searchable: plain initials, and a barcode whose leading
    // emoji does not disqualify it.
    EXPECT_TRUE(isSearchableKey({SearchKind::Pinyin, QStringLiteral("cs")}));
    EXPECT_TRUE(isSearchableKey({SearchKind::Barcode, QStringLiteral("\U0001F6006935820400017")}));
}

TEST_P(LookupOnBackends, QuoteInTheScanTextFindsNothingAndBreaksNothing)
{
    Counter c(GetParam());
    ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    // One row in this shop and one in B店: if the quoted text widened the condition, either row
    // would appear in the result.
    c.addStock({});
    c.addStock({{QStringLiteral("所属店铺"), QStringLiteral("B店")}});
    // The quotes are matched as text, so the lookup succeeds and simply finds no row holding them.
    const LookupResult found = lookupItems(c.context, QStringLiteral("1' or '1'='1"));
    EXPECT_TRUE(found.ok);
    EXPECT_TRUE(found.items.isEmpty());
}

// Contains-searches over a table of keys: the typed text is literal (% and _ too), ASCII letters
// ignore case and nothing else does, and one or two characters find the same as three or more
// (on SQLite those start from the trigram index). Rows of another shop or out of stock never come.
struct ContainsCase {
    // One contains-search: the kind and key passed to lookupItems, and the labels from
    // containsRows of the rows it must return, in any order.
    const char *name;
    SearchKind kind;
    const char16_t *key;
    QStringList expected; // labels of the rows found
};

// Label to field overrides for each stock row; built once as a function-local static and shared by
// the ContainsSearch tests, and the label also names the row in failure output.
const QMap<QString, QMap<QString, QString>> &containsRows()
{
    static const QMap<QString, QMap<QString, QString>> rows = {
        {"s-1001A", {{"款号", "1001A"}}},
        {"s-10%1", {{"款号", "10%1"}}},
        {"s-10_1", {{"款号", "10_1"}}},
        {"s-1011", {{"款号", "1011"}}},
        {"s-春季001", {{"款号", "春季001"}}},
        {"s-quote", {{"款号", "2\"x"}}},
        {"s-1Ä1", {{"款号", "1Ä1"}}},
        {"s-other shop", {{"款号", "1001A"}, {"所属店铺", "B店"}}},
        {"s-sold out", {{"款号", "1001A"}, {"数量", "0"}}},
        {"p-bcs", {{"拼音检索", "bcs"}}},
        {"p-XYZ", {{"拼音检索", "XYZ"}}},
        {"p-a%c", {{"拼音检索", "a%c"}}},
        {"p-a_c", {{"拼音检索", "a_c"}}},
        {"p-abc", {{"拼音检索", "abc"}}},
        {"p-ab c", {{"拼音检索", "ab c"}}},
        {"p-other shop", {{"拼音检索", "abc"}, {"所属店铺", "B店"}}},
        {"p-sold out", {{"拼音检索", "abc"}, {"数量", "0"}}},
    };
    return rows;
}

class ContainsSearch : public ::testing::TestWithParam<data::Backend> {};

TEST_P(ContainsSearch, FindsExactlyTheRowsHoldingTheTypedText)
{
    Counter c(GetParam());
    ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    QMap<qint64, QString> labelOf;
    // Each row starts from 款号 "Q" and 拼音检索 "zz", then takes its overrides, so a style case never
    // matches through a pinyin key and the reverse.
    for (auto it = containsRows().cbegin(); it != containsRows().cend(); ++it) {
        // Style rows carry no pinyin key a case looks for, pinyin rows no style number.
        QMap<QString, QString> fields = {{"款号", "Q"}, {"拼音检索", "zz"}};
        for (auto f = it.value().cbegin(); f != it.value().cend(); ++f)
            fields[f.key()] = f.value();
        // labelOf maps the new row's id back to its label; an id missing from the map shows as
        // "?".
        labelOf[c.addStock(fields)] = it.key();
    }
    const auto style = SearchKind::StyleNumber;
    const auto pinyin = SearchKind::Pinyin;
    // Worked counts: "1" matches the six style rows of this shop containing a 1, but not "2\"x";
    // "10" drops "春季001" and "1Ä1", which hold no "10"; "101" leaves only "1011", since "10%1" and
    // "10_1" break the run; "%" and "_" find only the rows holding them literally.
    const ContainsCase cases[] = {
        {"ASCII case, three or more", style, u"1001a", {"s-1001A"}},
        {"ASCII case the other way", style, u"1001A", {"s-1001A"}},
        {"% literal", style, u"10%1", {"s-10%1"}},
        {"_ literal", style, u"10_1", {"s-10_1"}},
        {"% alone", style, u"%", {"s-10%1"}},
        {"_ alone", style, u"_", {"s-10_1"}},
        {"% in two", style, u"0%", {"s-10%1"}},
        {"one character", style, u"1", {"s-1001A", "s-10%1", "s-10_1", "s-1011", "s-春季001", "s-1Ä1"}},
        {"two characters", style, u"10", {"s-1001A", "s-10%1", "s-10_1", "s-1011"}},
        {"three characters", style, u"101", {"s-1011"}},
        {"Chinese, three", style, u"季00", {"s-春季001"}},
        {"Chinese, two", style, u"季0", {"s-春季001"}},
        {"double quote in three", style, u"2\"x", {"s-quote"}},
        {"double quote alone", style, u"\"", {"s-quote"}},
        {"FTS syntax is text", style, u"1\"*", {}},
        {"FTS OR is text", style, u"001 OR 1011", {}},
        {"only ASCII letters ignore case", style, u"1ä1", {}},
        {"non-ASCII letter as stored", style, u"1Ä1", {"s-1Ä1"}},
        {"pinyin three", pinyin, u"abc", {"p-abc"}},
        {"pinyin stored upper case", pinyin, u"xyz", {"p-XYZ"}},
        {"pinyin two, stored upper case", pinyin, u"xy", {"p-XYZ"}},
        {"pinyin % literal", pinyin, u"a%c", {"p-a%c"}},
        {"pinyin _ literal", pinyin, u"a_c", {"p-a_c"}},
        {"pinyin with a blank", pinyin, u"b c", {"p-ab c"}},
        {"pinyin one", pinyin, u"c", {"p-bcs", "p-a%c", "p-a_c", "p-abc", "p-ab c"}},
        {"nothing", pinyin, u"qqq", {}},
    };
    for (const ContainsCase &k : cases) {
        SCOPED_TRACE(k.name);
        const LookupResult found = lookupItems(c.context, LookupKey{k.kind, QString::fromUtf16(k.key)});
        ASSERT_TRUE(found.ok) << found.error.toStdString();
        QStringList labels;
        for (const FoundItem &item : found.items)
            labels << labelOf.value(item.id, QStringLiteral("?"));
        // Both lists are sorted, so the comparison ignores the order in which the backend returns
        // rows.
        labels.sort();
        QStringList expected = k.expected;
        expected.sort();
        // Compared as joined strings so a mismatch prints every label on both sides.
        EXPECT_EQ(labels.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
    // From the scan box's text: Chinese becomes its initials, % stays itself.
    for (const auto &[typed, label] : {std::pair{QStringLiteral("白衬衫"), QStringLiteral("p-bcs")},
                                       std::pair{QStringLiteral("10%1"), QStringLiteral("s-10%1")}}) {
        const LookupResult found = lookupItems(c.context, typed);
        ASSERT_TRUE(found.ok) << found.error.toStdString();
        ASSERT_EQ(found.items.size(), 1) << typed.toStdString();
        EXPECT_EQ(labelOf.value(found.items.first().id), label);
    }
}

TEST_P(ContainsSearch, FollowsStockRowsAddedChangedAndRemoved)
{
    Counter c(GetParam());
    ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    // Collects the ids found for a key and marks the test failed, without stopping it, if the
    // lookup itself reports an error.
    const auto idsFound = [&](SearchKind kind, const QString &key) {
        QList<qint64> ids;
        const LookupResult found = lookupItems(c.context, LookupKey{kind, key});
        EXPECT_TRUE(found.ok) << found.error.toStdString();
        for (const FoundItem &item : found.items)
            ids << item.id;
        return ids;
    };
    const qint64 id = c.addStock({{"款号", "7007K"}, {"拼音检索", "hxy"}});
    EXPECT_EQ(idsFound(SearchKind::StyleNumber, "7007k"), QList<qint64>{id});
    EXPECT_EQ(idsFound(SearchKind::Pinyin, "hxy"), QList<qint64>{id});

    // Both searched columns change in one update: the old keys must then find nothing and the new
    // ones the same row.
    ASSERT_TRUE(c.conn().execute(data::buildUpdateSql(c.conn().dialect(), QStringLiteral("采购入库"),
                                                      data::Pairs{{"款号", "8008M"}, {"拼音检索", "lyf"}},
                                                      data::eq("id", id), true)));
    EXPECT_TRUE(idsFound(SearchKind::StyleNumber, "7007k").isEmpty());
    EXPECT_TRUE(idsFound(SearchKind::Pinyin, "hxy").isEmpty());
    EXPECT_EQ(idsFound(SearchKind::StyleNumber, "8008m"), QList<qint64>{id});
    EXPECT_EQ(idsFound(SearchKind::Pinyin, "lyf"), QList<qint64>{id});

    // A sale changes the count only; the row stays findable.
    ASSERT_TRUE(c.conn().execute(data::Sql(QStringLiteral("UPDATE ") + c.conn().dialect().quoteTable("采购入库")
                                               + QStringLiteral(" SET 数量=? WHERE id=?"),
                                           {QStringLiteral("4"), id})));
    EXPECT_EQ(idsFound(SearchKind::StyleNumber, "8008m"), QList<qint64>{id});

    // After the delete, neither key may return the removed id.
    ASSERT_TRUE(c.conn().execute(data::Sql(QStringLiteral("DELETE FROM ") + c.conn().dialect().quoteTable("采购入库")
                                               + QStringLiteral(" WHERE id=?"),
                                           {id})));
    EXPECT_TRUE(idsFound(SearchKind::StyleNumber, "8008m").isEmpty());
    EXPECT_TRUE(idsFound(SearchKind::Pinyin, "lyf").isEmpty());
    // FTS5's integrity-check command compares the stock_search index with its content table and
    // fails the statement on a mismatch, so a passing execute shows the index followed the update
    // and delete.
    if (GetParam() == data::Backend::Sqlite) {
        // The trigram index agrees with the stock rows it was built from.
        EXPECT_TRUE(c.conn().execute(data::Sql("INSERT INTO stock_search (stock_search, rank) VALUES ('integrity-check', 1)")))
            << c.conn().lastError().toStdString();
    }
}

// A key that begins with a letter is a style number when the pinyin initials find nothing (a
// style number such as "A1005" typed from a torn tag); what the pinyin initials find is all that
// is found.
TEST_P(LookupOnBackends, ALetterKeyThatNoPinyinFindsIsLookedUpAsAStyleNumber)
{
    // Pinyin keys for these rows are chosen so that typed text tests the fallback: "txs" and "cs"
    // exist as initials, "cs0" and "a1005" do not.
    Counter c(GetParam());
    ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    QMap<qint64, QString> labelOf;
    labelOf[c.addStock({{"款号", "A1005"}, {"拼音检索", "txs"}})] = "A1005";
    labelOf[c.addStock({{"款号", "A1006"}, {"拼音检索", "txs"}})] = "A1006";
    labelOf[c.addStock({{"款号", "CS01"}, {"拼音检索", "nzk"}})] = "CS01";
    labelOf[c.addStock({{"款号", "1001"}, {"拼音检索", "cs"}})] = "1001";
    labelOf[c.addStock({{"款号", "A1007"}, {"拼音检索", "xx"}, {"所属店铺", "B店"}})] = "other shop";
    const struct {
        const char16_t *typed;
        SearchKind kind;
        QStringList labels;
    } cases[] = {
        {u"A1005", SearchKind::StyleNumber, {"A1005"}},
        {u"a1005", SearchKind::StyleNumber, {"A1005"}},
        {u"A100", SearchKind::StyleNumber, {"A1005", "A1006"}},
        {u"A1007", SearchKind::StyleNumber, {}},
        {u"cs", SearchKind::Pinyin, {"1001"}},      // not the style CS01
        {u"衬衫", SearchKind::Pinyin, {"1001"}},
        {u"CS0", SearchKind::StyleNumber, {"CS01"}},
        {u"txs", SearchKind::Pinyin, {"A1005", "A1006"}},
        {u"qq", SearchKind::StyleNumber, {}},
    };
    for (const auto &k : cases) {
        const QString typed = QString::fromUtf16(k.typed);
        SCOPED_TRACE(typed.toStdString());
        const LookupResult found = lookupItems(c.context, typed);
        ASSERT_TRUE(found.ok) << found.error.toStdString();
        EXPECT_EQ(found.key.kind, k.kind);
        QStringList labels;
        for (const FoundItem &item : found.items)
            labels << labelOf.value(item.id, QStringLiteral("?"));
        labels.sort();
        EXPECT_EQ(labels, k.labels);
    }
}

// backendParamName gives each instance a readable backend name in the test names.
INSTANTIATE_TEST_SUITE_P(Backends, ContainsSearch,
                         ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         testsupport::backendParamName);

INSTANTIATE_TEST_SUITE_P(Backends, LookupOnBackends,
                         ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         testsupport::backendParamName);

// The counter page on SQLite, driven through its scan box.
class ScanIntoCart : public ::testing::Test {
protected:
    // Each test gets a fresh SQLite Counter and a CashierPage built over its context; the page is
    // not shown unless a test shows it.
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        page = std::make_unique<CashierPage>(c.context);
    }
    // Sets the whole text at once and presses Return on the box itself, so focus and typing speed
    // play no part.
    void scan(const QString &text)
    {
        page->scanBox()->setText(text);
        QTest::keyClick(page->scanBox(), Qt::Key_Return);
    }
    // Keys as a scanner sends them, 5 ms apart, to whatever holds the keyboard when each arrives.
    template <typename Key> static void keyAtFocus(Key key)
    {
        if (QWidget *keys = QApplication::focusWidget())
            QTest::keyClick(keys, key, Qt::NoModifier, 5);
        else
            ADD_FAILURE() << "nothing holds the keyboard";
    }
    static void scanAtFocus(const QString &code)
    {
        // toLatin1 suffices because the codes sent this way are digits only.
        for (QChar ch : code)
            keyAtFocus(ch.toLatin1());
        keyAtFocus(Qt::Key_Return);
    }
    // The chooser opened by a scan: shown, and holding the keyboard as the cashier's counter has it.
    static ProductChooserWindow *shownChooser(QDialog *dialog)
    {
        auto *chooser = qobject_cast<ProductChooserWindow *>(dialog);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(chooser));
        EXPECT_TRUE(QTest::qWaitFor([chooser] { return QApplication::focusWidget() == chooser->list(); }));
        return chooser;
    }
    Counter c{data::Backend::Sqlite};
    std::unique_ptr<CashierPage> page;
    MessageScript script;
};

TEST_F(ScanIntoCart, OneBarcodeMatchAddsAPricedLineEachScan)
{
    // Amount 99 × 0.85 = 84.15 for each scan, so the amount box shows 2 × 84.15 = 168.3.
    const qint64 id = c.addStock({{QStringLiteral("商品条码"), QStringLiteral("6935820400017")},
                                  {QStringLiteral("吊牌价"), QStringLiteral("99")}, {QStringLiteral("折扣"), QStringLiteral("0.85")}});
    scan(QStringLiteral("6935820400017"));
    scan(QStringLiteral("6935820400017"));
    // Scanning the same code twice adds two separate lines rather than raising one line's count.
    ASSERT_EQ(page->cart().count(), 2);
    const CartLine line = page->cart().line(0);
    EXPECT_EQ(line.id, QString::number(id));
    EXPECT_EQ(line.数量, QStringLiteral("1"));
    EXPECT_EQ(line.折扣, QStringLiteral("0.85"));
    EXPECT_EQ(line.金额, QStringLiteral("84.15"));
    EXPECT_EQ(line.结付, QStringLiteral("现金"));
    EXPECT_EQ(line.分类, QStringLiteral("上衣"));
    EXPECT_EQ(page->cartList()->rowCount(), 2);
    EXPECT_EQ(page->cartList()->cellText(1, Col金额), QStringLiteral("84.15"));
    EXPECT_EQ(page->amountBox()->text(), QStringLiteral("168.3"));
    EXPECT_EQ(page->scanBox()->text(), QStringLiteral("6935820400017")); // the typed text stays
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(ScanIntoCart, EmptyAndUnknownInputsShowTheirMessagesAndAddNothing)
{
    // The one stock row has a count of 0, so its barcode finds nothing.
    c.addStock({{QStringLiteral("商品条码"), QStringLiteral("6935820400017")}, {QStringLiteral("数量"), QStringLiteral("0")}});
    scan(QString());
    scan(QStringLiteral("6935820400017"));
    scan(QStringLiteral("zz"));
    scan(QStringLiteral("9999"));
    // Order of messages: empty text, then the barcode route's message, then "zz", which finds no
    // initials and falls back to a style search, so it gets the style message as "9999" does.
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("您还未录入款号或条码"), QStringLiteral("该产品已无库存或条码错误！！！请核实"), QStringLiteral("该款号已无库存或款号错误！！！请核实"), QStringLiteral("该款号已无库存或款号错误！！！请核实")}));
    EXPECT_TRUE(page->cart().isEmpty());
    EXPECT_EQ(page->amountBox()->text(), QString());
}

TEST_F(ScanIntoCart, SeveralPinyinMatchesOpenTheChooserWithExactlyThoseRows)
{
    // Two rows of this shop and one of B店; the handler sees how many rows the chooser lists and
    // then picks row 1, the black one.
    c.addStock({{QStringLiteral("颜色"), QStringLiteral("白")}});
    const qint64 black = c.addStock({{QStringLiteral("颜色"), QStringLiteral("黑")}, {QStringLiteral("款号"), QStringLiteral("2002")}});
    c.addStock({{QStringLiteral("所属店铺"), QStringLiteral("B店")}});
    QString title;
    int listed = -1;
    // Runs in place of the dialog's event loop; whatever it returns is taken as the dialog's
    // result.
    script.setDialogHandler([&](QDialog *dialog) {
        auto *chooser = qobject_cast<ProductChooserWindow *>(dialog);
        EXPECT_NE(chooser, nullptr);
        title = chooser->windowTitle();
        listed = chooser->list()->rowCount();
        chooser->list()->clearSelection();
        chooser->pickProduct(); // nothing selected: stays open, picks nothing
        EXPECT_FALSE(chooser->pickedItem().picked());
        // Row 1 is the second of the two listed rows, which the cart line shows to be the black
        // one.
        chooser->list()->selectRow(1);
        chooser->pickProduct();
        return chooser->result();
    });
    scan(QStringLiteral("CS"));
    EXPECT_EQ(title, chooserTitle(SearchKind::Pinyin));
    EXPECT_EQ(listed, 2);
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, QString::number(black));
    EXPECT_EQ(page->cart().line(0).款号, QStringLiteral("2002"));
    EXPECT_EQ(page->cart().line(0).金额, QStringLiteral("80"));
}

TEST_F(ScanIntoCart, EnterInTheChooserPicksTheSelectedRowLikeADoubleClick)
{
    c.addStock({{QStringLiteral("颜色"), QStringLiteral("白")}});
    // Two matches, so scanning "100" opens the chooser rather than adding a line.
    const qint64 black = c.addStock({{QStringLiteral("颜色"), QStringLiteral("黑")}});
    bool stayedOpen = false;
    script.setDialogHandler([&](QDialog *dialog) {
        auto *chooser = qobject_cast<ProductChooserWindow *>(dialog);
        EXPECT_NE(chooser, nullptr);
        chooser->list()->clearSelection();
        QTest::keyClick(chooser->list(), Qt::Key_Return); // nothing selected: stays open
        // result() 0 means the dialog has not been accepted.
        stayedOpen = chooser->result() == 0 && !chooser->pickedItem().picked();
        chooser->list()->selectRow(1);
        QTest::keyClick(chooser->list(), Qt::Key_Return);
        return chooser->result();
    });
    scan(QStringLiteral("100"));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, QString::number(black));
}

// Many matches: the chooser opens at the top with the first row selected. Enter alone takes no
// row the cashier did not choose: it asks her to choose; a click on the first row, and Enter, takes it.
TEST_F(ScanIntoCart, TheChooserOpensOnItsFirstRowAndEnterWaitsForAChoice)
{
    // Forty rows, more than the list shows at once, so the test can check the scroll position on
    // opening.
    for (int i = 0; i < 40; ++i)
        c.addStock({{QStringLiteral("颜色"), QStringLiteral("色%1").arg(i)}});
    QString firstId;
    bool stayedOpen = false;
    script.setDialogHandler([&](QDialog *dialog) {
        auto *chooser = qobject_cast<ProductChooserWindow *>(dialog);
        EXPECT_NE(chooser, nullptr);
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(chooser));
        QCoreApplication::processEvents(); // the list scrolls once it shows
        ReportList *list = chooser->list();
        EXPECT_EQ(list->rowCount(), 40);
        EXPECT_EQ(list->selectedRow(), 0);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0); // more rows than fit
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(list->viewport()->rect().contains(list->rowRect(0)));
        EXPECT_TRUE(list->hasFocus());
        firstId = list->cellText(0, 0);
        // Enter here, with the first row selected only by opening, must leave the chooser open,
        // pick nothing and show kChooseRowFirstText.
        QTest::keyClick(list, Qt::Key_Return);
        stayedOpen = chooser->isVisible() && !chooser->pickedItem().picked();
        // A click at x = 20 on the first row's centre counts as the cashier's choice, after which
        // Enter takes that row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->rowRect(0).center().y()));
        QTest::keyClick(list, Qt::Key_Return);
        return chooser->result();
    });
    scan(QStringLiteral("cs"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(script.texts(), QStringList{kChooseRowFirstText});
    // Only one dialog opened: the row prompt appears as a message, not as a second chooser.
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("ProductChooserWindow")});
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, firstId);
}

// A style of three colours sharing one barcode is scanned, and the next item straight after it,
// at a scanner's speed, while the chooser is open: the next item's code picks no row and adds
// nothing; the cashier is told, chooses the colour, and finds the code waiting in the scan box,
// where Enter adds it.
TEST_F(ScanIntoCart, AScanIntoTheChooserPicksNothingAndWaitsInTheScanBox)
{
    // Three rows share one barcode, so scanning it opens the chooser; the next item has a barcode
    // of its own.
    QList<qint64> ids;
    for (const char16_t *colour : {u"白", u"黑", u"红"})
        ids << c.addStock({{QStringLiteral("颜色"), QString::fromUtf16(colour)},
                           {QStringLiteral("商品条码"), QStringLiteral("6900000000100")}});
    const qint64 next = c.addStock({{QStringLiteral("款号"), QStringLiteral("2002")},
                                    {QStringLiteral("商品条码"), QStringLiteral("6900000000025")}});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    int pickedAfterScan = -2;
    script.setDialogHandler([&](QDialog *dialog) {
        ProductChooserWindow *chooser = shownChooser(dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        // The next item is scanned a moment later, with the chooser holding the keyboard.
        scanAtFocus(QStringLiteral("6900000000025"));
        // Records 1 if a row was picked, otherwise the selected row; it starts at -2 so an unrun
        // handler is visible.
        pickedAfterScan = chooser->pickedItem().picked() ? 1 : chooser->list()->selectedRow();
        // Down moves from row 0 to row 1, so the cart must get the second colour, ids.at(1).
        keyAtFocus(Qt::Key_Down);
        keyAtFocus(Qt::Key_Return);
        return chooser->result();
    });
    scanAtFocus(QStringLiteral("6900000000100"));
    EXPECT_EQ(pickedAfterScan, 0); // nothing picked, and the selection stayed where it opened
    EXPECT_EQ(script.texts(), QStringList{scanIntoChooserText(QStringLiteral("6900000000025"))});
    EXPECT_TRUE(script.texts().value(0).startsWith(QStringLiteral("请先选择颜色尺码")));
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, QString::number(ids.at(1)));
    // The waiting code is back in the scan box, fully selected and with focus, so one Enter adds
    // it and a fresh scan replaces it.
    EXPECT_EQ(page->scanBox()->text(), QStringLiteral("6900000000025"));
    EXPECT_EQ(page->scanBox()->selectedText(), QStringLiteral("6900000000025"));
    ASSERT_EQ(QApplication::focusWidget(), page->scanBox());

    // Return on the scan box now adds the second item as its own line.
    QTest::keyClick(page->scanBox(), Qt::Key_Return);
    ASSERT_EQ(page->cart().count(), 2);
    EXPECT_EQ(page->cart().line(1).id, QString::number(next));
}

// Two more items scanned while the chooser waits: the scan box holds one code, so the first is
// kept there and the cashier is told that the second was neither added nor kept, naming it, so
// she scans it again; no code is lost without a word.
TEST_F(ScanIntoCart, ASecondScanIntoTheChooserIsSaidNotToBeKept)
{
    QList<qint64> ids;
    for (const char16_t *colour : {u"白", u"黑", u"红"})
        ids << c.addStock({{QStringLiteral("颜色"), QString::fromUtf16(colour)},
                           {QStringLiteral("商品条码"), QStringLiteral("6900000000100")}});
    // first and second both have a stock row each, so whichever is lost or kept can be told apart
    // in the cart.
    const QString first = QStringLiteral("6900000000025"), second = QStringLiteral("6900000000032");
    const qint64 next = c.addStock({{QStringLiteral("款号"), QStringLiteral("2002")}, {QStringLiteral("商品条码"), first}});
    c.addStock({{QStringLiteral("款号"), QStringLiteral("2003")}, {QStringLiteral("商品条码"), second}});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QString keptInChooser;
    script.setDialogHandler([&](QDialog *dialog) {
        ProductChooserWindow *chooser = shownChooser(dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        scanAtFocus(first);
        scanAtFocus(second);
        // pickedItem().scanned holds the code kept from scans into the chooser; only the first is
        // kept.
        keptInChooser = chooser->pickedItem().scanned;
        EXPECT_FALSE(chooser->pickedItem().picked());
        keyAtFocus(Qt::Key_Down);
        keyAtFocus(Qt::Key_Return);
        return chooser->result();
    });
    scanAtFocus(QStringLiteral("6900000000100"));
    EXPECT_EQ(keptInChooser, first);
    // One message per scan into the chooser: the first that the code waits, the second naming the
    // dropped code and the one kept.
    EXPECT_EQ(script.texts(), (QStringList{scanIntoChooserText(first), scanNotKeptText(second, first)}));
    for (const QString &text : script.texts())
        EXPECT_TRUE(text.startsWith(kChooseRowFirstText)) << text.toStdString();
    EXPECT_TRUE(script.texts().value(1).contains(second));
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, QString::number(ids.at(1)));
    EXPECT_EQ(page->scanBox()->text(), first);
    ASSERT_EQ(QApplication::focusWidget(), page->scanBox());

    // Only the kept code is added; the dropped one has to be scanned again.
    QTest::keyClick(page->scanBox(), Qt::Key_Return);
    ASSERT_EQ(page->cart().count(), 2);
    EXPECT_EQ(page->cart().line(1).id, QString::number(next));
}

// Without a mouse: the arrow keys move the selection from the first row at once, and Enter takes
// the row they stopped on.
TEST_F(ScanIntoCart, TheArrowKeysMoveThroughTheChooserFromTheStart)
{
    QList<qint64> ids;
    for (const char16_t *colour : {u"白", u"黑", u"红"})
        ids << c.addStock({{QStringLiteral("颜色"), QString::fromUtf16(colour)}});
    QList<int> selected;
    script.setDialogHandler([&](QDialog *dialog) {
        auto *chooser = qobject_cast<ProductChooserWindow *>(dialog);
        EXPECT_NE(chooser, nullptr);
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(chooser));
        QWidget *keys = QApplication::focusWidget();
        EXPECT_EQ(keys, chooser->list());
        selected << chooser->list()->selectedRow();
        // Down three times from row 0 stops at row 2, the last of the three, so the third Down
        // changes nothing, and Up returns to row 1.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(keys, key);
            selected << chooser->list()->selectedRow();
        }
        QTest::keyClick(keys, Qt::Key_Return);
        return chooser->result();
    });
    scan(QStringLiteral("cs"));
    EXPECT_EQ(selected, (QList<int>{0, 1, 2, 2, 1}));
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, QString::number(ids.at(1)));
}

// A click on the cart list leaves the keyboard there; a scanner typing then reaches the scan box
// and the scan completes. Keys that move in the list stay with the list.
TEST_F(ScanIntoCart, AScanTypedIntoTheCartListGoesToTheScanBox)
{
    // The first barcode is scanned twice so the cart list has two rows to click on and move
    // through.
    c.addStock({{QStringLiteral("商品条码"), QStringLiteral("6900000000001")}});
    const qint64 second = c.addStock({{QStringLiteral("商品条码"), QStringLiteral("6900000000025")}});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    scan(QStringLiteral("6900000000001"));
    scan(QStringLiteral("6900000000001"));
    ASSERT_EQ(page->cart().count(), 2);
    ReportList *list = page->cartList();
    // Clicking the first row puts focus on the cart list and selects that row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->rowRect(0).center().y()));
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(list->selectedRow(), 0);
    QTest::keyClick(list, Qt::Key_Down); // the arrows still move in the list
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_TRUE(list->hasFocus());

    // Digits typed on the list land in the scan box and replace the code left there by the earlier
    // scans.
    QTest::keyClicks(list, QStringLiteral("6900000000025"));
    EXPECT_EQ(page->scanBox()->text(), QStringLiteral("6900000000025")); // the old code was replaced
    // Return pressed on the list completes the scan, adds the second barcode's row and moves focus
    // to the scan box.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(page->cart().count(), 3);
    EXPECT_EQ(page->cart().line(2).id, QString::number(second));
    EXPECT_TRUE(page->scanBox()->hasFocus());
    EXPECT_TRUE(script.messages().isEmpty());

    // A style number started on the keypad, confirmed with the keypad's Enter.
    list->setFocus();
    // A keypad digit, carrying KeypadModifier, must also be taken into the scan box.
    QTest::keyClick(list, Qt::Key_1, Qt::KeypadModifier);
    for (const char *digit : {"0", "0", "1"})
        QTest::keyClicks(list, QString::fromLatin1(digit));
    EXPECT_EQ(page->scanBox()->text(), QStringLiteral("1001"));
    // The chooser is expected here and rejected, so the cart stays at three lines.
    script.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
    // Keypad Enter confirms the scan as Return does.
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("ProductChooserWindow")}); // both rows match 1001
}

// Codes that no stock row can hold: a control character from a scanner or a paste, or only
// characters without pinyin initials. Each is "not found" by its route, no query runs on it, and
// nothing reaches the log.
TEST_F(ScanIntoCart, CodesThatAreNotCodesAreNotFoundAndRunNoQuery)
{
    c.addStock({{QStringLiteral("款号"), QStringLiteral("1001")}, {QStringLiteral("商品条码"), QStringLiteral("6935820400017")}});
    // The program log is pointed at a fresh temporary file so that any write by a failed lookup
    // leaves a file the test can find.
    QTemporaryDir logDir;
    ASSERT_TRUE(logDir.isValid());
    const QString previousLog = programlog::path();
    const QString logPath = logDir.filePath(QStringLiteral("shopdesk.log"));
    programlog::setPath(logPath);
    const QString nul(QChar(u'\0'));
    // Each case pairs the typed code with the one message it must give: barcode-routed codes give
    // the barcode message, all others the style message.
    const struct {
        const char *name;
        QString typed;
        QString message;
    } cases[] = {
        {"NUL in a short code", QStringLiteral("100") + nul + QStringLiteral("1"), kNoStyleMatchText},
        {"NUL at the end", QStringLiteral("1001") + nul, kNoStyleMatchText},
        {"bell after a letter", QStringLiteral("cs\u0007x"), kNoStyleMatchText},
        {"tab", QStringLiteral("10\t01"), kNoStyleMatchText},
        {"NUL in a barcode", QStringLiteral("693582040001") + nul, kNoBarcodeMatchText},
        {"C1 control in a barcode", QStringLiteral("6935820400017\u0085"), kNoBarcodeMatchText},
        {"emoji only", QStringLiteral("\U0001F600\U0001F600"), kNoStyleMatchText},
        {"one emoji", QStringLiteral("\U0001F600"), kNoStyleMatchText},
    };
    for (const auto &k : cases) {
        // Messages are cleared per case so each case's list holds only its own message.
        script.clear();
        scan(k.typed);
        EXPECT_EQ(script.texts(), QStringList{k.message}) << k.name;
        EXPECT_TRUE(script.dialogs().isEmpty()) << k.name;
        EXPECT_TRUE(page->cart().isEmpty()) << k.name;
    }
    // The previous log path is restored before the file check, so later tests log where they did
    // before.
    programlog::setPath(previousLog);
    EXPECT_FALSE(QFileInfo::exists(logPath)) << "the log holds a failed lookup";
}

// A style number beginning with a letter, typed at a scanner's speed: one match joins the cart,
// several open the chooser of style numbers.
TEST_F(ScanIntoCart, AStyleNumberBeginningWithALetterIsFound)
{
    // Both rows share the initials "txs", which no typed code here uses, so these codes reach the
    // style search only after the pinyin search finds nothing.
    const qint64 a1005 = c.addStock({{QStringLiteral("款号"), QStringLiteral("A1005")}, {QStringLiteral("拼音检索"), QStringLiteral("txs")}});
    c.addStock({{QStringLiteral("款号"), QStringLiteral("A1006")}, {QStringLiteral("拼音检索"), QStringLiteral("txs")}});
    // Clears the box first, then types with 3 ms between keys so the page sees a scanner's pace,
    // not a single setText.
    const auto typeAtSpeed = [&](const QString &code) {
        page->scanBox()->clear();
        QTest::keyClicks(page->scanBox(), code, Qt::NoModifier, 3);
        QTest::keyClick(page->scanBox(), Qt::Key_Return, Qt::NoModifier, 3);
    };
    typeAtSpeed(QStringLiteral("A1005"));
    ASSERT_EQ(page->cart().count(), 1);
    EXPECT_EQ(page->cart().line(0).id, QString::number(a1005));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();

    QString title;
    script.setDialogHandler([&](QDialog *dialog) {
        title = dialog->windowTitle();
        return int(QDialog::Rejected);
    });
    // "A100" matches A1005 and A1006, so the chooser opens with the style-number title and is
    // rejected, leaving one cart line.
    typeAtSpeed(QStringLiteral("A100"));
    EXPECT_EQ(title, chooserTitle(SearchKind::StyleNumber));
    // "A2000" matches nothing and gives the style message only, since the earlier texts list was
    // empty.
    typeAtSpeed(QStringLiteral("A2000"));
    EXPECT_EQ(script.texts(), QStringList{kNoStyleMatchText});
    EXPECT_EQ(page->cart().count(), 1);
}

TEST_F(ScanIntoCart, ClosingTheChooserAddsNothing)
{
    // Two default rows, so scanning "100" opens the chooser rather than adding a line.
    c.addStock({});
    c.addStock({});
    // Rejecting stands for closing the chooser without a pick.
    script.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
    scan(QStringLiteral("100"));
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("ProductChooserWindow")});
    EXPECT_TRUE(page->cart().isEmpty());
}

TEST_F(ScanIntoCart, ALeftClickEmptiesTheScanBox)
{
    // Text is set without a click, so the click alone must empty the box.
    page->scanBox()->setText(QStringLiteral("1001"));
    QTest::mouseClick(page->scanBox(), Qt::LeftButton);
    EXPECT_EQ(page->scanBox()->text(), QString());
}

} // namespace
