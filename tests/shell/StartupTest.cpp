/*
 * Tests how the login window starts under different configurations. Each test builds a Workstation
 * with a database and usually its settings, installs a MessageScript that records the dialogs and
 * messages shown and answers questions, then calls initLoginWindow. It checks whether the start
 * ended or waits for a login, what was shown, and what the database and the AppContext hold
 * afterwards. StartupTest cases run per backend through SHOPDESK_BOTH_BACKENDS; the plain TEST
 * cases use Sqlite only. One test fixes the Clock and another overrides the font family source,
 * and both restore them.
 */
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "data/SchemaUpgrade.h"
#include "data/SqlScript.h"

#include "ShellFixture.h"
#include "data/Connection.h"
#include "platform/Clock.h"
#include "platform/MessageScript.h"
#include "shell/LoginWindow.h"

using shell::LoginWindow;
using shelltest::Workstation;
using Start = LoginWindow::StartResult;

namespace {

// Object name MessageScript::dialogs() records for the database settings window; every start that
// ends in these tests expects exactly this one dialog.
const QString SettingsWindow = QStringLiteral("DatabaseSettingsWindow");

// The parameter is the backend handed to each Workstation through GetParam().
class StartupTest : public ::testing::TestWithParam<data::Backend>
{
protected:
    // Undoes Clock::setFixed from LoadsTheShopsRowsAndTodayByMode; TearDown also runs after a
    // failed assertion, so later tests never inherit the fixed date.
    void TearDown() override { Clock::reset(); }
};

TEST(Startup, FirstStartWithoutSqlIniOpensTheSettingsWindowAndEnds)
{
    Workstation ws(data::Backend::Sqlite);
    ASSERT_TRUE(ws.db->ok());
    // Precondition: the Workstation writes no sql.ini unless configure is called, which is what
    // makes this a first start.
    ASSERT_FALSE(QFile::exists(ws.ini().path()));
    MessageScript script;
    // The empty MainPages mounts no update check, so the start goes straight to the configuration.
    LoginWindow window(ws.ctx, {});
    EXPECT_EQ(window.initLoginWindow(), Start::Ended);
    EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
    EXPECT_TRUE(script.texts().isEmpty()); // the interface font is installed: no font question
    // A start that ends at the settings window leaves the context's connection closed.
    EXPECT_FALSE(ws.ctx.connection().isOpen());
}

TEST(Startup, FontCheckLooksForTheInterfaceFont)
{
    // Any family naming the interface font counts as installed, including the Mono variant and the
    // simplified and traditional Chinese names; another font alone, or an empty list, counts as
    // missing.
    EXPECT_FALSE(LoginWindow::interfaceFontMissing({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")}));
    EXPECT_FALSE(LoginWindow::interfaceFontMissing({QStringLiteral("WenQuanYi Micro Hei Mono")}));
    // As a Chinese system lists it.
    EXPECT_FALSE(LoginWindow::interfaceFontMissing({QStringLiteral("DejaVu Sans"), QStringLiteral("文泉驿微米黑")}));
    EXPECT_FALSE(LoginWindow::interfaceFontMissing({QStringLiteral("文泉驛微米黑")}));
    EXPECT_TRUE(LoginWindow::interfaceFontMissing({QStringLiteral("DejaVu Sans"), QStringLiteral("微软雅黑")}));
    EXPECT_TRUE(LoginWindow::interfaceFontMissing({}));
    // Compared in full, including its \r\n line breaks, because the font question below is checked
    // against this same function.
    EXPECT_EQ(LoginWindow::fontQuestionText(),
              QStringLiteral("检到你的系统没有安装[WenQuanYi Micro Hei]字体，为保证软件显示效果，请安装\r\n"
                             "选择【是】，软件弹出下载网页。\r\n选择【否】，自行下载"));
}

TEST(Startup, MissingFontIsAskedAboutFirstAndStartUpGoesOn)
{
    // Runs the start once per answer to the font question, each on a fresh Workstation.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Workstation ws(data::Backend::Sqlite);
        ASSERT_TRUE(ws.db->ok());
        // Replaces the installed-family source with a list lacking the interface font, so the
        // question is always asked.
        LoginWindow::setFontFamilies([] { return QStringList{QStringLiteral("DejaVu Sans")}; });
        MessageScript script;
        // The single queued answer is used by the font question, which is the only message
        // expected.
        script.queueAnswers({yes});
        LoginWindow window(ws.ctx, {});
        const Start result = window.initLoginWindow();
        // Restored before any ASSERT can return early, so a failure cannot leave the override for
        // later tests.
        LoginWindow::setFontFamilies({});
        ASSERT_EQ(script.messages().size(), 1);
        const ShownMessage &question = script.messages().first();
        EXPECT_TRUE(question.question);
        EXPECT_EQ(question.icon, MessageIcon::Warning);
        EXPECT_EQ(question.title, QString());
        EXPECT_EQ(question.text, LoginWindow::fontQuestionText());
        // ws.opened records the URLs the program asked to open; only a yes opens FontDownloadPage,
        // and a no opens nothing.
        EXPECT_EQ(ws.opened, yes ? QList<QUrl>{QUrl(LoginWindow::FontDownloadPage)} : QList<QUrl>());
        // Either answer goes on: without sql.ini the settings window comes next and the program ends.
        EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
        EXPECT_EQ(result, Start::Ended);
    }
}

TEST(Startup, UnusableConfigurationsOpenTheSettingsWindow)
{
    // Each case breaks the configuration in one way; the start must end at the settings window
    // without a message of its own.
    struct Case
    {
        const char *name;
        QString mode;
        bool removeDatabase;
    };
    const Case cases[] = {
        {"missing qi.db", AppContext::SingleMachineMode, true},
        {"unknown mode", QStringLiteral("xyz"), false},
        {"network mode without an address", AppContext::NetworkMode, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstation ws(data::Backend::Sqlite);
        ASSERT_TRUE(ws.db->ok());
        // Closed before the file is removed and the settings are rewritten, so the login window
        // opens the database by itself.
        ws.db->connection().close();
        if (c.removeDatabase)
            ASSERT_TRUE(QFile::remove(ws.db->sqlitePath()));
        // In the first case the mode is a valid single machine mode, so only the missing file
        // makes the configuration unusable.
        ws.ini().writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey, c.mode,
                                        SettingsFile::CipherForm::Bare);
        MessageScript script;
        LoginWindow window(ws.ctx, {});
        EXPECT_EQ(window.initLoginWindow(), Start::Ended);
        EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
        // The window's 透明标签3 shows the stored mode as written, even the unknown "xyz".
        EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("透明标签3"))->property("text").toString(), c.mode);
        if (c.removeDatabase)
            EXPECT_FALSE(QFile::exists(ws.db->sqlitePath())) << "a missing database is never created";
    }
}

// A zero-length qi.db is treated like a missing one, and opening it must not turn it into a
// database.
TEST(Startup, AnEmptyQiDbIsAnUnusableConfigurationAndStaysEmpty)
{
    Workstation ws(data::Backend::Sqlite);
    ASSERT_TRUE(ws.db->ok());
    ws.db->connection().close();
    const QString path = ws.db->sqlitePath();
    ASSERT_TRUE(QFile::remove(path));
    {
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // Configures the workstation with an empty shop name.
    ws.configure(QString());
    MessageScript script;
    LoginWindow window(ws.ctx, {});
    EXPECT_EQ(window.initLoginWindow(), Start::Ended);
    EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
    EXPECT_TRUE(script.texts().isEmpty()) << "no message of its own, as for a missing file";
    EXPECT_FALSE(ws.ctx.connection().isOpen());
    // The -wal and -shm files are what SQLite's write-ahead log mode creates beside a database it
    // opens; their absence and the size of 0 show that nothing was written.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
}

// A first-release database the upgrade cannot finish: the failure is reported once and the
// upgrade's changes are undone.
TEST(Startup, AFailedUpgradeIsSaidAndLeavesTheDatabaseAsItWas)
{
    Workstation ws(data::Backend::Sqlite, testsupport::TestDatabase::FirstRelease);
    ASSERT_TRUE(ws.db->ok()) << ws.db->error().toStdString();
    // A table of the shop's own in the way of the upgrade's trigram index.
    ASSERT_TRUE(ws.db->connection().execute(data::Sql("CREATE TABLE stock_search (x TEXT)")));
    // The row is checked after the failed start to prove the user's table was kept along with its
    // data.
    ASSERT_TRUE(ws.db->connection().execute(data::Sql("INSERT INTO stock_search (x) VALUES ('mine')")));
    ws.configure(QString());
    MessageScript script;
    LoginWindow window(ws.ctx, {});
    EXPECT_EQ(window.initLoginWindow(), Start::Ended);
    ASSERT_EQ(script.texts().size(), 1);
    // Only the prefix is fixed: upgradeFailedText(1, currentSchemaVersion, empty) followed by the
    // error detail.
    EXPECT_TRUE(script.texts().first().startsWith(data::upgradeFailedText(1, data::currentSchemaVersion, QString())))
        << script.texts().first().toStdString();
    EXPECT_EQ(script.messages().first().icon, MessageIcon::Warning);
    EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
    EXPECT_FALSE(ws.ctx.connection().isOpen());
    data::RecordSet rs(ws.db->connection());
    ASSERT_TRUE(rs.open(data::Sql("PRAGMA user_version")));
    // user_version still 0 shows the schema version was not advanced.
    EXPECT_EQ(rs.integer(0), 0);
    ASSERT_TRUE(rs.open(data::Sql("SELECT x FROM stock_search")));
    EXPECT_EQ(rs.text(0), QStringLiteral("mine"));
    // No trigger from the upgrade is left behind.
    ASSERT_TRUE(rs.open(data::Sql("SELECT name FROM sqlite_master WHERE type='trigger'")));
    EXPECT_EQ(rs.rowCount(), 0);
}

// Port 1 on the local host is expected to refuse the connection, so network mode cannot open the
// database and ends at the settings window.
TEST(Startup, NetworkServerThatRefusesOpensTheSettingsWindow)
{
    Workstation ws(data::Backend::Sqlite);
    ASSERT_TRUE(ws.db->ok());
    const auto bare = SettingsFile::CipherForm::Bare;
    ws.ini().writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::IpKey, QStringLiteral("127.0.0.1"), bare);
    ws.ini().writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::PortKey, QStringLiteral("1"), bare);
    ws.ini().writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::DataKey, QStringLiteral("shop"), bare);
    ws.ini().writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey, AppContext::NetworkMode, bare);
    MessageScript script;
    LoginWindow window(ws.ctx, {});
    EXPECT_EQ(window.initLoginWindow(), Start::Ended);
    EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
}

