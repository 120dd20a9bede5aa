/*
 * Reads and writes the rows of the 帐号管理 table for the account page. Each public handler first
 * checks the settings right: loaders then report success with no rows, and writers refuse with
 * noSettingsRight. Loaders map rows onto AccountRecord through readAccounts. Writers check the
 * form, ask nameRefusal about a clash in the target shop, and build their statement from
 * accountPairs. Update and delete re-read the selected row through loadAccount, repeat the
 * administrator test inside the SQL, and count success only when exactly one row is affected.
 */
#include "admin/AccountAdmin.h"

#include "context/AccountRights.h"
#include "context/AppContext.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"

namespace admin {

namespace {

const QString AccountTable = QStringLiteral("帐号管理");
const QString AccountColumn = QStringLiteral("帐号");
const QString ShopColumn = QStringLiteral("所属店铺");

const QString FillAll = QStringLiteral("请全部填写 不要留空！");
const QString Exists = QStringLiteral("该帐号已经存在！");

// Runs one select ordered by id and maps each row onto an AccountRecord, reading the rights in
// AccountRights::columns() order. *ok mirrors whether the select opened. A failed open also
// returns the empty list, so callers must look at *ok to tell a failure from no rows.
QList<AccountRecord> readAccounts(AppContext &context, const data::Sql &where, bool hasWhere, bool *ok)
{
    QList<AccountRecord> list;
    data::Connection &connection = context.connection();
    data::RecordSet rows(connection);
    const bool read = rows.open(data::buildSelectSql(connection.dialect(), AccountTable, where, hasWhere,
                                                     QStringLiteral("id ASC"), true));
    if (ok)
        *ok = read;
    if (!read)
        return list;
    for (rows.moveFirst(); !rows.pastLast(); rows.moveNext()) {
        AccountRecord record;
        record.id = rows.integer(QStringLiteral("id"));
        record.account = rows.text(AccountColumn);
        record.password = rows.text(QStringLiteral("密码"));
        record.name = rows.text(QStringLiteral("姓名"));
        record.phone = rows.text(QStringLiteral("电话"));
        record.shop = rows.text(ShopColumn);
        for (const QString &right : AccountRights::columns())
            record.rights << rows.text(right);
        list.append(record);
    }
    return list;
}

// The stored columns of the form's account in the shop, its twenty rights last.
data::Pairs accountPairs(const AccountForm &form, const QString &shop)
{
    data::Pairs pairs{{AccountColumn, form.account},
                      {QStringLiteral("密码"), form.password},
                      {QStringLiteral("姓名"), form.name},
                      {QStringLiteral("电话"), form.phone},
                      {ShopColumn, shop}};
    const QStringList &columns = AccountRights::columns();
    for (int i = 0; i < columns.size(); ++i) {
        // A short rights list leaves the rest unticked: with three ticks given, every column from
        // the fourth on is stored as an empty string, while a ticked right stores
        // AppContext::Granted.
        const bool ticked = i < form.rights.size() && form.rights[i];
        pairs.append({columns[i], ticked ? AppContext::Granted : QString()});
    }
    return pairs;
}

// Why the account name cannot be stored in the shop: Exists when it is "admin" (one administrator
// only, in any shop) or another row than exceptId holds it there; writeFailed when the check
// cannot be made. Empty when the name is free.
QString nameRefusal(AppContext &context, const QString &account, const QString &shop, qint64 exceptId,
                    const QString &writeFailed)
{
    // This test comes before any query, so "admin" is refused in every shop, even one where no row
    // holds it.
    if (account == AdminAccount)
        return Exists;
    data::Connection &connection = context.connection();
    data::RecordSet rows(connection);
    data::Sql where = data::both(data::eq(AccountColumn, account), data::eq(ShopColumn, shop));
    // Update passes its own id so the row does not clash with itself; add passes 0, so every row
    // in the shop counts.
    if (exceptId > 0)
        where = data::both(where, data::cmp(QStringLiteral("id"), QStringLiteral("<>"), exceptId));
    const bool failed = !rows.open(data::buildSelectSql(connection.dialect(), AccountTable, where, true,
                                                        QStringLiteral("id ASC"), true));
    // Rows found take precedence over a failed open; a failed check becomes writeFailed only when
    // no row is seen.
    if (rows.rowCount() > 0)
        return Exists;
    return failed ? writeFailed : QString();
}

} // namespace

QStringList AccountRecord::cells() const
{
    // The id comes first, so the list's column 0 holds it and the rights start at index 6.
    return QStringList{QString::number(id), account, password, name, phone, shop} + rights;
}

QList<AccountRecord> loadShopAccounts(AppContext &context, bool *ok)
{
    // Without the settings right the loaders report success with no rows, so the page shows an
    // empty list and no message.
    if (!maySetUp(context)) {
        if (ok)
            *ok = true;
        return {};
    }
    return readAccounts(context, data::eq(ShopColumn, context.currentShop), true, ok);
}

QList<AccountRecord> loadAllAccounts(AppContext &context, bool *ok)
{
    if (!maySetUp(context)) {
        if (ok)
            *ok = true;
        return {};
    }
    return readAccounts(context, {}, false, ok);
}

AccountRecord loadAccount(AppContext &context, qint64 id, bool *ok)
{
    if (!maySetUp(context)) {
        if (ok)
            *ok = true;
        return {};
    }
    const QList<AccountRecord> rows = readAccounts(context, data::eq(QStringLiteral("id"), id), true, ok);
    // An id that matches no row yields a default record with id 0, which callers test to spot a
    // row removed meanwhile.
    return rows.isEmpty() ? AccountRecord() : rows.first();
}

QString accountReadFailedText(AppContext &context)
{
    return data::readFailedText(QStringLiteral("帐号"), context.connection());
}

AdminResult addAccount(AppContext &context, const AccountForm &form)
{
    if (!maySetUp(context))
        return noSettingsRight();
    // A new account always goes into the workstation's shop and never uses form.shop, so that shop
    // must be set first.
    if (context.currentShop.isEmpty())
        return AdminResult::refused(QStringLiteral("请先到店铺设置里指定本机使用哪个店铺！"));
    if (form.account.isEmpty() || form.password.isEmpty() || form.name.isEmpty())
        return AdminResult::refused(FillAll);
    const QString writeFailed = QStringLiteral("帐号添加失败，数据库没有写入，请检查数据库连接后重试！");
    const QString refusal = nameRefusal(context, form.account, context.currentShop, 0, writeFailed);
    if (!refusal.isEmpty())
        return AdminResult::refused(refusal);

    data::Connection &connection = context.connection();
    // Only the insert's result decides success here; unlike update and delete, no affected-row
    // count is checked.
    if (!connection.execute(data::buildInsertSql(connection.dialect(), AccountTable,
                                                 accountPairs(form, context.currentShop))))
        return AdminResult::refused(writeFailed);
    return AdminResult::ok(QStringLiteral("新帐号添加成功！"));
}

AdminResult updateAccount(AppContext &context, qint64 selectedId, const AccountForm &form)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (selectedId <= 0)
        return AdminResult::refused(QStringLiteral("请先在列表中选择要修改的帐号！"));
    bool read = false;
    // The stored row decides whether this is the administrator, so typing "admin" into the box
    // neither unlocks nor blocks the full update.
    const AccountRecord stored = loadAccount(context, selectedId, &read);
    if (!read)
        return AdminResult::refused(accountReadFailedText(context));
    if (stored.id == 0)
        return AdminResult::refused(QStringLiteral("该帐号已不存在，请刷新列表后重新选择！"));

