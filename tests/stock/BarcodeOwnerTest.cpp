// One barcode names one item: a generated code steps past the codes of every shop; an entry, a
// modify and a transfer that would give a code to a second style of a shop are refused and store
// nothing; a code the form took from one style does not stay for another.
#include "StockFixture.h"

#include "context/AccountRights.h"
#include "stock/BarcodeOwner.h"
#include "stock/PurchaseEntry.h"
#include "stock/PurchaseList.h"
#include "stock/StockRules.h"
#include "stock/StockTransfer.h"

using namespace stock;
using stocktest::SqliteStockFixture;
using stocktest::StockFixture;

namespace {

PurchaseForm entryOf(const QString &styleNo, const QString &barcode = QString())
{
    PurchaseForm f;
    f.category = QStringLiteral("衬衫");
    f.styleNo = styleNo;
    f.name = QStringLiteral("衬衫");
    f.supplier = QStringLiteral("甲");
    f.cost = QStringLiteral("50");
    f.tagPrice = QStringLiteral("120");
    f.barcode = barcode;
    f.lines[0] = {QStringLiteral("红色"), QStringLiteral("M"), QStringLiteral("2")};
    return f;
}

class BarcodeOwnerTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        exec(QStringLiteral("INSERT INTO ") + table(QStringLiteral("店铺名")) + QStringLiteral(" (店名) VALUES ('A'), ('B')"));
    }
    QString coded(const QString &shop, const QString &style, const QString &barcode, const char *quantity = "5")
    {
        const QString id = stockRow(shop, QStringLiteral("衬衫"), QString::fromUtf8(quantity), QStringLiteral("0"),
                                    QStringLiteral("甲"), style);
        exec(QStringLiteral("UPDATE ") + table(QStringLiteral("采购入库")) + QStringLiteral(" SET 商品条码=? WHERE id=?"),
             {barcode, id.toLongLong()});
        return id;
    }
    QStringList stock()
    {
        return rows(QStringLiteral("SELECT * FROM ") + table(QStringLiteral("采购入库")) + QStringLiteral(" ORDER BY id"),
                    {"所属店铺", "款号", "商品条码", "数量"});
    }
};

// The code of 2015-03-11 14:05:09 is already another shop's (a year earlier, or sent over by a
// transfer): the entry takes the next free one.
TEST_P(BarcodeOwnerTest, AGeneratedCodeStepsPastTheCodesOfEveryShop)
{
    coded(QStringLiteral("B"), QStringLiteral("K1"), QStringLiteral("6983111485901"));
    const PurchaseResult r = addPurchase(ctx(), entryOf(QStringLiteral("S1")), labels);
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(r.barcode, barcodeFromBase(698311148591));
}

TEST_P(BarcodeOwnerTest, AnEntryOrAModifyGivingACodeToASecondStyleStoresNothing)
{
    const QString first = coded(QStringLiteral("A"), QStringLiteral("S1"), QStringLiteral("690001"));
    const QString second = coded(QStringLiteral("A"), QStringLiteral("S1"), QStringLiteral("690001"));
    coded(QStringLiteral("A"), QStringLiteral("S3"), QStringLiteral("690003"));
    coded(QStringLiteral("B"), QStringLiteral("K9"), QStringLiteral("690009"));
    const QStringList before = stock();
    const QString refusal = barcodeOfOtherStyleText(QStringLiteral("690001"), QStringLiteral("S1"));

    PurchaseResult added = addPurchase(ctx(), entryOf(QStringLiteral("S2"), QStringLiteral("690001")), labels);
    EXPECT_FALSE(added.saved);
    EXPECT_EQ(added.message, refusal);
    EXPECT_EQ(labels.labelCount(), 0);
    EXPECT_EQ(count(QStringLiteral("款式号")), 0);

    // Another row of the style keeps it; the style renamed on one row of two, or another style's
    // code typed on it, would make a code of two styles.
    PurchaseForm form;
    for (const PurchaseListLine &line : purchaseListLines(listInStock(ctx()).rows, true))
        if (line.cells.value(0) == second)
            showSelectionInForm(line.cells, form);
    form.styleNo = QStringLiteral("S2");
    ListActionResult modified = modifyPurchase(ctx(), second, form);
    EXPECT_FALSE(modified.changed);
    EXPECT_EQ(modified.message, refusal);
    form.styleNo = QStringLiteral("S1");
    form.barcode = QStringLiteral("690003");
    modified = modifyPurchase(ctx(), second, form);
    EXPECT_FALSE(modified.changed);
    EXPECT_EQ(modified.message, barcodeOfOtherStyleText(QStringLiteral("690003"), QStringLiteral("S3")));
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(count(QStringLiteral("日志记录")), 0);

    // The same style again, another shop's code, or a new code for the style are taken.
    added = addPurchase(ctx(), entryOf(QStringLiteral("S1"), QStringLiteral("690001")), labels);
    EXPECT_TRUE(added.saved) << added.message.toStdString();
    added = addPurchase(ctx(), entryOf(QStringLiteral("S5"), QStringLiteral("690009")), labels);
    EXPECT_TRUE(added.saved) << added.message.toStdString();
    form.barcode = QStringLiteral("690002");
    form.styleNo = QStringLiteral("S2");
    modified = modifyPurchase(ctx(), second, form);
    EXPECT_TRUE(modified.changed) << modified.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 款号 FROM ") + table(QStringLiteral("采购入库")) + QStringLiteral(" WHERE id=?"),
                   {"款号"}, {first.toLongLong()}),
              QStringList{QStringLiteral("S1")});
}

