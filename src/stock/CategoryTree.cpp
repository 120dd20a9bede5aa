/*
 * Keeps the shop's two-level category list in 分类例表. A first-level row carries a numeric 一级编号 and
 * an empty 二级编号; a second-level row carries its parent's 一级编号 in 二级编号 and leaves 一级编号 empty.
 * loadCategoryTree turns the rows into a tree. The add, delete and rename functions each run in
 * one transaction and look rows up by name with findByName. Each ends through finish, which writes
 * the operation log row and commits, or through failed, which rolls back. Names match exactly
 * within the current shop; where a name repeats, the row with the lowest id is used.
 */
#include "stock/CategoryTree.h"

#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "stock/Catalogue.h"
#include "stock/PurchaseList.h"
#include "stock/StockRules.h"
#include "context/OperationLog.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace stock {

namespace {

const QString kTable = QStringLiteral("分类例表");

data::Sql shopIs(const QString &shop)
{
    return data::eq(QStringLiteral("所属店铺"), shop);
}

struct CategoryRow {
    qint64 id = 0;
    QString name, topCode, parentCode;
};

// The shop's first row with exactly this name; nullopt when there is none, *ok false on failure.
std::optional<CategoryRow> findByName(AppContext &context, const QString &name, bool *ok)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    *ok = rs.open(data::buildSelectSql(db.dialect(), kTable,
                                       data::both(data::eq(QStringLiteral("项目名称"), name), shopIs(context.currentShop)),
                                       true, QStringLiteral("id ASC"), true));
    // *ok is set on every path, so callers can tell a missing name (nullopt, ok true) from a
    // failed read (nullopt, ok false).
    if (!*ok || rs.rowCount() <= 0)
        return std::nullopt;
    CategoryRow row;
    row.id = rs.integer(QStringLiteral("id"));
    row.name = rs.text(QStringLiteral("项目名称"));
    row.topCode = rs.text(QStringLiteral("一级编号"));
    row.parentCode = rs.text(QStringLiteral("二级编号"));
    return row;
}

// Rolls the open transaction back; the result of a change that failed.
CategoryResult failed(data::Transaction &tx)
{
    // Rolls back only an active transaction; a transaction that never started also ends here with
    // the failure text.
    if (tx.isActive())
        tx.rollback();
    return {false, kWriteFailed};
}

// Commits the open transaction after the log row; the result of the whole change.
CategoryResult finish(AppContext &context, data::Transaction &tx, bool ok, const QString &log)
{
    // The log row is written inside the same transaction, so the change and its log entry either
    // commit together or are rolled back together.
    if (ok)
        ok = oplog::writeLogRow(context, log);
    if (ok)
        ok = tx.commit();
    if (!ok)
        return failed(tx);
    return {true, QString()};
}

CategoryResult insertCategory(AppContext &context, const QString &name, bool topLevel, const QString &parentCode)
{
    data::Connection &db = context.connection();
    data::Transaction tx = db.transaction();
    // The check for the name and the insert run under the lock of the shop's list.
    bool ok = tx.isActive() && holdShopListLock(db, kTable, context.currentShop);
    // A failed lock skips the lookup and leaves ok false, so both kinds of failure reach the
    // rollback below.
    const std::optional<CategoryRow> existing = ok ? findByName(context, name, &ok) : std::nullopt;
    if (!ok)
        return failed(tx);
    // A name already in this shop's list at either level blocks the add.
    if (existing)
        return {false, kCategoryExists};
    data::Pairs pairs;
    if (topLevel) {
        // Codes never repeat across shops: the largest code of the whole table plus 1.
        data::RecordSet rs(db);
        ok = rs.open(data::Sql(QStringLiteral("SELECT MAX(") + db.dialect().asNumber(QStringLiteral("一级编号"))
                               + QStringLiteral(") AS 最大编号 FROM ") + db.dialect().quoteTable(kTable)));
        // Codes are compared as numbers across all shops: a largest code of 7 gives 8, and any
        // result below zero counts as zero, giving 1.
        const qint64 code = qMax<qint64>(0, rs.integer(QStringLiteral("最大编号"))) + 1;
        pairs = {{QStringLiteral("项目名称"), name},
                 {QStringLiteral("一级编号"), QString::number(code)},
                 {QStringLiteral("二级编号"), QString()},
                 {QStringLiteral("所属店铺"), context.currentShop}};
    } else {
        pairs = {{QStringLiteral("项目名称"), name},
                 {QStringLiteral("二级编号"), parentCode},
                 {QStringLiteral("一级编号"), QString()},
                 {QStringLiteral("所属店铺"), context.currentShop}};
    }
    // A failed MAX read leaves ok false, so no row is inserted and the transaction rolls back.
    if (ok)
        ok = db.execute(data::buildInsertSql(db.dialect(), kTable, storedPairs(pairs)));
    const QString log = topLevel ? QStringLiteral("库存管理---新增一级分类  ") + name
                                 : QStringLiteral("库存管理---添加二级分类名   ") + name + u' ';
    return finish(context, tx, ok, log);
}

} // namespace

