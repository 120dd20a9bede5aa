// Shops, the workstation binding and the shop setting handlers.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "data/SettingsCipher.h"
#include "data/SettingsFile.h"
#include "admin/AdminFixture.h"
#include "admin/ShopAdmin.h"

using namespace admin;
using admintest::AdminWorkstation;

namespace {

QString shopsQuery(AdminWorkstation &w)
{
    // Builds the query each shop test reads back, ordered by id so the shop names come out in
    // insertion order: the fixture's A and B first, then any shop the test added.
    return QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table("店铺名"));
}

TEST(AddShop, NewShopGetsItsRowAndOneStyleSeed)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // The name has spaces around it, a quote, a comma and an equals sign. The read-back expects
    // the spaces trimmed and every other character stored as typed, in both the shop row and the
    // seeded style row.
    const AdminResult result = addShop(w.context, QStringLiteral("  O'Brien,a=b  "));
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.message, QStringLiteral("添加成功！"));
    EXPECT_EQ(w.column(shopsQuery(w), QStringLiteral("店名")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("O'Brien,a=b")}));
    // A newly added shop row has no 销售 value yet; only binding a workstation to the shop fills
    // that default.
    EXPECT_EQ(w.shopValue(QStringLiteral("O'Brien,a=b"), QStringLiteral("销售")), QString());
    // The quote in the name is doubled inside this SQL literal so that it matches the stored name.
    // The seed is exactly one 款式号 row, with 款号 1000, owned by the new shop.
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='O''Brien,a=b'").arg(w.table("款式号")),
                       QStringLiteral("款号")),
              QStringList{QStringLiteral("1000")});
}

TEST(AddShop, RefusalsWriteNothing)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // Gives shop C a seed row before C itself exists, so that the later addShop of C meets a seed
    // that is already there.
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (款号, 所属店铺) VALUES ('1000', 'C')").arg(w.table("款式号"))));
    EXPECT_EQ(addShop(w.context, QString()).message, QStringLiteral("还未填写店铺名称"));
    EXPECT_EQ(addShop(w.context, QStringLiteral("A")).message, QStringLiteral("店铺名【A】已经存在，请换个店铺添加"));
    // A name of only dashes is refused; the test checks only that nothing is done, not which
    // message is given.
    EXPECT_FALSE(addShop(w.context, QStringLiteral("---")).done);
    // After the three refusals only the fixture's two shops remain, so none of them wrote a shop
    // row.
    EXPECT_EQ(w.count(shopsQuery(w)), 2);
    // A shop whose name already has the seed gets no second one.
    EXPECT_TRUE(addShop(w.context, QStringLiteral("C")).done);
    // The count is still 1, so adding C reused its existing seed and did not insert a second row.
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='C'").arg(w.table("款式号"))), 1);
}

