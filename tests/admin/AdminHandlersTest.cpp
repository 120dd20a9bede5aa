// Discount scheme, promotions, notices, accounts, the log page and support messages.
#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "admin/AccountAdmin.h"
#include "admin/AdminFixture.h"
#include "admin/DiscountAdmin.h"
#include "admin/LogAdmin.h"
#include "admin/NoticeAdmin.h"
#include "admin/PromotionAdmin.h"
#include "admin/SupportMessages.h"
#include "context/OperationLog.h"

using namespace admin;
using admintest::AdminWorkstation;

namespace {

QString schemeQuery(AdminWorkstation &w, const char *shop = "A")
{
    return QStringLiteral("SELECT * FROM %1 WHERE 所属店铺='%2' ORDER BY id").arg(w.table("折扣方案"), QString::fromUtf8(shop));
}

// Each case pairs a typed factor with whether discountFactorProblem accepts it, where accepted
// means an empty problem text. The empty text passes this check, but uniformFactorProblem refuses
// it just below, so whether an empty box is allowed depends on which of the two checks the caller
// uses.
TEST(DiscountFactor, OnlyFactorsBetweenZeroAndOne)
{
    // The accepted texts run from the smallest given fraction, ".5", up to "1". Refused are "0"
    // and the bare "0.", the out-of-range "7", "1.5" and "-0.5", plus "abc" and the trailing junk
    // of "0.9x".
    const struct { const char *text; bool ok; } cases[] = {
        {"", true}, {"0.9", true}, {"0.75", true}, {"1", true}, {".5", true},
        {"7", false}, {"abc", false}, {"0.", false}, {"0", false}, {"1.5", false}, {"-0.5", false}, {"0.9x", false}};
    for (const auto &c : cases)
        EXPECT_EQ(discountFactorProblem(QString::fromUtf8(c.text)).isEmpty(), c.ok) << c.text;
    // The uniform mode needs a factor: an empty box is no uniform discount.
    EXPECT_EQ(uniformFactorProblem(QString()), QStringLiteral("请先填写全场统一的折扣，比如：9折 输入0.9，75折 输入0.75"));
    // A factor outside the range gets a different message from the empty box, and a good factor
    // gets an empty text, so callers can test for isEmpty.
    EXPECT_EQ(uniformFactorProblem(QStringLiteral("7")), QStringLiteral("折扣请填写0到1之间的小数，比如：7折 输入0.7，75折 输入0.75"));
    EXPECT_EQ(uniformFactorProblem(QStringLiteral("0.9")), QString());
}

// Starts from a database with no 折扣方案 row at all, so the first toggle has to insert shop A's row
// and every later toggle has to find and update that same row.
TEST(DiscountScheme, FirstClickMakesTheRowLaterClicksUpdateIt)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // The false argument is what gets written, and it shows up as 假 in 自由优惠.
    ASSERT_TRUE(toggleFreeDiscount(w.context, false).done);
    EXPECT_EQ(w.column(schemeQuery(w), QStringLiteral("自由优惠")), QStringList{QStringLiteral("假")});
    ASSERT_TRUE(toggleUniformDiscount(w.context, QStringLiteral("0.8")).done);
    // The same toggle twice still leaves one row, as the count of 1 below checks, so repeated
    // clicks never add rows.
    ASSERT_TRUE(toggleUniformDiscount(w.context, QStringLiteral("0.8")).done);
    EXPECT_EQ(w.count(schemeQuery(w)), 1);
    EXPECT_EQ(w.column(schemeQuery(w), QStringLiteral("统一折扣")), QStringList{QStringLiteral("0.8")});
    // The context's copy of the scheme follows the stored value, so code that reads the context
    // sees 0.8 without reloading from the table.
    EXPECT_EQ(w.context.discountScheme.统一折扣, QStringLiteral("0.8"));

    // Picking the item's own discount stores 真 in 商品折扣 and empties the uniform factor both in the
    // row and in the context. After it, the two modes are not held at once.
    ASSERT_TRUE(toggleItemOwnDiscount(w.context).done);
    EXPECT_EQ(w.column(schemeQuery(w), QStringLiteral("商品折扣")), QStringList{QStringLiteral("真")});
    EXPECT_EQ(w.context.discountScheme.统一折扣, QString());

