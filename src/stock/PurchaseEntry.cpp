/*
 * Saves the purchase form as stock rows and fills the form from an earlier purchase of a style.
 * addPurchase checks the form in a fixed order: required fields, prices, discount, then
 * quantities. Inside one transaction it then looks up the category code and checks or generates
 * the barcode under the barcode lock. It inserts one stock row per line with a quantity and one
 * 款式号 row, and prints labels only after the commit. For the prefill, prefillFromStyleNo reads the
 * first row of a style number by id and applyPrefill copies it into the form. styleNoLeft records
 * that fill as a StyleFill and uses it to undo the fill when 款号7 moves to a style with no history.
 */
#include "stock/PurchaseEntry.h"

#include "context/AppContext.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "printing/LabelPrinter.h"
#include "stock/BarcodeOwner.h"
#include "stock/StockRules.h"

namespace stock {

namespace {

// Shown for every database failure inside the transaction. The rollback that precedes it lets the
// text say nothing was written.
const QString kSaveFailed = QStringLiteral("采购入库保存失败，本次采购没有写入任何数据，请检查后重新添加！");

// The line number is already 1-based, because callers pass k + 1.
QString badQuantityMessage(int line, const QString &typed)
{
    return QStringLiteral("第%1行的").arg(line) + quantityRefusalText(typed);
}

QString quantityBeyondCeilingMessage(int line)
{
    return QStringLiteral("第%1行的").arg(line) + kCountBeyondCeiling;
}

// Shop-scoped queries use this condition. barcodeTaken leaves it out, so codes of every shop
// count.
data::Sql shopIs(const QString &shop)
{
    return data::eq(QStringLiteral("所属店铺"), shop);
}

// True when a stock row of any shop already carries the barcode (a transfer carries a code from one
// shop to another); nullopt when the look-up failed.
std::optional<bool> barcodeTaken(data::Connection &db, const QString &barcode)
{
    data::RecordSet rs(db);
    const data::Sql where = data::eq(QStringLiteral("商品条码"), barcode);
    // Only the id column is read, because the row count alone answers the question.
    if (!rs.open(data::buildSelectSql(db.dialect(), kStockTable, {QStringLiteral("id")}, where, true, QString(), false)))
        return std::nullopt;
    return rs.rowCount() > 0;
}

// The generated barcode of `now`, stepped past every code already stored, in any shop.
std::optional<QString> freeGeneratedBarcode(data::Connection &db, const QDateTime &now)
{
    // Tries bases upward from the clock's base. For example, if the codes of base and base + 1 are
    // stored, the code of base + 2 is returned. A failed look-up returns nullopt at once, so it is
    // never read as a free code.
    for (qint64 base = generatedBarcodeBase(now); base <= 999999999999LL; ++base) {
        const QString code = barcodeFromBase(base);
        const std::optional<bool> taken = barcodeTaken(db, code);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return code;
    }
    // No base up to the bound gave a free code.
    return std::nullopt;
}

} // namespace

// Uses lines[0] only and gives one label of quantity 1. An empty barcode gets
// generateItemBarcode(now), which is not stepped past stored codes the way freeGeneratedBarcode
// is.
printing::PurchaseLabels formLabel(const PurchaseForm &form, const QDateTime &now)
{
    printing::PurchaseLabels label;
    label.styleNo = form.styleNo;
    label.tagPrice = form.tagPrice;
    label.barcode = form.barcode.isEmpty() ? generateItemBarcode(now) : form.barcode;
    label.lines.append({1, form.lines[0].colour, form.lines[0].size, 1});
    return label;
}

// With several rows of that name, the lowest id wins. *ok reports only whether the statement
// opened, so an absent row is not a failure.
QString categoryCodeOf(AppContext &context, const QString &category, bool *ok)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    const data::Sql where = data::both(data::eq(QStringLiteral("项目名称"), category), shopIs(context.currentShop));
    const bool opened = rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("分类例表"), where, true,
                                                     QStringLiteral("id ASC"), true));
    if (ok)
        *ok = opened;
    return opened ? rs.text(QStringLiteral("二级编号")) : QString();
}