bool isBlankName(const QString &name)
{
    // Only ASCII spaces are removed, so a name made of tabs or full-width spaces is not blank.
    return QString(name).remove(u' ').isEmpty();
}

CategoryTree loadCategoryTree(AppContext &context)
{
    CategoryTree tree;
    data::Connection &db = context.connection();
    const data::Dialect &d = db.dialect();
    // One read of the shop's rows: first-level rows in code order, and every second-level row
    // grouped under the code it names, by id.
    data::RecordSet rows(db);
    // Ordering 一级编号 as a number keeps code 10 after code 9.
    tree.ok = rows.open(data::buildSelectSql(d, kTable, shopIs(context.currentShop), true,
                                             d.asNumber(QStringLiteral("一级编号")) + QStringLiteral(" ASC, id ASC"), true));
    if (!tree.ok)
        return tree;
    struct Child {
        qint64 id;
        QString name;
    };
    QHash<QString, QList<Child>> children;
    const QList<int> p = rows.positions(
        {QStringLiteral("项目名称"), QStringLiteral("二级编号"), QStringLiteral("id"), QStringLiteral("一级编号")});
    for (rows.moveFirst(); !rows.pastLast(); rows.moveNext()) {
        const QString name = rows.text(p.at(0));
        const QString parent = rows.text(p.at(1));
        // A row is grouped as a child whenever it names a parent code, and listed as a first-level
        // node whenever it has a code of its own. A row with neither appears nowhere, and children
        // whose parent code matches no first-level row are not shown.
        if (!parent.isEmpty())
            children[parent].append({rows.integer(p.at(2)), name});
        CategoryNode node;
        node.code = rows.text(p.at(3));
        if (node.code.isEmpty())
            continue;
        node.name = name;
        tree.topLevel.append(node);
    }
    for (CategoryNode &node : tree.topLevel) {
        QList<Child> &under = children[node.code];
        // The sort puts each group in id order, whatever order the read gave the second-level
        // rows.
        std::stable_sort(under.begin(), under.end(), [](const Child &a, const Child &b) { return a.id < b.id; });
        for (const Child &child : under)
            node.children.append({child.name, QString(), {}});
    }
    return tree;
}

CategoryResult addTopCategory(AppContext &context, const QString &name)
{
    // A blank name returns changed false with no message, so the caller neither reloads nor shows
    // anything.
    if (isBlankName(name))
        return {};
    // Two workstations may take the same next code at once; the unique code index refuses the
    // second, which then takes the code after it.
    CategoryResult result = insertCategory(context, name, true, QString());
    // Only the write-failure text triggers a retry, and only once; a name clash or a second
    // failure is returned as it is.
    if (!result.changed && result.message == kWriteFailed)
        result = insertCategory(context, name, true, QString());
    return result;
}

namespace {

// The first-level row to add under; otherwise the refusal to show (a failed read gives the
// failure text, not the second-level refusal).
std::optional<CategoryRow> parentForSubCategory(AppContext &context, const QString &selectedName, QString *refusal)
{
    bool ok = false;
    const std::optional<CategoryRow> row = findByName(context, selectedName, &ok);
    if (!ok) {
        *refusal = kWriteFailed;
        return std::nullopt;
    }
    // A name that is not in the list gets the same refusal as a second-level one, since neither
    // can be a parent.
    if (!row || row->topCode.isEmpty()) {
        *refusal = QStringLiteral("不允许在二级分类【") + selectedName + QStringLiteral("】分类下再添加子分类！");
        return std::nullopt;
    }
    return row;
}

} // namespace

QString subCategoryRefusal(AppContext &context, const QString &selectedName)
{
    QString refusal;
    // Lets the widget refuse before it asks for a new name; addSubCategory checks again when it
    // writes.
    parentForSubCategory(context, selectedName, &refusal);
    return refusal;
}

