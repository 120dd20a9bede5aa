#pragma once
// Purchase entry: saving the purchase form as stock rows (one per line with a quantity), the
// style-number suggestion, the prefill from an earlier purchase of the same style.
#include "printing/LabelPrinter.h"
#include "stock/PurchaseForm.h"

#include <QString>
#include <optional>

class AppContext;
class QDateTime;

namespace stock {

inline const QString kFillInEverything = QStringLiteral("请填写完整");
inline const QString kPricesMustBeNumbers = QStringLiteral("成本价和吊牌价必须填写数字！");
inline const QString kItemDiscountRefused =
    QStringLiteral("商品折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75；不打折请留空");

// The required fields of an entry, in the order the form shows them.
enum class RequiredField { None, Supplier, Category, StyleNo, Size1, Cost, TagPrice };
// The first required field left empty (None when all are filled).
RequiredField firstEmptyRequiredField(const PurchaseForm &form);

struct PurchaseResult {
    bool saved = false;  // the entry was committed; the page then clears the form and reloads
    QString message;     // to show the user; "" after a save
    RequiredField missing = RequiredField::None; // with "请填写完整": where the user goes on
    int rowsWritten = 0; // stock rows of the entry
    QString barcode;     // the barcode the rows carry (typed, prefilled or generated)
};

// Saves the entry in one transaction: checks the required fields, the prices (numbers within the
// money ceiling and not below 0; an empty cost field takes the held cost), the item's discount
// (empty or a factor above 0 and at most 1) and the quantities (whole numbers from 0 to the stock
// ceiling); refuses a typed or prefilled barcode that names another style of the shop; looks up
// the category code; writes one 采购入库 row per line whose quantity is above 0 (with a generated
// barcode when label printing is on and none was typed: a code a row of any shop already has is
// stepped to a free one, checked and taken under the barcode lock) and one 款式号 row with the
// style number's tail. Labels go to the printer only after the commit. On any refusal or failure
// nothing is stored, nothing printed, no style number used, and the message says why.
PurchaseResult addPurchase(AppContext &context, const PurchaseForm &form,
                           printing::LabelPrinter &labels);

// The one label the print button gives for the form as it stands: its style number and tag price,
// the first line's colour and size, and the typed barcode or, without one, the code of `now`.
printing::PurchaseLabels formLabel(const PurchaseForm &form, const QDateTime &now);

// The next style number for an empty 款号7: 款号字母 followed by the shop's largest 款式号 tail
// plus 1. Returns "" when the statement failed.
QString suggestNextStyleNo(AppContext &context);

// The shared fields of the oldest row of the shop with exactly this style number, whatever its stock.
struct StylePrefill {
    QString category, name, cost, unit, barcode, tagPrice, discount;
};
std::optional<StylePrefill> prefillFromStyleNo(AppContext &context, const QString &styleNo);
// Copies a prefill into the form (supplier, colours, sizes and quantities are not touched). Without
// the right to see costs the cost field stays empty and the form holds the style's cost instead.
void applyPrefill(const StylePrefill &prefill, PurchaseForm &form, bool canSeeCost = true);

// What a prefill or a selected list line put into the form's style fields, and the style it was.
struct StyleFill {
    QString styleNo;
    StylePrefill values;
};
// The style fields of the form as a fill of its style number.
StyleFill styleFillOf(const PurchaseForm &form);
// 款号7 left: a style the shop has bought before fills the form (and becomes *fill); a style without
// one empties the fields an earlier fill of another style put there and that still hold what it
// put (the held cost with them), so that no barcode or price of one style is carried to another.
// True when the form changed.
bool styleNoLeft(AppContext &context, PurchaseForm &form, std::optional<StyleFill> &fill);

// The code of a category name: the 二级编号 of the shop's first 分类例表 row with exactly that name
// ("" when there is none). *ok is false when the statement failed.
QString categoryCodeOf(AppContext &context, const QString &category, bool *ok = nullptr);

} // namespace stock
