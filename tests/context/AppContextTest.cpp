/*
 * Checks the application context: the flag test that only the exact text 真 passes, account rights
 * read by column index and by name, the empty starting state, and the loading of the settings ini
 * through loadSettingsFromIni. The SettingsIni fixture points ProgramDir at a fresh temporary
 * directory before each test and back at the application directory after it. Settings written with
 * SettingsFile::inDirectory(home.path()) are therefore the ones the loader reads, and files such
 * as qi.db land in that directory. Opening the shop database depends on the run mode read from the
 * ini, and with empty settings nothing opens.
 */
#include "context/AppContext.h"
#include "data/SettingsFile.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(AppContext, FlagsAreOnOnlyForTrueText)
{
    EXPECT_TRUE(isFlagOn(QStringLiteral("真")));
    // Case, digits, other symbols and a single leading or trailing space all count as off, so the
    // text is compared whole and untrimmed.
    for (const char *off : {"假", "", "真 ", " 真", "TRUE", "1", "√"})
        EXPECT_FALSE(isFlagOn(QString::fromUtf8(off))) << off;
}

TEST(AppContext, RightsAreNamedInColumnOrder)
{
    AccountRights rights;
    // The loop below writes indices 0 to count-1 and expects each to land in the field of the same
    // column position, so the column list and count must agree.
    ASSERT_EQ(AccountRights::columns().size(), AccountRights::count);
    // Each slot gets its own index as text, so a field's value shows its column position: 前台收银
    // reads "0" and 系统设置, the last column, reads "19".
    for (int i = 0; i < AccountRights::count; ++i)
        rights[i] = QString::number(i);
    EXPECT_EQ(rights.前台收银, QStringLiteral("0"));
    EXPECT_EQ(rights.实况播报, QStringLiteral("1"));
    EXPECT_EQ(rights.查看进价, QStringLiteral("18"));
    EXPECT_EQ(rights.系统设置, QStringLiteral("19"));
    EXPECT_EQ(rights.value(QStringLiteral("开支管理")), QStringLiteral("17"));
    // A column name that is not in the list reads as a null QString instead of failing.
    EXPECT_EQ(rights.value(QStringLiteral("没有")), QString());
    EXPECT_EQ(AccountRights::columns().first(), QStringLiteral("前台收银"));
    EXPECT_EQ(AccountRights::columns().last(), QStringLiteral("系统设置"));
}

TEST(AppContext, StartsEmptyWithTheProgramVersion)
{
    // A fresh context has its programVersion set already, while everything later read from
    // settings or a database starts empty and the connection starts closed.
    AppContext context;
    EXPECT_EQ(context.programVersion, QStringLiteral("2.0"));
    EXPECT_TRUE(context.runMode.isEmpty());
    EXPECT_TRUE(context.currentShop.isEmpty());
    EXPECT_TRUE(context.today.year.isEmpty());
    EXPECT_FALSE(context.connection().isOpen());
}

class SettingsIni : public ::testing::Test
{
protected:
    // The ASSERT stops the test if the temporary directory could not be made, and only after it
    // passes is ProgramDir redirected there.
    void SetUp() override { ASSERT_TRUE(home.isValid()); ProgramDir::set(home.path()); }
    // Points the program directory back, so later tests do not read or write in a directory that
    // QTemporaryDir is about to delete.
    void TearDown() override { ProgramDir::set(QCoreApplication::applicationDirPath()); }
    QTemporaryDir home;
};

