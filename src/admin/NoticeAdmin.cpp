/*
 * Reads and stores a shop's notice text in table 通告管理, one row per shop found by 所属店铺. loadNotice
 * reports through *found whether a row was read. saveNotice checks right, shop, byte length and
 * content, then updates the shop's row or inserts one. A write counts as done only when it changed
 * at least one row.
 */
#include "admin/NoticeAdmin.h"

#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/Gbk.h"

namespace admin {

namespace {
const QString NoticeTable = QStringLiteral("通告管理");
const QString ShopColumn = QStringLiteral("所属店铺");
const QString TextColumn = QStringLiteral("通告");
} // namespace

// found may be null. When given, it is true only for a successful read with at least one row,
// which tells a shop with no notice apart from one whose stored notice is empty.
QString loadNotice(AppContext &context, const QString &shop, bool *found)
{
    data::Connection &connection = context.connection();
    data::RecordSet rows(connection);
    const bool ok = rows.open(data::buildSelectSql(connection.dialect(), NoticeTable, data::eq(ShopColumn, shop),
                                                   true, QStringLiteral("ID ASC"), true));
    if (found)
        *found = ok && rows.rowCount() > 0;
    return rows.text(TextColumn);
}

AdminResult saveNotice(AppContext &context, const QString &text)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    // Length is measured in GBK bytes against NoticeMaxBytes, so a two-byte character counts
    // double; the message gives both limits for that reason.
    if (gbk::byteLength(text) > NoticeMaxBytes)
        return AdminResult::refused(QStringLiteral("不能超过900个字符或者450个汉字！"));
    // Whitespace-only text is refused, but text that passes is stored untrimmed.
    if (text.trimmed().isEmpty())
        return AdminResult::refused(QStringLiteral("公告内容不能为空！"));

    const QString failed = QStringLiteral("公告修改失败，数据库没有写入，请检查数据库连接后重试！");
    data::Connection &connection = context.connection();
    const data::Dialect &dialect = connection.dialect();
    data::RecordSet rows(connection);
    if (!rows.open(data::buildSelectSql(dialect, NoticeTable, data::eq(ShopColumn, context.currentShop), true,
                                        QStringLiteral("ID ASC"), true)))
        return AdminResult::refused(failed);
    const data::Sql write = rows.rowCount() > 0
        ? data::buildUpdateSql(dialect, NoticeTable, {{TextColumn, text}}, data::eq(ShopColumn, context.currentShop), true)
        : data::buildInsertSql(dialect, NoticeTable, {{TextColumn, text}, {ShopColumn, context.currentShop}});
    // A statement that succeeds but changes zero rows is also reported as a failure.
    if (!connection.execute(write) || connection.numRowsAffected() <= 0)
        return AdminResult::refused(failed);
    return AdminResult::ok(QStringLiteral("公告修改成功！"));
}

} // namespace admin
