// A shop that ran alone (its qi.db) joins a chain's server that already holds two shops, by 按钮7
// of the database settings window, on the PostgreSQL test server: what arrives, what stays, what
// is refused, and what another workstation writing meanwhile or a killed workstation leaves.
#include <QCoreApplication>
#include <QHash>
#include <QProcessEnvironment>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "cashier/KilledChild.h"
#include "context/AppContext.h"
#include "data/ChainLocks.h"
#include "data/Connection.h"
#include "data/DataMove.h"
#include "data/RecordSet.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlBuilder.h"
#include "data/Transaction.h"
#include "platform/Clock.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "shell/DatabaseCare.h"
#include "shell/Login.h"
#include "support/TestDatabase.h"

using testsupport::TestDatabase;

namespace {

using Rows = QList<QStringList>;

// Shop names as fillShop writes them into every shop column; 一店 and 二店 are written to the server,
// 三店 to the file that joins.
const QString One = QStringLiteral("一店");
const QString Two = QStringLiteral("二店");
const QString Three = QStringLiteral("三店");
const QString Stock = QStringLiteral("采购入库");
const QString Categories = QStringLiteral("分类例表");

// Reads every row of a SELECT as the texts of its columns, in the statement's order. A statement
// that fails to open is recorded as a test failure naming the statement and the connection's
// error, not stopped on, so the caller still gets a list to compare.
Rows rowsOf(data::Connection &c, const QString &select)
{
    data::RecordSet rs(c);
    EXPECT_TRUE(rs.open(data::Sql(select))) << select.toStdString() << c.lastError().toStdString();
    Rows rows;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.columns().size(); ++i)
            row << rs.text(i);
        rows << row;
    }
    return rows;
}

// Quotes a table name in the connection's own dialect, so one name serves both the SQLite file and
// the PostgreSQL server.
QString table(data::Connection &c, const QString &name)
{
    return c.dialect().quoteTable(name);
}

// Every row of every shop table, by id.
QList<Rows> snapshot(data::Connection &c)
{
    QList<Rows> all;
    // Tables are read in data::shopTables() order, so two snapshots compare table by table; the
    // tests use this to show the server unchanged.
    for (const QString &name : data::shopTables())
        all << rowsOf(c, QStringLiteral("SELECT * FROM ") + table(c, name) + QStringLiteral(" ORDER BY id"));
    return all;
}

// The column of a table that names a row's shop.
QString shopColumnOf(const QString &name)
{
    if (name == QStringLiteral("店铺名"))
        return QStringLiteral("店名");
    if (name == QStringLiteral("调整积分"))
        return QStringLiteral("门面");
    // An empty name matches no column in fillShop, so this table's rows keep the default cell
    // texts.
    if (name == QStringLiteral("商品历史"))
        return QString();
    return QStringLiteral("所属店铺");
}

// The shops' first-level category codes and member cards; the other cells are the column's name,
// the shop's and the row's number. The third shop's codes are the first one's, and one card too.
const QHash<QString, QStringList> shopCodes = {{One, {"1", "2"}}, {Two, {"3"}}, {Three, {"1", "2"}}};
const QHash<QString, QStringList> shopCards = {{One, {"M001", "A1"}}, {Two, {"B1", "B2"}}, {Three, {"M001", "C1"}}};
const QString ThreeBarcode = QStringLiteral("6912110000013"); // a generated code of the third shop's first stock row

