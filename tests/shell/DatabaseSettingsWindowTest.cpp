/*
 * Drives DatabaseSettingsWindow through its named child widgets. Each test gets a fresh temporary
 * program directory, and the checks cover what each click writes to sql.ini and to the shared
 * AppContext, and which messages MessageScript records. The mode boxes write the run mode at once,
 * 按钮2 saves the five database keys and 按钮1 tests a connection through a replaceable tester. 按钮3,
 * 按钮5 and 按钮7 reach the help page and the installed hooks. The tester, opener and hooks are
 * static, so TearDown and the tests themselves reset them to empty. Stored values are read back
 * and deciphered, not compared in their stored form.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "data/SettingsCipher.h"
#include "platform/IniFile.h"
#include "platform/MessageScript.h"
#include "shell/DatabaseSettingsWindow.h"
#include "shell/HelpFile.h"

using shell::DatabaseSettingsWindow;

namespace {

class DatabaseSettingsTest : public ::testing::Test
{
protected:
    // Points ProgramDir at the temporary directory, so every window reads and writes its settings
    // there and starts with no file. The ASSERT stops the test before any window is built if the
    // directory could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramDir::set(dir.path());
    }
    // The connection tester is static state shared by all windows. Resetting it after each test
    // keeps a counting tester from one test reaching the next.
    void TearDown() override { DatabaseSettingsWindow::setConnectionTester({}); }

    // These helpers find children by object name, so the names passed in must match the names the
    // window gives its widgets.
    QCheckBox *box(DatabaseSettingsWindow &w, const char *name) { return w.findChild<QCheckBox *>(QString::fromUtf8(name)); }
    QLineEdit *edit(DatabaseSettingsWindow &w, const char *name) { return w.findChild<QLineEdit *>(QString::fromUtf8(name)); }
    QPushButton *button(DatabaseSettingsWindow &w, const char *name) { return w.findChild<QPushButton *>(QString::fromUtf8(name)); }
    SettingsFile ini() const { return SettingsFile::inDirectory(dir.path()); }
    // Returns the mode value exactly as stored, still enciphered, from the version section of the
    // settings file in the test directory.
    QString storedMode() const { return readIniValue(ini().path(), SettingsFile::VersionSection, SettingsFile::VersionKey); }

    // Each fixture owns its own directory, which QTemporaryDir removes when the fixture is
    // destroyed.
    QTemporaryDir dir;
    // The window reads this shared state when it is built and writes into it on a click. Tests
    // therefore set its fields before constructing a window.
    AppContext ctx;
};

// With no settings file and a default context, neither mode box is ticked and all five edits are
// empty.
TEST_F(DatabaseSettingsTest, FirstStartShowsNothingTickedAndEmptyBoxes)
{
    DatabaseSettingsWindow w(ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("配置数据库"));
    EXPECT_FALSE(box(w, "选择框1")->isChecked());
    EXPECT_FALSE(box(w, "选择框2")->isChecked());
    for (const char *name : {"库地址", "库端口", "库名", "库帐号", "库密码"})
        EXPECT_EQ(edit(w, name)->text(), QString()) << name;
}

TEST_F(DatabaseSettingsTest, EachModeClickWritesTheModeAtOnce)
{
    const QString single = AppContext::SingleMachineMode;
    const QString network = AppContext::NetworkMode;
    // Covers all six pairs of starting mode (none, single, network) and clicked box. For example,
    // starting in single mode and clicking 选择框1 again still writes the single mode and shows its
    // message.
    for (const QString &initial : {QString(), single, network}) {
        for (const char *clicked : {"选择框1", "选择框2"}) {
            SCOPED_TRACE(initial.toStdString() + " / " + clicked);
            ctx.runMode = initial;
            DatabaseSettingsWindow w(ctx);
            EXPECT_EQ(box(w, "选择框1")->isChecked(), initial == single);
            EXPECT_EQ(box(w, "选择框2")->isChecked(), initial == network);
            MessageScript script;
            box(w, clicked)->click(); // also a click on the ticked box
            const bool toSingle = QString::fromUtf8(clicked) == QStringLiteral("选择框1");
            const QString mode = toSingle ? single : network;
            EXPECT_EQ(box(w, "选择框1")->isChecked(), toSingle);
            EXPECT_EQ(box(w, "选择框2")->isChecked(), !toSingle);
            EXPECT_EQ(ctx.runMode, mode);
            const QString stored = storedMode();
            // A comma anywhere in the stored value fails the test. The value must decipher
            // directly with SettingsKey to the mode just chosen.
            EXPECT_FALSE(stored.contains(u',')) << "bare form";
            EXPECT_EQ(SettingsCipher::rc4DecryptHex(stored, SettingsCipher::SettingsKey), mode);
            // Each click shows exactly one message, and its text depends only on the box clicked,
            // never on the starting mode.
            EXPECT_EQ(script.texts(), QStringList{toSingle ? QStringLiteral("配置已保存，请重启软件！")
                                                           : QStringLiteral("请配置下列SQL数据库信息。保存后重启程序将以网络版模式运行！")});
        }
    }
}

// A directory named like the settings file makes the write fail. The click then shows the failure
// text, leaves ctx.runMode as it was, and keeps the tick on the old box.
TEST_F(DatabaseSettingsTest, AModeThatCannotBeWrittenIsReportedAndNotTaken)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sql.ini"))); // a folder where the file should be
    ctx.runMode = AppContext::SingleMachineMode;
    DatabaseSettingsWindow w(ctx);
    MessageScript script;
    box(w, "选择框2")->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("配置保存失败！无法写入程序目录下的sql.ini，请检查该文件是否可写。")});
    EXPECT_EQ(ctx.runMode, AppContext::SingleMachineMode);
    EXPECT_TRUE(box(w, "选择框1")->isChecked());
    EXPECT_FALSE(box(w, "选择框2")->isChecked());
}

// Saving writes each of the five database keys on its own. Every value is read back, checked for a
// comma and deciphered, and the saved database name must also reach ctx.sqlServerSettings.
TEST_F(DatabaseSettingsTest, SaveWritesTheFiveKeysEncipheredAndBare)
{
    DatabaseSettingsWindow w(ctx);
    edit(w, "库地址")->setText(QStringLiteral("db.example.com"));
    edit(w, "库端口")->setText(QStringLiteral("5433"));
    edit(w, "库名")->setText(QStringLiteral("店铺"));
    edit(w, "库帐号")->setText(QStringLiteral("postgres"));
    edit(w, "库密码")->clear(); // an empty box writes an empty value
    MessageScript script;
    button(w, "按钮2")->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("保存成功！请重启软件，进入软件后先到系统设置里指定软件使用哪个店铺")});
    const QStringList keys{SettingsFile::IpKey, SettingsFile::PortKey, SettingsFile::DataKey, SettingsFile::UserKey,
                           SettingsFile::PasswordKey};
    const QStringList expected{QStringLiteral("db.example.com"), QStringLiteral("5433"), QStringLiteral("店铺"),
                               QStringLiteral("postgres"), QString()};
    for (int i = 0; i < keys.size(); ++i) {
        const QString stored = readIniValue(ini().path(), SettingsFile::DatabaseSection, keys[i]);
        EXPECT_FALSE(stored.contains(u',')) << keys[i].toStdString();
        EXPECT_EQ(SettingsCipher::rc4DecryptHex(stored, SettingsCipher::SettingsKey), expected[i]) << keys[i].toStdString();
    }
    EXPECT_EQ(ctx.sqlServerSettings.data, QStringLiteral("店铺"));
}

// A workstation bound to a shop keeps its binding when it saves a server: the message names the shop
// and never asks to bind it again; in single-machine mode it gives the steps of the move in order.
TEST_F(DatabaseSettingsTest, SavingOnABoundWorkstationSaysTheShopIsKept)
{
    // Each case pairs the workstation's shop and mode with the exact message expected. An empty
    // shop gives the same text in both modes, while a named shop gets a text that names it and
    // differs by mode.
    const struct {
        const char *shop;
        QString mode;
        const char *message;
    } cases[] = {
        {"", AppContext::SingleMachineMode, "保存成功！请重启软件，进入软件后先到系统设置里指定软件使用哪个店铺"},
        {"", AppContext::NetworkMode, "保存成功！请重启软件，进入软件后先到系统设置里指定软件使用哪个店铺"},
        {"一店", AppContext::SingleMachineMode,
         "保存成功！本机仍是单机版，仍使用店铺【一店】，不必重新指定。\r\n要把单机版的数据搬到这个数据库："
         "\r\n先在销售明细--销售报表里【按天结算】当天，\r\n再点【一键搬迁】，搬迁完成后勾选【网络版】并重启软件。"},
        {"一店", AppContext::NetworkMode, "保存成功！请重启软件。本机仍使用店铺【一店】，不必重新指定。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shop) + " / " + c.mode.toStdString());
        ctx.currentShop = QString::fromUtf8(c.shop);
        ctx.runMode = c.mode;
        // A new window for each case, built after ctx is set, so it starts from this case's shop
        // and mode.
        DatabaseSettingsWindow w(ctx);
        edit(w, "库地址")->setText(QStringLiteral("10.0.0.1"));
        edit(w, "库名")->setText(QStringLiteral("shop"));
        MessageScript script;
        button(w, "按钮2")->click();
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ctx.runMode, c.mode) << "saving the server never switches the mode";
    }
}

// When the settings file cannot be written, the failure is shown and the typed address does not
// reach ctx.sqlServerSettings.
TEST_F(DatabaseSettingsTest, SaveThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sql.ini")));
    DatabaseSettingsWindow w(ctx);
    edit(w, "库地址")->setText(QStringLiteral("10.0.0.1"));
    MessageScript script;
    button(w, "按钮2")->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("配置保存失败！无法写入程序目录下的sql.ini，请检查该文件是否可写。")});
    EXPECT_EQ(ctx.sqlServerSettings.ip, QString());
}

TEST_F(DatabaseSettingsTest, TestWithoutAddressOrDatabaseNeverConnects)
{
    int attempts = 0;
    DatabaseSettingsWindow::setConnectionTester([&](const data::ServerSettings &) { ++attempts; return true; });
    DatabaseSettingsWindow w(ctx);
    // Two rounds: first the address is empty and the name is set, then the address is set and the
    // name is empty. Both show the same message.
    for (const auto &[ip, data] : {std::pair{QString(), QStringLiteral("shop")}, std::pair{QStringLiteral("h"), QString()}}) {
        edit(w, "库地址")->setText(ip);
        edit(w, "库名")->setText(data);
        MessageScript script;
        button(w, "按钮1")->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("数据库地址或数据库名还未填写")});
    }
    EXPECT_EQ(attempts, 0);
}

// Needs a reachable server from TestDatabase. Port 1 first gives a failed test that leaves ctx
// untouched. The server's own port then succeeds, after which ctx holds the tested address and
// port.
TEST_F(DatabaseSettingsTest, ConnectionTestAgainstTheServer)
{
    data::ServerSettings server;
    QString error;
    ASSERT_TRUE(testsupport::TestDatabase::testServer(&server, &error)) << error.toStdString();
    server.data = QStringLiteral("postgres");
    ctx.sqlServerSettings.ip = QStringLiteral("old");
    DatabaseSettingsWindow w(ctx);
    edit(w, "库地址")->setText(server.ip);
    edit(w, "库端口")->setText(QStringLiteral("1")); // nothing listens there
    edit(w, "库名")->setText(server.data);
    edit(w, "库帐号")->setText(server.user);
    {
        MessageScript script;
        button(w, "按钮1")->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("数据库连接不成功！")});
        EXPECT_EQ(ctx.sqlServerSettings.ip, QStringLiteral("old")) << "a failed test changes nothing";
    }
    edit(w, "库端口")->setText(server.port);
    MessageScript script;
    button(w, "按钮1")->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("恭喜您！数据库连接成功！请保存配置，重启软件！")});
    EXPECT_EQ(ctx.sqlServerSettings.ip, server.ip);
    EXPECT_EQ(ctx.sqlServerSettings.port, server.port);
}

TEST_F(DatabaseSettingsTest, BackupListHoldsFilesOnlyNewestDayFirstWithNothingChosen)
{
    // A missing backup folder gives an empty list, not an error.
    EXPECT_TRUE(DatabaseSettingsWindow::backupFileNames(dir.path()).isEmpty()) << "missing folder";
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("backup/sub")));
    // A backup being written has a hidden name and is no choice yet. Text order would put the days
    // as 2026-1-10, 2026-1-9, 2026-12-11, 2026-2-3.
    for (const char *name : {"2026-1-10", "2026-1-9", "2026-12-11", "2026-2-3", "notes.txt", "2025-13-1",
                             ".2026-12-12.4711.partial"}) {
        QFile f(root.filePath(QStringLiteral("backup/") + QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The four valid dates come first, sorted by real date with the newest first, followed by the
    // other names. 2025-13-1 has month 13, so it counts as one of the other names. The sub folder
    // and the hidden partial file are left out.
    const QStringList expected{QStringLiteral("2026-12-11"), QStringLiteral("2026-2-3"), QStringLiteral("2026-1-10"),
                               QStringLiteral("2026-1-9"),   QStringLiteral("2025-13-1"), QStringLiteral("notes.txt")};
    EXPECT_EQ(DatabaseSettingsWindow::backupFileNames(dir.path()), expected);
    // The list shows when each backup was taken: the time on the day's own date, else the whole date.
    const struct {
        const char *file;
        QDateTime taken;
        const char *shown;
    } times[] = {{"2026-12-11", QDateTime(QDate(2026, 12, 11), QTime(20, 15, 3)), "2026-12-11 20:15:03"},
                 {"2026-2-3", QDateTime(QDate(2026, 2, 4), QTime(0, 5)), "2026-2-3（备份于 2026-02-04 00:05:00）"}};
    for (const auto &t : times) {
        QFile f(root.filePath(QStringLiteral("backup/") + QString::fromUtf8(t.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t.taken, QFileDevice::FileModificationTime));
    }
    DatabaseSettingsWindow w(ctx);
    auto *combo = w.findChild<QComboBox *>(QStringLiteral("组合框1"));
    // Each item's data is the bare file name, and its text starts with that name.
    ASSERT_EQ(combo->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(combo->itemData(i).toString(), expected[i]) << i;
        EXPECT_TRUE(combo->itemText(i).startsWith(expected[i])) << i;
    }
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8(times[0].shown));
    EXPECT_EQ(combo->itemText(1), QString::fromUtf8(times[1].shown));
    // The combo box starts with nothing selected, so selectedBackupFile returns an empty string
    // until the user picks a day.
    EXPECT_EQ(combo->currentIndex(), -1) << "no day is chosen for the user";
    EXPECT_EQ(w.selectedBackupFile(), QString());
}

// Creates an empty help file so the page exists, and records the URL given to the opener instead
// of launching anything.
TEST_F(DatabaseSettingsTest, HelpOpensTheHelpPageThenPointsToItsChapter)
{
    QFile page(ProgramDir::file(shell::HelpFileName));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QList<QUrl> opened;
    shell::DesktopActions::setOpener([&](const QUrl &url) { opened << url; return true; });
    DatabaseSettingsWindow w(ctx);
    MessageScript script;
    button(w, "按钮3")->click();
    // Cleared right after the click, so later tests get the default opener back.
    shell::DesktopActions::setOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), ProgramDir::file(shell::HelpFileName));
    ASSERT_EQ(script.messages().size(), 1);
    const ShownMessage &m = script.messages().first();
    // The single message starts with the chapter line and has a non-empty second line, no icon,
    // and is not a question.
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("SQL数据库配置参见帮助文档----数据库配置\r\n")));
    EXPECT_GT(m.text.split(QStringLiteral("\r\n")).value(1).size(), 0) << "a contact line follows";
    EXPECT_EQ(m.icon, MessageIcon::None);
    EXPECT_FALSE(m.question);
}

// setHooks takes the restore and move callbacks in that order, and 按钮6 has no hook. After the
// hooks are cleared, 按钮5 shows no message and stays enabled.
TEST_F(DatabaseSettingsTest, RestoreAndMoveButtonsReachTheirHooks)
{
    QStringList calls;
    DatabaseSettingsWindow::setHooks({[&](DatabaseSettingsWindow &) { calls << QStringLiteral("restore"); },
                                      [&](DatabaseSettingsWindow &) { calls << QStringLiteral("move"); }});
    DatabaseSettingsWindow w(ctx);
    MessageScript script;
    button(w, "按钮5")->click();
    button(w, "按钮7")->click();
    button(w, "按钮6")->click(); // 新建数据库名 does nothing
    EXPECT_EQ(calls, (QStringList{QStringLiteral("restore"), QStringLiteral("move")}));
    DatabaseSettingsWindow::setHooks({});
    button(w, "按钮5")->click(); // without a hook: nothing
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(button(w, "按钮5")->isEnabled());
}

} // namespace
