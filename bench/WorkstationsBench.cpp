// Many workstations at once on one PostgreSQL server with the server's default durability. For N
// of 1, 4, 8 and 16 workstations (processes of this program, each with its own connection), each
// one runs for a fixed time a mix over a few hot rows: sales of 1 to 10 lines paid in cash, split
// with stored value or with points; counter returns, damaged and undamaged; stock adjustments,
// transfers between the two shops and member top-ups. For each N it prints the operations per
// second, the 10-line sale's median and 95th percentile, and the operations that failed, by cause.
// Then it reconciles, from the database alone, every stock row's 数量 and 已售, every ranking count
// and every member's points, spending and stored value against the seed plus the changes the
// database records; a difference fails the run (exit code 1).
//
// Aims, measured here and not asserted: no operation fails from contention at 16 workstations, and
// operations per second at 16 are at least those at 8.
//
//     SHOPDESK_PG_HOST=127.0.0.1 SHOPDESK_PG_PORT=$port build-bench/bench/bench_WorkstationsBench [seconds] [N...]
#include "cashier/Cart.h"
#include "cashier/CounterReturn.h"
#include "cashier/SaleWriter.h"
#include "context/AccountRights.h"
#include "context/AppContext.h"
#include "data/RaceRetry.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "members/MemberAdjust.h"
#include "platform/MessageScript.h"
#include "platform/NumberText.h"
#include "stock/StockAdjust.h"
#include "stock/StockTransfer.h"
#include "support/BenchDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The two shops every workstation works in: workstation k takes shop k % 2, and its transfers go
// to the other one.
const QStringList kShops{QStringLiteral("A店"), QStringLiteral("B店")};
constexpr int kStyles = 7;         // × 3 sizes = 21 hot stock rows per shop
constexpr int kMembers = 10;
// The seed figures are the baselines that reconcile starts from, for each stock row's 数量 and each
// member's points and stored value.
constexpr qint64 kSeedStock = 1000000;
constexpr qint64 kSeedPoints = 1000000;
constexpr qint64 kSeedStored = 1000000;
// Points bought by one unit of money in a points payment, so a points part of 30 takes 300 points
// off the member.
constexpr qint64 kPointsPerUnit = 10; // 抵扣值

// Style numbers run from "K100" for s = 0 to "K106" for s = 6.
QString styleNo(int s) { return QStringLiteral("K%1").arg(100 + s); }
// z must be 0, 1 or 2, one of the three sizes.
QString sizeOf(int z) { return QStringList{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}.at(z); }
// Member m (0..kMembers-1) has card "V1" through "V10".
QString cardOf(int m) { return QStringLiteral("V%1").arg(m + 1); }

// Runs one statement and reports only whether it succeeded; on failure it first prints the
// statement and the connection's error to stderr.
bool exec(data::Connection &db, const data::Sql &sql)
{
    if (db.execute(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.display()), qPrintable(db.lastError()));
    return false;
}