    // An empty 款号字母 is stored as an empty text. None of these calls touches shop B, which still
    // has no scheme row.
    ASSERT_TRUE(saveStyleNoPrefix(w.context, QString()).done);
    EXPECT_EQ(w.column(schemeQuery(w), QStringLiteral("款号字母")), QStringList{QString()});
    EXPECT_EQ(w.count(schemeQuery(w, "B")), 0);
}

// A refused factor has to leave both the stored row and the context copy unchanged, whichever
// entry point it comes through.
TEST(DiscountScheme, ARefusedFactorNeverReachesThePrices)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    ASSERT_TRUE(toggleUniformDiscount(w.context, QStringLiteral("0.9")).done);
    // Each bad text is tried through saveUniformDiscount and toggleUniformDiscount. Every refusal
    // must carry a message and must leave 0.9 in place.
    for (const char *typed : {"7", "abc", "0."}) {
        const AdminResult r = saveUniformDiscount(w.context, QString::fromUtf8(typed), true);
        EXPECT_FALSE(r.done) << typed;
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_FALSE(toggleUniformDiscount(w.context, QString::fromUtf8(typed)).done);
    }
    EXPECT_EQ(w.context.discountScheme.统一折扣, QStringLiteral("0.9"));
    EXPECT_EQ(w.column(schemeQuery(w), QStringLiteral("统一折扣")), QStringList{QStringLiteral("0.9")});

    // A valid factor replaces the stored one, and the context follows it at once.
    ASSERT_TRUE(saveUniformDiscount(w.context, QStringLiteral("0.75"), true).done);
    EXPECT_EQ(w.context.discountScheme.统一折扣, QStringLiteral("0.75"));
    // While the item's own discount is the mode, typing a factor stores nothing.
    ASSERT_TRUE(toggleItemOwnDiscount(w.context).done);
    EXPECT_FALSE(saveUniformDiscount(w.context, QStringLiteral("0.5"), false).done);
    // Switching to the item's own mode had already emptied the factor, and the refused save must
    // not fill it in again, in the context or in the row.
    EXPECT_EQ(w.context.discountScheme.统一折扣, QString());
    EXPECT_EQ(w.column(schemeQuery(w), QStringLiteral("统一折扣")), QStringList{QString()});
}

// Promotions are stored as 满/送 pairs with an end date, per shop. This test covers add, list,
// update and the refusals.
TEST(Promotions, AddedListedAndChangedInPairs)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // A shop B promotion is written straight to the table, so that loadPromotions returning two
    // rows rather than three shows it lists only the current shop's.
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (满, 送, 截止时间, 所属店铺) VALUES ('1', '1', '2015-01-01', 'B')")
                           .arg(w.table("满额促销"))));
    ASSERT_TRUE(addPromotion(w.context, QStringLiteral("300"), QStringLiteral("30"), QDate(2015, 8, 11)).done);
    // A zero reduction and an end date long past are both accepted when adding.
    ASSERT_TRUE(addPromotion(w.context, QStringLiteral("500"), QStringLiteral("0"), QDate(2000, 1, 9)).done);

    QList<PromotionRow> rows = loadPromotions(w.context);
    ASSERT_EQ(rows.size(), 2);
    // cells() starts with the id, so mid(1) compares 满, 送 and the end date. The rows come back in
    // the order they were added, with the date as yyyy-MM-dd.
    EXPECT_EQ(rows[0].cells().mid(1), (QStringList{QStringLiteral("300"), QStringLiteral("30"), QStringLiteral("2015-08-11")}));
    EXPECT_EQ(rows[1].endDate, QStringLiteral("2000-01-09"));
    // promotionDate turns the stored text back into the QDate that was given when the row was
    // added.
    EXPECT_EQ(promotionDate(rows[0].endDate), QDate(2015, 8, 11));

    // Each pair breaks one rule: an empty amount, a zero, non-numeric or fractional 满, or a
    // negative 送. All of them get the same single message.
    for (const auto &bad : {std::pair{"", "30"}, std::pair{"300", ""}, std::pair{"0", "1"}, std::pair{"abc", "1"},
                            std::pair{"300", "-5"}, std::pair{"1.5", "1"}}) {
        const AdminResult r = addPromotion(w.context, QString::fromUtf8(bad.first), QString::fromUtf8(bad.second),
                                           QDate(2015, 12, 1));
        EXPECT_EQ(r.message, QStringLiteral("满和减请填写整数，满必须大于0！")) << bad.first << "/" << bad.second;
    }
    // Id 0 stands for no row selected in the list, and it is refused with its own message.
    EXPECT_EQ(updatePromotion(w.context, 0, QStringLiteral("1"), QStringLiteral("1"), QDate(2015, 1, 1)).message,
              QStringLiteral("请先在列表中选择要修改的促销！"));

    // The second row is updated by its id, and it keeps both that id and its place in the list.
    const qint64 id = rows[1].id;
    ASSERT_TRUE(updatePromotion(w.context, id, QStringLiteral("800"), QStringLiteral("80"), QDate(2015, 12, 1)).done);
    rows = loadPromotions(w.context);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].id, id);
    EXPECT_EQ(rows[1].cells().mid(1), (QStringList{QStringLiteral("800"), QStringLiteral("80"), QStringLiteral("2015-12-01")}));
    // Texts that are not real dates, such as month 13 or a word, give a null QDate rather than a
    // rolled-over date.
    EXPECT_EQ(promotionDate(QStringLiteral("2015-13-40")), QDate());
    EXPECT_EQ(promotionDate(QStringLiteral("soon")), QDate());

    // With no current shop an add is refused with the message asking for the workstation's shop.
    w.context.currentShop.clear();
    EXPECT_EQ(addPromotion(w.context, QStringLiteral("1"), QStringLiteral("1"), QDate(2015, 1, 1)).message,
              QStringLiteral("请在上面先指定本机当前使用哪个店铺"));
}

