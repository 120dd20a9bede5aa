/*
 * Builds the modal database settings dialog: the single/network mode ticks, the server fields with
 * test and save, the backup day list for a restore, and the move button with its progress label.
 * The constructor lays out the widgets, connects each button to a member, then fills the fields
 * from the context. Mode ticks and the save write the settings file first and change the context
 * only once the write succeeds. The saved password is never put in the field; an empty field with
 * unchanged address, port and user means it is reused. Restore and move go through program-wide
 * hooks set from outside, and the test through an optional replaceable tester.
 */
#include "shell/DatabaseSettingsWindow.h"

#include "context/AppContext.h"
#include "data/Connection.h"
#include "data/DatabaseBackup.h"
#include "data/SettingsFile.h"
#include "platform/MessageSeam.h"
#include "platform/ProgramDir.h"
#include "shell/DesktopActions.h"
#include "shell/HelpFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

// A function-local static, so one set of hooks serves every window. Until setHooks fills it, 按钮5
// and 按钮7 do nothing.
DatabaseSettingsWindow::Hooks &hooks()
{
    static DatabaseSettingsWindow::Hooks instance;
    return instance;
}

// Empty by default, so testDatabaseConnection falls back to tryPostgres; setConnectionTester
// replaces it for every window.
DatabaseSettingsWindow::ConnectionTester &tester()
{
    static DatabaseSettingsWindow::ConnectionTester instance;
    return instance;
}

// A throwaway connection: only whether it opened matters, and the context's connection is not
// touched.
bool tryPostgres(const data::ServerSettings &settings)
{
    data::Connection connection;
    const bool ok = connection.openPostgres(settings);
    connection.close();
    return ok;
}

// The label, edit and hint get their parent when the grid adds them, since the grid belongs to its
// group box. An empty hint leaves column 2 of that row empty.
QLineEdit *addField(QGridLayout *grid, int row, const QString &name, const QString &label, const QString &hint)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(edit, row, 1);
    if (!hint.isEmpty())
        grid->addWidget(new QLabel(hint), row, 2);
    return edit;
}

// QDialog makes push buttons auto-default; switching that off keeps Enter in a field from pressing
// test, restore or move.
QPushButton *makeButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