// Two workstations add the same shop at once: the second one's test sees no row yet (the first
// has not committed), its insert then meets the unique index and it is told the shop exists. The
// first commits only once the second's insert waits for it, so the race is always the same.
TEST(AddShop, SameShopFromAnotherWorkstationAtOnceIsReportedAsExisting)
{
    // Runs on Postgres only, because the handshake below needs pg_backend_pid and
    // pg_blocking_pids.
    AdminWorkstation w(data::Backend::Postgres);
    ADMIN_READY(w);
    const QString shop = QStringLiteral("分店");
    data::RecordSet pid(w.conn());
    ASSERT_TRUE(pid.open(data::Sql(QStringLiteral("SELECT pg_backend_pid() AS pid"))));
    // This connection's server pid lets the other thread ask whether this connection's insert is
    // waiting on its own row lock.
    const qint64 thisWorkstation = pid.integer(QStringLiteral("pid"));
    // The promise is fulfilled only after the other connection's insert has run inside its open
    // transaction. At that point the row exists but is not committed.
    std::promise<bool> inserted;
    bool waitedFor = false;
    std::thread other([&] {
        data::Connection connection;
        if (!w.db->openAnother(connection)) {
            inserted.set_value(false);
            return;
        }
        data::Transaction transaction = connection.transaction();
        const bool ok = connection.execute(
            data::buildInsertSql(connection.dialect(), QStringLiteral("店铺名"), {{QStringLiteral("店名"), shop}}));
        // Fulfilled whether the insert succeeded or not, so the main thread never waits forever on
        // the future.
        inserted.set_value(ok);
        // Hold the row uncommitted until this workstation's insert is blocked by it (bounded, so
        // that a workstation that never gets there cannot hang the test).
        data::RecordSet blocking(connection);
        const data::Sql blockedByMe(
            QStringLiteral("SELECT count(*) AS n FROM unnest(pg_blocking_pids(?)) AS p WHERE p = pg_backend_pid()"),
            {thisWorkstation});
        // Polls until this workstation's connection appears among the pids blocked by this one, or
        // until 20000 tries. The loop stops at once if the insert failed. waitedFor is written
        // only here and is read after join, which orders the two accesses.
        for (int i = 0; ok && !waitedFor && i < 20000; ++i)
            waitedFor = blocking.open(blockedByMe) && blocking.integer(QStringLiteral("n")) > 0;
        // Commits even when no wait was seen, so this workstation's blocked insert can finish and
        // addShop can return.
        transaction.commit();
    });
    const bool otherInserted = inserted.get_future().get();
    // If the other insert failed, addShop is skipped and an empty result stands in. The join must
    // come before any ASSERT, because a fatal failure would return from the test. Destroying a
    // std::thread that is still joinable calls std::terminate.
    const AdminResult result = otherInserted ? addShop(w.context, shop) : AdminResult();
    other.join();
    ASSERT_TRUE(otherInserted);
    EXPECT_TRUE(waitedFor) << "this workstation's insert never waited for the other's row";
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.message, QStringLiteral("店铺名【分店】已经存在，请换个店铺添加"));
    // One row in all: the refused insert added no second 分店 row.
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1 WHERE 店名='分店'").arg(w.table("店铺名"))), 1);
    // No seed style was written for the refused shop either.
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='分店'").arg(w.table("款式号"))), 0);
}

TEST(DeleteShop, OnlyTheRowGoesAndTheBindingStays)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());
    // Binds the workstation to A first, which writes A into sql.ini. The checks after the delete
    // can then show that the binding outlives the row.
    ASSERT_TRUE(saveShopSettings(w.context, ini, QStringLiteral("A")).result.done);
    // A 通告管理 row owned by A. The later count shows deleteShop leaves such dependent rows in place.
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (通告, 所属店铺) VALUES ('x', 'A')").arg(w.table("通告管理"))));

    EXPECT_EQ(deleteShop(w.context, QString()).message, QStringLiteral("当前未指定要删除的店铺"));
    // Only the shop row goes: B remains, the notice row stays, and both context.currentShop and
    // the enciphered ini entry still name A.
    EXPECT_TRUE(deleteShop(w.context, QStringLiteral("A")).done);
    EXPECT_EQ(w.column(shopsQuery(w), QStringLiteral("店名")), QStringList{QStringLiteral("B")});
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("通告管理"))), 1);
    EXPECT_EQ(w.context.currentShop, QStringLiteral("A"));
    EXPECT_EQ(ini.readEncipheredSetting(SettingsFile::ShopSection, SettingsFile::ShopKey), QStringLiteral("A"));

    // The row-guarded handlers now change nothing, not even the context.
    const QString before = w.context.shopSettings.会员共享;
    // Asks for the opposite of the current flag, so any write would be visible. With A's row gone,
    // the handler reports not done and leaves the context value as it was.
    EXPECT_FALSE(setMemberSharing(w.context, before != AppContext::FlagOn).done);
    EXPECT_EQ(w.context.shopSettings.会员共享, before);
}

TEST(DeleteShop, QuestionText)
{
    // The exact text, including the CRLF line breaks, is fixed here because it is what the
    // confirmation box shows.
    EXPECT_EQ(deleteShopQuestion(QStringLiteral("总店")),
              QStringLiteral("你确认要删除【 总店】店铺吗？\r\n如果该店铺已有营业数据那么都将无法查询\r\n重新添加该店铺名并指定可恢复！"));
}

// The binding writes the shop row on both backends.
class BindWorkstation : public ::testing::TestWithParam<data::Backend> {};