// A promotion never takes a sale below zero: one whose reduction is larger than its threshold is
// refused, added or changed, and nothing is stored; a reduction as large as its threshold is fine.
class PromotionPairs : public ::testing::TestWithParam<data::Backend> {};

// Runs on each backend, so the pair rule holds whichever database the workstation uses.
TEST_P(PromotionPairs, AReductionAboveItsThresholdIsRefused)
{
    AdminWorkstation w(GetParam());
    ADMIN_READY(w);
    const QString refused = QStringLiteral("减的金额不能大于满的金额，请重新填写！");
    const QString rows = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table("满额促销"));
    // Each pair has 送 above 满, down to a margin of one unit at 99/100. None of them may be stored,
    // so the table stays empty.
    for (const auto &bad : {std::pair{"50", "200"}, std::pair{"10", "1000"}, std::pair{"99", "100"}})
        EXPECT_EQ(addPromotion(w.context, QString::fromUtf8(bad.first), QString::fromUtf8(bad.second), QDate(2015, 12, 1)).message,
                  refused)
            << bad.first << "/" << bad.second;
    EXPECT_EQ(w.count(rows), 0);

    // Equal amounts are allowed: at 100/100 the sale drops to zero but not below.
    ASSERT_TRUE(addPromotion(w.context, QStringLiteral("100"), QStringLiteral("100"), QDate(2015, 12, 1)).done);
    const qint64 id = loadPromotions(w.context).value(0).id;
    // An update to a bad pair is refused the same way, and the stored row keeps 100 and 100.
    EXPECT_EQ(updatePromotion(w.context, id, QStringLiteral("50"), QStringLiteral("200"), QDate(2015, 12, 1)).message, refused);
    EXPECT_EQ(w.column(rows, QStringLiteral("满")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(w.column(rows, QStringLiteral("送")), QStringList{QStringLiteral("100")});
}

// Instantiates the suite once for SQLite and once for PostgreSQL, with backendParamName making the
// instance names from the backend value.
INSTANTIATE_TEST_SUITE_P(Backends, PromotionPairs, ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         testsupport::backendParamName);

// The notice length is counted in GBK bytes, at two bytes per Han character and one per ASCII
// letter, against a 900-byte limit.
TEST(Notice, LengthInGbkBytesFirstSaveInsertsLaterSavesUpdate)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    const QString han = QStringLiteral("公");
    // 450 × 2 + 1 = 901 bytes, one over the limit, so the save is refused and the table stays
    // empty.
    EXPECT_EQ(saveNotice(w.context, han.repeated(450) + u'x').message, QStringLiteral("不能超过900个字符或者450个汉字！"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("通告管理"))), 0);
    // A text of spaces only is not saved.
    EXPECT_EQ(saveNotice(w.context, QStringLiteral("   ")).done, false);

    // 449 × 2 + 2 = 900 bytes, exactly the limit, so the save is accepted with the success
    // message.
    AdminResult r = saveNotice(w.context, han.repeated(449) + QStringLiteral("ab"));
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.message, QStringLiteral("公告修改成功！"));
    // Quotes, commas and an equals sign have to come back unchanged from loadNotice.
    const QString awkward = QStringLiteral("今日 'O'Brien', a=b");
    ASSERT_TRUE(saveNotice(w.context, awkward).done);
    // After the first save, each later save updates shop A's one row, so four successful saves
    // still leave a count of 1.
    ASSERT_TRUE(saveNotice(w.context, han.repeated(450)).done);
    ASSERT_TRUE(saveNotice(w.context, awkward).done);
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("通告管理"))), 1);
    bool found = false;
    // loadNotice reports through found whether the shop has a notice row at all. Shop B has none,
    // so found comes back false.
    EXPECT_EQ(loadNotice(w.context, QStringLiteral("A"), &found), awkward);
    EXPECT_TRUE(found);
    loadNotice(w.context, QStringLiteral("B"), &found);
    EXPECT_FALSE(found);
}