DatabaseSettingsWindow::DatabaseSettingsWindow(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("DatabaseSettingsWindow"));
    setWindowTitle(QStringLiteral("配置数据库"));
    setModal(true);

    auto *modeGroup = new QGroupBox(QStringLiteral("如果使用SQL数据库请选网络版"));
    modeGroup->setObjectName(QStringLiteral("分组框2"));
    // The box captions are the mode names themselves, the same values showModeTicks compares with.
    m_singleBox = new QCheckBox(AppContext::SingleMachineMode);
    m_singleBox->setObjectName(QStringLiteral("选择框1"));
    m_networkBox = new QCheckBox(AppContext::NetworkMode);
    m_networkBox->setObjectName(QStringLiteral("选择框2"));
    auto *modeLayout = new QHBoxLayout(modeGroup);
    modeLayout->addWidget(m_singleBox);
    modeLayout->addWidget(m_networkBox);
    modeLayout->addStretch();

    auto *serverGroup = new QGroupBox(QStringLiteral("网络版单店、多店使用此设置"));
    serverGroup->setObjectName(QStringLiteral("分组框1"));
    auto *grid = new QGridLayout(serverGroup);
    m_ip = addField(grid, 0, QStringLiteral("库地址"), QStringLiteral("数据地址："), QStringLiteral("填IP地址或者域名"));
    m_port = addField(grid, 1, QStringLiteral("库端口"), QStringLiteral("数据库端口："), QStringLiteral("(默认端口为5432)"));
    m_port->setText(QStringLiteral("5432"));
    m_data = addField(grid, 2, QStringLiteral("库名"), QStringLiteral("数据库名："), QStringLiteral("(自定义数据库名)"));
    // The account the set-up makes on the server for the program (its administrator postgres is
    // never the program's).
    m_user = addField(grid, 3, QStringLiteral("库帐号"), QStringLiteral("数据库帐号："), QStringLiteral("(默认帐号为shop)"));
    m_password = addField(grid, 4, QStringLiteral("库密码"), QStringLiteral("数据库密码："), QString());
    m_password->setEchoMode(QLineEdit::Password);
    auto *testButton = makeButton(QStringLiteral("按钮1"), QStringLiteral("测试连接"));
    auto *saveButton = makeButton(QStringLiteral("按钮2"), QStringLiteral("保存配置"));
    auto *helpButton = makeButton(QStringLiteral("按钮3"), QStringLiteral("帮助"));
    auto *newButton = makeButton(QStringLiteral("按钮6"), QStringLiteral("新建数据库名"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(testButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(helpButton);
    buttons->addWidget(newButton);
    grid->addLayout(buttons, 5, 0, 1, 3);

    auto *restoreGroup = new QGroupBox(QStringLiteral("网络版---数据恢复"));
    restoreGroup->setObjectName(QStringLiteral("分组框3"));
    auto *restoreLabel = new QLabel(QStringLiteral("选择要恢复的日期"));
    restoreLabel->setObjectName(QStringLiteral("透明标签1"));
    m_backups = new QComboBox;
    m_backups->setObjectName(QStringLiteral("组合框1"));
    auto *restoreButton = makeButton(QStringLiteral("按钮5"), QStringLiteral("恢复数据库"));
    auto *restoreLayout = new QHBoxLayout(restoreGroup);
    restoreLayout->addWidget(restoreLabel);
    restoreLayout->addWidget(m_backups, 1);
    restoreLayout->addWidget(restoreButton);

    auto *moveGroup = new QGroupBox(QStringLiteral("单机版数据搬迁至网络版数据库"));
    moveGroup->setObjectName(QStringLiteral("分组框4"));
    auto *moveButton = makeButton(QStringLiteral("按钮7"), QStringLiteral("一键搬迁"));
    m_movingLabel = new QLabel(QStringLiteral("数据正在搬迁中，请勿进行其它操作"));
    m_movingLabel->setObjectName(QStringLiteral("透明标签2"));
    m_movingLabel->setWordWrap(true); // the progress text grows; the window keeps its width
    m_movingLabel->hide();
    auto *moveLayout = new QHBoxLayout(moveGroup);
    moveLayout->addWidget(moveButton);
    moveLayout->addWidget(m_movingLabel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeGroup);
    layout->addWidget(serverGroup);
    layout->addWidget(restoreGroup);
    layout->addWidget(moveGroup);

    // The database name is left out because it takes no part in usesSavedPassword.
    for (QLineEdit *edit : {m_ip, m_port, m_user, m_password})
        connect(edit, &QLineEdit::textChanged, this, [this] { showSavedPasswordPlaceholder(); });
    // clicked fires only on user clicks, not on setChecked, so showModeTicks never re-enters
    // selectMode.
    connect(m_singleBox, &QCheckBox::clicked, this, [this] { selectSingleMachineMode(); });
    connect(m_networkBox, &QCheckBox::clicked, this, [this] { selectNetworkMode(); });
    connect(testButton, &QPushButton::clicked, this, [this] { testDatabaseConnection(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveDatabaseSettings(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { showDatabaseHelp(); });
    connect(newButton, &QPushButton::clicked, this, [this] { createNewDatabase(); });
    connect(restoreButton, &QPushButton::clicked, this, [this] { restoreSqlServerDatabase(); });
    connect(moveButton, &QPushButton::clicked, this, [this] { migrateToNetworkDatabase(); });

    // Runs after the connections, so setting the fields also re-evaluates the password
    // placeholder.
    initDatabaseSettingsWindow();
}

// Static: the hooks apply to every window, including ones already open.
void DatabaseSettingsWindow::setHooks(Hooks h)
{
    hooks() = std::move(h);
}

void DatabaseSettingsWindow::setConnectionTester(ConnectionTester t)
{
    tester() = std::move(t);
}

QStringList DatabaseSettingsWindow::backupFileNames(const QString &programDir)
{
    // entryList gives name order first; the stable sort keeps it among files that are not day
    // names.
    QStringList names = QDir(programDir + QStringLiteral("/backup")).entryList(QDir::Files, QDir::Name);
    // Backups are named by their day without leading zeros ("2026-1-9"), which text order puts out
    // of date order: the days are compared as dates, the newest first. Other files come last.
    static const QRegularExpression dayName(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // Impossible days such as 2026-13-40 make an invalid QDate and are treated as other files.
    const auto dayOf = [](const QString &name) {
        const QRegularExpressionMatch m = dayName.match(name);
        return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    };
    // Dated names go before undated ones, dated ones newest first, and two undated names compare
    // equal. Example: text order puts "2026-1-9" before "2026-10-1" because '-' sorts before '0';
    // here "2026-10-1" comes first.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const QDate dayA = dayOf(a), dayB = dayOf(b);
        if (dayA.isValid() != dayB.isValid())
            return dayA.isValid();
        return dayA.isValid() && dayA > dayB;
    });
    return names;
}

void DatabaseSettingsWindow::showModeTicks(const QString &mode)
{
    // A mode that is neither name leaves both boxes unticked.
    m_singleBox->setChecked(mode == AppContext::SingleMachineMode);
    m_networkBox->setChecked(mode == AppContext::NetworkMode);
}

void DatabaseSettingsWindow::initDatabaseSettingsWindow()
{
    showModeTicks(m_context.runMode);
    const data::ServerSettings &s = m_context.sqlServerSettings;
    m_ip->setText(s.ip);
    m_port->setText(s.port);
    m_data->setText(s.data);
    m_user->setText(s.user);
    // The settings as opened, kept for usesSavedPassword and as the source of the saved password.
    m_savedFor = s;
    // The saved password stays in m_savedFor only; the field starts empty.
    m_password->clear();
    showSavedPasswordPlaceholder();
    m_backups->clear();
    // Each backup shown with the time it was taken; the item keeps the file's name.
    for (const QString &name : backupFileNames(ProgramDir::path()))
        m_backups->addItem(data::backupLabel(ProgramDir::path(), name), name);
    // No item is selected, so selectedBackupFile stays empty until the user picks a day.
    m_backups->setCurrentIndex(-1); // a restore replaces every shop's data: the day is always chosen
}

void DatabaseSettingsWindow::selectMode(const QString &mode, const QString &message)
{
    const SettingsFile file = SettingsFile::inDirectory(ProgramDir::path());
    if (!file.writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey, mode,
                                     SettingsFile::CipherForm::Bare)) {
        // The click has already toggled the box, so the ticks are reset to the mode still in
        // force.
        showModeTicks(m_context.runMode); // the boxes keep mirroring the mode in force
        MessageSeam::message(this, QString(), SaveFailedText);
        return;
    }
    // The context changes only after the file holds the new mode.
    m_context.runMode = mode;
    showModeTicks(mode);
    MessageSeam::message(this, QString(), message);
}

void DatabaseSettingsWindow::selectSingleMachineMode()
{
    selectMode(AppContext::SingleMachineMode, SingleMachineSavedText);
}

void DatabaseSettingsWindow::selectNetworkMode()
{
    selectMode(AppContext::NetworkMode, NetworkChosenText);
}

bool DatabaseSettingsWindow::usesSavedPassword() const
{
    // The database name may differ. Example: saved password "p", field empty, same ip, port and
    // user gives true; typing any password or changing the port gives false.
    return !m_savedFor.password.isEmpty() && m_password->text().isEmpty() && m_ip->text() == m_savedFor.ip
           && m_port->text() == m_savedFor.port && m_user->text() == m_savedFor.user;
}

void DatabaseSettingsWindow::showSavedPasswordPlaceholder()
{
    m_password->setPlaceholderText(usesSavedPassword() ? SavedPasswordPlaceholder : QString());
}

data::ServerSettings DatabaseSettingsWindow::typedSettings() const
{
    // The password field wins unless usesSavedPassword holds, in which case the saved password is
    // sent.
    return {m_ip->text(), m_port->text(), m_data->text(), m_user->text(),
            usesSavedPassword() ? m_savedFor.password : m_password->text()};
}

void DatabaseSettingsWindow::testDatabaseConnection()
{
    const data::ServerSettings settings = typedSettings();
    // Address and database name are required; port, user and password may be empty.
    if (settings.ip.isEmpty() || settings.data.isEmpty()) {
        MessageSeam::message(this, QString(), MissingServerText);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The replaceable tester, when set, is used instead of a real PostgreSQL connection attempt.
    const bool ok = tester() ? tester()(settings) : tryPostgres(settings);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MessageSeam::message(this, QString(), NotConnectedText);
        return;
    }
    // A good test updates only the in-memory settings; the file changes only through the save
    // button.
    m_context.sqlServerSettings = settings;
    MessageSeam::message(this, QString(), ConnectedText);
}

void DatabaseSettingsWindow::saveDatabaseSettings()
{
    const data::ServerSettings settings = typedSettings();
    const SettingsFile file = SettingsFile::inDirectory(ProgramDir::path());
    const auto bare = SettingsFile::CipherForm::Bare;
    const QString &section = SettingsFile::DatabaseSection;
    // The five keys go in one replacement of the file, so a failure never leaves old and new mixed.
    const bool ok = file.writeEncipheredSettings(section,
                                                 {{SettingsFile::IpKey, settings.ip},
                                                  {SettingsFile::PortKey, settings.port},
                                                  {SettingsFile::DataKey, settings.data},
                                                  {SettingsFile::UserKey, settings.user},
                                                  {SettingsFile::PasswordKey, settings.password}},
                                                 bare);
    if (!ok) {
        MessageSeam::message(this, QString(), SaveFailedText);
        return;
    }
    // As with the mode, the context takes the settings only after the file write succeeded.
    m_context.sqlServerSettings = settings;
    MessageSeam::message(this, QString(), savedText(m_context.currentShop, m_context.runMode));
}

QString DatabaseSettingsWindow::savedText(const QString &shop, const QString &mode)
{
    // With no shop chosen yet, the generic saved text; otherwise the text names the shop and
    // depends on the mode.
    if (shop.isEmpty())
        return SavedText;
    if (mode == AppContext::NetworkMode)
        return QStringLiteral("保存成功！请重启软件。本机仍使用店铺【%1】，不必重新指定。").arg(shop);
    return QStringLiteral("保存成功！本机仍是单机版，仍使用店铺【%1】，不必重新指定。").arg(shop)
           + QStringLiteral("\r\n要把单机版的数据搬到这个数据库：\r\n先在销售明细--销售报表里【按天结算】当天，\r\n"
                            "再点【一键搬迁】，搬迁完成后勾选【网络版】并重启软件。");
}

void DatabaseSettingsWindow::showDatabaseHelp()
{
    // The help file is opened first, then the help message is shown over this window.
    openHelpFile(this);
    MessageSeam::message(this, QString(), HelpText);
}

QString DatabaseSettingsWindow::selectedBackupFile() const
{
    // The item's data, which is the file name, not the label shown.
    return m_backups->currentIndex() < 0 ? QString() : m_backups->currentData().toString();
}

bool DatabaseSettingsWindow::networkModeTicked() const
{
    return m_networkBox->isChecked();
}

void DatabaseSettingsWindow::createNewDatabase()
{
}

void DatabaseSettingsWindow::restoreSqlServerDatabase()
{
    // An empty hook makes the button do nothing.
    if (hooks().restoreDatabase)
        hooks().restoreDatabase(*this);
}

void DatabaseSettingsWindow::migrateToNetworkDatabase()
{
    // As with restore, nothing happens until a hook is installed.
    if (hooks().migrateToNetworkDatabase)
        hooks().migrateToNetworkDatabase(*this);
}

} // namespace shell