TEST_F(SettingsIni, ReadsEveryValueInBothCipherForms)
{
    const SettingsFile file = SettingsFile::inDirectory(home.path());
    using Form = SettingsFile::CipherForm;
    // The loader must decode both cipher forms, Bare and Comma. The password holds a quote, a
    // comma and an equals sign to show they survive the round trip through the ini.
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::IpKey, "127.0.0.1", Form::Bare));
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::PortKey, "5432", Form::Bare));
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::DataKey, "shop", Form::Bare));
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::UserKey, "postgres", Form::Bare));
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::PasswordKey, "p'w,=", Form::Bare));
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::ShopSection, SettingsFile::ShopKey, QStringLiteral("总店"), Form::Comma));
    // The print flags are written as plain text, without encipherment.
    ASSERT_TRUE(file.writeSetting(SettingsFile::PrintSection, SettingsFile::ReceiptKey, QStringLiteral("真")));
    ASSERT_TRUE(file.writeSetting(SettingsFile::PrintSection, SettingsFile::LabelKey, QStringLiteral("假")));
    ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey, QStringLiteral("网络版"), Form::Bare));

    AppContext context;
    loadSettingsFromIni(context);
    EXPECT_EQ(context.sqlServerSettings.ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(context.sqlServerSettings.port, QStringLiteral("5432"));
    EXPECT_EQ(context.sqlServerSettings.data, QStringLiteral("shop"));
    EXPECT_EQ(context.sqlServerSettings.user, QStringLiteral("postgres"));
    EXPECT_EQ(context.sqlServerSettings.password, QStringLiteral("p'w,="));
    EXPECT_EQ(context.currentShop, QStringLiteral("总店"));
    EXPECT_EQ(context.receiptPrintFlag, QStringLiteral("真"));
    EXPECT_EQ(context.labelPrintFlag, QStringLiteral("假"));
    EXPECT_EQ(context.runMode, QStringLiteral("网络版"));
    // It is runMode being read as 网络版 that makes isNetwork true here.
    EXPECT_TRUE(context.isNetwork());
}

TEST_F(SettingsIni, WithoutTheFileEverythingIsEmptyAndNoDatabaseOpens)
{
    AppContext context;
    // A value set beforehand is cleared, so loading replaces every field rather than keeping the
    // old value when a key is absent.
    context.currentShop = QStringLiteral("old");
    loadSettingsFromIni(context);
    EXPECT_TRUE(context.currentShop.isEmpty());
    EXPECT_TRUE(context.runMode.isEmpty());
    EXPECT_TRUE(context.receiptPrintFlag.isEmpty());
    EXPECT_TRUE(context.sqlServerSettings.ip.isEmpty());
    // With empty settings and an empty run mode, no database opens.
    EXPECT_FALSE(openShopDatabase(context));
    EXPECT_FALSE(context.connection().isOpen());
    // Neither the load nor the failed open leaves a sql.ini behind, so no defaults are written
    // into the program directory.
    EXPECT_FALSE(QFile::exists(ProgramDir::file(QStringLiteral("sql.ini"))));
}

// qi.db keeps every account's password, and in network mode the passwords of the shop it was
// moved from: the start narrows it and its journal files to the owner in either mode, and makes
// none of them where there is none.
TEST_F(SettingsIni, TheStartNarrowsTheDatabaseFileInEitherMode)
{
    // Returns the permission bits of a path (mask 07777), or -1 when stat fails, so a missing file
    // is told apart from any mode.
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString db = ProgramDir::file(QStringLiteral("qi.db"));
    const SettingsFile file = SettingsFile::inDirectory(home.path());
    for (const QString &mode : {AppContext::NetworkMode, AppContext::SingleMachineMode}) {
        ASSERT_TRUE(file.writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey, mode,
                                                SettingsFile::CipherForm::Bare));
        // The database and its -wal file are created world-readable (0644) before each load, so a
        // reading of 0600 afterwards can only come from the load narrowing them.
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            QFile f(db + suffix);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(db + suffix).constData(), 0644), 0);
        }
        AppContext context;
        loadSettingsFromIni(context);
        EXPECT_EQ(context.runMode, mode);
        EXPECT_EQ(modeOf(db), 0600) << mode.toStdString();
        EXPECT_EQ(modeOf(db + QStringLiteral("-wal")), 0600) << mode.toStdString();
        // No -shm file existed beforehand, and the narrowing must not create one.
        EXPECT_FALSE(QFile::exists(db + QStringLiteral("-shm")));
    }
}

TEST_F(SettingsIni, SingleMachineModeNeverCreatesAMissingDatabaseFile)
{
    AppContext context;
    context.runMode = AppContext::SingleMachineMode;
    // A single-machine open with no qi.db present fails instead of letting SQLite create an empty
    // file.
    EXPECT_FALSE(openShopDatabase(context));
    EXPECT_FALSE(QFile::exists(ProgramDir::file(QStringLiteral("qi.db"))));
}

} // namespace