// Builds an account form with the first `rights` of the twenty right flags ticked. For example,
// rights = 3 ticks flags 0 to 2 and leaves 17 clear. The fourth text field stays empty.
AccountForm formOf(const char *account, const char *password, const char *name, const char *shop, int rights = 0)
{
    AccountForm f{QString::fromUtf8(account), QString::fromUtf8(password), QString::fromUtf8(name), QString(),
                  QString::fromUtf8(shop), {}};
    for (int i = 0; i < 20; ++i)
        f.rights << (i < rights);
    return f;
}

// Lists every shop's accounts, oldest id first. The fixture's admin row is always present and
// comes first.
QString accountsQuery(AdminWorkstation &w)
{
    return QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table("帐号管理"));
}

// Covers the rules for adding accounts: names unique per shop, no blank fields, and a current shop
// required.
TEST(Accounts, AddRules)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // An added account goes to the workstation's current shop, not the shop in the form. This li
    // ends up under A, as the 所属店铺 check below shows.
    EXPECT_TRUE(addAccount(w.context, formOf("li", "1", "李", "B", 3)).done);
    // A second li in the same shop is a duplicate.
    EXPECT_EQ(addAccount(w.context, formOf("li", "2", "李二", "A")).message, QStringLiteral("该帐号已经存在！"));
    EXPECT_EQ(addAccount(w.context, formOf("zh", "", "张", "A")).message, QStringLiteral("请全部填写 不要留空！"));
    // admin counts as existing even though its row's 所属店铺 is empty.
    EXPECT_EQ(addAccount(w.context, formOf("admin", "1", "x", "A")).message, QStringLiteral("该帐号已经存在！"));
    // Once the current shop is B, the same name li is accepted, so uniqueness is per shop. The row
    // lands in B although the form names A.
    w.context.currentShop = QStringLiteral("B");
    // A password with a quote, comma and equals sign is stored exactly as typed.
    AdminResult r = addAccount(w.context, formOf("li", "O'1,=", "李", "A"));
    EXPECT_EQ(r.message, QStringLiteral("新帐号添加成功！"));
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("所属店铺")),
              (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("密码")).value(2), QStringLiteral("O'1,="));
    // Rights are stored as √ or an empty text in one column per right. With three ticked, 销售明细
    // holds √ and 销售简表 does not.
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("销售明细")).value(1), QStringLiteral("√"));
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("销售简表")).value(1), QString());
    // Without a current shop, adding is refused with its own message.
    w.context.currentShop.clear();
    EXPECT_EQ(addAccount(w.context, formOf("x", "1", "x", "A")).message,
              QStringLiteral("请先到店铺设置里指定本机使用哪个店铺！"));
}

