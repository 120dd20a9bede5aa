/*
 * Tests the member-tier grid and the store under it. A shop with no tiers of its own sees the
 * default rows stored under shop "---". Its first accepted edit copies every shown row into the
 * shop with the edit applied, and later edits update those rows in place. A cell that fails its
 * check shows a message and gets its old text back. A rename moves the shop's members of the old
 * name to the new one, and context.memberTiers is refreshed after a save. Each save hands
 * saveMemberCategories the rows as read and the rows as edited. A workstation whose read no longer
 * matches the stored rows is refused with reload set, which the server tests provoke with two
 * AppContexts and a table lock.
 */
#include "members/MemberTierGrid.h"
#include "members/MemberTierStore.h"

#include "context/ShopDatabase.h"
#include "data/RecordSet.h"
#include "lists/ListCellEditor.h"
#include "lists/ReportList.h"
#include "lists/ReportListModel.h"
#include "platform/MessageScript.h"
#include "support/SqliteShopTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The tier grid on a page beside another box to click into, on a fresh SQLite shop "A".
class MemberTierGridTest : public testsupport::SqliteShopTest
{
protected:
    // Builds a page that holds the grid and a separate line edit, which serves as the target when
    // leaving the editor by clicking elsewhere. The page must be the active window before the grid
    // loads, because the simulated clicks and keys below have to reach its widgets.
    void SetUp() override
    {
        SqliteShopTest::SetUp();
        if (HasFatalFailure())
            return;
        page = std::make_unique<QWidget>();
        page->resize(480, 320);
        tiers = new members::MemberTierGrid(context, page.get());
        tiers->setGeometry(10, 10, 300, 200);
        other = new QLineEdit(page.get());
        other->setGeometry(340, 30, 120, 24);
        editor = tiers->attachCellEditor();
        // Counts cellCommitted signals, so each test can check that one edit commits once.
        commits = std::make_unique<QSignalSpy>(editor, &ListCellEditor::cellCommitted);
        page->show();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        tiers->loadMemberCategoryList();
    }
    void TearDown() override
    {
        // The spy is destroyed before the page, so it does not outlive the widgets it was attached
        // through.
        commits.reset();
        page.reset();
        SqliteShopTest::TearDown();
    }

    ReportList *grid() { return tiers->grid(); }
    QLineEdit *box() { return tiers->editorBox(); }