QString costOfEntry(const PurchaseForm &form)
{
    // The typed cost wins. The held cost stands in only when 进货价7 is empty, so an account without
    // 查看进价 can still save a prefilled style.
    return form.cost.isEmpty() ? form.heldCost : form.cost;
}

RequiredField firstEmptyRequiredField(const PurchaseForm &form)
{
    const QString cost = costOfEntry(form);
    const std::pair<RequiredField, const QString *> required[] = {
        {RequiredField::Supplier, &form.supplier}, {RequiredField::Category, &form.category},
        {RequiredField::StyleNo, &form.styleNo},   {RequiredField::Size1, &form.lines[0].size},
        {RequiredField::Cost, &cost},              {RequiredField::TagPrice, &form.tagPrice}};
    for (const auto &[field, text] : required)
        if (text->isEmpty())
            return field;
    return RequiredField::None;
}

PurchaseResult addPurchase(AppContext &context, const PurchaseForm &form, printing::LabelPrinter &labels)
{
    PurchaseResult result;
    // Each refusal returns before any database work, so a refused form never opens a transaction.
    result.missing = firstEmptyRequiredField(form);
    if (result.missing != RequiredField::None) {
        result.message = kFillInEverything;
        return result;
    }
    // The parsed texts, not the typed ones, are what the rows store.
    const std::optional<QString> cost = parsePrice(costOfEntry(form));
    const std::optional<QString> tagPrice = parsePrice(form.tagPrice);
    if (!cost || !tagPrice) {
        result.message = kPricesMustBeNumbers;
        return result;
    }
    // An empty message means both prices passed the range check.
    result.message = pricesOutOfRange(*cost, *tagPrice);
    if (!result.message.isEmpty())
        return result;
    const std::optional<QString> discount = parseItemDiscount(form.discount);
    if (!discount) {
        result.message = kItemDiscountRefused;
        return result;
    }
    // All six lines are checked, blank ones too. The first bad line stops the entry, and its
    // message names that line.
    std::array<qint64, PurchaseForm::lineCount> quantities{};
    for (int k = 0; k < PurchaseForm::lineCount; ++k) {
        // The ceiling check runs before parsing, so an over-large count gets the ceiling text and
        // not the general refusal.
        if (countBeyondCeiling(form.lines[k].quantity)) {
            result.message = quantityBeyondCeilingMessage(k + 1);
            return result;
        }
        const std::optional<qint64> q = parseQuantity(form.lines[k].quantity);
        if (!q) {
            result.message = badQuantityMessage(k + 1, form.lines[k].quantity);
            return result;
        }
        quantities[k] = *q;
    }

    data::Connection &db = context.connection();
    // Read once, so the choice to generate a barcode and the choice to print labels come from the
    // same flag for the whole entry.
    const bool printLabels = isFlagOn(context.labelPrintFlag);
    const QString shop = context.currentShop;
    // One date and one clock reading serve every row of the entry.
    const QString date = datingNow(context).dateText();
    const QDateTime now = Clock::now(); // the barcode reads the clock once per entry
    // Starts as the typed or prefilled code. Once a code is generated for the first written line,
    // barcode is no longer empty, so every later line reuses it.
    QString barcode = form.barcode;
    printing::PurchaseLabels toPrint;

    {
        // All inserts of the entry run in this transaction. Any failure below sets ok false and
        // ends in the rollback and kSaveFailed branch.
        data::Transaction tx = db.transaction();
        bool ok = tx.isActive();
        QString categoryCode;
        if (ok)
            categoryCode = categoryCodeOf(context, form.category, &ok);
        // A typed or prefilled code must not name another style of the shop. The check and the
        // inserts run under the barcode lock (held until the commit); SQLite's write transaction
        // already holds the whole file.
        if (ok && !barcode.isEmpty()) {
            ok = holdBarcodeLock(db);
            // nullopt means the look-up failed and ok turns false. An empty string means no other
            // style of the shop carries the code. Any other text names that other style.
            const std::optional<QString> other = ok ? otherStyleOfBarcode(db, shop, barcode, form.styleNo) : std::nullopt;
            ok = ok && other.has_value();
            if (ok && !other->isEmpty()) {
                tx.rollback();
                // The result is reset so a refused entry reports no rows and no barcode.
                result = PurchaseResult();
                result.message = barcodeOfOtherStyleText(barcode, *other);
                return result;
            }
        }
        // Computed once from the name and shared by all rows.
        const QString searchKey = searchKeyOf(form.name);
        for (int k = 0; ok && k < PurchaseForm::lineCount; ++k) {
            // A line with quantity 0 writes no row and gets no label. With every quantity at 0,
            // the entry still stores the 款式号 row below and counts as saved.
            if (quantities[k] <= 0)
                continue;
            const PurchaseLine &line = form.lines[k];
            // Runs at most once per entry, because after the first generation barcode is set.
            if (printLabels && barcode.isEmpty()) {
                // The check and the insert that take the code run under the barcode lock.
                if (!holdBarcodeLock(db)) {
                    ok = false;
                    break;
                }
                // Searches every shop's rows, inside this transaction, for a code no row has yet.
                const std::optional<QString> generated = freeGeneratedBarcode(db, now);
                if (!generated) {
                    ok = false;
                    break;
                }
                barcode = *generated;
            }
            const data::Pairs row = {
                {QStringLiteral("已售"), QStringLiteral("0")},
                {QStringLiteral("类别"), form.category},
                {QStringLiteral("款号"), form.styleNo},
                {QStringLiteral("名称"), form.name},
                {QStringLiteral("颜色"), line.colour},
                {QStringLiteral("尺码"), line.size},
                {QStringLiteral("商品条码"), barcode},
                {QStringLiteral("供货来源"), form.supplier},
                {QStringLiteral("进货价"), *cost},
                {QStringLiteral("吊牌价"), *tagPrice},
                {QStringLiteral("数量"), QString::number(quantities[k])},
                {QStringLiteral("入库日期"), date},
                {QStringLiteral("入库人"), context.currentUserName},
                {QStringLiteral("销售日期"), QString()},
                {QStringLiteral("导购员"), QString()},
                {QStringLiteral("收银员"), QString()},
                {QStringLiteral("会员编号"), QString()},
                {QStringLiteral("销售折扣"), QString()},
                {QStringLiteral("销售单价"), QString()},
                {QStringLiteral("小票单号"), QString()},
                {QStringLiteral("所属店铺"), shop},
                {QStringLiteral("拼音检索"), searchKey},
                {QStringLiteral("折扣"), *discount},
                {QStringLiteral("单位"), form.unit},
                {QStringLiteral("零库存"), QStringLiteral("1")},
                {QStringLiteral("大类"), categoryCode},
                {QStringLiteral("上限"), QStringLiteral("0")},
                {QStringLiteral("下限"), QStringLiteral("0")},
            };
            // A failed insert sets ok false, which ends the loop at its condition.
            ok = db.execute(data::buildInsertSql(db.dialect(), kStockTable, storedPairs(row)));
            if (ok) {
                ++result.rowsWritten;
                // Each label line carries the form's 1-based line number and the quantity stored
                // for that row.
                toPrint.lines.append({k + 1, line.colour, line.size, quantities[k]});
            }
        }
        if (ok) {
            // The style number's tail goes into 款式号, which suggestNextStyleNo reads to propose the
            // next number.
            const data::Pairs tail = {{QStringLiteral("款号"), styleNumberTail(form.styleNo)},
                                      {QStringLiteral("所属店铺"), shop}};
            ok = db.execute(data::buildInsertSql(db.dialect(), QStringLiteral("款式号"), storedPairs(tail)));
        }
        if (ok)
            ok = tx.commit();
        // Any failure, including a failed commit, replaces the result, so a rowsWritten counted
        // before the failure is not reported.
        if (!ok) {
            if (tx.isActive())
                tx.rollback();
            result = PurchaseResult();
            result.message = kSaveFailed;
            return result;
        }
    }

    result.saved = true;
    result.barcode = barcode;
    // Printing happens only after the commit, so a failed save never prints. With label printing
    // off, or no rows written, nothing is sent.
    if (printLabels && !toPrint.lines.isEmpty()) {
        toPrint.styleNo = form.styleNo;
        toPrint.tagPrice = form.tagPrice;
        toPrint.barcode = barcode;
        labels.printPurchaseLabels(toPrint);
    }
    return result;
}

