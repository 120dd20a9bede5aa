/*
 * Runs the whole program start through shell::programStart in two settings. With a program
 * directory in which nothing has been written, the database settings window is the only dialog, no
 * login window is shown and the program ends with 0. With a single-machine version setting
 * written, a driver logs in as admin, records the admin hint, the window title and the main hot
 * keys, then closes the main window. runProgram arms a watchdog that exits with 99 and queues the
 * driver into the program's event loop; the driver exits with 98 or 97 when the window it expects
 * is missing.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Assembly.h"
#include "context/AppContext.h"
#include "data/SettingsFile.h"
#include "platform/HotKeys.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "shell/Login.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "support/TestDatabase.h"

namespace {

// Returns the first visible top-level widget of type T, or nullptr; hidden windows and other types
// are skipped.
template <typename T>
T *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = dynamic_cast<T *>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// Runs the program's start; a watchdog ends a run that would hang.
int runProgram(AppContext &context, const std::function<void()> &driver = {})
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // Exit code 99 tells a hung run apart from the driver's codes 98 and 97.
    watchdog.start(20000);
    if (driver)
        QTimer::singleShot(50, driver);
    const int code = shell::programStart(context, app::assembleMainPages());
    // Restored after each run so the next test starts from Qt's default of quitting when the last
    // window closes.
    QApplication::setQuitOnLastWindowClosed(true);
    return code;
}

TEST(ProgramStart, FirstStartWithoutSqlIniShowsTheSettingsWindowAndEnds)
{
    testsupport::TestDatabase db(data::Backend::Sqlite);
    ASSERT_TRUE(db.ok());
    ProgramDir::set(db.dir());
    AppContext context;
    MessageScript script;
    bool loginSeen = false;
    // Every dialog is rejected; the handler records whether a login window was visible when it
    // opened.
    script.setDialogHandler([&](QDialog *) {
        loginSeen = topLevel<shell::LoginWindow>() != nullptr;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(runProgram(context), 0);
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("DatabaseSettingsWindow")});
    EXPECT_FALSE(loginSeen) << "the start window is never shown";
    EXPECT_EQ(topLevel<shell::LoginWindow>(), nullptr);
}

TEST(ProgramStart, FreshDatabaseLoginAsAdminOpensTheMainWindow)
{
    testsupport::TestDatabase db(data::Backend::Sqlite);
    ASSERT_TRUE(db.ok());
    ProgramDir::set(db.dir());
    // Unlike the first test, a Bare-enciphered single-machine version setting is written before
    // the start.
    SettingsFile::inDirectory(db.dir())
        .writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey, AppContext::SingleMachineMode,
                                SettingsFile::CipherForm::Bare);
    HotKeyRegistry hotKeys;
    // The registry lives on this stack, so it is unset again before it goes out of scope.
    HotKeyRegistry::setInstance(&hotKeys);
    AppContext context;
    MessageScript script;
    bool hintShown = false;
    QString title;
    // Zero-filled, so a run that never reaches the main window leaves values that fail the checks.
    std::array<int, 6> keys{};
    const int code = runProgram(context, [&] {
        auto *login = topLevel<shell::LoginWindow>();
        if (!login)
            return QCoreApplication::exit(98);
        hintShown = login->adminHintShown();
        login->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->setText(QStringLiteral("admin"));
        auto *password = login->findChild<QLineEdit *>(QStringLiteral("编辑框2"));
        password->setText(QStringLiteral("580417"));
        QTest::keyClick(password, Qt::Key_Return);
        // Deferred by a zero timer so the handling of Return, which opens the main window, has
        // finished first.
        QTimer::singleShot(0, [&] {
            auto *main = topLevel<shell::MainWindow>();
            if (!main)
                return QCoreApplication::exit(97);
            title = main->windowTitle();
            keys = main->mainHotKeys();
            main->close(); // ends the program
        });
    });
    HotKeyRegistry::setInstance(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(hintShown);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("1、稍后请在系统设置--店铺初始设置--添加店铺名并为本机指定一个店铺\r\n2、然后添加一个帐号，用添加的帐号登陆进行其它设置！\r\n\r\nadmin帐号用于配置数据库（系统设置--配置数据库）、\r\n添加店铺、为本机指定店铺和帐号权限管理；\r\n店铺自己的设置（折扣、会员、促销等）请用添加的帐号登陆后再做。")});
    EXPECT_EQ(title, QStringLiteral("岚舟服装进销存---"));
    // Fixed ids are checked for the Esc and F8 slots of the main window's keys.
    EXPECT_EQ(keys[shell::MainWindow::SlotEsc], 33001);
    EXPECT_EQ(keys[shell::MainWindow::SlotF8], 33006);
    EXPECT_FALSE(context.connection().isOpen()) << "closing the main window closes the shop database";
}

} // namespace