    // Double-clicks a cell, types the text over its content and presses Enter.
    void typeIntoCell(int row, int column, const QString &text, bool enter = true)
    {
        // Aims at the centre of the cell's visual rect, so the clicks land inside that cell.
        const QPoint at = grid()->visualRect(grid()->listModel()->index(row, column)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Lets the editor box appear before the test asserts that it is visible.
        QApplication::processEvents();
        ASSERT_TRUE(box()->isVisible());
        // Selecting all and then inserting replaces the cell's text, as typing over it would.
        box()->selectAll();
        box()->insert(text); // typed text, CJK included
        // Enter and a click on the other widget are the two ways an edit gets committed.
        if (enter)
            QTest::keyClick(box(), Qt::Key_Return);
        else
            QTest::mouseClick(other, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The rows of a shop, "名称|折扣|积分" by id.
    QStringList tierRows(const QString &shop)
    {
        // Reads straight from the database, not from the grid. Ordering by id keeps copied rows in
        // the order they were inserted.
        data::RecordSet rs(context.connection());
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT * FROM [会员类别] WHERE 所属店铺=? ORDER BY id"), {shop})));
        QStringList out;
        for (; !rs.pastLast(); rs.moveNext())
            out << rs.text(QStringLiteral("会员类别")) + u'|' + rs.text(QStringLiteral("会员折扣")) + u'|'
                       + rs.text(QStringLiteral("累计积分"));
        return out;
    }
    QStringList gridTexts()
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << grid()->rowTexts(r).mid(1).join(u'|');
        return out;
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        ASSERT_TRUE(context.connection().execute(data::Sql(sql, values))) << sql.toStdString();
    }
    // Each entry is "name|factor|threshold" and is always inserted into shop A.
    void addShopTiers(const QStringList &rows)
    {
        for (const QString &row : rows) {
            const QStringList f = row.split(u'|');
            exec(QStringLiteral("INSERT INTO [会员类别] (会员类别, 会员折扣, 累计积分, 所属店铺) VALUES (?,?,?,'A')"),
                 {f[0], f[1], f[2]});
        }
    }

    // Tests read the messages shown during the test with texts() and reset them with clear().
    MessageScript messages;
    std::unique_ptr<QWidget> page;
    members::MemberTierGrid *tiers = nullptr;
    QLineEdit *other = nullptr;
    ListCellEditor *editor = nullptr;
    std::unique_ptr<QSignalSpy> commits;
};

// The default rows stored under shop "---", which a shop without its own tiers sees in the grid.
const QStringList kDefaults{QStringLiteral("金卡会员|0.8|3000"), QStringLiteral("银卡会员|0.9|1000"),
                            QStringLiteral("普通会员|0.95|0")};

} // namespace

TEST_F(MemberTierGridTest, AShopWithoutTiersSeesTheDefaultRowsAndTheGridsColumns)
{
    // Four columns: the hidden id column (width 0), then name, factor and threshold.
    ASSERT_EQ(grid()->columnCount(), 4);
    EXPECT_EQ(grid()->objectName(), QStringLiteral("超级列表框11"));
    EXPECT_EQ(box()->objectName(), QStringLiteral("编辑框8"));
    EXPECT_EQ(grid()->columnWidth(0), 0);
    EXPECT_EQ(grid()->columnTitle(1), QStringLiteral("会员类别"));
    EXPECT_EQ(grid()->columnTitle(2), QStringLiteral("折扣"));
    EXPECT_EQ(grid()->columnTitle(3), QStringLiteral("升级积分"));
    EXPECT_EQ(gridTexts(), kDefaults);
    // The id column has zero width but still holds a value.
    EXPECT_FALSE(grid()->cellText(0, 0).isEmpty());
}

// Enter and a click elsewhere each save once: the first edit copies every shown row with the edit
// in place, the default rows stay, and the grid then shows the shop's own rows.
TEST_F(MemberTierGridTest, FirstEditCopiesEveryShownRowOnceByEnterOrByClickingElsewhere)
{
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "click elsewhere");
        // Removing shop A's rows makes both passes start from the default rows, so each pass
        // exercises the first-save copy.
        exec(QStringLiteral("DELETE FROM [会员类别] WHERE 所属店铺='A'"));
        tiers->loadMemberCategoryList();
        commits->clear();
        // This is the id of a default row. After the copy the same grid row must hold the shop's
        // own id.
        const QString templateId = grid()->cellText(1, 0);

        typeIntoCell(1, 2, QStringLiteral("0.85"), enter);
        EXPECT_EQ(commits->count(), 1);
        EXPECT_EQ(tierRows(QStringLiteral("A")),
                  (QStringList{QStringLiteral("金卡会员|0.8|3000"), QStringLiteral("银卡会员|0.85|1000"),
                               QStringLiteral("普通会员|0.95|0")}));
        // Copying leaves the default rows as they were.
        EXPECT_EQ(tierRows(QStringLiteral("---")), kDefaults);
        EXPECT_EQ(gridTexts(), tierRows(QStringLiteral("A")));
        EXPECT_NE(grid()->cellText(1, 0), templateId);
        // A successful save refreshes context.memberTiers with the new factor.
        EXPECT_EQ(context.memberTiers[1].会员折扣, QStringLiteral("0.85"));
        EXPECT_TRUE(messages.texts().isEmpty());

        // The next edit updates the shop's rows in place.
        typeIntoCell(0, 3, QStringLiteral("5000"), enter);
        // The shop still has three rows, so the second edit updated in place and did not copy
        // again.
        EXPECT_EQ(tierRows(QStringLiteral("A")).size(), 3);
        EXPECT_EQ(tierRows(QStringLiteral("A")).first(), QStringLiteral("金卡会员|0.8|5000"));
        EXPECT_EQ(context.memberTiers[0].累计积分, QStringLiteral("5000"));
    }
}

