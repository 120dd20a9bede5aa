/*
 * Administers shops in table 店铺名 (found by 店名) and the settings columns of the workstation shop's
 * row. Most setters build column/value pairs and pass them to writeShopRow, which checks right and
 * shop, confirms the row exists, updates it, and only then mirrors the values into
 * context.shopSettings. addShop inserts the shop row and its style-number seed in one transaction.
 * saveShopSettings binds the workstation to a shop by loading that shop's settings, writing
 * sql.ini and filling missing defaults. sharedCardsWarning lists member card numbers held in more
 * than one shop whenever sharing is switched on.
 */
#include "admin/ShopAdmin.h"

#include "context/AppContext.h"
#include "context/ShopDatabase.h"
#include "data/Dialect.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/SettingsFile.h"
#include "data/SqlBuilder.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"
#include "admin/DiscountAdmin.h"

#include <QComboBox>
#include <QRegularExpression>

namespace admin {

namespace {

const QString ShopTable = QStringLiteral("店铺名");
const QString NameColumn = QStringLiteral("店名");
const QString On = AppContext::FlagOn;
const QString Off = AppContext::FlagOff;

QString flag(bool on)
{
    return on ? On : Off;
}

// Mirrors written pairs into context.shopSettings by position in ShopSettings::columns(); names
// outside that list are skipped.
void applyToContext(AppContext &context, const data::Pairs &pairs)
{
    const QStringList &columns = ShopSettings::columns();
    for (const auto &pair : pairs) {
        const qsizetype position = columns.indexOf(pair.first);
        if (position >= 0)
            context.shopSettings[int(position)] = pair.second.toString();
    }
}

// Writes columns of the workstation shop's row. Refused with the shop message when no shop is
// chosen; silently when the shop has no row. The context changes only after a row was written.
AdminResult writeShopRow(AppContext &context, const data::Pairs &pairs)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    bool failed = false;
    // A failed existence read is reported as a save failure, and a missing row as a refusal
    // without text.
    const bool exists = shopExists(context, context.currentShop, &failed);
    if (failed)
        return AdminResult::refused(texts::SaveFailed);
    if (!exists)
        return AdminResult::refused();
    data::Connection &connection = context.connection();
    const data::Sql update = data::buildUpdateSql(connection.dialect(), ShopTable, pairs,
                                                  data::eq(NameColumn, context.currentShop), true);
    if (!connection.execute(update))
        return AdminResult::refused(texts::SaveFailed);
    // Zero changed rows is a refusal without a message, and the context is left unchanged.
    if (connection.numRowsAffected() <= 0)
        return AdminResult::refused();
    applyToContext(context, pairs);
    return AdminResult::ok();
}

// Shared by the points and upgrade modes. upgrade=true writes 升级模式 on and 积分模式 off, false the
// reverse, and both write 折上折 off. When either value is empty nothing is written; only the
// requested mode's flag is set off in the context.
AdminResult enableMode(AppContext &context, bool upgrade, const QString &pointsValue,
                       const QString &deductionValue)
{
    if (pointsValue.isEmpty() || deductionValue.isEmpty()) {
        if (upgrade) {
            context.shopSettings.升级模式 = Off;
            return AdminResult::refused(QStringLiteral("编辑框内请填写完整"));
        }
        context.shopSettings.积分模式 = Off;
        return AdminResult::refused(QStringLiteral("上面2项都要填写！"));
    }
    return writeShopRow(context, {{QStringLiteral("积分值"), pointsValue},
                                  {QStringLiteral("抵扣值"), deductionValue},
                                  {QStringLiteral("积分模式"), flag(!upgrade)},
                                  {QStringLiteral("升级模式"), flag(upgrade)},
                                  {QStringLiteral("折上折"), Off}});
}

AdminResult saveStockBound(AppContext &context, const QString &column, const QString &caption,
                           const QString &text)
{
    // Empty text passes and is written as empty. Signed integers such as -5 or +12 pass, and 1.5
    // fails.
    if (!isWholeNumberOrEmpty(text))
        return AdminResult::refused(caption + QStringLiteral("只能填写整数！"));
    return writeShopRow(context, {{column, text}});
}

// The style-number seed "1000" (unless the shop already has one) and the shop's row, together
// or not at all.
bool insertShopRows(AppContext &context, const QString &name)
{
    data::Connection &connection = context.connection();
    const data::Dialect &dialect = connection.dialect();
    data::Transaction transaction = connection.transaction();
    // Fails before any statement runs when no transaction could be started.
    if (!transaction.isActive())
        return false;

    const QString styleTable = QStringLiteral("款式号");
    const QString seed = QStringLiteral("1000");
    data::RecordSet rows(connection);
    if (!rows.open(data::buildSelectSql(dialect, styleTable,
                                        data::both(data::eq(QStringLiteral("款号"), seed),
                                                   data::eq(QStringLiteral("所属店铺"), name)),
                                        true, QStringLiteral("id ASC"), true)))
        return false;
    // The seed row is inserted only when the shop has no style 1000 yet, so adding a name whose
    // seed row is still there keeps that row.
    if (rows.rowCount() == 0
        && !connection.execute(data::buildInsertSql(dialect, styleTable,
                                                    {{QStringLiteral("款号"), seed}, {QStringLiteral("所属店铺"), name}})))
        return false;
    // Only 店名 is set on the new shop row.
    if (!connection.execute(data::buildInsertSql(dialect, ShopTable, {{NameColumn, name}})))
        return false;
    return transaction.commit();
}

} // namespace

