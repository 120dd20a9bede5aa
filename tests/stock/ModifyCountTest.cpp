// 修改 of a purchase never writes back a count read earlier: a second workstation adjusts the row,
// sends units away or receives some between the filling of the form and 修改. A count left as the
// form showed it is not written; a typed one only while the stored count is still the one shown.
#include "StockFixture.h"

#include "stock/PurchaseList.h"
#include "stock/StockAdjust.h"
#include "stock/StockTransfer.h"

using namespace stock;
using stocktest::StockFixture;

namespace {

class ModifyCountTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        exec(QStringLiteral("INSERT INTO ") + table(QStringLiteral("店铺名")) + QStringLiteral(" (店名) VALUES ('A'), ('B')"));
    }
    // Another workstation of the database, logged in at a shop with every right.
    std::unique_ptr<AppContext> station(const QString &shop)
    {
        auto other = std::make_unique<AppContext>();
        EXPECT_TRUE(database->openAnother(other->connection()));
        other->runMode = context->runMode;
        other->currentShop = shop;
        other->currentAccount = QStringLiteral("ls");
        other->currentUserName = QStringLiteral("李四");
        other->today = context->today;
        other->accountRights = context->accountRights;
        return other;
    }
    // The purchase form as a click on the row's line in the purchase list fills it.
    PurchaseForm formOfLine(const QString &id)
    {
        PurchaseForm form;
        for (const PurchaseListLine &line : purchaseListLines(listInStock(ctx()).rows, true))
            if (line.cells.value(0) == id)
                showSelectionInForm(line.cells, form);
        EXPECT_EQ(form.shownQuantity, QStringLiteral("10"));
        return form;
    }
    QString stored(const QString &id)
    {
        const QStringList r = rows(QStringLiteral("SELECT 数量, 吊牌价 FROM ") + table(QStringLiteral("采购入库"))
                                       + QStringLiteral(" WHERE id=?"),
                                   {QStringLiteral("数量"), QStringLiteral("吊牌价")}, {id.toLongLong()});
        return r.value(0);
    }
};

enum class Meanwhile { Nothing, Adjusted, TransferredOut, TransferredIn };

TEST_P(ModifyCountTest, AChangeMadeSinceTheFormWasFilledStands)
{
    const struct {
        Meanwhile meanwhile;
        const char *typed;  // 数量1 at 修改; nullptr: left as shown
        bool changed;
        const char *stored; // 数量|吊牌价 afterwards
    } cases[] = {
        {Meanwhile::Nothing, nullptr, true, "10|150"},
        {Meanwhile::Nothing, "12", true, "12|150"},
        {Meanwhile::Adjusted, nullptr, true, "15|150"},
        {Meanwhile::Adjusted, "12", false, "15|20"},
        {Meanwhile::TransferredOut, nullptr, true, "7|150"},
        {Meanwhile::TransferredOut, "12", false, "7|20"},
        {Meanwhile::TransferredIn, nullptr, true, "13|150"},
        {Meanwhile::TransferredIn, "12", false, "13|20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.meanwhile) << " " << (c.typed ? c.typed : "as shown"));
        exec(QStringLiteral("DELETE FROM ") + table(QStringLiteral("采购入库")));
        const QString id = stockRow(QStringLiteral("A"), QStringLiteral("衬衫"), QStringLiteral("10"));
        const QString elsewhere = stockRow(QStringLiteral("B"), QStringLiteral("衬衫"), QStringLiteral("5"));
        PurchaseForm form = formOfLine(id);

        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::Adjusted: {
            const StockAdjustResult r = applyStockAdjust(*station(QStringLiteral("A")), id.toLongLong(),
                                                         {QStringLiteral("+5"), QStringLiteral("10"), QStringLiteral("20"),
                                                          QString(), QString(), QString()});
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            break;
        }
        case Meanwhile::TransferredOut:
            ASSERT_TRUE(transferStockToShop(*station(QStringLiteral("A")), id.toLongLong(), QStringLiteral("3"),
                                            QStringLiteral("B")).ok);
            break;
        case Meanwhile::TransferredIn:
            ASSERT_TRUE(transferStockToShop(*station(QStringLiteral("B")), elsewhere.toLongLong(), QStringLiteral("3"),
                                            QStringLiteral("A")).ok);
            break;
        }

        form.tagPrice = QStringLiteral("150");
        if (c.typed)
            form.lines[0].quantity = QString::fromUtf8(c.typed);
        const ListActionResult r = modifyPurchase(ctx(), id, form);
        EXPECT_EQ(r.changed, c.changed) << r.message.toStdString();
        EXPECT_EQ(stored(id), QString::fromUtf8(c.stored));
        if (!c.changed) {
            // The user is told the stock now, and the form gets the row as stored.
            const QString now = QString::fromUtf8(c.stored).section(u'|', 0, 0);
            EXPECT_EQ(r.message, stockChangedText(now));
            ASSERT_TRUE(r.stored.has_value());
            EXPECT_EQ(r.stored->quantity, now);
            EXPECT_EQ(r.stored->tagPrice, QStringLiteral("20"));
        }
    }
    // Nothing refused was logged as a modification.
    EXPECT_EQ(count(QStringLiteral("日志记录"), QStringLiteral("操作内容 LIKE ?"), {QStringLiteral("采购入库--修改%")}), 5);
}

// A count typed on a row that was sold from or is gone keeps the refusal of such rows.
TEST_P(ModifyCountTest, ASoldRowIsRefusedAsBeforeWhateverTheCount)
{
    const QString id = stockRow(QStringLiteral("A"), QStringLiteral("衬衫"), QStringLiteral("10"));
    PurchaseForm form = formOfLine(id);
    exec(QStringLiteral("UPDATE ") + table(QStringLiteral("采购入库")) + QStringLiteral(" SET 已售='1', 数量='9'"));
    form.lines[0].quantity = QStringLiteral("12");
    const ListActionResult r = modifyPurchase(ctx(), id, form);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, kModifyRefused);
    EXPECT_FALSE(r.stored.has_value());
    EXPECT_EQ(stored(id), QStringLiteral("9|20"));
}

SHOPDESK_BOTH_BACKENDS(ModifyCountTest);

} // namespace