TEST_P(BarcodeOwnerTest, ATransferBringingACodeOfAnotherStyleWritesNothing)
{
    const QString sent = coded(QStringLiteral("A"), QStringLiteral("S1"), QStringLiteral("690001"), "10");
    coded(QStringLiteral("B"), QStringLiteral("K9"), QStringLiteral("690001"), "4");
    const QStringList before = stock();
    const TransferResult r = transferStockToShop(ctx(), sent.toLongLong(), QStringLiteral("3"), QStringLiteral("B"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("条码690001在B门店已经是款号“K9”的条码，一个条码只能对应一个款号！"
                                        "调拨没有进行，两个门店的库存都没有改变。"));
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(count(QStringLiteral("调拨记录")), 0);

    // The code of the same style there is no clash.
    exec(QStringLiteral("UPDATE ") + table(QStringLiteral("采购入库")) + QStringLiteral(" SET 款号='S1' WHERE 所属店铺='B'"));
    EXPECT_TRUE(transferStockToShop(ctx(), sent.toLongLong(), QStringLiteral("3"), QStringLiteral("B")).ok);
}

SHOPDESK_BOTH_BACKENDS(BarcodeOwnerTest);

class StyleFillTest : public SqliteStockFixture {};

// Tab out of a style the shop bought before fills the form; retyping a style without a purchase
// empties what that fill put there, and keeps what the user typed since.
TEST_F(StyleFillTest, ARetypedStyleKeepsNoCodeOrPriceOfTheStyleBefore)
{
    ASSERT_TRUE(addPurchase(ctx(), entryOf(QStringLiteral("SQ100"), QStringLiteral("690100")), labels).saved);
    PurchaseForm form;
    form.supplier = QStringLiteral("乙");
    std::optional<StyleFill> fill;
    form.styleNo = QStringLiteral("SQ100");
    EXPECT_TRUE(styleNoLeft(ctx(), form, fill));
    EXPECT_EQ(form.barcode, QStringLiteral("690100"));
    EXPECT_EQ(form.cost, QStringLiteral("50"));
    form.tagPrice = QStringLiteral("99"); // typed since

    form.styleNo = QStringLiteral("SQ200");
    EXPECT_TRUE(styleNoLeft(ctx(), form, fill));
    EXPECT_TRUE(form.barcode.isEmpty());
    EXPECT_TRUE(form.cost.isEmpty());
    EXPECT_TRUE(form.name.isEmpty());
    EXPECT_TRUE(form.category.isEmpty());
    EXPECT_EQ(form.tagPrice, QStringLiteral("99"));
    EXPECT_EQ(form.supplier, QStringLiteral("乙"));
    EXPECT_FALSE(styleNoLeft(ctx(), form, fill)); // nothing more to take back

    // A line of the list fills the form the same way.
    PurchaseForm picked;
    showSelectionInForm(purchaseListLines(listInStock(ctx()).rows, true).first().cells, picked);
    fill = styleFillOf(picked);
    picked.styleNo = QStringLiteral("SQ200");
    styleNoLeft(ctx(), picked, fill);
    EXPECT_TRUE(picked.barcode.isEmpty());
    EXPECT_TRUE(picked.tagPrice.isEmpty());
}

// An account without 查看进价 sees no cost in the form; the entry made from the prefill stores the
// style's cost, and a cost typed over it.
TEST_F(StyleFillTest, WithoutTheCostRightThePrefillShowsNoCostYetStoresIt)
{
    ASSERT_TRUE(addPurchase(ctx(), entryOf(QStringLiteral("SQ100"), QStringLiteral("690100")), labels).saved);
    ctx().accountRights[AccountRights::columns().indexOf(QStringLiteral("查看进价"))] = QString();
    for (const QString &typed : {QString(), QStringLiteral("45")}) {
        PurchaseForm form = entryOf(QStringLiteral("SQ100"));
        form.cost.clear();
        std::optional<StyleFill> fill;
        styleNoLeft(ctx(), form, fill);
        EXPECT_TRUE(form.cost.isEmpty());
        form.cost = typed;
        const PurchaseResult r = addPurchase(ctx(), form, labels);
        ASSERT_TRUE(r.saved) << r.message.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT 进货价 FROM [采购入库] ORDER BY id"), {"进货价"}),
              (QStringList{QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("45")}));
}

} // namespace
