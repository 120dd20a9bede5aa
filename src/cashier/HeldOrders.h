#pragma once
// Held orders: the cart parked under a number of the shop, listed, loaded back into the cart or
// deleted. Holding is one transaction (the lines, the number register); it touches nothing else:
// stock, members and sales change only when a restored cart is sold.
#include <QList>
#include <QString>
#include <QStringList>

class AppContext;

namespace cashier {

class Cart;
struct CartLine;

enum class HoldStatus { Held, EmptyCart, Refused, Failed };
struct HoldResult {
    HoldStatus status = HoldStatus::Failed;
    QString number;   // the order's number
    QString replaced; // the held order the cart was restored from, now replaced by this one
    QString gone;     // the held order the cart was restored from, gone meanwhile at another till
    QString replacedBy; // with gone: the order another till held in its place; "" when it was sold or deleted
};
// Stores every line of the cart under the shop's next number; the cart itself is left alone (the
// caller empties it after a Held). A cart restored from a held order replaces that order in the
// same transaction, so one customer's goods never wait twice; when that order is gone already
// (sold, deleted or replaced at another till), the cart is held as a new order all the same.
// An account without 前台收银 is refused (Refused) before anything else, whatever the cart holds.
HoldResult holdOrder(AppContext &context, const Cart &cart);

// The shop's held orders, one row per order (its first line): 挂单号, 挂单时间, 商品名称, 分类,
// 款号, 总单数, 总金额, 备注; ordered by number. ok false when the read failed.
struct HeldOrderRows {
    bool ok = false;
    QList<QStringList> rows;
};
HeldOrderRows listHeldOrders(AppContext &context);

// The order's lines as cart lines, in ascending 编号, with their held prices. ok false when the
// read failed.
struct HeldOrderLines {
    bool ok = false;
    QList<CartLine> lines;
};
HeldOrderLines heldOrderLines(AppContext &context, const QString &number);

// Deletes the shop's order of that number (the register keeps the number). False when refused,
// and for an account without 前台收银, which deletes nothing.
bool deleteHeldOrder(AppContext &context, const QString &number);

namespace heldtexts {
inline const QString Empty = QStringLiteral("暂无数据！");
inline QString held(const QString &number) { return QStringLiteral("挂单成功！挂单号【") + number + QStringLiteral("】"); }
inline QString replaced(const QString &number, const QString &old)
{
    return held(number) + QStringLiteral("\r\n原挂单【") + old + QStringLiteral("】已由本单替换，不再列出。");
}
inline QString heldAsNew(const QString &number, const QString &old)
{
    return QStringLiteral("原挂单【") + old + QStringLiteral("】已在其他收银台结算或已被删除，前台列表已作为新挂单保存。\r\n")
           + held(number);
}
inline QString heldAsNewAfterReplacement(const QString &number, const QString &old, const QString &by)
{
    return QStringLiteral("原挂单【") + old + QStringLiteral("】已在其他收银台由挂单【") + by
           + QStringLiteral("】替换，前台列表已作为新挂单保存，请核对两张挂单。\r\n") + held(number);
}
inline const QString HoldFailed = QStringLiteral("挂单没有成功，前台列表保持不变，请检查数据库连接后重试！");
inline const QString RestoreTitle = QStringLiteral("恢复挂单");
inline const QString RestoreQuestion = QStringLiteral("恢复挂单将会清空前台列表数据！");
// What could not be read, as the failure names it ("读取挂单失败，…：<reason>").
inline const QString ReadWhat = QStringLiteral("挂单");
inline const QString DeleteFailed = QStringLiteral("删除挂单失败，请检查数据库连接后重试！");
} // namespace heldtexts

} // namespace cashier