// Writes a shop's rows: its settings row and two in every other table both databases hold, with the references and codes a
// shop's own program writes.
void fillShop(data::Connection &c, const QList<data::MovedTable> &tables, const QString &shop)
{
    // For 分类例表 each code takes two rows: an even row holds it as 一级编号 with an empty 二级编号, the odd
    // row after it the reverse. For 一店 ({"1","2"}) that gives four rows: (1,""), ("",1), (2,""),
    // ("",2).
    const QStringList codes = shopCodes.value(shop);
    // Ids of this shop's stock rows in insertion order. The referring tables read them by row, so
    // they only name real rows when 采购入库 comes earlier in tables; otherwise value(row) gives 0.
    QList<qint64> stockIds;
    for (const data::MovedTable &spec : tables) {
        const int rows = spec.table == Categories ? int(codes.size()) * 2 : spec.table == QStringLiteral("店铺名") ? 1 : 2;
        for (int row = 0; row < rows; ++row) {
            data::Pairs pairs;
            for (const QString &column : spec.columns) {
                // The default cell is column, shop and row joined, e.g. 帐号 of 三店 row 0 is "帐号三店0"
                // and its 密码 is "密码三店0", which the login check later uses.
                QString value = column + shop + QString::number(row);
                if (column == shopColumnOf(spec.table))
                    value = shop;
                else if (spec.table == Categories && column == QStringLiteral("一级编号"))
                    value = row % 2 ? QString() : codes.at(row / 2);
                else if (spec.table == Categories && column == QStringLiteral("二级编号"))
                    value = row % 2 ? codes.at(row / 2) : QString();
                else if (spec.table == Stock && column == QStringLiteral("大类"))
                    value = codes.at(row % codes.size());
                else if (spec.table == Stock && column == QStringLiteral("商品条码") && shop == Three && row == 0)
                    value = ThreeBarcode;
                else if (spec.table == QStringLiteral("会员管理") && column == QStringLiteral("会员卡号"))
                    value = shopCards.value(shop).at(row);
                else if ((spec.table == QStringLiteral("商品历史") && column.compare(QStringLiteral("原始ID"), Qt::CaseInsensitive) == 0)
                         || (spec.table == QStringLiteral("提交挂单") && column == QStringLiteral("编号")))
                    value = QString::number(stockIds.value(row));
                // 大类 cycles through the shop's codes: 二店 writes "3" twice, 三店 writes "1" then "2".
                // Only 三店's first stock row gets ThreeBarcode, the barcode the collision tests
                // reuse.
                pairs.append({column, value});
            }
            ASSERT_TRUE(c.execute(data::buildInsertSql(c.dialect(), spec.table, pairs)))
                << spec.table.toStdString() << c.lastError().toStdString();
            // Right after each stock insert, MAX(id) is taken as the id of the row just written.
            if (spec.table == Stock)
                stockIds << rowsOf(c, QStringLiteral("SELECT MAX(id) FROM ") + table(c, Stock)).first().first().toLongLong();
        }
    }
}

// What a reference to a stock row names: that row's barcode.
QString stockBarcode(data::Connection &c, const QString &id)
{
    const Rows row = rowsOf(c, QStringLiteral("SELECT 商品条码 FROM ") + table(c, Stock) + QStringLiteral(" WHERE id=")
                                   + QString::number(id.toLongLong()));
    return row.isEmpty() ? QStringLiteral("<none>") : row.first().first();
}

// The file that joins lives in a SQLite test database, the chain's server in a PostgreSQL one.
// Each test starts with 一店 and 二店 on the server and 三店 in the file.
class DataMoveJoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock keeps time-stamped cells the same on every run.
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(10, 0)));
        ASSERT_TRUE(source.ok()) << source.error().toStdString();
        ASSERT_TRUE(target.ok()) << target.error().toStdString();
        // The program directory is set to the SQLite database's directory, where the move opens
        // its file.
        ProgramDir::set(source.dir());
        ctx.runMode = AppContext::SingleMachineMode;
        ctx.sqlServerSettings = target.serverSettings();
        QString error;
        // Only the tables both databases hold are filled and compared; the count guards against a
        // schema gaining or losing a shared table unnoticed.
        tables = data::sharedTables(src(), dst(), &error);
        ASSERT_EQ(tables.size(), 26) << error.toStdString();
        // Two shops that work on the server, the third alone with its administrator's own password.
        fillShop(dst(), tables, One);
        fillShop(dst(), tables, Two);
        fillShop(src(), tables, Three);
        // The file's administrator gets its own password and shop, so the test can show that
        // neither overwrites the server's admin.
        ASSERT_TRUE(src().execute(data::Sql(QStringLiteral("UPDATE 帐号管理 SET 密码='file-pw', 所属店铺='三店' WHERE 帐号='admin'"))));
    }
    void TearDown() override { Clock::reset(); }

    data::Connection &src() { return source.connection(); }
    data::Connection &dst() { return target.connection(); }
    void onServer(const QString &statement)
    {
        ASSERT_TRUE(dst().execute(data::Sql(statement))) << statement.toStdString() << dst().lastError().toStdString();
    }
    // The move of 按钮7 answered Yes; the closing message.
    QString move(shell::MoveOutcome expected)
    {
        MessageScript script;
        script.queueAnswers({true});
        EXPECT_EQ(shell::migrateToNetworkDatabase(ctx, nullptr, nullptr), expected);
        return script.texts().value(1);
    }

    TestDatabase source{data::Backend::Sqlite};
    TestDatabase target{data::Backend::Postgres};
    AppContext ctx;
    QList<data::MovedTable> tables;
};