// The administrator's row can change only its password. It can be neither renamed nor deleted, and
// no other account can take its name.
TEST(Accounts, AdministratorRules)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // The admin row is the only account, so its id is the first one listed.
    const qint64 adminId = w.column(accountsQuery(w), QStringLiteral("id")).value(0).toLongLong();
    ASSERT_GT(adminId, 0);
    // The name and the 系统设置 right are captured before the update, to show that an admin update
    // changes nothing but the password.
    const QStringList before = w.column(accountsQuery(w), QStringLiteral("姓名")) + w.column(accountsQuery(w), QStringLiteral("系统设置"));

    // A new account name for the administrator is refused.
    EXPECT_EQ(updateAccount(w.context, adminId, formOf("root", "1", "x", "A")).message,
              QStringLiteral("管理员帐号名不允许修改！并且只能修改密码！"));
    // With the name kept as admin the update passes, but only the password is written. The new
    // name, shop B and the cleared rights are all ignored.
    ASSERT_TRUE(updateAccount(w.context, adminId, formOf("admin", "new", "改名", "B", 0)).done);
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("密码")), QStringList{QStringLiteral("new")});
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("姓名")) + w.column(accountsQuery(w), QStringLiteral("系统设置")), before);
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("所属店铺")), QStringList{QString()});

    // Deleting the administrator is refused, and its row stays.
    EXPECT_EQ(deleteAccount(w.context, adminId).message, QStringLiteral("管理员帐号不允许删除！"));
    EXPECT_EQ(w.count(accountsQuery(w)), 1);

    // No second "admin" by renaming.
    ASSERT_TRUE(addAccount(w.context, formOf("li", "1", "李", "A")).done);
    const qint64 liId = w.column(accountsQuery(w), QStringLiteral("id")).value(1).toLongLong();
    // Renaming li to admin is a duplicate even though admin's 所属店铺 is empty, so the names remain
    // admin and li.
    EXPECT_EQ(updateAccount(w.context, liId, formOf("admin", "1", "李", "A")).message, QStringLiteral("该帐号已经存在！"));
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("帐号")), (QStringList{QStringLiteral("admin"), QStringLiteral("li")}));

    // The other account moves shop and changes rights.
    ASSERT_TRUE(updateAccount(w.context, liId, formOf("li", "2", "李四", "B", 20)).done);
    // For an ordinary account, the update applies the form's shop and rights, unlike add. With all
    // twenty rights ticked, 系统设置 becomes √.
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("所属店铺")).value(1), QStringLiteral("B"));
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("系统设置")).value(1), QStringLiteral("√"));

    // Id 0 means no row is selected, for update and delete alike.
    EXPECT_EQ(updateAccount(w.context, 0, formOf("li", "2", "李四", "B")).message, QStringLiteral("请先在列表中选择要修改的帐号！"));
    EXPECT_EQ(deleteAccount(w.context, 0).message, QStringLiteral("请先在列表中选择要删除的帐号！"));
    EXPECT_EQ(deleteAccount(w.context, liId).message, QStringLiteral("删除成功！"));
    // Deleting an id that is already gone reports failure.
    EXPECT_FALSE(deleteAccount(w.context, liId).done);
    EXPECT_EQ(w.count(accountsQuery(w)), 1);
}

TEST(Accounts, UpdateRefusesANameTheTargetShopAlreadyHas)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    ASSERT_TRUE(addAccount(w.context, formOf("wang", "1", "王", "A")).done);
    ASSERT_TRUE(addAccount(w.context, formOf("li", "1", "李", "A")).done);
    w.context.currentShop = QStringLiteral("B");
    ASSERT_TRUE(addAccount(w.context, formOf("zhao", "1", "赵", "B")).done);
    // In id order the rows are admin, wang, li and zhao, so li is at index 2 and zhao at index 3.
    const QStringList ids = w.column(accountsQuery(w), QStringLiteral("id"));
    const qint64 liId = ids.value(2).toLongLong();
    const qint64 zhaoId = ids.value(3).toLongLong();

    // Renaming li to wang inside shop A collides with the existing wang.
    EXPECT_EQ(updateAccount(w.context, liId, formOf("wang", "1", "李", "A")).message, QStringLiteral("该帐号已经存在！"));
    // Moving into a shop that has the name is refused too; keeping one's own name is not a duplicate.
    EXPECT_EQ(updateAccount(w.context, zhaoId, formOf("li", "1", "赵", "A")).message, QStringLiteral("该帐号已经存在！"));
    // li keeping its own name is not a duplicate. zhao may take wang in shop B, where there is
    // none yet, which leaves two wang rows in different shops.
    EXPECT_TRUE(updateAccount(w.context, liId, formOf("li", "2", "李", "A")).done);
    EXPECT_TRUE(updateAccount(w.context, zhaoId, formOf("wang", "1", "赵", "B")).done);
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("帐号")),
              (QStringList{QStringLiteral("admin"), QStringLiteral("wang"), QStringLiteral("li"), QStringLiteral("wang")}));
    EXPECT_EQ(w.column(accountsQuery(w), QStringLiteral("所属店铺")).value(3), QStringLiteral("B"));
}

