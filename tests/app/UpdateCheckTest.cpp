// The assembled program's start asks the support desk's server for a newer version before login.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "admin/RemoteSupportServer.h"
#include "app/Assembly.h"
#include "context/AppContext.h"
#include "data/Connection.h"
#include "data/SettingsFile.h"
#include "data/SqlScript.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "shell/DesktopActions.h"
#include "shell/LoginWindow.h"
#include "support/LogCapture.h"
#include "support/TestDatabase.h"

namespace {

// A workstation of single-machine mode whose support desk's server publishes version 99 at the
// given address; the addresses the program opens are recorded instead of opened.
struct SupportDeskPublishing
{
    // The address stored with version 99 in the remote b升级 table.
    explicit SupportDeskPublishing(QString published) : address(std::move(published)) {}
    // Clears the opener, whose lambda captures this object, so a later call cannot reach a
    // destroyed fixture.
    ~SupportDeskPublishing() { shell::DesktopActions::setOpener({}); }

    // Order matters: the program directory points to the local database, the ini gets
    // single-machine mode and then the remote server's settings, and the remote schema exists
    // before the version row is inserted. Callers wrap this in ASSERT_NO_FATAL_FAILURE, because an
    // ASSERT here only returns from publish.
    void publish()
    {
        ASSERT_TRUE(db.ok());
        ProgramDir::set(db.dir());
        const SettingsFile ini = SettingsFile::inDirectory(db.dir());
        ini.writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey,
                                   AppContext::SingleMachineMode, SettingsFile::CipherForm::Bare);
        ASSERT_TRUE(remote.ok()) << remote.error().toStdString();
        ASSERT_TRUE(data::runSqlScript(remote.connection(), QStringLiteral(SHOPDESK_SOURCE_DIR "/db/remote.sql")));
        ASSERT_TRUE(admin::RemoteSupportServer::writeSettings(ini, remote.serverSettings()));
        ASSERT_TRUE(remote.connection().execute(
            data::Sql(QStringLiteral("INSERT INTO b升级 (版本号, 升级地址) VALUES ('99', ?)"), {address})));
        // Records each address in place of opening it and reports success.
        shell::DesktopActions::setOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // Emptied so that the clipboard checks see only what the program itself copies.
        QGuiApplication::clipboard()->clear();
    }

    const QString address;
    testsupport::TestDatabase db{data::Backend::Sqlite};
    // Starts empty; remote.sql creates its tables.
    testsupport::TestDatabase remote{data::Backend::Postgres, testsupport::TestDatabase::Empty};
    QList<QUrl> opened;
};

// A newer version gives exactly one message, opens the address once, copies it, and the start ends
// with 0.
TEST(UpdateCheck, ANewerPublishedVersionIsAnnouncedAndTheProgramEnds)
{
    const QString address = QStringLiteral("https://example.com/shopdesk/99");
    SupportDeskPublishing desk(address);
    ASSERT_NO_FATAL_FAILURE(desk.publish());
    const QList<QUrl> &opened = desk.opened;
    AppContext context;
    MessageScript script;
    QTimer watchdog;
    // A hanging start is ended after 20 seconds with code 99, which then fails the exit-code check
    // instead of blocking the run.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    const int code = shell::programStart(context, app::assembleMainPages());
    // Set back to Qt's default for the tests that follow.
    QApplication::setQuitOnLastWindowClosed(true);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("检到新版本！请在弹出的网页上下载\r\n或者手动打开下载 ") + address
                                          + QStringLiteral(" （地址已复制）")});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(address)});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
}

// Only http or https, in any letter case and with a host, counts as a web address.
TEST(UpdateCheck, OnlyWebAddressesGoToTheOpener)
{
    const struct
    {
        const char *address;
        bool web;
    } cases[] = {
        {"https://example.com/shopdesk/99", true},
        {"http://example.com/dl", true},
        {"HTTPS://example.com/", true},
        {"file:///tmp/payload.sh", false},
        {"/tmp/payload.sh", false},
        {"smb://server/share/setup.exe", false},
        {"javascript:alert(1)", false},
        {"https:///no-host", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::LoginWindow::isWebAddress(QUrl::fromUserInput(QString::fromUtf8(c.address))), c.web) << c.address;
}

// A non-web address is announced and logged but neither opened nor copied, and the start goes on
// to the login.
TEST(UpdateCheck, AnAddressThatIsNoWebPageIsNotOpened)
{
    const QString address = QStringLiteral("file:///tmp/update/payload.sh");
    SupportDeskPublishing desk(address);
    ASSERT_NO_FATAL_FAILURE(desk.publish());
    const QList<QUrl> &opened = desk.opened;
    testsupport::LogCapture log;
    AppContext context;
    MessageScript script;
    bool loginShown = false;
    QTimer poll;
    // Every 10 ms, closes the login window once it is visible, which ends the run and records that
    // the login was reached.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *login = dynamic_cast<shell::LoginWindow *>(w); login && login->isVisible()) {
                loginShown = true;
                login->close();
            }
        }
    });
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    const int code = shell::programStart(context, app::assembleMainPages());
    QApplication::setQuitOnLastWindowClosed(true);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("检到新版本！但更新服务器给出的下载地址不是http或https网页地址，没有打开：\r\n") + address});
    EXPECT_NE(QGuiApplication::clipboard()->text(), address);
    EXPECT_TRUE(log.text().contains(QStringLiteral("没有打开：") + address)) << log.text().toStdString();
    EXPECT_TRUE(loginShown) << "the program goes on to the login";
}

} // namespace
