/*
 * Loads the 销售明细 lines whose 会员编号 equals a member's card, reading the chosen columns of each line
 * by name, in the order of the column list given. The history form adds a money total of the 金额
 * cells, the short list form has six columns and no total, and the checkout's window uses the
 * accepted card. All loading goes through the one helper `purchases`, which runs a single SELECT
 * and copies the cells row by row.
 */
#include "members/MemberPurchases.h"

#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "members/MemberPurchasesWindow.h"
#include "platform/MessageSeam.h"
#include "platform/MoneySum.h"

namespace members {

namespace {

const QString kSalesTable = QStringLiteral("销售明细");

// The card's lines of every shop, by id; the columns are read by name in the given order.
MemberPurchases purchases(AppContext &context, const QString &card, const QStringList &columns)
{
    MemberPurchases result;
    // An empty card queries nothing and counts as a success with no rows, so it never lists the
    // sales that carry no member.
    if (card.isEmpty()) {
        result.ok = true;
        return result;
    }
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    // The lines come ordered by id ascending; when the statement fails, ok stays false and rows
    // stays empty.
    result.ok = rs.open(data::buildSelectSql(db.dialect(), kSalesTable, data::eq(QStringLiteral("会员编号"), card),
                                             true, QStringLiteral("id ASC"), true));
    if (!result.ok)
        return result;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList cells;
        // A column missing from the record set gives whatever rs.text returns for it, so the cell
        // count always equals the column count.
        for (const QString &column : columns)
            cells << rs.text(column);
        result.rows << cells;
    }
    return result;
}

} // namespace

QString purchaseTotalText(const QStringList &amounts)
{
    // No amounts give "" rather than a zero total, which the member page shows as an empty total.
    if (amounts.isEmpty())
        return QString();
    MoneySum total;
    for (const QString &amount : amounts)
        total.add(amount);
    return total.text();
}

MemberPurchases loadMemberPurchaseHistory(AppContext &context, const QString &card)
{
    static const QStringList columns{
        QStringLiteral("ID"),       QStringLiteral("商品名称"), QStringLiteral("类别"),     QStringLiteral("款号"),
        QStringLiteral("颜色"),     QStringLiteral("尺码"),     QStringLiteral("数量"),     QStringLiteral("金额"),
        QStringLiteral("结付方式"), QStringLiteral("积分"),     QStringLiteral("销售日期"), QStringLiteral("导购员"),
        QStringLiteral("收银员"),   QStringLiteral("所属店铺")};
    MemberPurchases result = purchases(context, card, columns);
    QStringList amounts;
    for (const QStringList &cells : result.rows)
        amounts << cells.at(7);
    result.total = purchaseTotalText(amounts);
    return result;
}

MemberPurchases loadMemberPurchaseList(AppContext &context, const QString &card)
{
    static const QStringList columns{QStringLiteral("ID"),   QStringLiteral("商品名称"), QStringLiteral("类别"),
                                     QStringLiteral("颜色"), QStringLiteral("金额"),     QStringLiteral("销售日期")};
    return purchases(context, card, columns);
}

void openMemberPurchasesWindow(AppContext &context, const QString &acceptedCard, QWidget *parent)
{
    // Without an accepted card no window opens; the message is shown instead.
    if (acceptedCard.isEmpty()) {
        MessageSeam::message(parent, QString(), kNoCheckoutCard);
        return;
    }
    MemberPurchasesWindow window(context, acceptedCard, parent);
    MessageSeam::exec(&window);
}

} // namespace members