// The admin default account hint shows only while the database holds the single shipped account.
TEST_P(StartupTest, AdminHintOnlyWithTheShippedAccountAlone)
{
    Workstation ws(GetParam());
    ASSERT_TRUE(ws.db->ok()) << ws.db->error().toStdString();
    ws.configure(QString());
    {
        MessageScript script;
        LoginWindow window(ws.ctx, {});
        EXPECT_EQ(window.initLoginWindow(), Start::WaitingForLogin);
        EXPECT_TRUE(script.dialogs().isEmpty());
        // Only the shipped admin account exists in a fresh test database.
        EXPECT_EQ(window.accountCount(), 1);
        EXPECT_TRUE(window.adminHintShown());
        EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("透明标签1"))->property("text").toString(),
                  QStringLiteral("管理员默认帐号：admin    密码：580417"));
    }
    ASSERT_TRUE(ws.addAccount(QStringLiteral("li"), QStringLiteral("1"), QStringLiteral("李"), QStringLiteral("东店")));
    // A new context and window re-read the accounts, so nothing cached from the first start can
    // keep the hint.
    AppContext fresh;
    MessageScript script;
    LoginWindow window(fresh, {});
    EXPECT_EQ(window.initLoginWindow(), Start::WaitingForLogin);
    EXPECT_EQ(window.accountCount(), 2);
    EXPECT_FALSE(window.adminHintShown());
}