// Inserts the two shops, 42 stock rows (2 shops × 7 styles × 3 sizes) with 数量 kSeedStock and 已售 0,
// and 10 members. The members belong to the first shop, with spending 0 and the seed points and
// stored value. It stops at the first failed insert and returns false. No transaction wraps it, so
// rows inserted before a failure stay.
bool seed(data::Connection &db)
{
    const data::Dialect &d = db.dialect();
    for (const QString &shop : kShops)
        if (!exec(db, data::buildInsertSql(d, QStringLiteral("店铺名"), data::Pairs{{QStringLiteral("店名"), shop}})))
            return false;
    for (const QString &shop : kShops)
        for (int s = 0; s < kStyles; ++s)
            for (int z = 0; z < 3; ++z) {
                const data::Pairs row{{QStringLiteral("类别"), QStringLiteral("上衣")}, {QStringLiteral("款号"), styleNo(s)},
                                      {QStringLiteral("名称"), QStringLiteral("衬衫")},  {QStringLiteral("颜色"), QStringLiteral("白")},
                                      {QStringLiteral("尺码"), sizeOf(z)},              {QStringLiteral("数量"), QString::number(kSeedStock)},
                                      {QStringLiteral("已售"), QStringLiteral("0")},     {QStringLiteral("进货价"), QStringLiteral("40")},
                                      {QStringLiteral("吊牌价"), QStringLiteral("100")}, {QStringLiteral("折扣"), QStringLiteral("1")},
                                      {QStringLiteral("单位"), QStringLiteral("件")},    {QStringLiteral("供货来源"), QStringLiteral("甲厂")},
                                      {QStringLiteral("所属店铺"), shop},               {QStringLiteral("入库日期"), QStringLiteral("2015-03-01")},
                                      {QStringLiteral("零库存"), QStringLiteral("1")},   {QStringLiteral("上限"), QStringLiteral("0")},
                                      {QStringLiteral("下限"), QStringLiteral("0")}};
                if (!exec(db, data::buildInsertSql(d, QStringLiteral("采购入库"), row)))
                    return false;
            }
    for (int m = 0; m < kMembers; ++m) {
        const data::Pairs row{{QStringLiteral("会员卡号"), cardOf(m)},
                              {QStringLiteral("会员姓名"), QStringLiteral("会员%1").arg(m + 1)},
                              {QStringLiteral("积分"), QString::number(kSeedPoints)},
                              {QStringLiteral("消费金额"), QStringLiteral("0")},
                              {QStringLiteral("会员储值"), QString::number(kSeedStored)},
                              {QStringLiteral("所属店铺"), kShops.first()}};
        if (!exec(db, data::buildInsertSql(d, QStringLiteral("会员管理"), row)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- one workstation (a process)

struct HotRow {
    // A stock row of the workstation's own shop, read once at start: its id and the style and size
    // copied into each sale line.
    qint64 id;
    QString styleNo, size;
};

// What one workstation counts over its run; it is printed at the end for the coordinator to add
// up.
struct Tally {
    QMap<QString, qint64> done;   // operation -> count
    QMap<QString, qint64> failed; // "operation: cause" -> count
    // Durations in milliseconds of the 10-line sales only, which feed the median and the 95th
    // percentile.
    QList<double> sale10Ms;
    qint64 racesLost = 0;
};

// Sorts a failure message into a cause. The lost-race text is checked first, so a message holding
// both it and "连接" counts as contention. Any other message is grouped by its first 30 characters.
QString causeOf(const QString &message)
{
    if (message.contains(data::lostRaceText()))
        return QStringLiteral("contention");
    if (message.contains(QStringLiteral("连接")))
        return QStringLiteral("connection/database");
    return QStringLiteral("refused: ") + message.left(30);
}

// Body of one child process: a fixed-time loop of random operations against its shop. It returns 2
// when it cannot connect or finds no seed, else 0. The coordinator counts any non-zero exit as a
// failed run.
int runWorkstation(const data::ServerSettings &server, const QString &shop, int seconds)
{
    MessageScript script; // no box is ever shown; questions answer No
    AppContext context;
    if (!context.connection().openPostgres(server)) {
        std::fprintf(stderr, "workstation: %s\n", qPrintable(context.connection().lastError()));
        return 2;
    }
    data::Connection &db = context.connection();
    context.currentShop = shop;
    context.currentUserName = QStringLiteral("收银");
    context.currentAccount = QStringLiteral("sy");
    context.runMode = AppContext::NetworkMode;
    context.shopSettings.销售 = QStringLiteral("2");
    context.shopSettings.抵扣值 = QString::number(kPointsPerUnit);
    context.shopSettings.会员共享 = AppContext::FlagOn;
    context.receiptPrintFlag = AppContext::FlagOff;
    // Grants every account right, so no operation is refused for lack of a right and refusals come
    // only from the data.
    for (int i = 0; i < AccountRights::count; ++i)
        context.accountRights[i] = AppContext::Granted;
    const QString otherShop = shop == kShops.at(0) ? kShops.at(1) : kShops.at(0);

    QList<HotRow> rows;
    QList<qint64> members;
    {
        data::RecordSet rs(db);
        // Stock rows of this workstation's shop only, in id order; sales, adjustments and
        // transfers pick among these.
        rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("采购入库"), data::eq(QStringLiteral("所属店铺"), shop), true,
                                     QStringLiteral("id ASC"), true));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            rows << HotRow{rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("款号")), rs.text(QStringLiteral("尺码"))};
        rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("会员管理"), data::Sql(), false, QStringLiteral("id ASC"), true));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            members << rs.integer(QStringLiteral("id"));
    }
    // Exactly kMembers members must exist, and so must some stock row of this shop, or the seed
    // did not run.
    if (rows.isEmpty() || members.size() != kMembers) {
        std::fprintf(stderr, "workstation: the seed is missing\n");
        return 2;
    }

    // Each process seeds its generator with its own process id, so concurrent workstations draw
    // different mixes.
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    // A random whole number from from to to, both ends included: pick(1, 10) adds 1 to
    // bounded(10), which gives 0..9. to must not be below from.
    const auto pick = [&random](qint64 from, qint64 to) { return from + qint64(random.bounded(quint32(to - from + 1))); };
    Tally tally;
    QElapsedTimer clock;
    clock.start();
    // The deadline is checked only between operations, so the last operation can end slightly
    // after it.
    while (clock.elapsed() < seconds * 1000LL) {
        // roll 0..49 is a sale (50%), 50..69 a return (20%), 70..79 an adjustment, 80..89 a
        // transfer and 90..99 a top-up (10% each).
        const int roll = int(random.bounded(100u));
        if (roll < 50) {
            // A sale of 1 to 10 lines: cash, split with stored value, or with points.
            const int lines = int(pick(1, 10));
            const int payment = int(random.bounded(3u)); // 0 cash, 1 stored value, 2 points
            const int m = int(random.bounded(quint32(kMembers)));
            // A cash sale carries no card, so it never touches a member's figures.
            const QString card = payment == 0 ? QString() : cardOf(m);
            cashier::Cart cart;
            qint64 total = 0;
            for (int i = 0; i < lines; ++i) {
                const HotRow &row = rows.at(int(random.bounded(quint32(rows.size()))));
                const qint64 quantity = pick(1, 2);
                cashier::CartLine line;
                line.id = QString::number(row.id);
                line.分类 = QStringLiteral("上衣");
                line.款号 = row.styleNo;
                line.商品名称 = QStringLiteral("衬衫");
                line.颜色 = QStringLiteral("白");
                line.尺码 = row.size;
                line.单位 = QStringLiteral("件");
                line.数量 = QString::number(quantity);
                line.吊牌价 = QStringLiteral("100");
                line.折扣 = QStringLiteral("1");
                // Each unit costs 100 at discount 1, so total is 100 × units: lines of 1, 2 and 1
                // units give 400.
                line.金额 = QString::number(100 * quantity);
                line.结付 = payment == 0 ? cashier::kPayCash : cashier::kPayOther;
                line.会员卡号 = card;
                cart.append(line);
                total += 100 * quantity;
            }
            cashier::SplitPayment split;
            cashier::SaleMember member;
            if (payment != 0) {
                // The figures "as read" are taken as 0, so that the sale's increments are exactly
                // the payment's: the stored-value part off, the points part's points off, and the
                // amount due on the points and the spending.
                member.会员卡号 = card;
                member.id = members.at(m);
                member.积分AsRead = member.消费金额AsRead = member.储值AsRead = QStringLiteral("0");
                // A stored-value part can be 1 to total; a points part is at most 50. Example:
                // total 400 with a points part of 30 gives cash 370 and takes 300 points.
                const qint64 part = payment == 1 ? pick(1, total) : pick(1, std::min<qint64>(total, 50));
                split.现金 = QString::number(total - part);
                if (payment == 1) {
                    split.储值 = QString::number(part);
                    member.会员储值 = QString::number(-part);
                    member.会员积分 = QStringLiteral("0");
                } else {
                    split.积分 = QString::number(part);
                    member.会员积分 = QString::number(-part * kPointsPerUnit);
                }
            }
            // Only writeSale is timed, not building the cart.
            QElapsedTimer took;
            took.start();
            const cashier::SaleResult result =
                cashier::writeSale(context, cart, split, member, QString::number(total), cashier::SaleHooks{});
            const double ms = took.nsecsElapsed() / 1e6;
            if (result.written()) {
                ++tally.done[QStringLiteral("sale")];
                // Only 10-line sales enter the latency figures, while sales of any size count
                // toward "sale".
                if (lines == 10)
                    tally.sale10Ms << ms;
            } else {
                ++tally.failed[QStringLiteral("sale: ") + causeOf(result.message)];
            }
        } else if (roll < 70) {
            // A counter return of one of the shop's recent lines.
            data::RecordSet rs(db);
            // The shop's 100 newest sale lines, newest first; one of them is returned.
            rs.open(data::Sql(QStringLiteral("SELECT id FROM \"销售明细\" WHERE 所属店铺 = ? ORDER BY id DESC LIMIT 100"), {shop}));
            // With no sale lines yet, as early in a run, the round does nothing and counts neither
            // as done nor as failed.
            if (rs.rowCount() <= 0)
                continue;
            // Skips 0 to rowCount-1 rows, so the cursor always ends on a row.
            for (int skip = int(random.bounded(quint32(rs.rowCount()))); skip > 0; --skip)
                rs.moveNext();
            const bool damaged = random.bounded(2u) == 0;
            // Each return status goes into one tally. A line another workstation returned in the
            // meantime counts as done under its own name, not as a failure.
            switch (cashier::applyCounterReturn(context, rs.integer(QStringLiteral("id")), damaged).status) {
            case cashier::ReturnStatus::Partial:
            case cashier::ReturnStatus::Whole: ++tally.done[damaged ? QStringLiteral("return (damaged)") : QStringLiteral("return")]; break;
            case cashier::ReturnStatus::Gone: ++tally.done[QStringLiteral("return of a line gone meanwhile")]; break;
            case cashier::ReturnStatus::Failed: ++tally.failed[QStringLiteral("return: connection/database")]; break;
            case cashier::ReturnStatus::Contended: ++tally.failed[QStringLiteral("return: contention")]; break;
            case cashier::ReturnStatus::MemberUnknown: ++tally.failed[QStringLiteral("return: member unknown")]; break;
            }
        } else if (roll < 80) {
            const HotRow &row = rows.at(int(random.bounded(quint32(rows.size()))));
            // Changes a random row by 1 to 3 units up or down, with prices equal to the seed's
            // (40, 100, 1).
            const stock::StockAdjustResult result = stock::applyStockAdjust(
                context, row.id,
                {QString::number(pick(1, 3) * (random.bounded(2u) ? 1 : -1)), QStringLiteral("40"), QStringLiteral("100"),
                 QStringLiteral("1"), QString(), QString()});
            if (result.ok)
                ++tally.done[QStringLiteral("adjustment")];
            else
                ++tally.failed[QStringLiteral("adjustment: ") + causeOf(result.message)];
        } else if (roll < 90) {
            const HotRow &row = rows.at(int(random.bounded(quint32(rows.size()))));
            // Moves 1 to 3 units of a random row to the same item in the other shop.
            const stock::TransferResult result =
                stock::transferStockToShop(context, row.id, QString::number(pick(1, 3)), otherShop);
            if (result.ok)
                ++tally.done[QStringLiteral("transfer")];
            else
                ++tally.failed[QStringLiteral("transfer: ") + causeOf(result.message)];
        } else {
            const qint64 id = members.at(int(random.bounded(quint32(kMembers))));
            // A top-up of a random member with small random figures; reconcile later reads its
            // effect from 调整积分.
            const members::AdjustResult result = members::adjustMemberPoints(
                context, QString::number(id), {QString::number(pick(1, 5)), QString(), QString::number(pick(1, 20)), QString()});
            if (result.done)
                ++tally.done[QStringLiteral("top-up")];
            else
                ++tally.failed[QStringLiteral("top-up: ") + causeOf(result.message)];
        }
    }
    // The count of lost races the connection ran again, read before the connection closes.
    tally.racesLost = db.racesLost();
    // One line per figure, read by the coordinator.
    for (auto it = tally.done.cbegin(); it != tally.done.cend(); ++it)
        std::printf("done\t%s\t%lld\n", qPrintable(it.key()), it.value());
    for (auto it = tally.failed.cbegin(); it != tally.failed.cend(); ++it)
        std::printf("failed\t%s\t%lld\n", qPrintable(it.key()), it.value());
    for (const double ms : tally.sale10Ms)
        std::printf("sale10\t%.3f\n", ms);
    std::printf("races\t%lld\n", tally.racesLost);
    // Flushed before returning, so the coordinator reads every line once the process ends.
    std::fflush(stdout);
    db.close();
    return 0;
}