TEST_P(BindWorkstation, SqlIniContextAndDefaults)
{
    AdminWorkstation w(GetParam());
    ADMIN_READY(w);
    const QString shop = QStringLiteral("总店");
    // Adds the shop first so that it has a row. Clearing currentShop next makes it observable that
    // the binding itself sets the context's shop.
    ASSERT_TRUE(addShop(w.context, shop).done);
    w.context.currentShop.clear();
    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());

    const ShopBindingResult outcome = saveShopSettings(w.context, ini, shop);
    ASSERT_TRUE(outcome.result.done);
    // The message adds one line for each default the binding filled. Here both are filled: a
    // uniform discount of 0.9 and 取整数销售. The outcome's tickUniform and tickInteger flags are set
    // to match.
    EXPECT_EQ(outcome.result.message,
              QStringLiteral("当前本机指定使用【总店】，如果是旧店铺请重启软件读取该店铺配置信息！\r\n"
                             "全场统一折扣已设为【0.9】：从现在起每笔销售打9折；\r\n不需要折扣请在本页折扣方案【全场统一】旁的框里填1。\r\n"
                             "销售已设为【取整数销售】：应收金额四舍五入到元。"));
    EXPECT_TRUE(outcome.tickUniform);
    EXPECT_TRUE(outcome.tickInteger);

    const QString stored = ini.readSetting(SettingsFile::ShopSection, SettingsFile::ShopKey);
    // The ini value is the shop name enciphered as hex with a trailing comma. Decrypting it with
    // the settings key gives the shop name back.
    EXPECT_TRUE(stored.endsWith(u',')) << qPrintable(stored);
    EXPECT_EQ(SettingsCipher::rc4DecryptHex(stored, SettingsCipher::SettingsKey), shop);
    EXPECT_EQ(w.context.currentShop, shop);
    EXPECT_EQ(w.shopValue(shop, QStringLiteral("会员共享")), QStringLiteral("真"));
    // The default for 销售 is stored as "0", both in the row and in the context.
    EXPECT_EQ(w.shopValue(shop, QStringLiteral("销售")), QStringLiteral("0"));
    EXPECT_EQ(w.context.shopSettings.会员共享, QStringLiteral("真"));
    EXPECT_EQ(w.context.shopSettings.销售, QStringLiteral("0"));
    // The shop had no scheme row: one is made, so the price rule survives a restart.
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='总店'").arg(w.table("折扣方案")),
                       QStringLiteral("统一折扣")),
              QStringList{QStringLiteral("0.9")});
    EXPECT_EQ(w.context.discountScheme.商品折扣, QStringLiteral("假"));
    // Another shop's row is untouched.
    EXPECT_EQ(w.shopValue(QStringLiteral("B"), QStringLiteral("会员共享")), QString());
}

// An old shop whose settings another workstation made keeps them when this workstation binds to it
// from a blank page: the defaults only fill what the shop lacks.
TEST_P(BindWorkstation, AnOldShopKeepsItsRoundingAndDiscount)
{
    AdminWorkstation w(GetParam());
    ADMIN_READY(w);
    const QString shop = QStringLiteral("老店");
    ASSERT_TRUE(addShop(w.context, shop).done);
    // Gives the old shop its own 销售 value and its own scheme row. Neither default should then
    // apply.
    ASSERT_TRUE(w.exec(QStringLiteral("UPDATE %1 SET 销售='2' WHERE 店名='老店'").arg(w.table("店铺名"))));
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (所属店铺, 统一折扣, 商品折扣) VALUES ('老店', '0.7', '假')")
                           .arg(w.table("折扣方案"))));
    w.context.currentShop.clear();
    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());

    const ShopBindingResult outcome = saveShopSettings(w.context, ini, shop);
    ASSERT_TRUE(outcome.result.done);
    EXPECT_EQ(outcome.result.message,
              QStringLiteral("当前本机指定使用【老店】，如果是旧店铺请重启软件读取该店铺配置信息！"));
    EXPECT_EQ(w.shopValue(shop, QStringLiteral("销售")), QStringLiteral("2"));
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='老店'").arg(w.table("折扣方案")),
                       QStringLiteral("统一折扣")),
              QStringList{QStringLiteral("0.7")});
    // The workstation now works with the shop's own settings.
    EXPECT_EQ(w.context.shopSettings.销售, QStringLiteral("2"));
    EXPECT_EQ(w.context.discountScheme.统一折扣, QStringLiteral("0.7"));
    // Sharing is still switched on for the old shop, as for a new one.
    EXPECT_EQ(w.shopValue(shop, QStringLiteral("会员共享")), QStringLiteral("真"));
}