TEST_F(DataMoveJoin, EveryRowOfTheJoiningShopArrivesAndTheOtherShopsStayAsTheyWere)
{
    // The first shop sells one of the third shop's barcodes under the same style: no collision.
    onServer(QStringLiteral("INSERT INTO 采购入库 (商品条码, 款号, 所属店铺) VALUES ('%1', '款号三店0', '一店')").arg(ThreeBarcode));
    // The highest id of each table before the move (0 for an empty table, through COALESCE); rows
    // above it are the arrivals.
    QHash<QString, qint64> lastId;
    QHash<QString, Rows> before;
    for (const data::MovedTable &spec : std::as_const(tables)) {
        lastId[spec.table] = rowsOf(dst(), QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ") + table(dst(), spec.table))
                                 .first().first().toLongLong();
        before[spec.table] = rowsOf(dst(), QStringLiteral("SELECT * FROM ") + table(dst(), spec.table) + QStringLiteral(" ORDER BY id"));
    }

    // 三店's card M001 is also 一店's, so the closing message lists it; the other cards are each held
    // by one shop.
    EXPECT_EQ(move(shell::MoveOutcome::Moved).toStdString(),
              "数据库已搬迁完成！店铺【三店】已加入网络版数据库，其它店铺的数据没有改动。\r\n"
              "网络版数据库中原来已有店铺，管理员帐号 admin 仍用网络版数据库原来的密码和设置，单机版中 admin 的密码和设置没有搬迁。\r\n"
              "以下会员卡号在其它店铺也有会员，已照样搬迁（会员卡属于办卡的店铺）。开启会员共享时，收银和退货时优先找本店的会员，"
              "其它店铺的同号会员在本店无法使用：\r\nM001（一店、三店）\r\n要共享会员，请到会员管理中为这些会员改用各不相同的卡号。");

    QHash<QString, QString> newCode; // the file's category code -> the server's
    for (const data::MovedTable &spec : std::as_const(tables)) {
        SCOPED_TRACE(spec.table.toStdString());
        const QString &name = spec.table;
        // The rows that were there, the administrator and the default tiers among them, unchanged.
        EXPECT_EQ(rowsOf(dst(), QStringLiteral("SELECT * FROM ") + table(dst(), name) + QStringLiteral(" WHERE id<=")
                                    + QString::number(lastId[name]) + QStringLiteral(" ORDER BY id")),
                  before[name]);
        // After them the file's rows, in the file's order, the administrator and default tiers aside.
        const QString columns = spec.columns.join(u',');
        QString own;
        // The file's admin account and its default tiers of shop '---' stay behind, so they are
        // left out of what should arrive.
        if (name == QStringLiteral("帐号管理"))
            own = QStringLiteral(" WHERE 帐号<>'admin'");
        else if (name == QStringLiteral("会员类别"))
            own = QStringLiteral(" WHERE 所属店铺<>'---'");
        Rows expected = rowsOf(src(), QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table(src(), name) + own
                                          + QStringLiteral(" ORDER BY id"));
        Rows arrived = rowsOf(dst(), QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table(dst(), name)
                                         + QStringLiteral(" WHERE id>") + QString::number(lastId[name]) + QStringLiteral(" ORDER BY id"));
        ASSERT_EQ(arrived.size(), expected.size());
        // At least one row is required, so an empty table cannot pass the comparison by having
        // nothing in it.
        ASSERT_GE(expected.size(), 1);
        for (int c = 0; c < spec.columns.size(); ++c) {
            const QString &column = spec.columns[c];
            // Ids are renumbered on the server, so a stock reference is compared by the barcode of
            // the row it names, looked up on each side.
            const bool reference = (name == QStringLiteral("商品历史") && column.compare(QStringLiteral("原始ID"), Qt::CaseInsensitive) == 0)
                                   || (name == QStringLiteral("提交挂单") && column == QStringLiteral("编号"));
            const bool code = (name == Categories && (column == QStringLiteral("一级编号") || column == QStringLiteral("二级编号")))
                              || (name == Stock && column == QStringLiteral("大类"));
            for (int r = 0; r < expected.size(); ++r) {
                if (reference) { // names the same stock row
                    expected[r][c] = stockBarcode(src(), expected[r][c]);
                    arrived[r][c] = stockBarcode(dst(), arrived[r][c]);
                } else if (code && !expected[r][c].isEmpty()) {
                    // One new code for each of the file's codes, wherever it stands.
                    const QString was = expected[r][c];
                    // The first arrival of a file code fixes its new value; every later cell
                    // holding that code must show the same one. If file code "1" first arrives as
                    // "4", every other "1" is expected as "4".
                    if (!newCode.contains(was))
                        newCode[was] = arrived[r][c];
                    expected[r][c] = newCode[was];
                }
            }
        }
        EXPECT_EQ(arrived, expected);
    }
    // The file's codes 1 and 2 are the first shop's: they became codes no shop had.
    ASSERT_EQ(newCode.size(), 2);
    EXPECT_NE(newCode.value("1"), newCode.value("2"));
    // The server already holds codes 1, 2 and 3, so each new code must be above 3.
    for (const QString &code : newCode)
        EXPECT_GT(code.toLongLong(), 3) << code.toStdString();
    // No first-level code may be held by two category rows after the move.
    EXPECT_EQ(rowsOf(dst(), QStringLiteral("SELECT COUNT(*) FROM 分类例表 WHERE 一级编号<>'' GROUP BY 一级编号 HAVING COUNT(*)>1")),
              Rows());

    // The third shop's clerk logs in on the server with her password of the file.
    AppContext station;
    ASSERT_TRUE(target.openAnother(station.connection()));
    station.runMode = AppContext::NetworkMode;
    station.currentShop = Three;
    EXPECT_EQ(shell::checkLogin(station, QStringLiteral("帐号三店0"), QStringLiteral("密码三店0")).outcome,
              shell::LoginOutcome::Admitted);
    // The file's admin password does not work: admin keeps the server's password.
    EXPECT_EQ(shell::checkLogin(station, QStringLiteral("admin"), QStringLiteral("file-pw")).outcome, shell::LoginOutcome::Refused);
}

TEST_F(DataMoveJoin, WhatTheChainHoldsOnceIsRefusedNamedWithNothingWritten)
{
    // Every refusal message ends with this advice after its collision line.
    const QString advice = QStringLiteral("\r\n请先在单机版中改正后再搬迁；已经在网络版数据库中的店铺不必搬迁。");
    const struct {
        const char *what;
        QString write; // on the server
        QString undo;
        QString line;
    } cases[] = {
        {"a shop of that name", QStringLiteral("INSERT INTO 店铺名 (店名) VALUES ('三店')"), QStringLiteral("DELETE FROM 店铺名 WHERE 店名='三店'"),
         QStringLiteral("店铺【三店】：网络版数据库中已有这个店铺的数据（表 店铺名）。同一店铺的数据不能搬迁两次，两个店铺也不能同名。")},
        {"the sales of a deleted shop of that name", QStringLiteral("INSERT INTO 销售明细 (所属店铺) VALUES ('三店')"),
         QStringLiteral("DELETE FROM 销售明细 WHERE 所属店铺='三店'"),
         QStringLiteral("店铺【三店】：网络版数据库中已有这个店铺的数据（表 销售明细）。同一店铺的数据不能搬迁两次，两个店铺也不能同名。")},
        {"an account name of another shop", QStringLiteral("INSERT INTO 帐号管理 (帐号, 所属店铺) VALUES ('帐号三店1', '二店')"),
         QStringLiteral("DELETE FROM 帐号管理 WHERE 帐号='帐号三店1'"),
         QStringLiteral("帐号【帐号三店1】：网络版数据库中【二店】店铺已有这个帐号。两个同名的帐号登录时分不清。")},
        {"a barcode of another style", QStringLiteral("INSERT INTO 采购入库 (商品条码, 款号, 所属店铺) VALUES ('%1', 'X9', '一店')").arg(ThreeBarcode),
         QStringLiteral("DELETE FROM 采购入库 WHERE 款号='X9'"),
         QStringLiteral("条码【%1】：单机版中是款号“款号三店0”的条码，网络版数据库中【一店】店铺是款号“X9”的条码。一个条码只能对应一个款号。")
             .arg(ThreeBarcode)},
    };
    // Each case writes its collision, checks that the move is refused with the server unchanged,
    // then undoes the write so the next case sees only its own collision.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        onServer(c.write);
        const QList<Rows> before = snapshot(dst());
        EXPECT_EQ(move(shell::MoveOutcome::Refused).toStdString(),
                  (shell::MoveCollidesText + QStringLiteral("\r\n") + c.line + advice).toStdString());
        EXPECT_TRUE(snapshot(dst()) == before) << "the server changed";
        onServer(c.undo);
    }
    // Without them the shop joins.
    EXPECT_TRUE(move(shell::MoveOutcome::Moved).startsWith(QStringLiteral("数据库已搬迁完成！店铺【三店】")));
}