// std::nullopt marks a failed read; an empty list means a database with no shops.
std::optional<QStringList> shopNames(AppContext &context)
{
    data::Connection &connection = context.connection();
    data::RecordSet rows(connection);
    QStringList names;
    if (!rows.open(data::buildSelectSql(connection.dialect(), ShopTable, {}, false, QStringLiteral("id ASC"), true)))
        return std::nullopt;
    for (rows.moveFirst(); !rows.pastLast(); rows.moveNext())
        names << rows.text(NameColumn);
    return names;
}

QString shopsReadFailedText(AppContext &context)
{
    return data::readFailedText(QStringLiteral("店铺"), context.connection());
}

// On a failed read the combo keeps its items and a message is shown. On success it holds every
// shop in id order with nothing selected.
bool refillShopCombo(AppContext &context, QComboBox *box)
{
    const std::optional<QStringList> shops = shopNames(context);
    if (!shops) {
        MessageSeam::message(box, QString(), shopsReadFailedText(context));
        return false;
    }
    box->clear();
    box->addItems(*shops);
    box->setCurrentIndex(-1);
    return true;
}

// failed may be null. The return value is the row-count test alone, so a caller that must tell a
// failed read from a missing shop has to pass failed.
bool shopExists(AppContext &context, const QString &name, bool *failed)
{
    data::Connection &connection = context.connection();
    data::RecordSet rows(connection);
    const bool read = rows.open(data::buildSelectSql(connection.dialect(), ShopTable, data::eq(NameColumn, name), true,
                                                     QStringLiteral("id ASC"), true));
    if (failed)
        *failed = !read;
    return rows.rowCount() > 0;
}

AdminResult addShop(AppContext &context, const QString &typedName)
{
    if (!maySetUp(context))
        return noSettingsRight();
    // Surrounding whitespace is dropped before every check and before storing.
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return AdminResult::refused(QStringLiteral("还未填写店铺名称"));
    // "---" names the shipped default member tiers; a shop of that name would take them over.
    if (name == QStringLiteral("---"))
        return AdminResult::refused(QStringLiteral("店铺名【---】是系统保留的名称，请换个店铺添加"));
    const QString failed = QStringLiteral("店铺添加失败，数据库没有写入，请检查数据库连接后重试！");
    bool readFailed = false;
    // The duplicate test comes first; a failed read then gets the generic failure text.
    if (shopExists(context, name, &readFailed))
        return AdminResult::refused(QStringLiteral("店铺名【%1】已经存在，请换个店铺添加").arg(name));
    if (readFailed)
        return AdminResult::refused(failed);

    if (!insertShopRows(context, name)) {
        // Another workstation may have added the same shop since the test above: the unique
        // index on 店名 refuses the second row, and the user is told the shop exists.
        if (shopExists(context, name))
            return AdminResult::refused(QStringLiteral("店铺名【%1】已经存在，请换个店铺添加").arg(name));
        return AdminResult::refused(failed);
    }
    return AdminResult::ok(QStringLiteral("添加成功！"));
}

// Only the confirmation text; deleteShop itself does not ask.
QString deleteShopQuestion(const QString &shop)
{
    return QStringLiteral("你确认要删除【 %1】店铺吗？\r\n如果该店铺已有营业数据那么都将无法查询\r\n重新添加该店铺名并指定可恢复！").arg(shop);
}

