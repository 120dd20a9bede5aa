/*
 * Reads and clears the operation log of the workstation's shop. The two readers get their SQL from
 * oplog and share readLogs, which turns each row into five display strings. When maySetUp refuses,
 * the readers return an empty list and the delete returns false.
 */
#include "admin/LogAdmin.h"

#include "admin/AdminResult.h"
#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "data/RecordSet.h"

namespace admin {

namespace {

// A failed open gives an empty list, the same as a shop without log rows. positions() looks up the
// five columns once by name, so p follows the order of the names listed; ID is formatted from an
// integer and the rest are taken as text.
QList<QStringList> readLogs(AppContext &context, const data::Sql &select)
{
    QList<QStringList> list;
    data::RecordSet rows(context.connection());
    if (!rows.open(select))
        return list;
    const QList<int> p = rows.positions({QStringLiteral("ID"), QStringLiteral("门店"), QStringLiteral("用户名"),
                                         QStringLiteral("操作内容"), QStringLiteral("操作时间")});
    for (rows.moveFirst(); !rows.pastLast(); rows.moveNext())
        list.append({QString::number(rows.integer(p.at(0))), rows.text(p.at(1)), rows.text(p.at(2)), rows.text(p.at(3)),
                     rows.text(p.at(4))});
    return list;
}

} // namespace

QList<QStringList> logsOfMonth(AppContext &context)
{
    if (!maySetUp(context))
        return {};
    // Limited to the year and month of context.today.
    return readLogs(context, oplog::monthLogsSql(context.connection().dialect(), context.currentShop,
                                                 context.today.year, context.today.month));
}

QList<QStringList> allLogs(AppContext &context)
{
    if (!maySetUp(context))
        return {};
    return readLogs(context, oplog::allLogsSql(context.connection().dialect(), context.currentShop));
}

bool deleteAllLogs(AppContext &context)
{
    if (!maySetUp(context))
        return false;
    data::Connection &connection = context.connection();
    // Deletes every log row of the current shop, with the shop bound as a parameter. Nothing here
    // asks for confirmation; LogPage asks before calling.
    return connection.execute(data::Sql(QStringLiteral("delete from %1 where 所属店铺=?")
                                            .arg(connection.dialect().quoteTable(QStringLiteral("日志记录"))),
                                        {context.currentShop}));
}

} // namespace admin