// ---------------------------------------------------------------- reconciling from the database alone

struct Query {
    // Turns each row of a query into a map from column name to text. A query that fails is printed
    // to stderr and yields an empty list.
    data::Connection &db;
    QList<QMap<QString, QString>> rows(const QString &text, const QVariantList &values = {})
    {
        QList<QMap<QString, QString>> out;
        data::RecordSet rs(db);
        if (!rs.open(data::Sql(text, values))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(db.lastError()));
            return out;
        }
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
            QMap<QString, QString> row;
            for (const QString &c : rs.columns())
                row[c] = rs.text(c);
            out << row;
        }
        return out;
    }
};

// The member figures' rules, as the sale and the return apply them.
qint64 wholeUnits(double x) { return qint64(std::floor(roundTo(x, 6) + 1e-12)); }
// Money to points at kPointsPerUnit, rounded to a whole point: 30.0 gives 300.
qint64 pointsOf(double money) { return qint64(roundTo(roundTo(money, 6) * double(kPointsPerUnit), 0)); }
// Stored value is compared in whole cents, so differences below half a cent from float sums do not
// count.
qint64 cents(double x) { return std::llround(x * 100); }

// Recomputes every stock, ranking and member figure from the seed and the rows the operations
// left. It prints each mismatch and returns how many there were.
int reconcile(data::Connection &db)
{
    Query q{db};
    int differences = 0;
    const auto differ = [&differences](const QString &what, const QString &stored, const QString &expected) {
        ++differences;
        std::printf("  DIFFERENCE %s: stored %s, expected %s\n", qPrintable(what), qPrintable(stored), qPrintable(expected));
    };
    // Key of one stock item: shop|style|colour|size|supplier. The column names differ by table:
    // sales and returns use 所属店铺 and 供货来源, while transfers use 调出门店 or 接收门店 and 供货商.
    const auto key = [](const QMap<QString, QString> &r, const char *shop, const char *supplier) {
        return r.value(QString::fromUtf8(shop)) + u'|' + r.value(QStringLiteral("款号")) + u'|' + r.value(QStringLiteral("颜色"))
               + u'|' + r.value(QStringLiteral("尺码")) + u'|' + r.value(QString::fromUtf8(supplier));
    };
    // Units by stock item: on sale lines still stored (L), returned damaged (Rd), moved in and out.
    QHash<QString, qint64> onLines, damaged, movedIn, movedOut, adjusted;
    for (const auto &r : q.rows(QStringLiteral("SELECT 所属店铺, 款号, 颜色, 尺码, 供货来源, 数量 FROM \"销售明细\"")))
        onLines[key(r, "所属店铺", "供货来源")] += r.value(QStringLiteral("数量")).toLongLong();
    // Each damaged return row counts as one unit, whatever its quantity.
    for (const auto &r : q.rows(QStringLiteral("SELECT 所属店铺, 款号, 颜色, 尺码, 供货来源 FROM \"退货管理\" WHERE 商品情况 = '有损'")))
        ++damaged[key(r, "所属店铺", "供货来源")];
    // One transfer row takes its units out of the sending shop's item and adds them to the
    // receiving shop's item.
    for (const auto &r : q.rows(QStringLiteral("SELECT 调出门店, 接收门店, 款号, 颜色, 尺码, 供货商, 数量 FROM \"调拨记录\""))) {
        movedOut[key(r, "调出门店", "供货商")] += r.value(QStringLiteral("数量")).toLongLong();
        movedIn[key(r, "接收门店", "供货商")] += r.value(QStringLiteral("数量")).toLongLong();
    }
    // Adjustments are matched by stock row id (原始ID), not by the item key.
    for (const auto &r : q.rows(QStringLiteral("SELECT 原始ID AS stockrow, 数量 FROM \"商品历史\"")))
        adjusted[r.value(QStringLiteral("stockrow"))] += r.value(QStringLiteral("数量")).toLongLong();
    const auto stock = q.rows(QStringLiteral("SELECT id, 所属店铺, 款号, 颜色, 尺码, 供货来源, 数量, 已售 FROM \"采购入库\" ORDER BY id"));
    // The run must end with exactly the 42 seeded stock rows.
    if (stock.size() != kShops.size() * kStyles * 3)
        differ(QStringLiteral("stock rows"), QString::number(stock.size()), QString::number(kShops.size() * kStyles * 3));
    for (const auto &r : stock) {
        const QString k = key(r, "所属店铺", "供货来源");
        // Example: 30 units on lines, 2 damaged, +5 adjusted, 4 in and 3 out give 1000000 - 30 - 2
        // + 5 + 4 - 3 = 999974.
        const qint64 quantity = kSeedStock - onLines.value(k) - damaged.value(k) + adjusted.value(r.value(QStringLiteral("id")))
                                + movedIn.value(k) - movedOut.value(k);
        // 已售 counts units on stored lines plus damaged returns, so with 30 and 2 it must read 32.
        // Undamaged returns change neither figure.
        const qint64 sold = onLines.value(k) + damaged.value(k);
        if (r.value(QStringLiteral("数量")) != QString::number(quantity))
            differ(QStringLiteral("数量 of stock row %1 (on lines %2, damaged %3, adjusted %4, in %5, out %6)")
                       .arg(r.value(QStringLiteral("id")))
                       .arg(onLines.value(k))
                       .arg(damaged.value(k))
                       .arg(adjusted.value(r.value(QStringLiteral("id"))))
                       .arg(movedIn.value(k))
                       .arg(movedOut.value(k)),
                   r.value(QStringLiteral("数量")), QString::number(quantity));
        if (r.value(QStringLiteral("已售")) != QString::number(sold))
            differ(QStringLiteral("已售 of stock row ") + r.value(QStringLiteral("id")), r.value(QStringLiteral("已售")), QString::number(sold));
    }
    // Ranking counts: the units of the month's sale lines still stored, by shop and style.
    QHash<QString, qint64> ranked;
    // Sale lines are summed by shop, the first 8 characters of 销售日期 and style, to compare with
    // 销量排行's 当月时间.
    for (const auto &r : q.rows(QStringLiteral("SELECT 所属店铺, substr(销售日期, 1, 8) AS m, 款号, 数量 FROM \"销售明细\"")))
        ranked[r.value(QStringLiteral("所属店铺")) + u'|' + r.value(QStringLiteral("m")) + u'|' + r.value(QStringLiteral("款号"))] +=
            r.value(QStringLiteral("数量")).toLongLong();
    for (const auto &r : q.rows(QStringLiteral("SELECT 所属店铺, 当月时间, 款号, 已售数量 FROM \"销量排行\""))) {
        const QString k = r.value(QStringLiteral("所属店铺")) + u'|' + r.value(QStringLiteral("当月时间")) + u'|' + r.value(QStringLiteral("款号"));
        if (r.value(QStringLiteral("已售数量")) != QString::number(ranked.value(k)))
            differ(QStringLiteral("ranking ") + k, r.value(QStringLiteral("已售数量")), QString::number(ranked.value(k)));
        // Matched keys are removed, so the keys left over have sales but no ranking row; only the
        // non-zero ones are reported.
        ranked.remove(k);
    }
    for (auto it = ranked.cbegin(); it != ranked.cend(); ++it)
        if (it.value() != 0)
            differ(QStringLiteral("ranking ") + it.key(), QStringLiteral("(no row)"), QString::number(it.value()));
    // Members: each sale of hers (receipt, day, shop) still stored adds ⌊amount⌋ to her points and
    // spending and takes the points its points part paid; its stored-value part is off her balance.
    struct Sale {
        // One receipt's money: its lines' amounts and the money its points part paid.
        double amount = 0, pointsMoney = 0;
    };
    QHash<QString, QHash<QString, Sale>> salesOf;
    QHash<QString, double> storedPaid;
    for (const auto &r : q.rows(QStringLiteral("SELECT 会员编号, 小票单号, 销售日期, 所属店铺, 金额, 积分, 储值 FROM \"销售明细\" WHERE 会员编号 <> ''"))) {
        // Lines are grouped by member and by receipt, date and shop, so wholeUnits later floors
        // each sale's total and not each line. Two lines of 40.5 give 81, not 80.
        Sale &sale = salesOf[r.value(QStringLiteral("会员编号"))][r.value(QStringLiteral("小票单号")) + u'|' + r.value(QStringLiteral("销售日期"))
                                                                 + u'|' + r.value(QStringLiteral("所属店铺"))];
        sale.amount += textToNumber(r.value(QStringLiteral("金额")));
        sale.pointsMoney += textToNumber(r.value(QStringLiteral("积分")));
        // The stored-value part is summed per member directly, with no flooring.
        storedPaid[r.value(QStringLiteral("会员编号"))] += textToNumber(r.value(QStringLiteral("储值")));
    }
    QHash<QString, qint64> pointsAdded;
    QHash<QString, double> storedAdded;
    // Top-ups and other adjustments are matched by card, with points added minus points removed.
    for (const auto &r : q.rows(QStringLiteral("SELECT 积分卡号, 增加积分, 减少积分, 增加储值 FROM \"调整积分\""))) {
        pointsAdded[r.value(QStringLiteral("积分卡号"))] += textToInteger(r.value(QStringLiteral("增加积分"))) - textToInteger(r.value(QStringLiteral("减少积分")));
        storedAdded[r.value(QStringLiteral("积分卡号"))] += textToNumber(r.value(QStringLiteral("增加储值")));
    }
    for (const auto &r : q.rows(QStringLiteral("SELECT 会员卡号, 积分, 消费金额, 会员储值 FROM \"会员管理\" ORDER BY id"))) {
        const QString card = r.value(QStringLiteral("会员卡号"));
        // Spending starts from 0, as the seed set it.
        qint64 points = kSeedPoints + pointsAdded.value(card), spending = 0;
        for (const Sale &sale : salesOf.value(card)) {
            // A sale of 400 with a points part of 30 adds 400 and takes 300, a net of +100 points.
            points += wholeUnits(sale.amount) - pointsOf(sale.pointsMoney);
            spending += wholeUnits(sale.amount);
        }
        const double stored = kSeedStored - storedPaid.value(card) + storedAdded.value(card);
        // Points and spending are compared within 1e-6, since the stored text may carry decimals.
        if (std::fabs(textToNumber(r.value(QStringLiteral("积分"))) - double(points)) > 1e-6)
            differ(QStringLiteral("积分 of ") + card, r.value(QStringLiteral("积分")), QString::number(points));
        if (std::fabs(textToNumber(r.value(QStringLiteral("消费金额"))) - double(spending)) > 1e-6)
            differ(QStringLiteral("消费金额 of ") + card, r.value(QStringLiteral("消费金额")), QString::number(spending));
        if (cents(textToNumber(r.value(QStringLiteral("会员储值")))) != cents(stored))
            differ(QStringLiteral("会员储值 of ") + card, r.value(QStringLiteral("会员储值")), numberToText(roundTo(stored, 2)));
    }
    return differences;
}

