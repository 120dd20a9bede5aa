#pragma once
// Shops and the shop settings of the page 店铺初始设置: adding, deleting and choosing the
// workstation's shop, and one handler per setting. Each setting handler writes the shop's 店铺名 row
// at once and changes shopSettings in the context only after the row was written.
#include <QString>
#include <QStringList>
#include <optional>

#include "admin/AdminResult.h"

class AppContext;
class QComboBox;
class SettingsFile;

namespace admin {

// Every 店名 of 店铺名 in id order; nothing when they could not be read (the connection says why).
std::optional<QStringList> shopNames(AppContext &context);
// What the shop pages say when the shops could not be read.
QString shopsReadFailedText(AppContext &context);
// Fills a shop box with shopNames, none of them chosen. Shops that could not be read are no shops to
// choose: the box keeps what it offered and showed, and the failure is said; false then.
bool refillShopCombo(AppContext &context, QComboBox *box);
// Whether the shop has its 店铺名 row; *failed (when given) tells a read that did not run.
bool shopExists(AppContext &context, const QString &name, bool *failed = nullptr);

// Adds a shop: its 店铺名 row holding only 店名, and the style-number seed "1000" unless the shop
// already has one. The name is stored as typed, without leading and trailing blanks.
AdminResult addShop(AppContext &context, const QString &typedName);

// The Yes/No question before a shop is deleted.
QString deleteShopQuestion(const QString &shop);
// Deletes only the shop's 店铺名 row (its data stays); the workstation's shop and sql.ini stay.
AdminResult deleteShop(AppContext &context, const QString &shop);

struct ShopBindingResult
{
    AdminResult result;
    bool tickUniform = false;  // the uniform discount was set: tick 选择框11
    bool tickInteger = false;  // the integer rounding was set: tick 选择框15
};
// The uniform discount factor a shop starts with (编辑框4's first text).
inline const QString DefaultUniformFactor = QStringLiteral("0.9");
// What the binding says it set: 全场统一 at DefaultUniformFactor, and whole-yuan rounding.
QString uniformFactorSetText();
inline const QString WholeYuanSetText = QStringLiteral("销售已设为【取整数销售】：应收金额四舍五入到元。");
// Binds this workstation to the shop (保存设置 beside the shop combo): the shop's own settings,
// discount scheme and member tiers into the context, sql.ini [当前店铺] 1 in comma form,
// currentShop, member sharing on, and the defaults the shop's own settings lack: 全场统一 at
// DefaultUniformFactor (its scheme row made when it has none) and 销售 "0". Where the binding
// turns sharing on, its message ends with sharedCardsWarning. A failed read or sql.ini write
// leaves the workstation with the shop it had.
ShopBindingResult saveShopSettings(AppContext &context, const SettingsFile &settingsFile, const QString &shop);

// The rounding boxes: decimals 0, 1 or 2.
AdminResult selectRounding(AppContext &context, int decimals);
// Points mode and points-and-upgrade mode, with the two values of 编辑框5 and 编辑框6.
AdminResult enablePointsMode(AppContext &context, const QString &pointsValue, const QString &deductionValue);
AdminResult enableUpgradeMode(AppContext &context, const QString &pointsValue, const QString &deductionValue);
// 会员折上折; allowed only while the upgrade mode is on.
AdminResult setDiscountOnDiscount(AppContext &context, bool on);
// 编辑框5 / 编辑框6 on every change (shown inline, never as a box).
AdminResult savePointsValue(AppContext &context, const QString &text);
AdminResult saveDeductionValue(AppContext &context, const QString &text);
// 库上 / 库下 on every change: empty or a whole number (optional sign, digits); anything else is
// refused with nothing written.
AdminResult saveStockUpperAlarm(AppContext &context, const QString &text);
AdminResult saveStockLowerAlarm(AppContext &context, const QString &text);
bool isWholeNumberOrEmpty(const QString &text);

// 会员共享. Turned on, the message lists the cards held by members of more than one shop, with
// their shops ("" when there are none).
AdminResult setMemberSharing(AppContext &context, bool on);
// The warning that lists those cards, "" when no card is held in two shops; a failed read says so.
QString sharedCardsWarning(AppContext &context);
AdminResult setBirthdayReminder(AppContext &context, bool on);
AdminResult setAutoPromotion(AppContext &context, bool on);
AdminResult setStockAlarm(AppContext &context, bool on);
// 开启公告 with the reload interval of 编辑框11 (milliseconds).
AdminResult setNoticeTicker(AppContext &context, bool on, const QString &intervalText);

} // namespace admin