// Binding a shop switches its sharing on as the check box does, and warns of the same cards: three
// shops holding 8888. A shop that already shared is not warned again.
TEST_P(BindWorkstation, TurningSharingOnWarnsOfCardsHeldInSeveralShops)
{
    AdminWorkstation w(GetParam());
    ADMIN_READY(w);
    // Each of the three shops gets a member holding card 8888, so the card is held in three shops.
    for (const QString &shop : {QStringLiteral("一店"), QStringLiteral("二店"), QStringLiteral("三店")}) {
        ASSERT_TRUE(addShop(w.context, shop).done);
        ASSERT_TRUE(w.conn().execute(data::Sql(QStringLiteral("INSERT INTO %1 (会员卡号, 所属店铺) VALUES (?, ?)").arg(w.table("会员管理")),
                                               {QStringLiteral("8888"), shop})));
    }
    // 二店 starts with sharing off and 三店 with sharing on. Binding to each then shows when the
    // warning is added.
    ASSERT_TRUE(w.exec(QStringLiteral("UPDATE %1 SET 会员共享='假' WHERE 店名='二店'").arg(w.table("店铺名"))));
    ASSERT_TRUE(w.exec(QStringLiteral("UPDATE %1 SET 会员共享='真' WHERE 店名='三店'").arg(w.table("店铺名"))));
    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());
    // The check box's warning names the card with its three shops.
    const QString warning = sharedCardsWarning(w.context);
    ASSERT_TRUE(warning.startsWith(QStringLiteral("会员共享已开启。"))) << qPrintable(warning);
    for (const QString &part : {QStringLiteral("8888（"), QStringLiteral("一店"), QStringLiteral("二店"), QStringLiteral("三店")})
        EXPECT_TRUE(warning.contains(part)) << qPrintable(warning);

    const ShopBindingResult off = saveShopSettings(w.context, ini, QStringLiteral("二店"));
    ASSERT_TRUE(off.result.done);
    EXPECT_TRUE(off.result.message.startsWith(QStringLiteral("当前本机指定使用【二店】"))) << qPrintable(off.result.message);
    // Binding 二店 turns its sharing from 假 to 真, so the message ends with CRLF and the same
    // warning.
    EXPECT_TRUE(off.result.message.endsWith(QStringLiteral("\r\n") + warning)) << qPrintable(off.result.message);
    EXPECT_EQ(w.shopValue(QStringLiteral("二店"), QStringLiteral("会员共享")), QStringLiteral("真"));

    // 三店 already shared, so its binding message carries no warning and the card number does not
    // appear.
    const ShopBindingResult on = saveShopSettings(w.context, ini, QStringLiteral("三店"));
    ASSERT_TRUE(on.result.done);
    EXPECT_FALSE(on.result.message.contains(QStringLiteral("8888"))) << qPrintable(on.result.message);
}

// Every binding test runs once on Sqlite and once on Postgres.
INSTANTIATE_TEST_SUITE_P(Backends, BindWorkstation,
                         ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         testsupport::backendParamName);

TEST(BindWorkstationRefusals, EmptyOrMissingShop)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());
    // An empty shop and an unknown shop Z are both refused. Neither writes sql.ini, and the
    // context keeps the fixture's shop A.
    EXPECT_EQ(saveShopSettings(w.context, ini, QString()).result.message, QStringLiteral("当前未指定店铺无法保存"));
    EXPECT_FALSE(saveShopSettings(w.context, ini, QStringLiteral("Z")).result.done);
    EXPECT_EQ(ini.readSetting(SettingsFile::ShopSection, SettingsFile::ShopKey), QString());
    EXPECT_EQ(w.context.currentShop, QStringLiteral("A"));
}