// The shop's discount scheme, shop settings and member tiers are loaded into the context, and
// today's date depends on the mode.
TEST_P(StartupTest, LoadsTheShopsRowsAndTodayByMode)
{
    Workstation ws(GetParam());
    ASSERT_TRUE(ws.db->ok()) << ws.db->error().toStdString();
    const QString shop = QStringLiteral("东店");
    // Configures the workstation for the shop whose rows are inserted below.
    ws.configure(shop);
    ASSERT_TRUE(ws.insert(QStringLiteral("折扣方案"), {{QStringLiteral("款号字母"), QStringLiteral("K")},
                                                       {QStringLiteral("统一折扣"), QStringLiteral("0.9")},
                                                       {QStringLiteral("所属店铺"), shop}}));
    ASSERT_TRUE(ws.insert(QStringLiteral("店铺名"), {{QStringLiteral("店名"), shop},
                                                     {QStringLiteral("销售"), QStringLiteral("2")},
                                                     {QStringLiteral("公告间隔"), QStringLiteral("30")}}));
    ASSERT_TRUE(ws.insert(QStringLiteral("会员类别"), {{QStringLiteral("会员类别"), QStringLiteral("金")},
                                                       {QStringLiteral("会员折扣"), QStringLiteral("0.8")},
                                                       {QStringLiteral("所属店铺"), shop}}));
    // A local clock far from the server's: network mode must take the server's date.
    Clock::setFixed(QDateTime(QDate(2001, 2, 3), QTime(9, 5)));

    // The server's date before and after the start (they differ only when the run crosses midnight).
    auto serverDate = [&] {
        data::RecordSet rs(ws.db->connection());
        // Only network mode asks the server with to_char; otherwise the lambda returns an empty
        // string.
        return ws.network() && rs.open(data::Sql("SELECT to_char(current_date, 'YYYY-MM-DD')")) ? rs.text(0) : QString();
    };
    const QString serverDateBefore = serverDate();

    MessageScript script;
    LoginWindow window(ws.ctx, {});
    ASSERT_EQ(window.initLoginWindow(), Start::WaitingForLogin);
    const QString serverDateAfter = serverDate();
    EXPECT_EQ(ws.ctx.runMode, ws.modeName());
    EXPECT_EQ(ws.ctx.currentShop, shop);
    EXPECT_EQ(ws.ctx.discountScheme.款号字母, QStringLiteral("K"));
    EXPECT_EQ(ws.ctx.discountScheme.统一折扣, QStringLiteral("0.9"));
    EXPECT_EQ(ws.ctx.shopSettings.销售, QStringLiteral("2"));
    EXPECT_EQ(ws.ctx.shopSettings.公告间隔, QStringLiteral("30"));
    EXPECT_EQ(ws.ctx.memberTiers[0].会员类别, QStringLiteral("金"));
    if (ws.network()) {
        ASSERT_FALSE(serverDateBefore.isEmpty());
        // Either server date is accepted because the start may cross midnight between the two
        // reads.
        EXPECT_TRUE(ws.ctx.today.dateText() == serverDateBefore || ws.ctx.today.dateText() == serverDateAfter)
            << ws.ctx.today.dateText().toStdString();
        EXPECT_FALSE(ws.ctx.serverDateText.isEmpty());
    } else {
        // The fixed 2001-02-03 09:05 gives the date text 2001-02-03.
        EXPECT_EQ(ws.ctx.today.dateText(), QStringLiteral("2001-02-03"));
    }
}