TEST_F(DataMoveJoin, TheSameFileMovedTwiceIsRefusedTheSecondTime)
{
    move(shell::MoveOutcome::Moved);
    const QList<Rows> after = snapshot(dst());
    // The second move finds the shop's name in 店铺名 and its accounts already on the server.
    const QString second = move(shell::MoveOutcome::Refused);
    EXPECT_TRUE(second.startsWith(shell::MoveCollidesText
                                  + QStringLiteral("\r\n店铺【三店】：网络版数据库中已有这个店铺的数据（表 店铺名）。")))
        << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("帐号【帐号三店0】：网络版数据库中【三店】店铺已有这个帐号。"))) << second.toStdString();
    EXPECT_TRUE(snapshot(dst()) == after) << "the second move doubled rows";
}

// Another workstation writes, in a transaction still open when the move starts, what the move
// checks or numbers: the move waits for it and then sees what it wrote.
TEST_F(DataMoveJoin, WhatAnotherWorkstationWritesMeanwhileIsSeenByTheMove)
{
    const struct {
        const char *what;
        bool barcodeLock; // the workstation holds the lock every barcode writer holds
        QString write;
        data::DataMoveResult::Outcome outcome;
        QString collision; // the name refused
    } cases[] = {
        {"a new account of that name", false, QStringLiteral("INSERT INTO 帐号管理 (帐号, 所属店铺) VALUES ('帐号三店0', '一店')"),
         data::DataMoveResult::Collides, QStringLiteral("帐号三店0")},
        {"a new shop of that name", false, QStringLiteral("INSERT INTO 店铺名 (店名) VALUES ('三店')"), data::DataMoveResult::Collides,
         QStringLiteral("三店")},
        {"a purchase of that barcode", true,
         QStringLiteral("INSERT INTO 采购入库 (商品条码, 款号, 所属店铺) VALUES ('%1', 'X9', '二店')").arg(ThreeBarcode),
         data::DataMoveResult::Collides, ThreeBarcode},
        {"a new first-level category", false,
         QStringLiteral("INSERT INTO 分类例表 (项目名称, 一级编号, 二级编号, 所属店铺) VALUES ('新类', '4', '', '一店')"),
         data::DataMoveResult::Moved, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server per case, since each case's move may complete and change it.
        TestDatabase server{data::Backend::Postgres};
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        fillShop(server.connection(), tables, One);
        fillShop(server.connection(), tables, Two);

        data::Connection other;
        ASSERT_TRUE(server.openAnother(other));
        // The conflicting write stays uncommitted in another session's transaction while the move
        // starts.
        data::Transaction tx = other.transaction();
        ASSERT_TRUE(tx.isActive());
        // For the barcode case that session also holds the barcode lock inside its transaction.
        if (c.barcodeLock) {
            ASSERT_TRUE(other.holdTransactionLock(data::BarcodeLockKey));
        }
        ASSERT_TRUE(other.execute(data::Sql(c.write))) << other.lastError().toStdString();

        std::atomic<bool> done{false};
        data::DataMoveResult result;
        // The move runs on its own thread with its own connections, so this thread can commit the
        // other session while the move waits.
        std::thread moving([&] {
            data::Connection from, to;
            if (from.openSqlite(source.sqlitePath()) && server.openAnother(to))
                result = data::moveShopData(from, to);
            done = true;
        });
        // Polls until the server shows a session waiting for locks, or the move has already
        // finished; only then is the other session committed.
        while (!done && TestDatabase::waitingForLocks(server.connection()) < 1)
            QThread::msleep(5);
        ASSERT_TRUE(tx.commit()) << other.lastError().toStdString();
        moving.join();

        ASSERT_EQ(result.outcome, c.outcome) << result.table.toStdString() << " " << result.error.toStdString();
        if (c.outcome == data::DataMoveResult::Collides) {
            ASSERT_EQ(result.collisions.size(), 1);
            EXPECT_EQ(result.collisions.first().name, c.collision);
        } else {
            // The server holds codes 1 to 3 and the committed 4, so the file's codes 1 and 2 must
            // become 5 and 6.
            EXPECT_EQ(rowsOf(server.connection(), QStringLiteral("SELECT 一级编号 FROM 分类例表 WHERE 所属店铺='三店' AND 一级编号<>'' ORDER BY id")),
                      (Rows{{QStringLiteral("5")}, {QStringLiteral("6")}}));
        }
    }
}

// When CrashDatabase is set, the test binary runs as the child that is killed; the two variables
// carry the server database's name and the file's path.
const char *const CrashDatabase = "SHOPDESK_MOVE_CRASH_DATABASE";
const char *const CrashFile = "SHOPDESK_MOVE_CRASH_FILE";
const QByteArray CrashReady = "move-crash-child: rows written";

// Reports why the child failed and ends it at once with status 3; std::_Exit runs no destructors
// and no atexit handlers.
[[noreturn]] void crashChildFails(const QString &why)
{
    std::fprintf(stderr, "move-crash-child: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(3);
}

// The child: moves the file a row at a time and, once rows are written, waits to be killed.
[[noreturn]] void runCrashChild()
{
    data::ServerSettings settings;
    QString error;
    // The child builds its server settings from the test server and switches only the database
    // name to the parent's.
    if (!TestDatabase::testServer(&settings, &error))
        crashChildFails(error);
    settings.data = qEnvironmentVariable(CrashDatabase);
    data::Connection from, to;
    if (!from.openSqlite(qEnvironmentVariable(CrashFile)) || !to.openPostgres(settings))
        crashChildFails(QStringLiteral("cannot open the databases"));
    int batches = 0;
    // Ignores every step but row batches with rows moved. On the twentieth such batch it prints
    // the ready marker and sleeps for ever, so the parent kills it while rows are written but not
    // yet committed.
    data::moveShopData(from, to, [&](data::DataMoveStep step, const QString &, qint64 moved, qint64) {
        if (step != data::DataMoveStep::Rows || moved == 0 || ++batches < 20)
            return;
        std::printf("\n%s\n", CrashReady.constData());
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }, 1);
    // Reaching here means the move ended before it could be killed.
    crashChildFails(QStringLiteral("the move ended"));
}

TEST_F(DataMoveJoin, AWorkstationKilledDuringTheMoveLeavesTheServerAsItWas)
{
    // In the re-run child this test body becomes the child and never returns.
    if (qEnvironmentVariableIsSet(CrashDatabase))
        runCrashChild();
    const QList<Rows> before = snapshot(dst());
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(CrashDatabase), target.serverSettings().data);
    environment.insert(QString::fromLatin1(CrashFile), source.sqlitePath());
    // Reruns this same test as a child process and kills it once the ready marker appears; an
    // empty text means the run went as planned.
    const QString failure = countertest::runAndKillChild(
        QStringLiteral("DataMoveJoin.AWorkstationKilledDuringTheMoveLeavesTheServerAsItWas"), environment, CrashReady, 0);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(snapshot(dst()) == before) << "the killed move left rows behind";
    // The server let go of its locks: the move runs again, whole.
    EXPECT_TRUE(move(shell::MoveOutcome::Moved).startsWith(QStringLiteral("数据库已搬迁完成！店铺【三店】")));
}

} // namespace
