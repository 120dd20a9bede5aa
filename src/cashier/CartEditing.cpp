/*
 * Changes the cart only through its own methods, so every change reaches the page through
 * Cart::changed. Repricing copies the lines, reads each line's stock row by id, prices it with
 * priceLine, and clears fields by mode. It then puts the copy back with one replaceAll and
 * collects by name the lines that kept their price, for keptPriceText. A typed quantity is judged
 * by quantityFormRefusal and lineStockRefusal before applyLineEdit applies it. The overloads of
 * resetCart and deleteCartLine that take a context put the 前台收银 right check in front of the plain
 * versions.
 */
#include "cashier/CartEditing.h"

#include "cashier/Cart.h"
#include "cashier/LinePrice.h"
#include "context/AppContext.h"
#include "context/Rights.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/NumberText.h"

namespace cashier {

namespace {
const QString kStockTable = QStringLiteral("采购入库");

// Full also empties 导购员 and sets 结付 to cash; WithoutMember leaves both as they are.
enum class Restore { Full, WithoutMember };

RepriceResult reprice(AppContext &context, Cart &cart, Restore mode)
{
    RepriceResult kept;
    // The decimals are read once for all lines.
    const int decimals = saleDecimals(context.shopSettings);
    data::Connection &connection = context.connection();
    // One record set is reopened for each line.
    data::RecordSet row(connection);
    QList<CartLine> lines = cart.lines();
    for (CartLine &line : lines) {
        // The row is chosen by id alone, not by shop, unlike in readLineStock.
        const bool read = row.open(data::buildSelectSql(connection.dialect(), kStockTable,
                                                        data::eq(QStringLiteral("id"), line.stockId()), true,
                                                        QStringLiteral("id ASC"), true));
        // A failed read and a missing row are kept apart, so keptPriceText can name a read failure
        // as such.
        if (!read) {
            kept.unread << line.商品名称;
        } else if (row.rowCount() > 0) {
            // 特价, 吊牌价 and 折扣 come from the stock row and the quantity from the line; the line's
            // own 吊牌价 cell is left as it was.
            const LinePrice price = priceLine(row.text(QStringLiteral("特价")), row.text(QStringLiteral("吊牌价")),
                                              row.text(QStringLiteral("折扣")), textToNumber(line.数量),
                                              context.discountScheme, decimals);
            line.折扣 = price.折扣;
            line.金额 = price.金额;
        } else {
            kept.gone << line.商品名称;
        }
        // The clearing runs for every line, including those that kept their price.
        if (mode == Restore::Full) {
            line.导购员.clear();
            line.结付 = kPayCash;
        }
        line.会员卡号.clear();
        line.备注.clear();
    }
    // A single replaceAll sends one changed() for all lines; an empty list also clears heldOrder
    // there.
    cart.replaceAll(lines);
    return kept;
}
} // namespace

void resetCart(Cart &cart)
{
    // specialAmountTotal is not among the cleared totals.
    cart.totals.quantity.clear();
    cart.totals.tagTotal.clear();
    cart.totals.amountTotal.clear();
    cart.salesperson.clear();
    cart.payableAmount.clear();
    // Goes last; removeAll also clears heldOrder and sends changed() only when there were lines.
    cart.removeAll();
}

void deleteAllCartLines(Cart &cart)
{
    cart.removeAll();
}

bool deleteCartLine(Cart &cart, int row)
{
    return cart.remove(row);
}

bool resetCart(const AppContext &context, Cart &cart, QWidget *parent)
{
    // The right is checked first, so a refused account sees the message even during a sale. A cart
    // being sold returns false without a message.
    if (!rights::checkRight(context, rights::CounterRight, parent) || cart.isBeingSold())
        return false;
    resetCart(cart);
    return true;
}

bool deleteCartLine(const AppContext &context, Cart &cart, int row, QWidget *parent)
{
    // Short-circuits, so without the right the row is not touched. The result is also false for a
    // row that is no line.
    return rights::checkRight(context, rights::CounterRight, parent) && deleteCartLine(cart, row);
}

LineStock readLineStock(AppContext &context, const CartLine &line)
{
    LineStock out;
    data::Connection &connection = context.connection();
    data::RecordSet row(connection);
    // Limited to the current shop as well, so a row of another shop counts as not found.
    const data::Sql where = data::both(data::eq(QStringLiteral("id"), line.stockId()),
                                       data::eq(QStringLiteral("所属店铺"), context.currentShop));
    // On failure, found stays false and quantity stays empty.
    if (!row.open(data::buildSelectSql(connection.dialect(), kStockTable, where, true, QString(), false))) {
        out.error = row.lastError();
        return out;
    }
    out.found = row.rowCount() > 0;
    out.quantity = row.text(QStringLiteral("数量"));
    return out;
}

QString quantityFormRefusal(const QString &typedQuantity)
{
    const std::optional<qint64> quantity = typedWholeNumber(typedQuantity);
    // No number, or one below 1 (such as "0" or "-3"), gets the refusal; "2" passes.
    if (!quantity || *quantity < 1)
        return QStringLiteral("数量必须是大于0的整数");
    return QString();
}

QString lineStockRefusal(AppContext &context, const CartLine &line, const QString &typedQuantity)
{
    // No query runs unless the quantity goes up: with line 数量 "2", a typed "2" or "1" returns an
    // empty text at once.
    if (textToInteger(typedQuantity) <= textToInteger(line.数量))
        return QString();
    const LineStock stock = readLineStock(context, line);
    if (!stock.error.isEmpty())
        return QStringLiteral("查询库存失败：") + data::readFailureReason(stock.error);
    if (!stock.found)
        return QStringLiteral("该款商品在本店已没有库存记录，不能增加数量");
    // With stock "2" and typed "3", the text reads 该款库存数量【2】,小于你所要销售的数量【3】.
    if (textToInteger(typedQuantity) > textToInteger(stock.quantity))
        return kStockShortTextHead + stock.quantity + QStringLiteral("】,小于你所要销售的数量【") + typedQuantity
               + QStringLiteral("】");
    return QString();
}

void applyLineEdit(const AppContext &context, Cart &cart, int row, const QString &quantity,
                   const QString &remark)
{
    // An edit for a row that is no line is dropped.
    if (row < 0 || row >= cart.count())
        return;
    CartLine line = cart.line(row);
    const qint64 q = textToInteger(quantity);
    // Only a raise reprices: with 数量 "1" and typed "3", the line gets 数量 "3" and a new 折扣 and 金额;
    // with typed "1", only the remark changes.
    if (q > textToInteger(line.数量)) {
        // Priced from the line's own cells; no stock row is read here.
        const LinePrice price = repriceWithOwnCells(line, double(q), context.discountScheme,
                                                    saleDecimals(context.shopSettings));
        line.折扣 = price.折扣;
        line.金额 = price.金额;
        line.数量 = QString::number(q);
    }
    line.备注 = remark;
    // setLine sends changed() even when only the remark differs.
    cart.setLine(row, line);
}

RepriceResult restoreCartPrices(AppContext &context, Cart &cart)
{
    const RepriceResult kept = reprice(context, cart, Restore::Full);
    // Cleared only after repricing, which leaves both alone.
    cart.totals.quantity.clear();
    cart.salesperson.clear();
    return kept;
}

RepriceResult repriceCartWithoutMember(AppContext &context, Cart &cart)
{
    return reprice(context, cart, Restore::WithoutMember);
}

QString keptPriceText(const RepriceResult &kept)
{
    QStringList parts;
    if (!kept.unread.isEmpty())
        parts << QStringLiteral("读取库存失败，请检查数据库连接！以下商品保留原价格：")
                     + kept.unread.join(QStringLiteral("，"));
    if (!kept.gone.isEmpty())
        parts << QStringLiteral("以下商品的库存记录已不存在，保留原价格：") + kept.gone.join(QStringLiteral("，"));
    // When both lists have names, the read failures come first, then the missing rows, one per
    // line.
    return parts.join(u'\n');
}

} // namespace cashier