// A first-release database is upgraded silently during the start, keeping its accounts and stock
// rows.
TEST_P(StartupTest, AFirstReleaseDatabaseIsUpgradedBeforeTheLogin)
{
    Workstation ws(GetParam(), testsupport::TestDatabase::FirstRelease);
    ASSERT_TRUE(ws.db->ok()) << ws.db->error().toStdString();
    ASSERT_TRUE(ws.addAccount(QStringLiteral("li"), QStringLiteral("1"), QStringLiteral("李"), QStringLiteral("东店")));
    ASSERT_TRUE(ws.insert(QStringLiteral("采购入库"), {{QStringLiteral("款号"), QStringLiteral("3001A")},
                                                       {QStringLiteral("拼音检索"), QStringLiteral("yrf")},
                                                       {QStringLiteral("数量"), QStringLiteral("2")},
                                                       {QStringLiteral("所属店铺"), QStringLiteral("东店")}}));
    ws.configure(QStringLiteral("东店"));
    MessageScript script;
    LoginWindow window(ws.ctx, {});
    EXPECT_EQ(window.initLoginWindow(), Start::WaitingForLogin);
    // A successful upgrade shows no message and no dialog.
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(script.dialogs().isEmpty());
    // The shipped admin plus the added account li.
    EXPECT_EQ(window.accountCount(), 2);
    EXPECT_EQ(data::schemaVersion(ws.db->connection()), data::currentSchemaVersion);
    data::RecordSet rs(ws.db->connection());
    // quoteTable gives the dialect's quoting for the Chinese table name on each backend.
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT * FROM ") + ws.db->connection().dialect().quoteTable("采购入库"))));
    EXPECT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("款号")), QStringLiteral("3001A"));
}