// A shop whose settings cannot be read is not bound: the workstation keeps working with the shop
// and the settings it had, and sql.ini is not written.
TEST(BindWorkstationRefusals, UnreadSettingsKeepTheShopItHad)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // Non-default values put into the context beforehand, so the test can show that a failed
    // binding leaves them untouched.
    w.context.shopSettings.销售 = QStringLiteral("2");
    w.context.discountScheme.统一折扣 = QStringLiteral("0.8");
    // Dropping 折扣方案 makes reading B's settings fail. The binding must then stop before it writes
    // the row, the ini or the context.
    ASSERT_TRUE(w.exec(QStringLiteral("DROP TABLE %1").arg(w.table("折扣方案"))));
    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());

    const ShopBindingResult outcome = saveShopSettings(w.context, ini, QStringLiteral("B"));
    EXPECT_FALSE(outcome.result.done);
    EXPECT_EQ(outcome.result.message, QStringLiteral("读取店铺【B】的设置失败，本机仍使用原来的店铺，请检查数据库连接后重试！"));
    EXPECT_EQ(w.context.currentShop, QStringLiteral("A"));
    EXPECT_EQ(w.context.shopSettings.销售, QStringLiteral("2"));
    EXPECT_EQ(w.context.discountScheme.统一折扣, QStringLiteral("0.8"));
    EXPECT_EQ(ini.readSetting(SettingsFile::ShopSection, SettingsFile::ShopKey), QString());
    EXPECT_EQ(w.shopValue(QStringLiteral("B"), QStringLiteral("会员共享")), QString());
}

// Each handler in each state of the workstation's shop.
struct HandlerCase
{
    // name becomes the test's suffix. run calls one handler with fixed inputs. column is the 店铺名
    // column that handler writes, and value is what it should store there.
    const char *name;
    std::function<AdminResult(AppContext &)> run;
    const char *column;
    const char *value;
};

class SettingHandlers : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(SettingHandlers, WriteTheRowAndTheContextOnlyWithAShopRow)
{
    const HandlerCase c = GetParam();
    const QString column = QString::fromUtf8(c.column);
    // The column's position in ShopSettings::columns() is the index used to read the matching
    // field of context.shopSettings. A column missing from that list stops the case here.
    const int field = int(ShopSettings::columns().indexOf(column));
    ASSERT_GE(field, 0);

    // No workstation shop: the shop message, nothing written.
    {
        AdminWorkstation w;
        ADMIN_READY(w);
        // Each state uses its own fresh workstation, so no write from one state can show up in the
        // next.
        w.context.currentShop.clear();
        const AdminResult r = c.run(w.context);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.message, QStringLiteral("请在上面先指定本机当前使用哪个店铺"));
        EXPECT_EQ(w.context.shopSettings[field], QString());
    }
    // A workstation shop without a row: nothing, silently.
    {
        AdminWorkstation w;
        ADMIN_READY(w);
        // A shop name with no row: the handler does nothing and gives no message, unlike the
        // no-shop case above.
        w.context.currentShop = QStringLiteral("Gone");
        const AdminResult r = c.run(w.context);
        EXPECT_FALSE(r.done);
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(w.context.shopSettings[field], QString());
    }
    // The row exists: written, in the context too, and only this shop's row.
    {
        AdminWorkstation w;
        ADMIN_READY(w);
        // The fixture's current shop is A, and A has a row, so the write goes through.
        const AdminResult r = c.run(w.context);
        EXPECT_TRUE(r.done) << qPrintable(r.message);
        EXPECT_EQ(w.shopValue(QStringLiteral("A"), column), QString::fromUtf8(c.value));
        EXPECT_EQ(w.context.shopSettings[field], QString::fromUtf8(c.value));
        // B's column stays empty, so the update touched only the current shop's row.
        EXPECT_EQ(w.shopValue(QStringLiteral("B"), column), QString());
    }
}

// One case per handler; the case's name is used as the test name.
INSTANTIATE_TEST_SUITE_P(
    All, SettingHandlers,
    ::testing::Values(
        HandlerCase{"rounding1", [](AppContext &c) { return selectRounding(c, 1); }, "销售", "1"},
        HandlerCase{"points", [](AppContext &c) { return enablePointsMode(c, "2000", "40"); }, "积分模式", "真"},
        HandlerCase{"upgrade", [](AppContext &c) { return enableUpgradeMode(c, "3000", "50"); }, "升级模式", "真"},
        HandlerCase{"pointsValue", [](AppContext &c) { return savePointsValue(c, "1500"); }, "积分值", "1500"},
        HandlerCase{"deduction", [](AppContext &c) { return saveDeductionValue(c, "30"); }, "抵扣值", "30"},
        HandlerCase{"upper", [](AppContext &c) { return saveStockUpperAlarm(c, "12"); }, "上限报警", "12"},
        HandlerCase{"lower", [](AppContext &c) { return saveStockLowerAlarm(c, "-1"); }, "下限报警", "-1"},
        HandlerCase{"sharing", [](AppContext &c) { return setMemberSharing(c, true); }, "会员共享", "真"},
        HandlerCase{"birthday", [](AppContext &c) { return setBirthdayReminder(c, false); }, "生日提醒", "假"},
        HandlerCase{"promotion", [](AppContext &c) { return setAutoPromotion(c, true); }, "满就送", "真"},
        HandlerCase{"alarm", [](AppContext &c) { return setStockAlarm(c, true); }, "报警开关", "真"},
        HandlerCase{"notice", [](AppContext &c) { return setNoticeTicker(c, true, "5000"); }, "公告间隔", "5000"}),
    [](const ::testing::TestParamInfo<HandlerCase> &info) { return std::string(info.param.name); });