CategoryResult addSubCategory(AppContext &context, const QString &selectedName, const QString &name)
{
    QString refusal;
    const std::optional<CategoryRow> parent = parentForSubCategory(context, selectedName, &refusal);
    // The parent check comes before the blank-name check, so a refusal is shown even when the new
    // name would be blank.
    if (!parent)
        return {false, refusal};
    if (isBlankName(name))
        return {};
    // The child stores the parent's first-level code, which loadCategoryTree uses to group it.
    return insertCategory(context, name, false, parent->topCode);
}

QString deleteCategoryQuestion(const QString &selectedName)
{
    return QStringLiteral("请先确认【 ") + selectedName
           + QStringLiteral("】分类下是否有数据\r\n如果有数据，删除分类后将无法在此按分类,查询到\r\n删除分类原所属数据并不丢失！");
}

QString renameCategoryPrompt(const QString &selectedName)
{
    return QStringLiteral("【修改分类将会把以前的采购分类和销售分类记录一并修改】\r\n请在下面编辑框内填写新的分类名字。\r\n当前选中项为【")
           + selectedName + QStringLiteral("】");
}

CategoryResult deleteCategory(AppContext &context, const QString &selectedName)
{
    data::Connection &db = context.connection();
    data::Transaction tx = db.transaction();
    bool ok = tx.isActive();
    const std::optional<CategoryRow> row = ok ? findByName(context, selectedName, &ok) : std::nullopt;
    if (!ok)
        return failed(tx);
    // A name that is not in the list deletes nothing and shows nothing.
    if (!row)
        return {};
    const bool topLevel = !row->topCode.isEmpty();
    if (topLevel) {
        data::RecordSet rs(db);
        // A first-level row is kept while any row of the shop names its code as parent.
        const data::Sql where = data::both(shopIs(context.currentShop), data::eq(QStringLiteral("二级编号"), row->topCode));
        if (!rs.open(data::buildSelectSql(db.dialect(), kTable, where, true, QStringLiteral("id ASC"), true)))
            return failed(tx);
        if (rs.rowCount() > 0)
            return {false, QStringLiteral("【") + selectedName + QStringLiteral("】分类下还有二级分类，请先删除二级分类")};
    }
    // Deletes by id, so only the first row with the name goes, and only within this shop.
    ok = db.execute(data::Sql(QStringLiteral("DELETE FROM ") + db.dialect().quoteTable(kTable) + QStringLiteral(" WHERE "))
                    + data::both(data::eq(QStringLiteral("id"), row->id), shopIs(context.currentShop)));
    const QString log = (topLevel ? QStringLiteral("库存管理---删除一级分类  ") : QStringLiteral("库存管理---删除二级分类  "))
                        + selectedName;
    return finish(context, tx, ok, log);
}

CategoryResult renameCategory(AppContext &context, const QString &selectedName, const QString &newName)
{
    if (isBlankName(newName))
        return {};
    data::Connection &db = context.connection();
    const data::Dialect &d = db.dialect();
    data::Transaction tx = db.transaction();
    bool ok = tx.isActive();
    // The clash check covers the whole list, so renaming a category to its own name also gives
    // kRenameExists.
    const std::optional<CategoryRow> clash = ok ? findByName(context, newName, &ok) : std::nullopt;
    if (ok && clash)
        return {false, kRenameExists};
    const std::optional<CategoryRow> row = ok ? findByName(context, selectedName, &ok) : std::nullopt;
    if (!ok)
        return failed(tx);
    if (!row)
        return {};
    const bool topLevel = !row->topCode.isEmpty();
    // Only second-level names are copied into 类别 of stock rows and sale lines; renaming a
    // first-level category changes only its own row.
    if (!topLevel) {
        // The shop's stock rows and sale lines follow the new name, in the same transaction.
        const data::Sql oldOfShop = data::both(data::eq(QStringLiteral("类别"), selectedName), shopIs(context.currentShop));
        const data::Pairs rename = storedPairs({{QStringLiteral("类别"), newName}});
        ok = db.execute(data::buildUpdateSql(d, kStockTable, rename, oldOfShop, true))
             && db.execute(data::buildUpdateSql(d, QStringLiteral("销售明细"), rename, oldOfShop, true));
    }
    if (ok)
        ok = db.execute(data::buildUpdateSql(d, kTable, {{QStringLiteral("项目名称"), newName}},
                                             data::both(data::eq(QStringLiteral("id"), row->id),
                                                        shopIs(context.currentShop)),
                                             true));
    const QString log = (topLevel ? QStringLiteral("库存管理---修改一级分类名由原来的  ")
                                  : QStringLiteral("库存管理---修改二级分类名由原来的  "))
                        + selectedName + QStringLiteral("  改为  ") + newName + u' ';
    return finish(context, tx, ok, log);
}

} // namespace stock