// context.memberTiers holds the three rows with the smallest factors, compared as numbers. After
// row 四 changes to 0.5, the factors are 1, .9, 0.85 and 0.5. The three smallest are 0.5, 0.85 and
// .9, in that order, and ".9" keeps the text it was stored with.
TEST_F(MemberTierGridTest, TiersAreTheThreeSmallestFactorsByNumber)
{
    addShopTiers({QStringLiteral("一|1|0"), QStringLiteral("二|.9|100"), QStringLiteral("三|0.85|200"),
                  QStringLiteral("四|0.6|300")});
    tiers->loadMemberCategoryList();
    ASSERT_EQ(grid()->rowCount(), 4);
    typeIntoCell(3, 2, QStringLiteral("0.5"));
    EXPECT_EQ(tierRows(QStringLiteral("A")).size(), 4);
    const QStringList expected{QStringLiteral("四|0.5|300"), QStringLiteral("三|0.85|200"), QStringLiteral("二|.9|100")};
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(context.memberTiers[t].会员类别 + u'|' + context.memberTiers[t].会员折扣 + u'|'
                      + context.memberTiers[t].累计积分,
                  expected[t]);
}

TEST_F(MemberTierGridTest, WithoutAWorkstationShopTheEditStaysInTheGridAndNothingIsSaved)
{
    // With no current shop, the save is refused. The typed text stays in the grid, and nothing is
    // written to the default rows or under an empty shop.
    context.currentShop.clear();
    tiers->loadMemberCategoryList();
    typeIntoCell(0, 1, QStringLiteral("钻石会员"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改无效！！！请在上面先指定本机当前使用哪个店铺")});
    EXPECT_EQ(grid()->cellText(0, 1), QStringLiteral("钻石会员"));
    EXPECT_EQ(tierRows(QStringLiteral("---")), kDefaults);
    EXPECT_TRUE(tierRows(QString()).isEmpty());
}

TEST_F(MemberTierGridTest, ARefusedCellTakesBackItsTextWithAMessageAndNothingIsWritten)
{
    // The expected message texts are compared exactly.
    const QString badFactor = QStringLiteral("折扣请填写0到1之间的小数，比如：9折 输入0.9，75折 输入0.75");
    const QString badThreshold = QStringLiteral("升级积分请填写整数，比如：1000");
    const struct
    {
        int column;
        QString typed;
        QString message;
    } cases[] = {
        {2, QStringLiteral("0"), badFactor},         {2, QStringLiteral("1.5"), badFactor},
        {2, QStringLiteral("abc"), badFactor},       {2, QStringLiteral("-0.5"), badFactor},
        {2, QString(), badFactor},                   {3, QStringLiteral("1.5"), badThreshold},
        {3, QStringLiteral("abc"), badThreshold},    {3, QStringLiteral("-5"), badThreshold},
        {1, QString(), QStringLiteral("会员类别名称不能为空")},
        {1, QStringLiteral("金卡会员"), QStringLiteral("会员类别『金卡会员』重复，请换一个名称")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        // Each case records the cell's text before typing, to check that a refused edit restores
        // it.
        const QString before = grid()->cellText(1, c.column);
        typeIntoCell(1, c.column, c.typed);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(grid()->cellText(1, c.column), before);
        // Shop A still has no rows of its own, so a refused first edit copies nothing.
        EXPECT_TRUE(tierRows(QStringLiteral("A")).isEmpty());
    }
    // Full-width digits and blanks around a number are taken as the number.
    messages.clear();
    // Full-width digits with blanks around them are accepted and stored as "0.88". This is also
    // the first accepted edit, so all three rows are copied.
    typeIntoCell(1, 2, QStringLiteral(" ０.８８ "));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(tierRows(QStringLiteral("A")).at(1), QStringLiteral("银卡会员|0.88|1000"));
}

// A renamed tier takes the shop's members of the old name with it; other shops' members keep theirs.
TEST_F(MemberTierGridTest, RenamingATierCarriesTheShopsMembers)
{
    // The shop gets its own rows first, so the rename is an update in place and no copy happens.
    addShopTiers(kDefaults);
    // Members 1 and 2 hold the old name in shops A and B. Only member 1, in shop A, should take
    // the new name. Member 3, in a different tier, stays as it is.
    for (const auto &[card, tier, shop] : {std::tuple{"1", "银卡会员", "A"}, std::tuple{"2", "银卡会员", "B"},
                                           std::tuple{"3", "金卡会员", "A"}})
        exec(QStringLiteral("INSERT INTO [会员管理] (会员卡号, 会员类别, 所属店铺) VALUES (?,?,?)"),
             {QString::fromUtf8(card), QString::fromUtf8(tier), QString::fromUtf8(shop)});
    tiers->loadMemberCategoryList();
    typeIntoCell(1, 1, QStringLiteral("白金会员"));

    data::RecordSet rs(context.connection());
    ASSERT_TRUE(rs.open(data::Sql("SELECT 会员卡号, 会员类别 FROM [会员管理] ORDER BY id")));
    QStringList members;
    for (; !rs.pastLast(); rs.moveNext())
        members << rs.text(0) + u'|' + rs.text(1);
    EXPECT_EQ(members, (QStringList{QStringLiteral("1|白金会员"), QStringLiteral("2|银卡会员"), QStringLiteral("3|金卡会员")}));
    EXPECT_EQ(context.memberTiers[1].会员类别, QStringLiteral("白金会员"));
}

// Two workstations both showing the default rows: the second first save copies nothing more, and
// says the grid is read again.
TEST_F(MemberTierGridTest, ASecondFirstSaveNeverCopiesTwice)
{
    // This second AppContext opens the same SQLite file and reads while shop A still has no rows
    // of its own.
    AppContext second;
    ASSERT_TRUE(second.connection().openSqlite(database->sqlitePath()));
    second.currentShop = QStringLiteral("A");
    second.accountRights.系统设置 = AppContext::Granted; // the tiers are set on the settings tab
    const members::MemberCategoryList shownThere = members::loadMemberCategoryRows(second);
    ASSERT_FALSE(shownThere.own);

    // The first workstation copies the defaults, and shop A now has three rows of its own.
    typeIntoCell(0, 3, QStringLiteral("4000"));
    ASSERT_EQ(tierRows(QStringLiteral("A")).size(), 3);

    QList<members::MemberCategoryRow> rows = shownThere.rows;
    rows[2].threshold = QStringLiteral("50");
    // The second workstation saves against its old read of the default rows. The store finds the
    // shop already has its own rows, writes nothing (its 50 is lost), and asks for a reload.
    const members::TierSaveResult result = members::saveMemberCategories(second, shownThere.rows, rows);
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.reload);
    EXPECT_EQ(result.message, QStringLiteral("本店的会员类别刚被其他电脑修改，已重新读取，请再修改一次"));
    EXPECT_EQ(tierRows(QStringLiteral("A")), (QStringList{QStringLiteral("金卡会员|0.8|4000"), QStringLiteral("银卡会员|0.9|1000"),
                                                          QStringLiteral("普通会员|0.95|0")}));
    second.connection().close();
}

TEST_F(MemberTierGridTest, AShopWithTwoRowsHasNoThirdTier)
{
    // A stale third tier is preloaded. With only two rows in the shop, the save must clear it back
    // to an empty MemberTier.
    context.memberTiers[2] = {QStringLiteral("0.95"), QStringLiteral("旧"), QStringLiteral("0")};
    addShopTiers({QStringLiteral("甲|0.7|100"), QStringLiteral("乙|0.9|0")});
    tiers->loadMemberCategoryList();
    typeIntoCell(0, 3, QStringLiteral("200"));
    EXPECT_EQ(context.memberTiers[0].会员类别, QStringLiteral("甲"));
    EXPECT_EQ(context.memberTiers[1].会员类别, QStringLiteral("乙"));
    EXPECT_EQ(context.memberTiers[2], MemberTier{});
}

namespace {

class MemberTierStoreTest : public testsupport::BothBackends
{
};

} // namespace

// The first save copies, the next updates in place and renames the shop's members, on both backends.
TEST_P(MemberTierStoreTest, CopyThenUpdateWithRename)
{
    // This context uses its own connection, so the store calls below refresh this context's
    // memberTiers.
    AppContext context;
    ASSERT_TRUE(db().openAnother(context.connection()));
    context.currentShop = QStringLiteral("A");
    context.accountRights.系统设置 = AppContext::Granted; // the tiers are set on the settings tab
    // Table names are quoted through the dialect because quoting differs between the backends.
    const QString members = dialect().quoteTable(QStringLiteral("会员管理"));
    ASSERT_TRUE(conn().execute(data::Sql(QStringLiteral("INSERT INTO ") + members
                                         + QStringLiteral(" (会员卡号, 会员类别, 所属店铺) VALUES ('1','普通会员','A'),('2','普通会员','B')"))));

    members::MemberCategoryList shown = members::loadMemberCategoryRows(context);
    ASSERT_TRUE(shown.ok);
    ASSERT_FALSE(shown.own);
    // Keeps the rows as read and edits a copy, since the store compares the two versions to find
    // what changed.
    QList<members::MemberCategoryRow> read = shown.rows;
    shown.rows[0].factor = QStringLiteral(".75");
    members::TierSaveResult saved = members::saveMemberCategories(context, read, shown.rows);
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    // The first save copies the defaults into shop A.
    EXPECT_TRUE(saved.copied);

    shown = members::loadMemberCategoryRows(context);
    ASSERT_TRUE(shown.own);
    ASSERT_EQ(shown.rows.size(), 3);
    read = shown.rows;
    // The apostrophe checks that the name reaches both tables unchanged.
    shown.rows[2].name = QStringLiteral("新会员's");
    saved = members::saveMemberCategories(context, read, shown.rows);
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    EXPECT_FALSE(saved.copied);

    EXPECT_EQ(context.memberTiers[0].会员折扣, QStringLiteral(".75"));
    EXPECT_EQ(context.memberTiers[2].会员类别, QStringLiteral("新会员's"));
    data::RecordSet rs(conn());
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT 会员卡号, 会员类别 FROM ") + members + QStringLiteral(" ORDER BY id"))));
    QStringList rows;
    for (; !rs.pastLast(); rs.moveNext())
        rows << rs.text(0) + u'|' + rs.text(1);
    // Only member 1, of shop A, follows the rename. Member 2, of shop B, keeps 普通会员.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|新会员's"), QStringLiteral("2|普通会员")}));
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) FROM ") + dialect().quoteTable(QStringLiteral("会员类别")))));
    // There are six tier rows: three defaults that stay in place and three copies owned by shop A.
    EXPECT_EQ(rs.integer(0), 6);
    context.connection().close();
}

SHOPDESK_BOTH_BACKENDS(MemberTierStoreTest);

namespace {

// Two workstations of shop "A" on the server, both with the tier grid read before either saves;
// then workstation A renames 银卡会员 to 白金会员 (its members follow) and workstation B saves an
// edit of its own, made on the grid as it read it.
struct StaleGridCase {
    const char *name;
    int row;
    // setCell uses this mapping, and any value other than 1 or 2 writes the threshold.
    int column; // 1 会员类别, 2 会员折扣, 3 累计积分
    const char16_t *text;
    bool saved;
    // These are the shop's rows after both workstations have saved.
    QStringList tiers; // the shop's rows afterwards, "名称|折扣|积分" by id
};
// Lets googletest print a case by its name in failure output.
void PrintTo(const StaleGridCase &c, std::ostream *os)
{
    *os << c.name;
}

// Two workstations, a and b, are both set to shop A on one Postgres database. Shop A already has
// its three tiers, and members 1 (shop A) and 2 (shop B) both hold 银卡会员.
class StaleTierGrid : public ::testing::TestWithParam<StaleGridCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        for (AppContext *station : {&a, &b}) {
            ASSERT_TRUE(db.openAnother(station->connection()));
            station->currentShop = QStringLiteral("A");
            station->accountRights.系统设置 = AppContext::Granted; // the tiers are set on the settings tab
            station->runMode = AppContext::NetworkMode;
        }
        for (const auto &[name, factor, threshold] : {std::tuple{"金卡会员", "0.8", "3000"}, std::tuple{"银卡会员", "0.9", "1000"},
                                                      std::tuple{"普通会员", "0.95", "0"}})
            exec(QStringLiteral("INSERT INTO \"会员类别\" (会员类别, 会员折扣, 累计积分, 所属店铺) VALUES (?,?,?,'A')"),
                 {QString::fromUtf8(name), QString::fromUtf8(factor), QString::fromUtf8(threshold)});
        for (const auto &[card, shop] : {std::pair{"1", "A"}, std::pair{"2", "B"}})
            exec(QStringLiteral("INSERT INTO \"会员管理\" (会员卡号, 会员类别, 所属店铺) VALUES (?,'银卡会员',?)"),
                 {QString::fromUtf8(card), QString::fromUtf8(shop)});
    }
    void TearDown() override
    {
        a.connection().close();
        b.connection().close();
    }
    void exec(const QString &sql, const QVariantList &values)
    {
        // The fixture's own connection is a third one, apart from the workstations' connections,
        // and is used for seeding and checking.
        ASSERT_TRUE(db.connection().execute(data::Sql(sql, values))) << db.connection().lastError().toStdString();
    }
    QStringList rows(const QString &sql)
    {
        data::RecordSet rs(db.connection());
        EXPECT_TRUE(rs.open(data::Sql(sql)));
        QStringList out;
        for (; !rs.pastLast(); rs.moveNext()) {
            QStringList cells;
            // Joins every selected column with '|', so the result compares directly with the
            // case's rows.
            for (int i = 0; i < rs.columns().size(); ++i)
                cells << rs.text(i);
            out << cells.join(u'|');
        }
        return out;
    }
    static void setCell(members::MemberCategoryRow &row, int column, const QString &text)
    {
        (column == 1 ? row.name : column == 2 ? row.factor : row.threshold) = text;
    }

    testsupport::TestDatabase db{data::Backend::Postgres};
    AppContext a, b;
    MessageScript messages;
};