AdminResult deleteShop(AppContext &context, const QString &shop)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (shop.isEmpty())
        return AdminResult::refused(QStringLiteral("当前未指定要删除的店铺"));
    data::Connection &connection = context.connection();
    // Only the 店铺名 row is deleted, and the affected count is not checked, so a name matching no
    // row still returns success.
    const data::Sql remove(QStringLiteral("delete from %1 where 店名=?").arg(connection.dialect().quoteTable(ShopTable)),
                           {shop});
    if (!connection.execute(remove))
        return AdminResult::refused(QStringLiteral("删除店铺失败，数据库没有写入，请检查数据库连接后重试！"));
    return AdminResult::ok();
}

QString uniformFactorSetText()
{
    // 0.9 is 9折, 0.85 is 8.5折.
    const QString tenths = numberToText(DefaultUniformFactor.toDouble() * 10);
    return QStringLiteral("全场统一折扣已设为【%1】：从现在起每笔销售打%2折；\r\n"
                          "不需要折扣请在本页折扣方案【全场统一】旁的框里填1。")
        .arg(DefaultUniformFactor, tenths);
}

// The checks run in order: right, shop given, read succeeded, shop exists. Each refusal returns
// before the context or sql.ini is touched.
ShopBindingResult saveShopSettings(AppContext &context, const SettingsFile &settingsFile, const QString &shop)
{
    if (!maySetUp(context))
        return {noSettingsRight()};
    ShopBindingResult outcome;
    if (shop.isEmpty()) {
        outcome.result = AdminResult::refused(QStringLiteral("当前未指定店铺无法保存"));
        return outcome;
    }
    bool readFailed = false;
    const bool exists = shopExists(context, shop, &readFailed);
    if (readFailed) {
        outcome.result = AdminResult::refused(texts::SaveFailed);
        return outcome;
    }
    if (!exists) {
        outcome.result = AdminResult::refused(QStringLiteral("店铺【%1】不存在，请先添加该店铺").arg(shop));
        return outcome;
    }
    // The workstation works with the chosen shop's own settings from now on; until they are read
    // and sql.ini is written it stays with the shop it had.
    const QString previousShop = context.currentShop;
    // Snapshot of everything the loads below overwrite; stayWithPreviousShop restores all four.
    const ShopSettings previousSettings = context.shopSettings;
    const DiscountScheme previousScheme = context.discountScheme;
    const auto previousTiers = context.memberTiers;
    const auto stayWithPreviousShop = [&] {
        context.currentShop = previousShop;
        context.shopSettings = previousSettings;
        context.discountScheme = previousScheme;
        context.memberTiers = previousTiers;
    };
    context.currentShop = shop;
    // Reads the new shop's settings into the context. The first failed load skips the rest and
    // rolls the context back.
    if (!loadShopSettings(context) || !loadDiscountScheme(context) || !loadMemberTiers(context)) {
        stayWithPreviousShop();
        outcome.result = AdminResult::refused(
            QStringLiteral("读取店铺【%1】的设置失败，本机仍使用原来的店铺，请检查数据库连接后重试！").arg(shop));
        return outcome;
    }
    // sql.ini is written only after all loads succeeded; if this write fails, the context also
    // returns to the previous shop.
    if (!settingsFile.writeEncipheredSetting(SettingsFile::ShopSection, SettingsFile::ShopKey, shop,
                                             SettingsFile::CipherForm::Comma)) {
        stayWithPreviousShop();
        outcome.result = AdminResult::refused(
            QStringLiteral("无法写入本机配置文件 sql.ini，请检查程序目录是否可以写入！"));
        return outcome;
    }

    // The defaults fill only what the shop's own settings lack (an old shop keeps what another
    // workstation set); the uniform factor is the page's default one.
    const bool hasRounding = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}.contains(
        context.shopSettings.销售);
    // Pricing counts as set when per-item discounts are on or a uniform factor is stored;
    // otherwise the default factor is written.
    const bool hasPricing = context.discountScheme.商品折扣 == On || !context.discountScheme.统一折扣.isEmpty();

    const bool sharingWasOn = context.shopSettings.会员共享 == On;
    // Sharing is written on for the bound shop whatever its earlier value; sharingWasOn keeps that
    // earlier value for the warning below.
    const bool sharingWritten = writeShopRow(context, {{QStringLiteral("会员共享"), On}}).done;
    bool allWritten = sharingWritten;
    QString factorLine;
    if (!hasPricing) {
        const bool written = writeDiscountScheme(
            context, {{QStringLiteral("统一折扣"), DefaultUniformFactor}, {QStringLiteral("商品折扣"), Off}});
        // The tick flags tell the caller which default was stored.
        outcome.tickUniform = written;
        // allWritten collects every write after binding. A failure only adds the save-failed line,
        // and the result stays a success because sql.ini is already written.
        allWritten = written && allWritten;
        factorLine = written ? uniformFactorSetText() : QStringLiteral("全场统一折扣【%1】没有保存").arg(DefaultUniformFactor);
    }
    QString roundingLine;
    if (!hasRounding) {
        const bool written = writeShopRow(context, {{QStringLiteral("销售"), QStringLiteral("0")}}).done;
        outcome.tickInteger = written;
        allWritten = written && allWritten;
        if (written)
            roundingLine = WholeYuanSetText;
    }
    QString message = QStringLiteral("当前本机指定使用【%1】，如果是旧店铺请重启软件读取该店铺配置信息！").arg(shop);
    // Only non-empty lines are appended, each after a CRLF.
    for (const QString &line : {factorLine, roundingLine})
        if (!line.isEmpty())
            message += QStringLiteral("\r\n") + line;
    if (!allWritten)
        message += QStringLiteral("\r\n") + texts::SaveFailed;
    // The binding switched sharing on as the check box does, and warns of the same cards.
    if (sharingWritten && !sharingWasOn) {
        const QString twins = sharedCardsWarning(context);
        if (!twins.isEmpty())
            message += QStringLiteral("\r\n") + twins;
    }
    outcome.result = AdminResult::ok(message);
    return outcome;
}