// A schema version above currentSchemaVersion is refused, and the database is left untouched.
TEST_P(StartupTest, ADatabaseOfANewerProgramIsRefusedWithItsMessage)
{
    Workstation ws(GetParam());
    ASSERT_TRUE(ws.db->ok()) << ws.db->error().toStdString();
    const int newer = data::currentSchemaVersion + 1;
    ASSERT_TRUE(ws.db->connection().execute(
        data::Sql((ws.network() ? QStringLiteral("UPDATE schema_version SET version = %1")
                                : QStringLiteral("PRAGMA user_version = %1"))
                      .arg(newer))));
    ws.configure(QString());
    MessageScript script;
    LoginWindow window(ws.ctx, {});
    EXPECT_EQ(window.initLoginWindow(), Start::Ended);
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("数据库是较新版本的程序建立或升级的（数据库版本 %1，本程序只能使用版本 %2 及以前的数据库）。\r\n"
                                         "请安装新版本的程序；数据库没有任何改动。")
                              .arg(newer)
                              .arg(data::currentSchemaVersion)});
    EXPECT_EQ(script.messages().first().icon, MessageIcon::Warning);
    EXPECT_EQ(script.dialogs(), QStringList{SettingsWindow});
    EXPECT_FALSE(ws.ctx.connection().isOpen());
    // Still the newer version: the refusal wrote nothing.
    EXPECT_EQ(data::schemaVersion(ws.db->connection()), newer);
}

// The update check asks the check the application mounts; a newer version is announced with its
// download page opened and copied, and the program ends.
TEST(UpdateCheck, NewerVersionIsAnnouncedAndEndsTheStart)
{
    // Address the mounted check answers in the newer case; it is expected in the message, the
    // opened URLs and the clipboard.
    const QString address = QStringLiteral("https://example.com/shopdesk/2.1");
    struct Case
    {
        const char *name;
        std::optional<QString> newer; // what the mounted check answers
    };
    const Case cases[] = {{"none", std::nullopt}, {"newer", address}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstation ws(data::Backend::Sqlite);
        ASSERT_TRUE(ws.db->ok());
        ws.configure(QString());
        // Cleared so the clipboard check cannot pass on text left by an earlier case.
        QGuiApplication::clipboard()->clear();
        QStringList asked;
        shell::MainPages pages;
        // Records every program version the window asks about; the check must be called exactly
        // once with ctx.programVersion.
        pages.newerVersionAddress = [&](const QString &programVersion) {
            asked << programVersion;
            return c.newer;
        };
        AppContext ctx;
        MessageScript script;
        LoginWindow window(ctx, pages);
        // Only an announced newer version ends the start; with no answer the window waits for a
        // login.
        EXPECT_EQ(window.initLoginWindow(), c.newer ? Start::Ended : Start::WaitingForLogin);
        EXPECT_EQ(asked, QStringList{ctx.programVersion});
        if (c.newer) {
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("检到新版本！请在弹出的网页上下载\r\n或者手动打开下载 ") + address
                                                  + QStringLiteral(" （地址已复制）")});
            // The announcement has no icon and an empty title, unlike the warnings above.
            EXPECT_EQ(script.messages().first().icon, MessageIcon::None);
            EXPECT_EQ(script.messages().first().title, QString());
            EXPECT_EQ(ws.opened, QList<QUrl>{QUrl(address)});
            EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
        } else {
            EXPECT_TRUE(script.texts().isEmpty());
            EXPECT_TRUE(ws.opened.isEmpty());
        }
    }
}

// With no newerVersionAddress mounted, onlineVersionCheck returns false and shows and opens
// nothing.
TEST(UpdateCheck, WithoutAMountedCheckNothingIsAttempted)
{
    Workstation ws(data::Backend::Sqlite);
    ASSERT_TRUE(ws.db->ok());
    ws.configure(QString());
    MessageScript script;
    LoginWindow window(ws.ctx, {});
    EXPECT_FALSE(window.onlineVersionCheck());
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(ws.opened.isEmpty());
}

// Instantiates the StartupTest cases for the backends the macro lists.
SHOPDESK_BOTH_BACKENDS(StartupTest);

} // namespace