TEST_P(StaleTierGrid, WritesOnlyWhatThisWorkstationChangedAndRefusesARowChangedMeanwhile)
{
    const StaleGridCase c = GetParam();
    // Both workstations read before either one saves, so b's read is stale once a has saved.
    const members::MemberCategoryList readA = members::loadMemberCategoryRows(a);
    const members::MemberCategoryList readB = members::loadMemberCategoryRows(b);
    ASSERT_TRUE(readA.own);
    ASSERT_TRUE(readB.own);

    QList<members::MemberCategoryRow> renamed = readA.rows;
    renamed[1].name = QStringLiteral("白金会员");
    // Workstation a renames row 1. Its members follow, so member 1 becomes 白金会员.
    ASSERT_TRUE(members::saveMemberCategories(a, readA.rows, renamed).saved);

    QList<members::MemberCategoryRow> edited = readB.rows;
    setCell(edited[c.row], c.column, QString::fromUtf16(c.text));
    // Workstation b saves with its stale read. An edit to a row that a did not touch is written
    // and a's rename is kept. An edit to the renamed row, or giving another row the name a just
    // took, is refused and nothing is written.
    const members::TierSaveResult result = members::saveMemberCategories(b, readB.rows, edited);
    EXPECT_EQ(result.saved, c.saved);
    EXPECT_EQ(result.reload, !c.saved);
    EXPECT_EQ(result.message, c.saved ? QString() : QStringLiteral("本店的会员类别刚被其他电脑修改，已重新读取，请再修改一次"));

    EXPECT_EQ(rows(QStringLiteral("SELECT 会员类别, 会员折扣, 累计积分 FROM \"会员类别\" WHERE 所属店铺='A' ORDER BY id")), c.tiers);
    // Member rows come out the same whatever b did: only a's rename moved member 1, and member 2
    // of shop B keeps 银卡会员.
    EXPECT_EQ(rows(QStringLiteral("SELECT 会员卡号, 会员类别 FROM \"会员管理\" ORDER BY id")),
              (QStringList{QStringLiteral("1|白金会员"), QStringLiteral("2|银卡会员")}));
    // b's memberTiers is refreshed only by a successful save. Since it is refreshed from the
    // stored rows, it carries a's rename. After a refused save it stays empty.
    EXPECT_EQ(b.memberTiers[1].会员类别, c.saved ? QStringLiteral("白金会员") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleTierGrid,
    ::testing::Values(
        StaleGridCase{"AnotherRowsThreshold", 0, 3, u"4000", true,
                      {QStringLiteral("金卡会员|0.8|4000"), QStringLiteral("白金会员|0.9|1000"), QStringLiteral("普通会员|0.95|0")}},
        StaleGridCase{"AnotherRowsName", 2, 1, u"新会员", true,
                      {QStringLiteral("金卡会员|0.8|3000"), QStringLiteral("白金会员|0.9|1000"), QStringLiteral("新会员|0.95|0")}},
        StaleGridCase{"TheRenamedRowsFactor", 1, 2, u"0.85", false,
                      {QStringLiteral("金卡会员|0.8|3000"), QStringLiteral("白金会员|0.9|1000"), QStringLiteral("普通会员|0.95|0")}},
        StaleGridCase{"AnotherRowTakesTheNewName", 2, 1, u"白金会员", false,
                      {QStringLiteral("金卡会员|0.8|3000"), QStringLiteral("白金会员|0.9|1000"), QStringLiteral("普通会员|0.95|0")}}),
    [](const ::testing::TestParamInfo<StaleGridCase> &info) { return std::string(info.param.name); });

// A save this workstation's grid made while another workstation had renamed a tier it did not
// touch: the grid shows the rows as stored, the new name included, and the next edit of that row
// is saved as well.
class TierGridAfterSave : public StaleTierGrid {};

TEST_F(TierGridAfterSave, ShowsTheRowsAsStoredWithAnotherWorkstationsChanges)
{
    // The grid belongs to workstation b and is loaded before workstation a saves, so its read goes
    // stale.
    members::MemberTierGrid grid(b);
    grid.loadMemberCategoryList();
    const auto shown = [&grid] {
        QStringList out;
        for (int r = 0; r < grid.grid()->rowCount(); ++r)
            out << grid.grid()->rowTexts(r).mid(1).join(u'|');
        return out;
    };
    const auto stored = [this] {
        return rows(QStringLiteral("SELECT 会员类别, 会员折扣, 累计积分 FROM \"会员类别\" WHERE 所属店铺='A' ORDER BY id"));
    };
    const members::MemberCategoryList readA = members::loadMemberCategoryRows(a);
    QList<members::MemberCategoryRow> renamed = readA.rows;
    renamed[1].name = QStringLiteral("白金会员");
    ASSERT_TRUE(members::saveMemberCategories(a, readA.rows, renamed).saved);

    // Commits the cell without any UI events. The save is accepted because row 0 was not changed
    // meanwhile, and the grid then shows the stored rows, including a's rename.
    grid.commitMemberCategoryCell(0, 3, QStringLiteral("4000"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'/').toStdString();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("金卡会员|0.8|4000"), QStringLiteral("白金会员|0.9|1000"),
                                     QStringLiteral("普通会员|0.95|0")}));
    EXPECT_EQ(shown(), stored());

    // Row 1 is the row a renamed. The save goes through because the grid's read now matches the
    // stored rows after the reload.
    grid.commitMemberCategoryCell(1, 2, QStringLiteral("0.85"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'/').toStdString();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("金卡会员|0.8|4000"), QStringLiteral("白金会员|0.85|1000"),
                                     QStringLiteral("普通会员|0.95|0")}));
    EXPECT_EQ(shown(), stored());
}

} // namespace