// ---------------------------------------------------------------- the coordinator

double percentile(QList<double> values, double p)
{
    // An empty list gives 0, so a run with no 10-line sale prints 0 ms.
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: index ceil(p × n) - 1, clamped to the last value. With 10 values, p = 0.5
    // picks the 5th smallest and p = 0.95 picks the largest.
    const qsizetype at = std::min(values.size() - 1, qsizetype(std::ceil(p * double(values.size())) - 1));
    // The clamp at 0 covers p = 0.
    return values.at(std::max<qsizetype>(0, at));
}

// Seeds the database, starts count copies of this program as workstations and waits for them all.
// It then adds up their output, prints the figures and reconciles. It returns 2 on a setup failure
// or on a workstation that did not end cleanly, 1 on differences, else 0.
int runWorkstations(int count, int seconds, const QString &program)
{
    BenchDatabase database;
    data::Connection db;
    if (!database.open(db, data::Backend::Postgres, QStringLiteral("shopdesk_workstations")) || !seed(db))
        return 2;
    const data::ServerSettings server = database.serverSettings();
    QList<QProcess *> processes;
    for (int k = 0; k < count; ++k) {
        auto *process = new QProcess;
        // Children's stderr passes straight through to ours, while their stdout is kept for
        // parsing.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each child gets the database name, its shop (alternating A店, B店…) and the seconds. It
        // reads host and port from the same environment variables.
        process->start(program, {QStringLiteral("--workstation"), server.data, kShops.at(k % kShops.size()), QString::number(seconds)});
        processes << process;
    }
    QMap<QString, qint64> done, failed;
    QList<double> sale10;
    qint64 races = 0;
    bool allRan = true;
    for (QProcess *process : processes) {
        // Waits with no timeout, one process after another; the others keep running meanwhile,
        // since all were started before.
        process->waitForFinished(-1);
        allRan = allRan && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        for (const QByteArray &raw : process->readAllStandardOutput().split('\n')) {
            const QStringList f = QString::fromUtf8(raw).split(u'\t');
            if (f.value(0) == QStringLiteral("done"))
                done[f.value(1)] += f.value(2).toLongLong();
            else if (f.value(0) == QStringLiteral("failed"))
                failed[f.value(1)] += f.value(2).toLongLong();
            else if (f.value(0) == QStringLiteral("sale10"))
                sale10 << f.value(1).toDouble();
            else if (f.value(0) == QStringLiteral("races"))
                races += f.value(1).toLongLong();
        }
        delete process;
    }
    qint64 operations = 0, failures = 0;
    for (const qint64 n : done)
        operations += n;
    for (const qint64 n : failed)
        failures += n;
    // The rate counts failed operations as well as done ones: (done + failed) / seconds.
    std::printf("\n%d workstation%s, %d s: %.1f operations/s (%lld done, %lld failed)\n", count, count == 1 ? "" : "s", seconds,
                double(operations + failures) / seconds, operations, failures);
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        std::printf("  %-34s %8lld\n", qPrintable(it.key()), it.value());
    std::printf("  10-line sale: median %.1f ms, p95 %.1f ms (%lld sales)\n", percentile(sale10, 0.5), percentile(sale10, 0.95),
                qint64(sale10.size()));
    std::printf("  races lost and run again: %lld\n", races);
    if (failed.isEmpty())
        std::printf("  failed: none\n");
    for (auto it = failed.cbegin(); it != failed.cend(); ++it)
        std::printf("  failed, %-26s %8lld\n", qPrintable(it.key()), it.value());
    // Runs only after every child has ended, so no write is still in flight while it reads.
    const int differences = reconcile(db);
    std::printf("  reconciled from the database: %s\n", differences == 0 ? "every figure matches" : "DIFFERENCES (see above)");
    std::fflush(stdout);
    db.close();
    // The differences are printed first. A workstation that failed then makes the result 2, which
    // takes precedence over 1.
    if (!allRan) {
        std::fprintf(stderr, "a workstation did not run to its end\n");
        return 2;
    }
    return differences == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A caller's own QT_QPA_PLATFORM is kept; without one the offscreen platform lets QApplication
    // start with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Both the coordinator and each child stop here with 2 when the server is not configured.
    if (!BenchDatabase::postgresConfigured()) {
        std::fprintf(stderr, "set SHOPDESK_PG_HOST and SHOPDESK_PG_PORT (a durable server: tools/pg-throwaway.sh start-durable DIR)\n");
        return 2;
    }
    // Child mode: argument 2 is the database, 3 the shop and 4 the seconds.
    if (args.value(1) == QStringLiteral("--workstation")) {
        const data::ServerSettings server{qEnvironmentVariable("SHOPDESK_PG_HOST"), qEnvironmentVariable("SHOPDESK_PG_PORT"),
                                          args.value(2), QStringLiteral("postgres"), QString()};
        return runWorkstation(server, args.value(3), args.value(4).toInt());
    }
    // Seconds default to 20 and each count to 1,4,8,16. A value of 0 or one that is not a number
    // becomes 1.
    const int seconds = args.size() > 1 ? std::max(1, args.value(1).toInt()) : 20;
    QList<int> counts;
    for (int i = 2; i < args.size(); ++i)
        counts << std::max(1, args.value(i).toInt());
    if (counts.isEmpty())
        counts = {1, 4, 8, 16};
    int worst = 0;
    // Every count runs even after a failing one, and the exit code is the worst of the runs: 2
    // over 1 over 0.
    for (const int count : counts)
        worst = std::max(worst, runWorkstations(count, seconds, app.applicationFilePath()));
    return worst;
}
