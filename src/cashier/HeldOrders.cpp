/*
 * Puts the cart aside as a held order of the workstation's shop, lists those orders, reads one
 * back into cart lines and deletes one. holdOrder takes the next number under a transaction lock,
 * drops the order the cart was restored from, writes one row per cart line and then a register row
 * naming which order gave way, all in one transaction. Every line of an order carries its number
 * in 真挂单号, but only its first line carries it in 挂单号. listHeldOrders relies on that to show one
 * summary row per order, while heldOrderLines and the DELETE match on 真挂单号 to reach every line.
 */
#include "cashier/HeldOrders.h"

#include "cashier/Cart.h"
#include "context/AppContext.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/NumberText.h"

namespace cashier {

namespace {

const QString kHeldTable = QStringLiteral("提交挂单");
// Names both the register table and its number column: the selects and the insert below use it for
// both.
const QString kRegister = QStringLiteral("挂单号");
// The register's note of the held order a number's order replaced.
const QString kReplacedColumn = QStringLiteral("原挂单号");
// One workstation at a time takes a number of the register.
constexpr qint64 kHeldNumberLock = 0x73686f70686f6c64; // "shophold"

// Every read and delete here is narrowed to the current shop, so tills of other shops never see or
// remove these orders.
data::Sql ofShop(const AppContext &context)
{
    return data::eq(QStringLiteral("所属店铺"), context.currentShop);
}

// The DELETE of the shop's order of that number.
data::Sql deleteOrderSql(AppContext &context, const QString &number)
{
    data::Connection &db = context.connection();
    // Matches 真挂单号, not 挂单号, so every line of the order goes, not only the first.
    data::Sql remove(QStringLiteral("DELETE FROM ") + db.dialect().quoteTable(kHeldTable) + QStringLiteral(" WHERE "));
    remove += data::both(data::eq(QStringLiteral("真挂单号"), number), ofShop(context));
    return remove;
}

} // namespace

HoldResult holdOrder(AppContext &context, const Cart &cart)
{
    HoldResult result;
    // The right is checked before the cart or the database is touched.
    if (!rights::hasRight(context, rights::CounterRight)) {
        result.status = HoldStatus::Refused;
        return result;
    }
    if (cart.isEmpty()) {
        result.status = HoldStatus::EmptyCart;
        return result;
    }
    const QString day = datingNow(context).dateText();
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    // The lock is taken inside the transaction, before the largest number is read, so reading it
    // and inserting the register row happen under it; without the transaction or the lock nothing
    // is written and the result is not Held.
    data::Transaction tx = db.transaction();
    if (!tx.isActive() || !db.holdTransactionLock(kHeldNumberLock))
        return result;

    data::RecordSet numbers(db);
    if (!numbers.open(data::buildSelectSql(dialect, kRegister, ofShop(context), true, QStringLiteral("id ASC"), true)))
        return result;
    // The next number is the largest in the shop's register plus one, e.g. 7 and 12 give "13"; an
    // empty register gives "1".
    qint64 largest = 0;
    for (numbers.moveFirst(); !numbers.pastLast(); numbers.moveNext())
        largest = std::max(largest, textToInteger(numbers.text(kRegister)));
    const QString number = QString::number(largest + 1);

    // The order the cart was restored from gives way to this one. It takes a new number: a copy
    // of the old order restored at another till then finds it gone and cannot sell or delete the
    // goods held here.
    // The register keeps which order gave way, so a till still holding a copy of the old order
    // learns, when it holds that copy, which order took the old one's place.
    if (!cart.heldOrder.isEmpty()) {
        if (!db.execute(deleteOrderSql(context, cart.heldOrder)))
            return result;
        // A deleted row means the old order was still there and is now replaced. No row means
        // another till already took it, so the register is searched for the newest order that
        // recorded it in 原挂单号, and that order's number goes into replacedBy.
        if (db.numRowsAffected() > 0) {
            result.replaced = cart.heldOrder;
        } else {
            result.gone = cart.heldOrder;
            const data::Sql where = data::both(data::eq(kReplacedColumn, cart.heldOrder), ofShop(context));
            data::RecordSet replacing(db);
            if (!replacing.open(data::buildSelectSql(dialect, kRegister, {kRegister}, where, true,
                                                     QStringLiteral("id DESC"), true)))
                return result;
            replacing.moveFirst();
            if (!replacing.pastLast())
                result.replacedBy = replacing.text(kRegister);
        }
    }

    // Totals over the whole cart are repeated on every line: lines of 数量 2 and 1 with 金额 300 and
    // 150 give G总单数 3 and G总金额 450.
    qint64 units = 0, amount = 0;
    for (const CartLine &line : cart.lines()) {
        units += textToInteger(line.数量);
        amount += textToInteger(line.金额);
    }
    // Only the first line gets 挂单号, so the list shows that line's G columns as the order's
    // summary.
    bool first = true;
    for (const CartLine &line : cart.lines()) {
        const data::Pairs row{{QStringLiteral("编号"), line.id},          {QStringLiteral("商品条码"), line.商品条码},
                              {QStringLiteral("分类"), line.分类},        {QStringLiteral("款号"), line.款号},
                              {QStringLiteral("商品名称"), line.商品名称}, {QStringLiteral("颜色"), line.颜色},
                              {QStringLiteral("尺码"), line.尺码},        {QStringLiteral("数量"), line.数量},
                              {QStringLiteral("单位"), line.单位},        {QStringLiteral("吊牌价"), line.吊牌价},
                              {QStringLiteral("折扣"), line.折扣},        {QStringLiteral("金额"), line.金额},
                              {QStringLiteral("导购员"), line.导购员},    {QStringLiteral("真挂单号"), number},
                              {QStringLiteral("结付方式"), line.结付},    {QStringLiteral("备注"), line.特价},
                              {QStringLiteral("所属店铺"), context.currentShop},
                              {QStringLiteral("挂单号"), first ? number : QString()},
                              {QStringLiteral("G挂单时间"), day},         {QStringLiteral("G商品名称"), line.商品名称},
                              {QStringLiteral("G分类"), line.分类},       {QStringLiteral("G款号"), line.款号},
                              {QStringLiteral("G总单数"), QString::number(units)},
                              {QStringLiteral("G总金额"), QString::number(amount)},
                              {QStringLiteral("G备注"), line.特价}};
        if (!db.execute(data::buildInsertSql(dialect, kHeldTable, row)))
            return result;
        first = false;
    }
    // 原挂单号 is empty unless a still-present order was deleted above; only then can a later till's
    // lookup find this order as its replacement.
    const data::Pairs registered{{kRegister, number},
                                 {QStringLiteral("所属店铺"), context.currentShop},
                                 {kReplacedColumn, result.replaced}};
    // The commit is the last step, so a failure at any earlier statement leaves no part of the
    // order written.
    if (!db.execute(data::buildInsertSql(dialect, kRegister, registered)) || !tx.commit())
        return result;
    result.status = HoldStatus::Held;
    result.number = number;
    return result;
}

HeldOrderRows listHeldOrders(AppContext &context)
{
    HeldOrderRows result;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    if (!rs.open(data::buildSelectSql(db.dialect(), kHeldTable, ofShop(context), true,
                                      QStringLiteral("挂单号 ASC, id ASC"), true)))
        return result;
    // ok is set once the select runs, so an empty list with ok true means the shop holds no
    // orders.
    result.ok = true;
    const QStringList columns{QStringLiteral("挂单号"), QStringLiteral("G挂单时间"), QStringLiteral("G商品名称"),
                              QStringLiteral("G分类"),  QStringLiteral("G款号"),     QStringLiteral("G总单数"),
                              QStringLiteral("G总金额"), QStringLiteral("G备注")};
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        // Rows without 挂单号 are the second and later lines of an order and are skipped, leaving one
        // row per order.
        if (rs.text(QStringLiteral("挂单号")).isEmpty())
            continue;
        QStringList cells;
        for (const QString &c : columns)
            cells << rs.text(c);
        result.rows << cells;
    }
    return result;
}