// Only 0 to 2 decimals are accepted; e.g. 3 is refused without a message.
AdminResult selectRounding(AppContext &context, int decimals)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (decimals < 0 || decimals > 2)
        return AdminResult::refused();
    return writeShopRow(context, {{QStringLiteral("销售"), QString::number(decimals)}});
}

AdminResult enablePointsMode(AppContext &context, const QString &pointsValue, const QString &deductionValue)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return enableMode(context, false, pointsValue, deductionValue);
}

AdminResult enableUpgradeMode(AppContext &context, const QString &pointsValue, const QString &deductionValue)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return enableMode(context, true, pointsValue, deductionValue);
}

AdminResult setDiscountOnDiscount(AppContext &context, bool on)
{
    if (!maySetUp(context))
        return noSettingsRight();
    // 折上折 needs 升级模式 on in the context. Otherwise 折上折 is set off in the context only and nothing
    // is written.
    if (!isFlagOn(context.shopSettings.升级模式)) {
        context.shopSettings.折上折 = Off;
        return AdminResult::refused(QStringLiteral("请先勾选启用积分+升级模式"));
    }
    return writeShopRow(context, {{QStringLiteral("折上折"), flag(on)}});
}

// The text is stored unchecked, as in saveDeductionValue.
AdminResult savePointsValue(AppContext &context, const QString &text)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return writeShopRow(context, {{QStringLiteral("积分值"), text}});
}

AdminResult saveDeductionValue(AppContext &context, const QString &text)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return writeShopRow(context, {{QStringLiteral("抵扣值"), text}});
}

bool isWholeNumberOrEmpty(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return text.isEmpty() || whole.match(text).hasMatch();
}

AdminResult saveStockUpperAlarm(AppContext &context, const QString &text)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return saveStockBound(context, QStringLiteral("上限报警"), QStringLiteral("库存上限"), text);
}

AdminResult saveStockLowerAlarm(AppContext &context, const QString &text)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return saveStockBound(context, QStringLiteral("下限报警"), QStringLiteral("库存下限"), text);
}