namespace {

// Two workstations with the same grid change the same cell at once. A third connection holds the
// tier table against writes (reads go on) until both wait, one at its write, the other for the
// save lock; then the second one must find the row changed and write nothing.
TEST(TierGridConcurrency, TheSameCellSavedAtOnceByTwoWorkstationsIsWrittenOnce)
{
    testsupport::TestDatabase db(data::Backend::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    for (const auto &[name, factor] : {std::pair{"金卡会员", "0.8"}, std::pair{"银卡会员", "0.9"}})
        ASSERT_TRUE(db.connection().execute(data::Sql(
            QStringLiteral("INSERT INTO \"会员类别\" (会员类别, 会员折扣, 累计积分, 所属店铺) VALUES (?,?,'0','A')"),
            {QString::fromUtf8(name), QString::fromUtf8(factor)})));
    data::Connection holder;
    ASSERT_TRUE(db.openAnother(holder));
    // In Postgres, a transaction holding a SHARE-mode lock blocks INSERT, UPDATE and DELETE on the
    // table but not SELECT. Both workstations can therefore read, and their writes wait until this
    // transaction ends.
    data::Transaction hold = holder.transaction();
    ASSERT_TRUE(hold.isActive());
    ASSERT_TRUE(holder.execute(data::Sql("LOCK TABLE \"会员类别\" IN SHARE MODE")));

    MessageScript messages;
    // A station that fails to connect or reads an unexpected row count leaves its result
    // default-constructed.
    members::TierSaveResult results[2];
    // Counts the stations that have finished reading, so the poll knows both reads happened while
    // the lock was held.
    std::atomic<int> loaded{0};
    const QString factors[2] = {QStringLiteral("0.85"), QStringLiteral("0.88")};
    auto station = [&](int k) {
        AppContext context;
        if (!db.openAnother(context.connection()))
            return;
        context.currentShop = QStringLiteral("A");
        context.accountRights.系统设置 = AppContext::Granted; // the tiers are set on the settings tab
        const members::MemberCategoryList read = members::loadMemberCategoryRows(context);
        ++loaded;
        if (read.rows.size() != 2)
            return;
        QList<members::MemberCategoryRow> rows = read.rows;
        // The two stations write different factors, so the stored value shows which one won.
        rows[1].factor = factors[k];
        results[k] = members::saveMemberCategories(context, read.rows, rows);
        context.connection().close();
    };
    std::thread one(station, 0);
    std::thread two(station, 1);
    bool met = false;
    // Polls for up to 12000 × 5 ms, which is 60 seconds, until both stations have read and
    // waitingForLocks reports at least two waiters.
    for (int poll = 0; poll < 12000 && !met; ++poll) {
        met = loaded == 2 && testsupport::TestDatabase::waitingForLocks(holder) >= 2;
        if (!met)
            QThread::msleep(5);
    }
    EXPECT_TRUE(met) << "the stations never waited together";
    // Committing releases the table lock and lets both saves proceed.
    EXPECT_TRUE(hold.commit());
    one.join();
    two.join();

    // Exactly one station must save. The other must find the row changed, write nothing and ask
    // for a reload.
    ASSERT_NE(results[0].saved, results[1].saved);
    const int winner = results[0].saved ? 0 : 1;
    EXPECT_TRUE(results[1 - winner].reload);
    EXPECT_EQ(results[1 - winner].message, QStringLiteral("本店的会员类别刚被其他电脑修改，已重新读取，请再修改一次"));
    data::RecordSet rs(db.connection());
    ASSERT_TRUE(rs.open(data::Sql("SELECT 会员折扣 FROM \"会员类别\" WHERE 所属店铺='A' ORDER BY id")));
    QStringList stored;
    for (; !rs.pastLast(); rs.moveNext())
        stored << rs.text(0);
    // Row 0 keeps 0.8, and row 1 holds only the winning station's factor.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("0.8"), factors[winner]}));
}

} // namespace