TEST(ShopSettingRules, PointsAndUpgradeModesExcludeEachOther)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // 折上折 is accepted only while the upgrade mode is on, so the upgrade mode is enabled first.
    ASSERT_TRUE(enableUpgradeMode(w.context, QStringLiteral("3000"), QStringLiteral("50")).done);
    ASSERT_TRUE(setDiscountOnDiscount(w.context, true).done);
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("折上折")), QStringLiteral("真"));

    // Enabling the points mode turns 升级模式 and 折上折 off in the row and stores 积分值 2000 in the
    // context.
    ASSERT_TRUE(enablePointsMode(w.context, QStringLiteral("2000"), QStringLiteral("40")).done);
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("升级模式")), QStringLiteral("假"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("折上折")), QStringLiteral("假"));
    EXPECT_EQ(w.context.shopSettings.积分值, QStringLiteral("2000"));

    // 折上折 only with the upgrade mode.
    const AdminResult refused = setDiscountOnDiscount(w.context, true);
    EXPECT_EQ(refused.message, QStringLiteral("请先勾选启用积分+升级模式"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("折上折")), QStringLiteral("假"));

    // An empty value refuses the mode and leaves the table as it was.
    const AdminResult empty = enablePointsMode(w.context, QString(), QStringLiteral("40"));
    EXPECT_EQ(empty.message, QStringLiteral("上面2项都要填写！"));
    EXPECT_EQ(w.context.shopSettings.积分模式, QStringLiteral("假"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("积分模式")), QStringLiteral("真"));
    // The upgrade mode refuses an empty second value with its own message.
    EXPECT_EQ(enableUpgradeMode(w.context, QStringLiteral("1"), QString()).message, QStringLiteral("编辑框内请填写完整"));
}

TEST(ShopSettingRules, StockBoundsTakeWholeNumbersOnly)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // Both a one-digit and a two-digit number are accepted; the later one is stored.
    ASSERT_TRUE(saveStockUpperAlarm(w.context, QStringLiteral("1")).done);
    ASSERT_TRUE(saveStockUpperAlarm(w.context, QStringLiteral("12")).done);
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("上限报警")), QStringLiteral("12"));
    // Refused inputs: SQL text after a number, a second assignment, a decimal, letters and
    // full-width digits. All of them get the same message.
    for (const char *bad : {"1 --", "0,会员共享='真'", "1.5", "abc", "１２"}) {
        const AdminResult r = saveStockUpperAlarm(w.context, QString::fromUtf8(bad));
        EXPECT_FALSE(r.done) << bad;
        EXPECT_EQ(r.message, QStringLiteral("库存上限只能填写整数！"));
    }
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("上限报警")), QStringLiteral("12"));
    // B's row stays empty in both columns. None of the refused texts reached another row or
    // another column.
    EXPECT_EQ(w.shopValue(QStringLiteral("B"), QStringLiteral("上限报警")), QString());
    EXPECT_EQ(w.shopValue(QStringLiteral("B"), QStringLiteral("会员共享")), QString());
    EXPECT_EQ(w.context.shopSettings.上限报警, QStringLiteral("12"));
    // Clearing the box stores the empty text; no statement fails.
    EXPECT_TRUE(saveStockUpperAlarm(w.context, QString()).done);
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("上限报警")), QString());
}