// Takes the largest integer 款号 among the shop's 款式号 rows and adds one. For example, tails 7 and 12
// give 款号字母 followed by 13, and a shop with no rows gets 款号字母 followed by 1.
QString suggestNextStyleNo(AppContext &context)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    if (!rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("款式号"), shopIs(context.currentShop), true,
                                      QStringLiteral("id ASC"), true)))
        return {};
    qint64 largest = 0;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
        largest = qMax(largest, rs.integer(QStringLiteral("款号")));
    return context.discountScheme.款号字母 + QString::number(largest + 1);
}

std::optional<StylePrefill> prefillFromStyleNo(AppContext &context, const QString &styleNo)
{
    // An empty style number returns nullopt without a query.
    if (styleNo.isEmpty())
        return std::nullopt;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    const data::Sql where = data::both(data::eq(QStringLiteral("款号"), styleNo), shopIs(context.currentShop));
    // Matches 款号 exactly within the shop. The first row by id supplies the values, whatever its
    // quantity.
    if (!rs.open(data::buildSelectSql(db.dialect(), kStockTable, where, true, QStringLiteral("id ASC"), true))
        || rs.rowCount() <= 0)
        return std::nullopt;
    StylePrefill p;
    p.category = rs.text(QStringLiteral("类别"));
    p.name = rs.text(QStringLiteral("名称"));
    p.cost = rs.text(QStringLiteral("进货价"));
    p.unit = rs.text(QStringLiteral("单位"));
    p.barcode = rs.text(QStringLiteral("商品条码"));
    p.tagPrice = rs.text(QStringLiteral("吊牌价"));
    p.discount = rs.text(QStringLiteral("折扣"));
    return p;
}