// Needs no database. Only the exact lowercase login admin may list every shop's accounts; "Admin",
// another name and an empty login are refused even with 系统设置 granted.
TEST(Accounts, OnlyTheLoginAdminSeesAllShops)
{
    AppContext context;
    context.accountRights.系统设置 = AppContext::Granted; // the button is on the settings page
    for (const char *login : {"Admin", "boss", ""}) {
        context.currentAccount = QString::fromUtf8(login);
        EXPECT_EQ(mayShowAllAccounts(context).message, QStringLiteral("当前登陆帐号不是管理员帐号无权操作！"));
    }
    context.currentAccount = QStringLiteral("admin");
    EXPECT_TRUE(mayShowAllAccounts(context).done);
}

// Log rows are written with oplog::logRowSql and read back per shop and per month.
TEST(LogPageRows, MonthOfThisShopOldestFirstAndDeleteKeepsOtherShops)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // Times are unpadded texts, inserted out of order. Besides the March rows there is a February
    // row, one from the year before, and one of shop B.
    const struct { const char *time; const char *shop; } rows[] = {
        {"2015-03-01 9:5", "A"}, {"2015-02-28 23:1", "A"}, {"2015-03-31 23:59", "A"}, {"2014-03-15 8:0", "A"},
        {"2015-03-10 10:10", "B"}};
    for (const auto &r : rows)
        ASSERT_TRUE(w.conn().execute(oplog::logRowSql(w.conn().dialect(), QString::fromUtf8(r.shop), QStringLiteral("u"),
                                                     QStringLiteral("x"), QString::fromUtf8(r.time))));
    // With today fixed at 2015-03-11, the month is March 2015. Only shop A's 03-01 and 03-31 rows
    // qualify, listed oldest first, with the time in field 4.
    w.context.today = DateParts{QStringLiteral("2015"), QStringLiteral("03"), QStringLiteral("11"), {}, {}};
    const QList<QStringList> month = logsOfMonth(w.context);
    ASSERT_EQ(month.size(), 2);
    EXPECT_EQ(month[0][4], QStringLiteral("2015-03-01 9:5"));
    EXPECT_EQ(month[1][4], QStringLiteral("2015-03-31 23:59"));
    // allLogs holds all of the current shop's rows, which is four for A, with B's row left out.
    EXPECT_EQ(allLogs(w.context).size(), 4);
    // deleteAllLogs clears only the current shop, so switching to B still finds its one row.
    ASSERT_TRUE(deleteAllLogs(w.context));
    EXPECT_TRUE(allLogs(w.context).isEmpty());
    w.context.currentShop = QStringLiteral("B");
    EXPECT_EQ(allLogs(w.context).size(), 1);
}

// The support message is also measured in GBK bytes, needing at least 20 bytes and at most 900.
TEST(SupportMessageLength, CountedInGbkBytes)
{
    const QString han = QStringLiteral("问");
    // 9 × 2 + 1 = 19 bytes, one below the 20 that ten Han characters make.
    EXPECT_EQ(supportMessageProblem(han.repeated(9) + u'a'), QStringLiteral("少于10个汉字不能提交！"));
    EXPECT_EQ(supportMessageProblem(han.repeated(10)), QString());
    // 450 × 2 = 900 bytes is the most accepted, while one more letter makes 901 and is refused.
    EXPECT_EQ(supportMessageProblem(han.repeated(450)), QString());
    EXPECT_EQ(supportMessageProblem(han.repeated(450) + u'a'), QStringLiteral("不能超过450个汉字！"));
    // Without a support server nothing is sent, and the caller is told.
    const AdminResult r = submitFeedback(nullptr, QStringLiteral("ws"), han.repeated(10), QStringLiteral("2015-03-11"));
    // A null server pointer gives a failed result together with a message.
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.message.isEmpty());
}

} // namespace
