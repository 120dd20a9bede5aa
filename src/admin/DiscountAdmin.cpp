/*
 * Validates and stores the workstation shop's discount scheme in table 折扣方案, one row per shop
 * found by 所属店铺. Every public writer checks the settings right and a chosen shop. It then passes
 * column/value pairs to writeDiscountScheme, which updates the shop's row or inserts one, and only
 * after a successful write copies the values into context.discountScheme so the running program
 * matches the database. Factor text is checked by discountFactorProblem and uniformFactorProblem,
 * which return the message to show, or an empty string when the text may be stored.
 */
#include "admin/DiscountAdmin.h"

#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"

#include <QRegularExpression>

namespace admin {

namespace {

const QString SchemeTable = QStringLiteral("折扣方案");
const QString ShopColumn = QStringLiteral("所属店铺");

// Turns writeDiscountScheme's bool into a result: the generic save-failed refusal on false, a
// plain success on true.
AdminResult written(bool ok)
{
    return ok ? AdminResult::ok() : AdminResult::refused(texts::SaveFailed);
}

} // namespace

// Empty text counts as no problem here, so an empty factor passes; only uniformFactorProblem
// refuses empty text, then falls through to this check.
QString discountFactorProblem(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (!isUsableDiscountFactor(text))
        return QStringLiteral("折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75");
    return {};
}

QString uniformFactorProblem(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("请先填写全场统一的折扣，比如：9折 输入0.9，75折 输入0.75");
    return discountFactorProblem(text);
}

// Returns false without a message on no right, no shop, a failed read or a failed write, so each
// caller picks its own text. The select decides between update and insert.
bool writeDiscountScheme(AppContext &context, const data::Pairs &pairs)
{
    if (!maySetUp(context))
        return false;
    if (context.currentShop.isEmpty())
        return false;
    data::Connection &connection = context.connection();
    const data::Dialect &dialect = connection.dialect();
    const data::Sql ofShop = data::eq(ShopColumn, context.currentShop);
    data::RecordSet rows(connection);
    // A failed read aborts before anything is written, so the database and the context stay as
    // they were.
    if (!rows.open(data::buildSelectSql(dialect, SchemeTable, ofShop, true, QStringLiteral("id ASC"), true)))
        return false;
    bool ok;
    if (rows.rowCount() > 0) {
        ok = connection.execute(data::buildUpdateSql(dialect, SchemeTable, pairs, ofShop, true));
    } else {
        // A new row also needs its shop column; the update path keeps the shop in its WHERE clause
        // instead.
        data::Pairs insert = pairs;
        insert.append({ShopColumn, context.currentShop});
        ok = connection.execute(data::buildInsertSql(dialect, SchemeTable, insert));
    }
    if (!ok)
        return false;
    // Only pairs whose column is in DiscountScheme::columns() are mirrored by position; any other
    // column is written to the database but leaves the context unchanged.
    const QStringList &columns = DiscountScheme::columns();
    for (const auto &pair : pairs) {
        const qsizetype position = columns.indexOf(pair.first);
        if (position >= 0)
            context.discountScheme[int(position)] = pair.second.toString();
    }
    return true;
}

AdminResult toggleUniformDiscount(AppContext &context, const QString &factorText)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    const QString problem = uniformFactorProblem(factorText);
    if (!problem.isEmpty())
        return AdminResult::refused(problem);
    // Setting a uniform factor switches per-item discounts off in the same write, e.g. text 0.9
    // stores 统一折扣=0.9 and 商品折扣 off.
    return written(writeDiscountScheme(context, {{QStringLiteral("统一折扣"), factorText},
                                                 {QStringLiteral("商品折扣"), AppContext::FlagOff}}));
}

AdminResult toggleItemOwnDiscount(AppContext &context)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    // Turning per-item discounts on empties 统一折扣 in the same write, so this toggle leaves only the
    // per-item mode set.
    return written(writeDiscountScheme(context, {{QStringLiteral("统一折扣"), QString()},
                                                 {QStringLiteral("商品折扣"), AppContext::FlagOn}}));
}

AdminResult toggleFreeDiscount(AppContext &context, bool ticked)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    return written(writeDiscountScheme(
        context, {{QStringLiteral("自由优惠"), ticked ? AppContext::FlagOn : AppContext::FlagOff}}));
}

// The factor is checked before the tick and the shop, so a bad factor is reported even when the
// uniform box is unticked. Only 统一折扣 is written, and 商品折扣 keeps its stored value.
AdminResult saveUniformDiscount(AppContext &context, const QString &text, bool uniformSelected)
{
    if (!maySetUp(context))
        return noSettingsRight();
    const QString problem = uniformFactorProblem(text);
    if (!problem.isEmpty())
        return AdminResult::refused(problem);
    if (!uniformSelected)
        return AdminResult::refused(QStringLiteral("勾选全场统一后，此折扣才会保存并生效"));
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    return written(writeDiscountScheme(context, {{QStringLiteral("统一折扣"), text}}));
}

// The text is stored unchecked, and an empty text is written as well.
AdminResult saveStyleNoPrefix(AppContext &context, const QString &text)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    return written(writeDiscountScheme(context, {{QStringLiteral("款号字母"), text}}));
}

} // namespace admin