// Turning sharing on names the cards that members of more than one shop hold, with their shops:
// a shop that shares finds every shop's members, so such a card no longer names one member.
TEST(ShopSettingRules, SharingOnNamesTheCardsHeldInMoreThanOneShop)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // With no members the switch works and gives no message, and the second call shows the same
    // when it is already on.
    ASSERT_TRUE(setMemberSharing(w.context, true).done);
    EXPECT_EQ(setMemberSharing(w.context, true).message, QString()) << "no member, nothing to say";
    // C1 is in B and twice in A, and V2 is in C and B, while V3 and V4 are each in one shop. The
    // expected text lists only C1 and V2. Each lists its shops once, as A、B and B、C, although B's
    // row for C1 came first.
    for (const char *row : {"C1,B", "V3,A", "C1,A", "V2,C", "C1,A", "V2,B", "V4,B"}) {
        const QStringList parts = QString::fromUtf8(row).split(u',');
        ASSERT_TRUE(w.conn().execute(data::Sql(QStringLiteral("INSERT INTO %1 (会员卡号, 所属店铺) VALUES (?, ?)").arg(w.table("会员管理")),
                                               {parts.at(0), parts.at(1)})));
    }
    const AdminResult on = setMemberSharing(w.context, true);
    EXPECT_TRUE(on.done);
    EXPECT_EQ(on.message, QStringLiteral("会员共享已开启。以下会员卡号在不止一个店铺都有会员，收银和退货时优先找本店的会员，"
                                         "其它店铺的同号会员在本店无法使用：\r\nC1（A、B）\r\nV2（B、C）\r\n"
                                         "请到会员管理中为这些会员改用各不相同的卡号。"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("会员共享")), QStringLiteral("真"));
    // Turning sharing off gives no message, even with the shared cards present.
    const AdminResult off = setMemberSharing(w.context, false);
    EXPECT_TRUE(off.done);
    EXPECT_EQ(off.message, QString());
}

TEST(ShopSettingRules, NoticeTickerNeedsAnInterval)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // An empty interval is refused with its message, and "0" is refused as well. 开启公告 stays empty
    // after both.
    EXPECT_EQ(setNoticeTicker(w.context, true, QString()).message, QStringLiteral("请先把公告读取间隔时间填上！"));
    EXPECT_FALSE(setNoticeTicker(w.context, true, QStringLiteral("0")).done);
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("开启公告")), QString());
    ASSERT_TRUE(setNoticeTicker(w.context, true, QStringLiteral("30")).done);
    EXPECT_EQ(w.context.shopSettings.开启公告, QStringLiteral("真"));
    // Turning the ticker off needs no interval and keeps the stored 公告间隔 of 30.
    ASSERT_TRUE(setNoticeTicker(w.context, false, QString()).done);
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("开启公告")), QStringLiteral("假"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("公告间隔")), QStringLiteral("30"));
}

} // namespace

// A shop-row lookup that cannot run is a failure the user is told about, never a silent "no row".
TEST(ShopSettingRules, LostConnectionIsReportedAndChangesNothing)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    const QString before = w.context.shopSettings.会员共享;
    // Closing the connection makes every shop-row lookup below fail. Each handler must report the
    // failure rather than treat it as a missing row.
    w.conn().close();

    const AdminResult sharing = setMemberSharing(w.context, before != AppContext::FlagOn);
    EXPECT_FALSE(sharing.done);
    EXPECT_EQ(sharing.message, texts::SaveFailed);
    // The context keeps its earlier sharing value.
    EXPECT_EQ(w.context.shopSettings.会员共享, before);

    const AdminResult bound = saveStockUpperAlarm(w.context, QStringLiteral("12"));
    EXPECT_FALSE(bound.done);
    EXPECT_EQ(bound.message, texts::SaveFailed);

    const AdminResult shop = addShop(w.context, QStringLiteral("C"));
    EXPECT_FALSE(shop.done);
    // addShop reports that nothing was written to the database, with its own text rather than
    // SaveFailed.
    EXPECT_EQ(shop.message, QStringLiteral("店铺添加失败，数据库没有写入，请检查数据库连接后重试！"));

    SettingsFile ini = SettingsFile::inDirectory(w.db->dir());
    const ShopBindingResult binding = saveShopSettings(w.context, ini, QStringLiteral("A"));
    EXPECT_FALSE(binding.result.done);
    EXPECT_EQ(binding.result.message, texts::SaveFailed);
    // The binding fails before sql.ini is written.
    EXPECT_EQ(ini.readEncipheredSetting(SettingsFile::ShopSection, SettingsFile::ShopKey), QString());
}