// Returns an empty string when no card is shared and a warning otherwise. A failed read returns
// its own warning text, not an empty string.
QString sharedCardsWarning(AppContext &context)
{
    data::Connection &connection = context.connection();
    const QString members = connection.dialect().quoteTable(QStringLiteral("会员管理"));
    // Every shop's members: a shop that shares finds the cards of all of them.
    data::RecordSet rs(connection);
    // Listed in byte order, the same on every database whatever its collation: the first twenty
    // shown are the same ones.
    const data::Dialect &dialect = connection.dialect();
    // The subquery picks card numbers whose members belong to more than one distinct shop. The
    // outer query lists each such card once per shop, sorted by card and then shop, so rows of one
    // card come out adjacent for the loop below.
    if (!rs.open(data::Sql(QStringLiteral("SELECT 会员卡号, 所属店铺 FROM ") + members
                           + QStringLiteral(" WHERE 会员卡号 IN (SELECT 会员卡号 FROM ") + members
                           + QStringLiteral(" WHERE 会员卡号<>? GROUP BY 会员卡号 HAVING COUNT(DISTINCT 所属店铺) > 1)"
                                            " GROUP BY 会员卡号, 所属店铺 ORDER BY ")
                               + dialect.byteOrder(QStringLiteral("会员卡号")) + QStringLiteral(", ")
                               + dialect.byteOrder(QStringLiteral("所属店铺")),
                           {QString()})))
        return QStringLiteral("会员共享已开启，但没能检查各店铺的会员卡号是否重复，请检查数据库连接后重新勾选一次！");
    QStringList cards;
    QString card;
    QStringList shops;
    // flush closes one card's group by appending card（shop1、shop2） when shops were collected, then
    // clears the list. E.g. rows (A,s1),(A,s2),(B,s1),(B,s3) give A（s1、s2） and B（s1、s3）.
    const auto flush = [&] {
        if (!shops.isEmpty())
            cards << card + QStringLiteral("（") + shops.join(QStringLiteral("、")) + QStringLiteral("）");
        shops.clear();
    };
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        const QString next = rs.text(QStringLiteral("会员卡号"));
        // A new card number closes the previous group; on the first row shops is empty, so nothing
        // is appended.
        if (next != card)
            flush();
        card = next;
        shops << rs.text(QStringLiteral("所属店铺"));
    }
    // Closes the last group after the loop.
    flush();
    if (cards.isEmpty())
        return QString();
    // At most 20 cards are listed, followed by a total line when there are more; e.g. 25 cards
    // show 20 lines and then the count 25.
    constexpr int shown = 20;
    QString list = cards.mid(0, shown).join(QStringLiteral("\r\n"));
    if (cards.size() > shown)
        list += QStringLiteral("\r\n……共 %1 个卡号").arg(cards.size());
    return QStringLiteral("会员共享已开启。以下会员卡号在不止一个店铺都有会员，收银和退货时优先找本店的会员，"
                          "其它店铺的同号会员在本店无法使用：\r\n")
           + list + QStringLiteral("\r\n请到会员管理中为这些会员改用各不相同的卡号。");
}

AdminResult setMemberSharing(AppContext &context, bool on)
{
    if (!maySetUp(context))
        return noSettingsRight();
    AdminResult result = writeShopRow(context, {{QStringLiteral("会员共享"), flag(on)}});
    // The warning becomes the message only after a successful write that switched sharing on, and
    // it is empty when no card is shared.
    if (result.done && on)
        result.message = sharedCardsWarning(context);
    return result;
}

AdminResult setBirthdayReminder(AppContext &context, bool on)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return writeShopRow(context, {{QStringLiteral("生日提醒"), flag(on)}});
}

AdminResult setAutoPromotion(AppContext &context, bool on)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return writeShopRow(context, {{QStringLiteral("满就送"), flag(on)}});
}

AdminResult setStockAlarm(AppContext &context, bool on)
{
    if (!maySetUp(context))
        return noSettingsRight();
    return writeShopRow(context, {{QStringLiteral("报警开关"), flag(on)}});
}

AdminResult setNoticeTicker(AppContext &context, bool on, const QString &intervalText)
{
    if (!maySetUp(context))
        return noSettingsRight();
    if (context.currentShop.isEmpty())
        return AdminResult::refused(texts::NoWorkstationShop);
    // Turning the ticker off writes only 开启公告, so the stored interval is kept.
    if (!on)
        return writeShopRow(context, {{QStringLiteral("开启公告"), Off}});
    if (intervalText.isEmpty())
        return AdminResult::refused(QStringLiteral("请先把公告读取间隔时间填上！"));
    // Digits only, with at least one non-zero digit, so 0 and 000 are refused while 0500 passes.
    static const QRegularExpression positive(QStringLiteral("^[0-9]*[1-9][0-9]*$"));
    if (!positive.match(intervalText).hasMatch())
        return AdminResult::refused(QStringLiteral("公告读取间隔请填写大于0的整数（毫秒）！"));
    return writeShopRow(context, {{QStringLiteral("开启公告"), On}, {QStringLiteral("公告间隔"), intervalText}});
}

} // namespace admin