// The cost lands in exactly one of cost and heldCost, and the other is emptied. costOfEntry and
// styleFillOf therefore find it either way.
void applyPrefill(const StylePrefill &prefill, PurchaseForm &form, bool canSeeCost)
{
    form.category = prefill.category;
    form.name = prefill.name;
    form.cost = canSeeCost ? prefill.cost : QString();
    form.heldCost = canSeeCost ? QString() : prefill.cost;
    form.unit = prefill.unit;
    form.barcode = prefill.barcode;
    form.tagPrice = prefill.tagPrice;
    form.discount = prefill.discount;
}

StyleFill styleFillOf(const PurchaseForm &form)
{
    StyleFill fill;
    fill.styleNo = form.styleNo;
    // The cost comes from whichever of cost and heldCost holds it, which matches what applyPrefill
    // put there.
    fill.values = {form.category, form.name, form.cost.isEmpty() ? form.heldCost : form.cost, form.unit,
                   form.barcode, form.tagPrice, form.discount};
    return fill;
}

bool styleNoLeft(AppContext &context, PurchaseForm &form, std::optional<StyleFill> &fill)
{
    // A found prefill always overwrites the style fields and replaces *fill, even when the style
    // number did not change.
    if (const std::optional<StylePrefill> p = prefillFromStyleNo(context, form.styleNo)) {
        applyPrefill(*p, form, rights::hasRight(context, QStringLiteral("查看进价")));
        fill = styleFillOf(form);
        return true;
    }
    // There is nothing to undo when no fill was recorded or the fill belongs to this same style
    // number.
    if (!fill || fill->styleNo == form.styleNo)
        return false;
    const StylePrefill &put = fill->values;
    // Only fields that still equal what the fill put are cleared, so a field the user edited since
    // stays. For example, the fill put tag price 199 and barcode X, and the user changed the price
    // to 209. Leaving to an unknown style then clears X and keeps 209.
    const std::pair<QString *, const QString *> fields[] = {
        {&form.category, &put.category}, {&form.name, &put.name},         {&form.unit, &put.unit},
        {&form.barcode, &put.barcode},   {&form.tagPrice, &put.tagPrice}, {&form.discount, &put.discount},
        {&form.cost, &put.cost}};
    for (const auto &[field, value] : fields)
        if (*field == *value)
            field->clear();
    // The held cost is cleared whatever matched, and the fill is forgotten so a later leave clears
    // nothing more. This path returns true even when no field matched.
    form.heldCost.clear();
    fill.reset();
    return true;
}

} // namespace stock