    const QString writeFailed = QStringLiteral("帐号修改失败，数据库没有写入，请检查数据库连接后重试！");
    data::Connection &connection = context.connection();
    const data::Dialect &dialect = connection.dialect();
    const data::Sql target = data::eq(QStringLiteral("id"), selectedId);

    // This branch writes only the password and ignores the name, phone, shop and rights in the
    // form, but it still needs the name box to read "admin".
    if (stored.account == AdminAccount) {
        if (form.account != AdminAccount)
            return AdminResult::refused(QStringLiteral("管理员帐号名不允许修改！并且只能修改密码！"));
        if (form.password.isEmpty())
            return AdminResult::refused(FillAll);
        if (!connection.execute(data::buildUpdateSql(dialect, AccountTable, {{QStringLiteral("密码"), form.password}},
                                                     target, true))
            || connection.numRowsAffected() != 1)
            return AdminResult::refused(writeFailed);
        return AdminResult::ok();
    }

    // Unlike add, the shop comes from the form, so an update can move the account to another shop
    // and is checked for clashes there.
    if (form.account.isEmpty() || form.password.isEmpty() || form.name.isEmpty() || form.shop.isEmpty())
        return AdminResult::refused(FillAll);
    const QString refusal = nameRefusal(context, form.account, form.shop, selectedId, writeFailed);
    if (!refusal.isEmpty())
        return AdminResult::refused(refusal);

    // The administrator test is repeated in the statement, so a row renamed to "admin" meanwhile
    // is never overwritten.
    const data::Sql where = data::both(target, data::cmp(AccountColumn, QStringLiteral("<>"), AdminAccount));
    // Zero affected rows means the row has gone or has become "admin" since it was read.
    if (!connection.execute(data::buildUpdateSql(dialect, AccountTable, accountPairs(form, form.shop), where, true))
        || connection.numRowsAffected() != 1)
        return AdminResult::refused(writeFailed);
    return AdminResult::ok();
}

AdminResult deleteAccount(AppContext &context, qint64 selectedId)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (selectedId <= 0)
        return AdminResult::refused(QStringLiteral("请先在列表中选择要删除的帐号！"));
    bool read = false;
    // A row that is already gone passes this point and fails below, because the delete then
    // affects no row.
    const AccountRecord stored = loadAccount(context, selectedId, &read);
    if (!read)
        return AdminResult::refused(accountReadFailedText(context));
    if (stored.account == AdminAccount)
        return AdminResult::refused(QStringLiteral("管理员帐号不允许删除！"));
    data::Connection &connection = context.connection();
    // The 帐号<>? test keeps the administrator row even if the row was renamed to "admin" after the
    // read.
    const data::Sql remove(QStringLiteral("delete from %1 where id=? and 帐号<>?")
                               .arg(connection.dialect().quoteTable(AccountTable)),
                           {selectedId, AdminAccount});
    if (!connection.execute(remove) || connection.numRowsAffected() != 1)
        return AdminResult::refused(QStringLiteral("删除失败，该帐号没有被删除！"));
    return AdminResult::ok(QStringLiteral("删除成功！"));
}

AdminResult mayShowAllAccounts(const AppContext &context)
{
    if (!maySetUp(context))
        return noSettingsRight();
    // Both conditions must hold: the settings right alone is not enough, and the login must be
    // exactly "admin".
    if (context.currentAccount == AdminAccount)
        return AdminResult::ok();
    return AdminResult::refused(QStringLiteral("当前登陆帐号不是管理员帐号无权操作！"));
}

} // namespace admin