HeldOrderLines heldOrderLines(AppContext &context, const QString &number)
{
    HeldOrderLines result;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    const data::Sql where = data::both(data::eq(QStringLiteral("真挂单号"), number), ofShop(context));
    // Lines come back ordered by 编号, then by insertion id.
    if (!rs.open(data::buildSelectSql(db.dialect(), kHeldTable, where, true, QStringLiteral("编号 ASC, id ASC"), true)))
        return result;
    result.ok = true;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        CartLine line;
        line.id = rs.text(QStringLiteral("编号"));
        line.商品条码 = rs.text(QStringLiteral("商品条码"));
        line.分类 = rs.text(QStringLiteral("分类"));
        line.款号 = rs.text(QStringLiteral("款号"));
        line.商品名称 = rs.text(QStringLiteral("商品名称"));
        line.颜色 = rs.text(QStringLiteral("颜色"));
        line.尺码 = rs.text(QStringLiteral("尺码"));
        line.数量 = rs.text(QStringLiteral("数量"));
        line.单位 = rs.text(QStringLiteral("单位"));
        line.吊牌价 = rs.text(QStringLiteral("吊牌价"));
        line.折扣 = rs.text(QStringLiteral("折扣"));
        line.金额 = rs.text(QStringLiteral("金额"));
        line.导购员 = rs.text(QStringLiteral("导购员"));
        // The column mapping mirrors holdOrder's: 结付方式 fills 结付 and 备注 fills 特价.
        line.结付 = rs.text(QStringLiteral("结付方式"));
        line.特价 = rs.text(QStringLiteral("备注"));
        result.lines << line;
    }
    return result;
}

bool deleteHeldOrder(AppContext &context, const QString &number)
{
    // True means the DELETE ran, even when no line matched the number.
    return rights::hasRight(context, rights::CounterRight) && context.connection().execute(deleteOrderSql(context, number));
}

} // namespace cashier
