/*
 * Lists, adds and changes the full-amount promotions of the workstation's shop in table 满额促销. Both
 * writers check right and shop (the update also needs a selected id), then run pairProblem on the
 * raw texts. Both write the four columns built by promotionPairs, so a written row carries the
 * current shop. End dates are stored as yyyy-MM-dd text: promotionDateText writes it and
 * promotionDate reads it back.
 */
#include "admin/PromotionAdmin.h"

#include "context/AppContext.h"
#include "context/Today.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/NumberText.h"

#include <QRegularExpression>

namespace admin {

namespace {

const QString PromotionTable = QStringLiteral("满额促销");

// Why the pair cannot be stored, "" when it can.
QString pairProblem(const QString &threshold, const QString &reduction, const QDate &endDate)
{
    // Digits only, so signs, spaces, decimals and empty text are all refused.
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    const QString notWhole = QStringLiteral("满和减请填写整数，满必须大于0！");
    if (!whole.match(threshold).hasMatch() || !whole.match(reduction).hasMatch())
        return notWhole;
    if (!moneyWithinCeiling(threshold) || !moneyWithinCeiling(reduction))
        return moneyCeilingText();
    // The order of checks decides the message, e.g. threshold 0 with reduction 5 passes the digit
    // test, then is refused here with the whole-number text. Threshold 100 with reduction 120 is
    // refused below, and 100 with 100 is accepted.
    if (threshold.toLongLong() <= 0)
        return notWhole;
    // A sale is never taken below zero: a promotion takes off at most what it asks to be spent.
    if (reduction.toLongLong() > threshold.toLongLong())
        return QStringLiteral("减的金额不能大于满的金额，请重新填写！");
    // The date is checked last, so number problems are reported first.
    if (!endDate.isValid())
        return QStringLiteral("请选择促销截止时间！");
    return {};
}

data::Pairs promotionPairs(const AppContext &context, const QString &threshold, const QString &reduction,
                           const QDate &endDate)
{
    // 送 holds the reduction. The shop column is part of every write, including updates, so an
    // updated row takes the current shop.
    return {{QStringLiteral("满"), threshold},
            {QStringLiteral("送"), reduction},
            {QStringLiteral("截止时间"), promotionDateText(endDate)},
            {QStringLiteral("所属店铺"), context.currentShop}};
}

} // namespace

// *ok is set true first and false only on a failed read; a refused right returns an empty list
// with *ok still true.
QList<PromotionRow> loadPromotions(AppContext &context, bool *ok)
{
    if (ok)
        *ok = true;
    if (!maySetUp(context))
        return {};
    QList<PromotionRow> list;
    data::Connection &connection = context.connection();
    data::RecordSet rows(connection);
    if (!rows.open(data::buildSelectSql(connection.dialect(), PromotionTable,
                                        data::eq(QStringLiteral("所属店铺"), context.currentShop), true,
                                        QStringLiteral("ID ASC"), true))) {
        if (ok)
            *ok = false;
        return list;
    }
    for (rows.moveFirst(); !rows.pastLast(); rows.moveNext())
        list.append({rows.integer(QStringLiteral("ID")), rows.text(QStringLiteral("满")),
                     rows.text(QStringLiteral("送")), rows.text(QStringLiteral("截止时间"))});
    return list;
}

QString promotionDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate promotionDate(const QString &text)
{
    // Parsing is left to dateOfStoredText, as the read-back counterpart of promotionDateText.
    return dateOfStoredText(text);
}

AdminResult addPromotion(AppContext &context, const QString &threshold, const QString &reduction,
                         const QDate &endDate)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    const QString problem = pairProblem(threshold, reduction, endDate);
    if (!problem.isEmpty())
        return AdminResult::refused(problem);
    data::Connection &connection = context.connection();
    if (!connection.execute(data::buildInsertSql(connection.dialect(), PromotionTable,
                                                 promotionPairs(context, threshold, reduction, endDate))))
        return AdminResult::refused(texts::SaveFailed);
    return AdminResult::ok();
}

AdminResult updatePromotion(AppContext &context, qint64 id, const QString &threshold,
                            const QString &reduction, const QDate &endDate)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    // A zero or negative id means no row is selected in the list.
    if (id <= 0)
        return AdminResult::refused(QStringLiteral("请先在列表中选择要修改的促销！"));
    const QString problem = pairProblem(threshold, reduction, endDate);
    if (!problem.isEmpty())
        return AdminResult::refused(problem);
    data::Connection &connection = context.connection();
    const data::Sql update = data::buildUpdateSql(connection.dialect(), PromotionTable,
                                                  promotionPairs(context, threshold, reduction, endDate),
                                                  data::eq(QStringLiteral("ID"), id), true);
    // Only exactly one changed row counts as success; an id matching no row gives zero and is
    // reported as a failed save.
    if (!connection.execute(update) || connection.numRowsAffected() != 1)
        return AdminResult::refused(texts::SaveFailed);
    return AdminResult::ok();
}

} // namespace admin
