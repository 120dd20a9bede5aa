// A busy shop's year in the program's longest lists, on SQLite and on PostgreSQL: two shops with
// 3,000 styles, 20,472 stock rows and 119,325 sale lines each, with their returns, members,
// transfers, expenses and settlements (the same rows on both backends). Through the pages' own
// code, as a clerk works them in the assembled main window, it times
//   销售明细 with 全部 ticked, 查找 (every line of the year),
//   the page 采购入库 shown (the shop's rows in stock), its 刷新库存,
//   库存管理's 分类查看 of the year's largest category,
//   导出明细 of the listed year (with the longest pause of the window while it writes),
// each beside reading the same statement's rows bare (sqlite3 / libpq, every cell as text) right
// after each run, and the export beside writing the same cells with libxlsxwriter alone; and the
// program's memory (VmRSS) before the sales list's first 查找, after it, after ten and after the
// page lists today's lines again.
//
// Usage: bench_YearListsBench [--runs N]   (N timed runs of each action, the median shown; 3)
// PostgreSQL is the server named by SHOPDESK_PG_HOST / SHOPDESK_PG_PORT, run with its default
// durability (tools/pg-throwaway.sh start-durable DIR); without them SQLite alone is measured.
// The SQLite year is made once and kept in $XDG_CACHE_HOME/shopdesk-bench (or ~/.cache/...);
// each backend is measured in a process of its own, so that the memory figures are the page's.
#include "app/Assembly.h"
#include "context/AppContext.h"
#include "context/ShopDatabase.h"
#include "context/Today.h"
#include "data/Connection.h"
#include "data/Pinyin.h"
#include "data/RowBatch.h"
#include "data/Sql.h"
#include "data/SqlBuilder.h"
#include "data/SqlScript.h"
#include "data/Transaction.h"
#include "lists/ReportList.h"
#include "platform/Clock.h"
#include "platform/HotKeys.h"
#include "platform/MessageScript.h"
#include "platform/NumberText.h"
#include "platform/ProgramDir.h"
#include "reports/SalesDetail.h"
#include "reports/SalesDetailPage.h"
#include "shell/Login.h"
#include "shell/MainWindow.h"
#include "stock/PurchasePage.h"
#include "stock/StockView.h"
#include "support/BenchDatabase.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// The year

// Bump when the rows made below change: the cached SQLite year is made again.
constexpr int kYearVersion = 2;
// Every date of the year is made in this year, and the measuring clock is fixed at its last
// evening, so that "today" is 31 December. It has 365 days, which is why the day loops run from 0
// to 364.
constexpr int kYear = 2025;
constexpr int kStyles = 3000;
constexpr int kStockRowsPerShop = 20472; // 2,472 styles in 7 colour-size rows, 528 in 6
// The lines are spread over the 365 days by weight in sales(), and the last day takes whatever
// rounding leaves, so each shop gets exactly this many.
constexpr int kSaleLinesPerShop = 119325;
constexpr int kMembersPerShop = 800;
constexpr int kTransfersPerShop = 160;

// Index 0 is the shop the measuring logs into and lists. Transfers go from a shop to the one at 1
// - shop, and the index also feeds the shop digit of barcodes, member cards and category codes.
const QString kShops[2] = {QStringLiteral("总店"), QStringLiteral("东门店")};
// The measuring logs in with the first account and kClerkPassword. Every right of both accounts is
// granted, so the pages measured can be opened.
const QString kClerkAccounts[2] = {QStringLiteral("zd01"), QStringLiteral("dm01")};
const QString kClerkNames[2] = {QStringLiteral("王丽"), QStringLiteral("陈静")};
const QString kClerkPassword = QStringLiteral("8866");
// The category 分类查看 lists: the largest first-level category.
const QString kListedCategory = QStringLiteral("上装");

// A second-level category: top indexes kTops, sizes indexes kSizes, and the weights of all the
// categories sum to 100.
struct Category {
    QString name;
    int top; // index into kTops
    int sizes; // 0 clothes, 1 trousers, 2 one size
    QString unit;
    // The six 上装 categories weigh 9+10+7+7+6+5 = 44 of 100, the most of the four tops, so 44% of
    // the styles (1,320 of 3,000) fall under kListedCategory.
    int weight; // share of the styles
};
// Their order fixes the first-level codes that topCode hands out, and Category::top indexes this
// array.
const QString kTops[4] = {QStringLiteral("上装"), QStringLiteral("下装"), QStringLiteral("裙装"), QStringLiteral("配饰")};
const Category kCategories[] = {
    {QStringLiteral("衬衫"), 0, 0, QStringLiteral("件"), 9},    {QStringLiteral("T恤"), 0, 0, QStringLiteral("件"), 10},
    {QStringLiteral("外套"), 0, 0, QStringLiteral("件"), 7},    {QStringLiteral("卫衣"), 0, 0, QStringLiteral("件"), 7},
    {QStringLiteral("毛衣"), 0, 0, QStringLiteral("件"), 6},    {QStringLiteral("夹克"), 0, 0, QStringLiteral("件"), 5},
    {QStringLiteral("牛仔裤"), 1, 1, QStringLiteral("条"), 10}, {QStringLiteral("休闲裤"), 1, 1, QStringLiteral("条"), 9},
    {QStringLiteral("运动裤"), 1, 1, QStringLiteral("条"), 6},  {QStringLiteral("短裤"), 1, 1, QStringLiteral("条"), 5},
    {QStringLiteral("连衣裙"), 2, 0, QStringLiteral("件"), 9},  {QStringLiteral("半身裙"), 2, 0, QStringLiteral("条"), 6},
    {QStringLiteral("帽子"), 3, 2, QStringLiteral("顶"), 4},    {QStringLiteral("围巾"), 3, 2, QStringLiteral("条"), 3},
    {QStringLiteral("腰带"), 3, 2, QStringLiteral("条"), 2},    {QStringLiteral("袜子"), 3, 2, QStringLiteral("双"), 2},
};
// Indexed by Category::sizes: 5 clothing sizes, 7 trouser sizes, 1 one-size.
const QStringList kSizes[3] = {
    {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"), QStringLiteral("XXL")},
    {QStringLiteral("28"), QStringLiteral("29"), QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("32"),
     QStringLiteral("33"), QStringLiteral("34")},
    {QStringLiteral("均码")},
};
const QStringList kColours = {QStringLiteral("白色"), QStringLiteral("黑色"), QStringLiteral("灰色"), QStringLiteral("藏青"),
                              QStringLiteral("卡其"), QStringLiteral("酒红"), QStringLiteral("浅粉"), QStringLiteral("天蓝"),
                              QStringLiteral("军绿"), QStringLiteral("米白")};
const QStringList kWords = {QStringLiteral("纯棉"), QStringLiteral("修身"), QStringLiteral("宽松"), QStringLiteral("加绒"),
                            QStringLiteral("印花"), QStringLiteral("条纹"), QStringLiteral("弹力"), QStringLiteral("复古"),
                            QStringLiteral("韩版"), QStringLiteral("休闲"), QStringLiteral("简约"), QStringLiteral("高腰")};
const QStringList kSuppliers = {QStringLiteral("广州新塘制衣厂"), QStringLiteral("杭州四季青服饰"), QStringLiteral("虎门富民批发"),
                                QStringLiteral("常熟招商城"),     QStringLiteral("石狮服装城"),     QStringLiteral("濮院羊毛衫市场"),
                                QStringLiteral("深圳南油女装"),   QStringLiteral("织里童装城"),     QStringLiteral("青岛即墨服装"),
                                QStringLiteral("武汉汉正街"),     QStringLiteral("沙河服装批发"),   QStringLiteral("义乌饰品城")};
const QStringList kGuides = {QStringLiteral("小李"), QStringLiteral("小张"), QStringLiteral("小刘"), QStringLiteral("小赵"),
                             QStringLiteral("小周")};
const QStringList kSurnames = {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"),
                               QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("黄"), QStringLiteral("赵"),
                               QStringLiteral("吴"), QStringLiteral("周"), QStringLiteral("徐"), QStringLiteral("孙")};
const QStringList kGivenNames = {QStringLiteral("丽"), QStringLiteral("芳"), QStringLiteral("娜"), QStringLiteral("敏"),
                                 QStringLiteral("静"), QStringLiteral("秀英"), QStringLiteral("婷"), QStringLiteral("雪"),
                                 QStringLiteral("燕"), QStringLiteral("晓红"), QStringLiteral("伟"), QStringLiteral("强")};
// kTiers and kTierDiscounts are parallel. A member's tier follows from the member number alone, by
// the same rule in members() and sales(), so a sale's discount matches the member's card.
const QString kTiers[3] = {QStringLiteral("普通会员"), QStringLiteral("银卡会员"), QStringLiteral("金卡会员")};
const QString kTierDiscounts[3] = {QStringLiteral("0.95"), QStringLiteral("0.9"), QStringLiteral("0.8")};
const QStringList kExpenseItems = {QStringLiteral("快递费"), QStringLiteral("水电费"), QStringLiteral("包装袋"),
                                   QStringLiteral("员工餐"), QStringLiteral("维修"),   QStringLiteral("杂费")};

// Money fields are kept as text because they go into cells unchanged. top and sizes index kTops
// and kSizes.
struct Style {
    QString no, name, pinyin, category, supplier, unit, cost, tag, discount;
    int top = 0, sizes = 0;
};

// The shop's stock rows are remembered so that sales and transfers can only pick barcodes, colours
// and sizes that the shop actually stocks.
struct StockRow {
    int style = 0;
    QString colour, size, barcode, enteredOn;
};

// Filled by sales() for each day and written by settlements() as daily and monthly rows. Bank and
// stored-value amounts are kept apart from the total.
struct DayTotals {
    qint64 quantity = 0;
    double amount = 0, cost = 0, bank = 0, stored = 0;
};

// Day 0 gives "2025-01-01" and day 364 gives "2025-12-31".
QString dayText(int dayOfYear)
{
    return QDate(kYear, 1, 1).addDays(dayOfYear).toString(QStringLiteral("yyyy-MM-dd"));
}

QString money(double x)
{
    // Money cells go through roundedText with two places, so the amounts in sale lines and
    // settlement rows come from the same conversion.
    return roundedText(x, 2);
}

// One table's rows on their way to the databases, a batch at a time.
class TableRows {
public:
    using Sink = std::function<bool(const QString &, const QStringList &, const data::RowBatch &)>;
    // The batch is built with the column count, so cells added in column order fill rows of that
    // width.
    TableRows(QString table, QStringList columns, Sink sink)
        : m_table(std::move(table)), m_columns(std::move(columns)), m_rows(int(m_columns.size())), m_sink(std::move(sink))
    {
    }
    // Whatever is left below a full batch is handed to the sink when the TableRows leaves scope,
    // so the last rows of a table are never dropped.
    ~TableRows() { flush(); }
    // Cells must arrive in the order of the columns given to the constructor, one row per call.
    void add(const QStringList &cells)
    {
        Q_ASSERT(cells.size() == m_columns.size());
        for (const QString &cell : cells)
            m_rows.addCell(cell);
        // Bounds the batch at 5,000 rows. A shop's 119,325 sale lines leave in 23 full batches
        // from here, and the last 4,325 go out at destruction.
        if (m_rows.rows() >= 5000)
            flush();
    }
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        m_sink(m_table, m_columns, m_rows); // says what failed
        // The batch is cleared whether or not the sink succeeded. A failed sink keeps its own
        // record and refuses later batches.
        m_rows.clear();
    }

private:
    QString m_table;
    QStringList m_columns;
    data::RowBatch m_rows;
    Sink m_sink;
};

// Makes the year's rows, the same on every call, and hands them to the sink table by table.
class YearMaker {
public:
    // The generator has a fixed seed, and every value below is drawn from it in a fixed order. So
    // each make() gives the same rows, which is how the SQLite cache and a fresh PostgreSQL fill
    // hold the same year.
    explicit YearMaker(TableRows::Sink sink) : m_sink(std::move(sink)), m_rng(20250311) {}

    // The order matters. Styles and the catalogue are made once for both shops. Then each shop's
    // stock must come before its sales and transfers, which pick from m_stock, and its sales must
    // come before its settlements, which read m_days.
    void make()
    {
        makeStyles();
        catalogue();
        for (int shop = 0; shop < 2; ++shop) {
            // Both are reset per shop, so the second shop neither sells the first shop's rows nor
            // adds to its daily totals.
            m_stock.clear();
            m_days.assign(365, DayTotals());
            stock(shop);
            members(shop);
            sales(shop);
            transfers(shop);
            expenses(shop);
            settlements(shop);
        }
    }

private:
    // A draw reduced modulo n, giving 0 to n - 1. n must be positive.
    int pick(int n) { return int(m_rng() % quint32(n)); }
    // For example, chance(80) is true when the draw from 0 to 99 is below 80.
    bool chance(int percent) { return pick(100) < percent; }

    void makeStyles()
    {
        int weightSum = 0;
        for (const Category &c : kCategories)
            weightSum += c.weight;
        for (int s = 0; s < kStyles; ++s) {
            // The styles of a category follow one another, in the categories' shares.
            int slot = s * weightSum / kStyles, k = 0;
            while (slot >= kCategories[k].weight)
                slot -= kCategories[k++].weight;
            const Category &c = kCategories[k];
            Style st;
            // Style numbers run from 1001 to 4000, in the same order as the categories.
            st.no = QString::number(1001 + s);
            st.name = kWords[pick(kWords.size())] + kWords[pick(kWords.size())] + c.name;
            // The search column holds the name's initials from data::toPinyinInitials,
            // lower-cased.
            st.pinyin = data::toPinyinInitials(st.name).toLower();
            st.category = c.name;
            st.top = c.top;
            st.supplier = kSuppliers[pick(kSuppliers.size())];
            st.unit = c.unit;
            // Cost is 15 to 194, or 15 to 44 for accessories (top 3).
            const int cost = 15 + pick(c.top == 3 ? 30 : 180);
            st.cost = QString::number(cost);
            // The integer divisions drop the ones digit before a 9 is appended. For cost 40 and
            // factor 22: 40 * 22 = 880, 880 / 10 = 88, 88 / 10 = 8, 8 * 10 = 80, plus 9 gives 89.
            st.tag = QString::number((cost * (22 + pick(14)) / 10 / 10) * 10 + 9); // 39, 129, 259 ...
            st.discount = chance(80) ? QStringLiteral("1") : QStringLiteral("0.9");
            st.sizes = c.sizes;
            m_styles.append(st);
        }
    }

    // The shared catalogue: the shop settings, the two accounts, and each shop's own copy of
    // categories, colours, sizes, units and suppliers.
    void catalogue()
    {
        TableRows shops(QStringLiteral("店铺名"),
                        {u"店名"_s, u"销售"_s, u"积分模式"_s, u"积分值"_s, u"抵扣值"_s, u"折上折"_s, u"升级模式"_s,
                         u"会员共享"_s, u"开启公告"_s, u"公告间隔"_s, u"满就送"_s, u"生日提醒"_s, u"上限报警"_s,
                         u"下限报警"_s, u"报警开关"_s},
                        m_sink);
        // Both shops get the same settings row.
        for (const QString &shop : kShops)
            shops.add({shop, u"2"_s, u"真"_s, u"1"_s, u"100"_s, u"假"_s, u"真"_s, u"假"_s, u"假"_s, u""_s, u"假"_s, u"假"_s,
                       u"30"_s, u"1"_s, u"假"_s});
        // Flushed here so that the shop rows reach the sink before the account rows. Each later
        // flush also hands a table over whole before the next one starts.
        shops.flush();

        QStringList accountColumns{u"帐号"_s, u"密码"_s, u"姓名"_s, u"电话"_s, u"所属店铺"_s};
        // The account table has the right columns from AccountRights, and each one is set to
        // AppContext::Granted below.
        accountColumns += AccountRights::columns();
        TableRows accounts(QStringLiteral("帐号管理"), accountColumns, m_sink);
        for (int shop = 0; shop < 2; ++shop) {
            QStringList cells{kClerkAccounts[shop], kClerkPassword, kClerkNames[shop], u"13800000000"_s, kShops[shop]};
            for (int i = 0; i < AccountRights::count; ++i)
                cells << AppContext::Granted;
            accounts.add(cells);
        }
        accounts.flush();

        TableRows categories(QStringLiteral("分类例表"), {u"项目名称"_s, u"一级编号"_s, u"二级编号"_s, u"所属店铺"_s}, m_sink);
        TableRows colours(QStringLiteral("颜色尺码"), {u"颜色"_s, u"尺码"_s, u"所属店铺"_s}, m_sink);
        TableRows units(QStringLiteral("单位管理"), {u"单位"_s, u"所属店铺"_s}, m_sink);
        TableRows suppliers(QStringLiteral("供货管理"),
                            {u"供应商名称"_s, u"联系人"_s, u"供应商地址"_s, u"手机"_s, u"电话"_s, u"传真"_s, u"所属店铺"_s},
                            m_sink);
        for (int s = 0; s < 2; ++s) {
            const QString &shop = kShops[s];
            // First-level rows carry their own code in 一级编号. The second-level rows that follow
            // carry their parent's code in 二级编号, which links the tree per shop.
            for (int t = 0; t < 4; ++t)
                categories.add({kTops[t], topCode(s, t), QString(), shop});
            for (const Category &c : kCategories)
                categories.add({c.name, QString(), topCode(s, c.top), shop});
            for (const QString &colour : kColours)
                colours.add({colour, QString(), shop});
            // Sizes go in as rows of their own with an empty colour, just as colours go in with an
            // empty size.
            for (const QStringList &sizes : kSizes)
                for (const QString &size : sizes)
                    colours.add({QString(), size, shop});
            for (const QString &unit : {u"件"_s, u"条"_s, u"顶"_s, u"双"_s})
                units.add({unit, shop});
            for (int i = 0; i < kSuppliers.size(); ++i)
                suppliers.add({kSuppliers[i], kSurnames[i] + u"经理"_s, kSuppliers[i] + u"A区"_s + QString::number(100 + i),
                               u"1390000"_s + QString::number(1000 + i), QString(), QString(), shop});
        }
    }

    // A first-level category's code is unique across the shops.
    static QString topCode(int shop, int top) { return QString::number(shop * 4 + top + 1); }

    // Writes the shop's stock rows and style numbers, and keeps each row in m_stock for sales()
    // and transfers().
    void stock(int shop)
    {
        TableRows rows(QStringLiteral("采购入库"),
                       {u"商品条码"_s, u"供货来源"_s, u"已售"_s, u"类别"_s, u"款号"_s, u"名称"_s, u"颜色"_s, u"尺码"_s,
                        u"数量"_s, u"进货价"_s, u"吊牌价"_s, u"折扣"_s, u"入库人"_s, u"入库日期"_s, u"所属店铺"_s,
                        u"拼音检索"_s, u"单位"_s, u"零库存"_s, u"大类"_s, u"上限"_s, u"下限"_s},
                       m_sink);
        TableRows styleNumbers(QStringLiteral("款式号"), {u"款号"_s, u"所属店铺"_s}, m_sink);
        int serial = 0;
        for (int s = 0; s < kStyles; ++s) {
            const Style &st = m_styles[s];
            // kStockRowsPerShop - 6 * kStyles = 20,472 - 18,000 = 2,472. The first 2,472 styles
            // get 7 rows and the other 528 get 6: 2,472 * 7 + 528 * 6 = 20,472.
            const int variants = s < kStockRowsPerShop - 6 * kStyles ? 7 : 6;
            const QStringList &sizes = kSizes[st.sizes];
            // Purchased through the year, the style's rows on one day.
            const QString entered = dayText(std::min(364, s * 365 / kStyles + shop * 2));
            for (int v = 0; v < variants; ++v) {
                StockRow row;
                row.style = s;
                // For sized styles the colour advances after each full run of sizes. A clothing
                // style with 7 rows gets sizes S to XXL in one colour, then S and M in the next. A
                // trouser style with 7 rows covers 28 to 34 in a single colour.
                row.colour = kColours[(s * 3 + v / sizes.size() + (sizes.size() == 1 ? v : 0)) % kColours.size()];
                row.size = sizes[v % sizes.size()];
                // "69", the shop digit, then a per-shop serial padded to 10 digits. Shop 0's first
                // row is 6910000000001, so the shop digit keeps the two shops' barcodes apart.
                row.barcode = QStringLiteral("69%1%2").arg(shop + 1).arg(++serial, 10, 10, QLatin1Char('0'));
                row.enteredOn = entered;
                // Sold is 0 to 39 and quantity 1 to 15. 零库存 is "1" on every row, the value
                // visibleSql filters on, and the upper and lower limits are 0.
                rows.add({row.barcode, st.supplier, QString::number(pick(40)), st.category, st.no, st.name, row.colour,
                          row.size, QString::number(1 + pick(15)), st.cost, st.tag, st.discount, kClerkNames[shop],
                          entered, kShops[shop], st.pinyin, st.unit, u"1"_s, topCode(shop, st.top), u"0"_s, u"0"_s});
                m_stock.append(row);
            }
            // One style-number row per style per shop.
            styleNumbers.add({st.no, kShops[shop]});
        }
    }

    // "8", the shop digit, then n + 1 padded to 5 digits: shop 0, n = 0 gives "8100001".
    QString memberCard(int shop, int n) const { return QStringLiteral("8%1%2").arg(shop + 1).arg(n + 1, 5, 10, QLatin1Char('0')); }

    void members(int shop)
    {
        TableRows rows(QStringLiteral("会员管理"),
                       {u"会员卡号"_s, u"会员姓名"_s, u"会员类别"_s, u"手机"_s, u"消费金额"_s, u"积分"_s, u"本年生日"_s,
                        u"备注"_s, u"开卡日期"_s, u"最近消费"_s, u"办理人"_s, u"会员储值"_s, u"所属店铺"_s},
                       m_sink);
        for (int n = 0; n < kMembersPerShop; ++n) {
            // Every tenth member is tier 2, the other multiples of four are tier 1, and the rest
            // are tier 0. For example, n = 20 gives 2, n = 4 gives 1 and n = 3 gives 0.
            const int tier = n % 10 == 0 ? 2 : n % 4 == 0 ? 1 : 0;
            // The phone is "13" followed by a 9-digit number from 100000000 to 999999998.
            rows.add({memberCard(shop, n), kSurnames[pick(kSurnames.size())] + kGivenNames[pick(kGivenNames.size())],
                      kTiers[tier], QStringLiteral("13%1").arg(100000000 + pick(899999999)),
                      QString::number(200 + pick(9000)), QString::number(pick(3000)),
                      dayText(pick(365)), QString(), QDate(kYear - 2, 1, 1).addDays(pick(1000)).toString(u"yyyy-MM-dd"_s),
                      dayText(pick(365)), kClerkNames[shop], chance(20) ? QString::number(100 * (1 + pick(10))) : u"0"_s,
                      kShops[shop]});
        }
    }

    // Writes the year's sale lines receipt by receipt, a few of them returned, and adds each line
    // to m_days for the settlements.
    void sales(int shop)
    {
        TableRows lines(QStringLiteral("销售明细"),
                        {u"导购员"_s, u"小票单号"_s, u"商品条码"_s, u"类别"_s, u"款号"_s, u"颜色"_s, u"尺码"_s, u"进货价"_s,
                         u"吊牌价"_s, u"金额"_s, u"收银员"_s, u"会员编号"_s, u"销售日期"_s, u"结付方式"_s, u"所属店铺"_s,
                         u"折扣"_s, u"单位"_s, u"数量"_s, u"商品名称"_s, u"备注"_s, u"现金"_s, u"银行"_s, u"积分"_s,
                         u"优惠券"_s, u"拼音检索"_s, u"供货来源"_s, u"商品折扣"_s, u"入库日期"_s, u"销售时间"_s, u"储值"_s},
                        m_sink);
        TableRows returns(QStringLiteral("退货管理"),
                          {u"供货来源"_s, u"商品名称"_s, u"分类"_s, u"款号"_s, u"颜色"_s, u"尺码"_s, u"单位"_s, u"成本价"_s,
                           u"销售金额"_s, u"销售日期"_s, u"退货日期"_s, u"商品情况"_s, u"备注"_s, u"所属店铺"_s},
                          m_sink);
        // The lines of each day: more at weekends, in the spring-festival weeks and before winter.
        std::vector<double> weight(365);
        double weightSum = 0;
        for (int d = 0; d < 365; ++d) {
            const QDate date = QDate(kYear, 1, 1).addDays(d);
            // A base of 1, plus 0.7 at weekends, 0.3 in January and February, and 0.4 in November
            // and December. A Saturday in December weighs 2.1, against 1.0 for a weekday in June.
            weight[d] = 1.0 + (date.dayOfWeek() >= 6 ? 0.7 : 0) + (date.month() <= 2 ? 0.3 : 0)
                        + (date.month() >= 11 ? 0.4 : 0);
            weightSum += weight[d];
        }
        double running = 0;
        int written = 0;
        for (int d = 0; d < 365; ++d) {
            running += weight[d];
            // The running total is rounded rather than each day's share, so the rounding never
            // builds up. The last day is forced to the full count, which makes the days sum to
            // exactly kSaleLinesPerShop.
            const int end = d == 364 ? kSaleLinesPerShop : int(std::lround(kSaleLinesPerShop * running / weightSum));
            const int count = end - written;
            const QDate date = QDate(kYear, 1, 1).addDays(d);
            const QString day = date.toString(u"yyyy-MM-dd"_s);
            DayTotals &totals = m_days[d];
            int inDay = 0;
            while (inDay < count) {
                // One line with 55% chance; otherwise two lines with 65% chance (29.25% overall);
                // otherwise three (15.75%). The count is capped by what the day has left, so a
                // day's lines end exactly at its count.
                const int receiptLines = std::min(count - inDay, chance(55) ? 1 : chance(65) ? 2 : 3);
                // From 9:30 to 21:30, in the order sold.
                const int minute = 9 * 60 + 30 + inDay * 720 / std::max(1, count);
                const QTime time(minute / 60, minute % 60, pick(60));
                // The year's last digit, then second, minute, hour, day and month through lastTwo.
                // For 7 March at 15:30:05 this gives "5" "85" "30" "15" "87" "83". All lines of a
                // receipt share it.
                const QString receipt = QString::number(kYear % 10) + lastTwo(time.second()) + lastTwo(time.minute())
                                        + lastTwo(time.hour()) + lastTwo(date.day()) + lastTwo(date.month());
                const bool member = chance(35);
                // A member number is drawn for every receipt, member or not. It decides both the
                // card written and the tier's discount.
                const int memberNo = pick(kMembersPerShop);
                const int tier = memberNo % 10 == 0 ? 2 : memberNo % 4 == 0 ? 1 : 0;
                // Members pay their tier's discount. Others pay full price with 75% chance, or
                // else 0.9 or 0.8 evenly.
                const QString discount = member ? kTierDiscounts[tier]
                                                : (chance(75) ? u"1"_s : chance(50) ? u"0.9"_s : u"0.8"_s);
                const int pay = member && chance(25) ? 2 : chance(45) ? 0 : 1; // 现金, 银行, 储值
                // Bank payments are written as 刷卡, and only members can pay from stored value.
                const QString payment = pay == 0 ? u"现金"_s : pay == 1 ? u"刷卡"_s : u"储值"_s;
                const QString guide = kGuides[pick(kGuides.size())];
                // Hour and minute without padding, such as "15:30" or "10:5".
                const QString saleTime = QString::number(time.hour()) + u':' + QString::number(time.minute());
                for (int k = 0; k < receiptLines; ++k, ++inDay) {
                    // Any of this shop's stock rows, drawn uniformly, so styles with 7 rows sell a
                    // little more often.
                    const StockRow &row = m_stock[pick(int(m_stock.size()))];
                    const Style &st = m_styles[row.style];
                    const int quantity = chance(92) ? 1 : 2;
                    // Tag times discount times quantity, rounded to cents. Tag 129, discount 0.9
                    // and quantity 2 give 232.2.
                    const double amount = std::round(st.tag.toDouble() * discount.toDouble() * quantity * 100) / 100;
                    const QString amountText = money(amount);
                    // The amount goes into exactly one of 现金, 银行 and 储值, according to the payment,
                    // and the other two get "0". 积分 and 优惠券 are always "0", and 1% of lines get
                    // the 备注 换码.
                    lines.add({guide, receipt, row.barcode, st.category, st.no, row.colour, row.size, st.cost, st.tag,
                               amountText, kClerkNames[shop], member ? memberCard(shop, memberNo) : QString(), day,
                               payment, kShops[shop], discount, st.unit, QString::number(quantity), st.name,
                               chance(1) ? u"换码"_s : QString(), pay == 0 ? amountText : u"0"_s,
                               pay == 1 ? amountText : u"0"_s, u"0"_s, u"0"_s, st.pinyin, st.supplier, st.discount,
                               row.enteredOn, saleTime, pay == 2 ? amountText : u"0"_s});
                    // The same amounts are summed into the day, so each settlement row agrees with
                    // its day's sale lines.
                    totals.quantity += quantity;
                    totals.amount += amount;
                    totals.cost += st.cost.toDouble() * quantity;
                    if (pay == 1)
                        totals.bank += amount;
                    else if (pay == 2)
                        totals.stored += amount;
                    // The return date is the sale day plus 0 to 7 days, capped at the year's last
                    // day.
                    if (pick(1000) < 15) // about one line in 70 comes back within a week
                        returns.add({st.supplier, st.name, st.category, st.no, row.colour, row.size, st.unit, st.cost,
                                     amountText, day, dayText(std::min(364, d + pick(8))),
                                     chance(20) ? u"有损"_s : u"无损"_s, QString(), kShops[shop]});
                }
            }
            // The next day counts from this day's rounded cumulative end.
            written = end;
        }
    }

    // Takes the last two characters after an "8" is put in front, so two-digit values pass
    // unchanged and one-digit values come out as "8" and the digit: 23 gives "23", 7 gives "87".
    static QString lastTwo(int value) { return (QStringLiteral("8") + QString::number(value)).right(2); }

    // 160 transfers per shop, spaced evenly through the year, each sending a random stock row of
    // this shop to the other shop.
    void transfers(int shop)
    {
        TableRows rows(QStringLiteral("调拨记录"),
                       {u"调拨时间"_s, u"操作员"_s, u"调出门店"_s, u"接收门店"_s, u"商品名称"_s, u"款号"_s, u"供货商"_s,
                        u"颜色"_s, u"尺码"_s, u"单位"_s, u"数量"_s, u"成本价"_s, u"所属店铺"_s},
                       m_sink);
        for (int n = 0; n < kTransfersPerShop; ++n) {
            const StockRow &row = m_stock[pick(int(m_stock.size()))];
            const Style &st = m_styles[row.style];
            // The date of day n * 365 / 160, then a time of the form 1x:2x:0x. For n = 1 this is
            // day 2, as in "2025-01-03 14:27:05".
            rows.add({dayText(n * 365 / kTransfersPerShop) + u" 1"_s + QString::number(pick(10)) + u":2"_s
                          + QString::number(pick(10)) + u":0"_s + QString::number(pick(10)),
                      kClerkNames[shop], kShops[shop], kShops[1 - shop], st.name, st.no, st.supplier, row.colour, row.size,
                      st.unit, QString::number(1 + pick(5)), st.cost, kShops[shop]});
        }
    }

    // Each month's first day gets rent and wages. Every day also gets 0 to 2 small items of 5.00
    // to 304.99.
    void expenses(int shop)
    {
        TableRows rows(QStringLiteral("开支管理"), {u"开支项目"_s, u"金额"_s, u"经手人"_s, u"日期"_s, u"所属店铺"_s}, m_sink);
        for (int d = 0; d < 365; ++d) {
            const QDate date = QDate(kYear, 1, 1).addDays(d);
            if (date.day() == 1) {
                rows.add({u"房租"_s, u"18000"_s, kClerkNames[shop], dayText(d), kShops[shop]});
                rows.add({u"工资"_s, u"24600"_s, kClerkNames[shop], dayText(d), kShops[shop]});
            }
            for (int n = pick(3); n > 0; --n)
                rows.add({kExpenseItems[pick(kExpenseItems.size())], money((500 + pick(30000)) / 100.0),
                          kGuides[pick(kGuides.size())], dayText(d), kShops[shop]});
        }
    }

    // One row per day with an empty 判断, plus a month row after each month's last day, dated
    // "yyyy-MM" and marked "-". That makes 365 + 12 = 377 rows per shop.
    void settlements(int shop)
    {
        TableRows rows(QStringLiteral("销售简表"),
                       {u"结算日期"_s, u"销售量"_s, u"销售金额"_s, u"成本价"_s, u"毛利润"_s, u"利润率"_s, u"银行"_s, u"积分"_s,
                        u"优惠券"_s, u"储值"_s, u"实收金额"_s, u"操作员"_s, u"备注"_s, u"所属店铺"_s, u"判断"_s},
                       m_sink);
        const auto add = [&](const QString &date, const DayTotals &t, const QString &mark) {
            // The rate is profit as a percentage of cost: amount 2000 and cost 800 give 150. A day
            // with no cost gets an empty rate instead of a division by zero.
            const double profit = t.amount - t.cost;
            // 实收金额 is the full amount, whatever the payment. 积分 and 优惠券 are "0", as in the sale
            // lines.
            rows.add({date, QString::number(t.quantity), money(t.amount), money(t.cost), money(profit),
                      t.cost == 0 ? QString() : percentText(profit / t.cost * 100), money(t.bank), u"0"_s, u"0"_s,
                      money(t.stored), money(t.amount), kClerkNames[shop], QString(), kShops[shop], mark});
        };
        DayTotals month;
        for (int d = 0; d < 365; ++d) {
            const QDate date = QDate(kYear, 1, 1).addDays(d);
            const DayTotals &t = m_days[d];
            add(dayText(d), t, QString());
            month.quantity += t.quantity;
            month.amount += t.amount;
            month.cost += t.cost;
            month.bank += t.bank;
            month.stored += t.stored;
            // The month ends when the next day falls in another month. 31 December is followed by
            // 1 January, so December's row is written too.
            if (date.addDays(1).month() != date.month()) {
                add(date.toString(u"yyyy-MM"_s), month, u"-"_s);
                month = DayTotals();
            }
        }
    }

    TableRows::Sink m_sink;
    // One generator shared by every method. The order of the draws, and so the calls of make(),
    // fixes every value.
    std::mt19937 m_rng;
    QList<Style> m_styles;
    QList<StockRow> m_stock;
    std::vector<DayTotals> m_days;
};

// Writes the year through the connection in one transaction, then updates the planner's statistics.
bool fillYear(data::Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    // Shared with the sink: after the first failed append the sink stops writing, though the maker
    // still runs to the end.
    bool ok = true;
    {
        data::Transaction transaction = connection.transaction();
        YearMaker maker([&](const QString &table, const QStringList &columns, const data::RowBatch &rows) {
            if (ok && !connection.appendRows(table, columns, rows)) {
                std::fprintf(stderr, "year: %s: %s\n", qPrintable(table), qPrintable(connection.lastError()));
                ok = false;
            }
            return ok;
        });
        maker.make();
        // Committed only when every batch went in.
        ok = ok && transaction.commit();
    }
    // A shop's year has long been vacuumed and checkpointed by the server: the tables are settled
    // before they are read, and no vacuum of the fresh rows runs beside the measuring.
    ok = ok && connection.execute(data::Sql(connection.backend() == data::Backend::Postgres ? "VACUUM (ANALYZE)" : "ANALYZE"));
    if (connection.backend() == data::Backend::Postgres)
        ok = ok && connection.execute(data::Sql("CHECKPOINT"));
    // The time printed includes the vacuum or analyze and the checkpoint.
    std::fprintf(stderr, "year: %s written in %.1f s\n", connection.backend() == data::Backend::Sqlite ? "SQLite" : "PostgreSQL",
                 timer.elapsed() / 1000.0);
    return ok;
}

// Writes the year into a new SQLite file through sqlite3 itself, one prepared statement per table,
// all in one transaction: the year is made once and then kept.
class SqliteYearWriter {
public:
    // Opened without SQLITE_OPEN_CREATE, so the file must already exist with its schema, which
    // sqliteYear makes first. A failed open leaves m_ok false, and write() then does nothing and
    // returns false.
    explicit SqliteYearWriter(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
    }
    ~SqliteYearWriter()
    {
        // Statements are finalized before closing, because sqlite3_close leaves a connection open
        // while it still has unfinalized statements.
        for (sqlite3_stmt *statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    bool write()
    {
        QElapsedTimer timer;
        timer.start();
        m_ok = m_ok && exec("BEGIN");
        // A temporary maker runs through the whole year here. Once m_ok is false, the && stops any
        // further append.
        YearMaker([this](const QString &table, const QStringList &columns, const data::RowBatch &rows) {
            return m_ok = m_ok && append(table, columns, rows);
        }).make();
        // The TRUNCATE checkpoint moves every row from the write-ahead log into the database file
        // itself. That is why the -wal and -shm files can be deleted and the .db renamed on its
        // own.
        m_ok = m_ok && exec("COMMIT") && exec("ANALYZE") && exec("PRAGMA wal_checkpoint(TRUNCATE)");
        std::fprintf(stderr, "year: SQLite written in %.1f s\n", timer.elapsed() / 1000.0);
        return m_ok;
    }

private:
    // Records the error and returns false, so that it can end an "|| fail(...)" or a return.
    bool fail(const char *what)
    {
        std::fprintf(stderr, "year: SQLite %s: %s\n", what, sqlite3_errmsg(m_db));
        m_ok = false;
        return false;
    }
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(sql); }
    bool append(const QString &table, const QStringList &columns, const data::RowBatch &rows)
    {
        // A reference into the hash: a table's first batch inserts a null entry, which the prepare
        // below fills. Later batches of the same table reuse the statement.
        sqlite3_stmt *&statement = m_statements[table];
        if (!statement) {
            const QByteArray sql = (u"INSERT INTO \""_s + table + u"\" ("_s + columns.join(u',') + u") VALUES ("_s
                                    + QStringList(columns.size(), u"?"_s).join(u',') + u')')
                                       .toUtf8();
            if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
                return fail("prepare");
        }
        // The batch's cells in one flat list, row by row: cell (r, c) sits at r * width + c.
        const QStringList cells = rows.texts();
        const int width = int(columns.size());
        for (int r = 0; r < rows.rows(); ++r) {
            for (int c = 0; c < width; ++c) {
                const QByteArray cell = cells.at(qsizetype(r) * width + c).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since the QByteArray ends with
                // this loop's iteration.
                sqlite3_bind_text(statement, c + 1, cell.constData(), int(cell.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                return fail("insert");
            // Reset readies the statement for the next row. Every parameter is bound again on the
            // next pass.
            sqlite3_reset(statement);
        }
        return true;
    }

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    bool m_ok = true;
};

QString schemaPath(data::Backend backend)
{
    // The schema files are found under the source directory built into the program, not under the
    // installed files.
    return QDir(QStringLiteral(SHOPDESK_SOURCE_DIR))
        .filePath(backend == data::Backend::Sqlite ? QStringLiteral("db/sqlite.sql") : QStringLiteral("db/postgres.sql"));
}

// The cached SQLite year, made when missing (or made from another schema or year version).
QString sqliteYear()
{
    QFile schema(schemaPath(data::Backend::Sqlite));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "year: cannot read %s\n", qPrintable(schema.fileName()));
        return {};
    }
    // The cache key is the SHA-1 of the schema file and kYearVersion. Changing either gives a new
    // file name, and so a new year.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(schema.readAll());
    hash.addData(QByteArray::number(kYearVersion));
    QString cacheRoot = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cacheRoot.isEmpty())
        cacheRoot = QDir::home().filePath(QStringLiteral(".cache"));
    const QDir dir(QDir(cacheRoot).filePath(QStringLiteral("shopdesk-bench")));
    // The name carries the key's first 12 hex digits, as in year-lists-<12 hex digits>.db.
    const QString path = dir.filePath(QStringLiteral("year-lists-%1.db").arg(QString::fromLatin1(hash.result().toHex().left(12))));
    // A file with this name is trusted as a finished year: it only exists after a successful
    // rename below.
    if (QFile::exists(path))
        return path;
    if (!QDir().mkpath(dir.path()))
        return {};
    std::fprintf(stderr, "year: making %s\n", qPrintable(path));
    // The year is written under a ".partial" name and renamed only when complete, so a run broken
    // off midway never leaves a file that looks finished. Any leftover partial file is removed
    // first.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    bool ok = false;
    {
        data::Connection c;
        QString error;
        // The file and its schema come from the program's own connection, which is closed before
        // sqlite3 opens the same file to write the rows.
        ok = c.createSqlite(partial) && data::runSqlScript(c, schemaPath(data::Backend::Sqlite), &error);
        if (!ok)
            std::fprintf(stderr, "year: SQLite: %s %s\n", qPrintable(c.lastError()), qPrintable(error));
        c.close();
    }
    ok = ok && SqliteYearWriter(partial).write();
    QFile::remove(partial + QStringLiteral("-wal"));
    QFile::remove(partial + QStringLiteral("-shm"));
    // On any failure the partial file is removed and an empty path returned, and main then exits
    // with 1.
    if (!ok || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return {};
    }
    return path;
}

// ---------------------------------------------------------------------------------------------
// Measuring, in a process of its own per backend

long statusKb(const char *field)
{
    // /proc/self/status has lines like "VmRSS:   123456 kB". This returns the number in kB, or -1
    // when the file or the field is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

double rssMb()
{
    // kB to MB. A missing field comes out as a small negative number.
    return statusKb("VmRSS") / 1024.0;
}

// Each result goes to the parent as one line: "@ key value".
void result(const char *key, double value)
{
    // The key must hold no space: runChild splits each line into exactly three parts.
    std::printf("@ %s %.3f\n", key, value);
    std::fflush(stdout);
}

// The longest time the window's thread spends between two turns of its event loop while an action
// runs (a click runs from the loop, so its start and end count as turns): what a clerk feels as a
// window that does not answer.
class PauseWatch
{
public:
    // A precise 2 ms timer marks each turn of the event loop. While the thread is busy the timer
    // cannot fire, so a busy spell shows up as a single long gap.
    PauseWatch()
    {
        m_tick.setInterval(2);
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        // The gaps start from here. m_longest is kept across calls, and the export makes a new
        // watch for each run.
        m_clock.start();
        m_last = 0;
        m_tick.start();
    }
    void stop()
    {
        // The last turn counts the gap from the timer's last firing to the end of the click.
        turn();
        m_tick.stop();
    }
    double longest() const { return m_longest; }

private:
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        // Nanoseconds to milliseconds. A click that blocks for 800 ms with no turn in between
        // gives a gap of about 800.
        m_longest = std::max(m_longest, double(now - m_last) / 1e6);
        m_last = now;
    }

    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
};

// Wall time of the action, in milliseconds with fractions.
double milliseconds(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // A sorted copy. An odd count takes the middle value, an even count averages the two middle
    // ones ({1, 2, 3, 4} gives 2.5), and an empty list gives 0.
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The rows of a statement as text cells, read bare from the database's own client library.
using Cells = std::vector<std::vector<std::string>>;

class BareReader {
public:
    virtual ~BareReader() = default;
    // Reads every cell of every row as text; the rows' cells are kept when asked for.
    virtual qint64 read(const data::Sql &sql, Cells *keep = nullptr, QStringList *columns = nullptr) = 0;
};

class SqliteReader : public BareReader {
public:
    explicit SqliteReader(const QString &path)
    {
        // Opened read-only on the same copied file the page's connection uses.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "bare SQLite: %s\n", sqlite3_errmsg(m_db));
    }
    ~SqliteReader() override { sqlite3_close(m_db); }
    qint64 read(const data::Sql &sql, Cells *keep, QStringList *columns) override
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.text.toUtf8();
        // A statement that fails to prepare reads as -1 rows.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare SQLite: %s\n", sqlite3_errmsg(m_db));
            return -1;
        }
        // Every value is bound as text, from the QVariant's toString.
        for (int i = 0; i < sql.values.size(); ++i) {
            const QByteArray value = sql.values.at(i).toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        // The column names are taken from the prepared statement, before any step.
        const int width = sqlite3_column_count(statement);
        if (columns)
            for (int c = 0; c < width; ++c)
                columns->append(QString::fromUtf8(sqlite3_column_name(statement, c)));
        qint64 rows = 0, bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (keep)
                keep->emplace_back();
            for (int c = 0; c < width; ++c) {
                // A NULL cell has no text pointer and is kept as an empty string.
                const auto *cell = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                const int size = sqlite3_column_bytes(statement, c);
                bytes += size;
                if (keep)
                    keep->back().emplace_back(cell ? cell : "", size_t(size));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        m_bytes += bytes;
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
    qint64 m_bytes = 0;
};

class PostgresReader : public BareReader {
public:
    explicit PostgresReader(const data::ServerSettings &s)
    {
        // The connection uses the same host, port, database and user as the page's connection,
        // with no password in the string.
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(s.ip, s.port, s.data, s.user).toUtf8();
        m_conn = PQconnectdb(info.constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            std::fprintf(stderr, "bare PostgreSQL: %s\n", PQerrorMessage(m_conn));
    }
    ~PostgresReader() override { PQfinish(m_conn); }
    qint64 read(const data::Sql &sql, Cells *keep, QStringList *columns) override
    {
        // The statement with its values as literals (they are the program's own fixed texts).
        const QByteArray text = sql.display().toUtf8();
        // PQexec returns the whole result at once, so every row is in client memory before the
        // loop walks it.
        PGresult *res = PQexec(m_conn, text.constData());
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "bare PostgreSQL: %s\n", PQerrorMessage(m_conn));
            PQclear(res);
            return -1;
        }
        const int rows = PQntuples(res), width = PQnfields(res);
        if (columns)
            for (int c = 0; c < width; ++c)
                columns->append(QString::fromUtf8(PQfname(res, c)));
        qint64 bytes = 0;
        for (int r = 0; r < rows; ++r) {
            if (keep)
                keep->emplace_back();
            for (int c = 0; c < width; ++c) {
                // libpq gives an empty string for a NULL cell, so NULLs are kept as empty strings
                // here too.
                const char *cell = PQgetvalue(res, r, c);
                const int size = PQgetlength(res, r, c);
                bytes += size + (cell[0] != 0);
                if (keep)
                    keep->back().emplace_back(cell, size_t(size));
            }
        }
        PQclear(res);
        m_bytes += bytes;
        return rows;
    }

private:
    PGconn *m_conn = nullptr;
    qint64 m_bytes = 0;
};

// The sales list's cells as the page lists them (its 29 columns), written with libxlsxwriter alone
// as the export writes them: constant memory, zip64, every non-empty cell as a string.
bool writeBareWorkbook(const QString &path, const Cells &rows, const QStringList &columns)
{
    // Each list column is a pair of heading (first) and column name (second). position maps each
    // one to its index among the read columns, compared case-insensitively; a column the read
    // lacks gets -1, and its cells are skipped.
    const auto &listColumns = reports::salesDetailColumns();
    std::vector<int> position;
    for (const auto &column : listColumns) {
        int at = -1;
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).compare(column.second, Qt::CaseInsensitive) == 0)
                at = c;
        position.push_back(at);
    }
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter writes each row as it goes and needs the rows in
    // order, which is how the loop below writes them.
    options.constant_memory = LXW_TRUE;
    // zip64 lets the archive grow past the plain zip limits a whole year of lines could reach.
    options.use_zip64 = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    // Row 0 holds the list's headings, and the data starts at row 1.
    for (int c = 0; c < int(listColumns.size()); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), listColumns[c].first.toUtf8().constData(), nullptr);
    lxw_row_t r = 1;
    for (const auto &row : rows) {
        for (size_t c = 0; c < position.size(); ++c) {
            // Empty cells are left unwritten, as the comment above the function says the export
            // does.
            if (position[c] < 0 || row[size_t(position[c])].empty())
                continue;
            worksheet_write_string(sheet, r, lxw_col_t(c), row[size_t(position[c])].c_str(), nullptr);
        }
        ++r;
    }
    // Closing writes the file and frees the workbook. Only the close's error code tells whether
    // the file was written.
    return workbook_close(book) == LXW_NO_ERROR;
}

template <typename T>
T *named(QObject *parent, const QString &name)
{
    // Looks up the child by object name, the way the pages' own buttons and lists are reached
    // below. A miss is printed and null returned, so callers exit with 1.
    T *found = parent->findChild<T *>(name);
    if (!found)
        std::fprintf(stderr, "no %s named %s\n", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

int measure(data::Backend backend, const QString &where, int runs)
{
    const bool sqlite = backend == data::Backend::Sqlite;
    QTemporaryDir home;
    // The program's directory is a temporary one, removed when measure returns, so nothing the
    // pages write outlives the run.
    ProgramDir::set(home.path());
    HotKeyRegistry hotKeys;
    HotKeyRegistry::setInstance(&hotKeys);
    MessageScript script;
    // The clock is fixed at 31 December 20:30, so "today" is the year's last day, the day the
    // sales page first lists.
    Clock::setFixed(QDateTime(QDate(kYear, 12, 31), QTime(20, 30, 0)));

    AppContext context;
    context.currentShop = kShops[0];
    std::unique_ptr<BareReader> bare;
    if (sqlite) {
        // The page works on a copy, so nothing done while measuring changes the cached year.
        const QString path = QDir(home.path()).filePath(QStringLiteral("qi.db"));
        if (!QFile::copy(where, path)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(where));
            return 1;
        }
        context.runMode = AppContext::SingleMachineMode;
        if (!context.connection().openSqlite(path)) {
            std::fprintf(stderr, "SQLite: %s\n", qPrintable(context.connection().lastError()));
            return 1;
        }
        bare = std::make_unique<SqliteReader>(path);
    } else {
        context.runMode = AppContext::NetworkMode;
        // Host and port come from the environment and the database name from the command line. The
        // user is postgres, with an empty password.
        context.sqlServerSettings = {qEnvironmentVariable("SHOPDESK_PG_HOST"), qEnvironmentVariable("SHOPDESK_PG_PORT"), where,
                                     QStringLiteral("postgres"), QString()};
        if (!context.connection().openPostgres(context.sqlServerSettings)) {
            std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(context.connection().lastError()));
            return 1;
        }
        bare = std::make_unique<PostgresReader>(context.sqlServerSettings);
    }
    loadDiscountScheme(context);
    loadShopSettings(context);
    loadMemberTiers(context);
    refreshTodayAtStartup(context);
    // Only the first clerk is checked. If the login is not admitted, the measuring process ends
    // with 1 and the parent shows dashes for this backend.
    if (shell::checkLogin(context, kClerkAccounts[0], kClerkPassword).outcome != shell::LoginOutcome::Admitted) {
        std::fprintf(stderr, "the clerk cannot log in\n");
        return 1;
    }
    const data::Dialect &dialect = context.connection().dialect();
    const QString &shop = context.currentShop;
    // One pass of pending events, so that work the pages post after an action counts in its time.
    const auto settle = [] { QCoreApplication::processEvents(); };

    // The statements the pages list, to be read bare as well.
    const data::Sql salesSql = reports::searchSalesSql(dialect, shop, reports::DateScope::All, QDate(kYear, 12, 31),
                                                       QDate(kYear, 12, 31), reports::salesSearchItems().first(), QString());
    // The rows 采购入库 lists, for the shop and under the dialect's in-stock condition, in id order.
    const data::Sql inStockSql = data::buildSelectSql(dialect, QStringLiteral("采购入库"),
                                                      data::both(data::Sql(dialect.inStockCondition()),
                                                                 data::eq(QStringLiteral("所属店铺"), shop)),
                                                      true, QStringLiteral("id ASC"), true);
    // The rows 库存管理 lists when shown: the shop's rows with 零库存 = "1", by entry date.
    const data::Sql visibleSql = data::buildSelectSql(dialect, QStringLiteral("采购入库"),
                                                      data::both(data::eq(QStringLiteral("零库存"), QStringLiteral("1")),
                                                                 data::eq(QStringLiteral("所属店铺"), shop)),
                                                      true, QStringLiteral("入库日期 ASC"), true);
    const data::Sql categorySql = stock::stockOfCategorySql(context, kListedCategory);

    // Each run of a page's action is followed by a bare read of its statement, so that a slower
    // spell of the machine falls on both alike; the bare times of a statement are pooled across
    // the actions that list it.
    std::map<std::string, std::vector<double>> bareTimes;
    // Bare times are pooled by key, so the purchase page's two actions share one pool of bare
    // reads.
    const auto readBare = [&](const char *bareKey, const data::Sql &sql) {
        bareTimes[bareKey].push_back(milliseconds([&] { bare->read(sql); }));
    };
    // Each action gives two results: the median, and the smallest time under key_best. times is
    // never empty, because main keeps runs at 1 or more.
    const auto report = [&](const char *key, const std::vector<double> &times) {
        result(key, median(times));
        result((QByteArray(key) + "_best").constData(), *std::min_element(times.begin(), times.end()));
    };
    // The action and the settle after it are timed together. The bare read follows each run
    // outside the page's time.
    const auto timed = [&](const char *key, const std::function<void()> &action, const char *bareKey,
                           const data::Sql &sql) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            times.push_back(milliseconds([&] { action(); settle(); }));
            readBare(bareKey, sql);
        }
        report(key, times);
    };

    // A fresh main window with the assembled pages, shown, with events settled after each step.
    const auto openMainWindow = [&] {
        auto window = std::make_unique<shell::MainWindow>(context, app::assembleMainPages());
        window->show();
        settle();
        // 销售明细 as the toolbar opens it (today's lines), 全部 ticked.
        window->switchMainPage(1);
        settle();
        return window;
    };
    // Buttons are found by object name inside the sales detail page. A missing page or button
    // gives null.
    const auto salesButton = [](shell::MainWindow &window, const QString &name) {
        auto *page = window.findChild<reports::SalesDetailPage *>();
        return page ? named<QPushButton>(page, name) : nullptr;
    };

    // The memory: a main window of its own lists the year ten times, then today's lines again, then
    // closes.
    {
        // A window of its own, destroyed at the end of this block, so its memory figures are kept
        // apart from the timed window below.
        auto window = openMainWindow();
        QPushButton *findButton = salesButton(*window, QStringLiteral("超级查找"));
        if (!findButton)
            return 1;
        result("rss_before_find", rssMb());
        // The first 查找 in a new window is timed alone, without a bare read.
        result("find_first", milliseconds([&] { findButton->click(); settle(); }));
        result("rss_after_find", rssMb());
        for (int i = 1; i < 10; ++i) {
            findButton->click();
            settle();
        }
        result("rss_after_ten_finds", rssMb());
        // Switching to the page again lists only today's lines, which shows how much memory
        // remains once the year is no longer listed.
        window->switchMainPage(1);
        settle();
        result("rss_after_today", rssMb());
        window.reset();
        settle();
        result("rss_after_close", rssMb());
    }
    // One bare read of the year's statement, pooled with the find's bare times.
    readBare("bare_find", salesSql);

    auto main = openMainWindow();
    auto *salesList = main->findChild<reports::SalesDetailPage *>()->list();
    QPushButton *findButton = salesButton(*main, QStringLiteral("超级查找"));
    // The export button is found by the object name 按钮61.
    QPushButton *exportButton = salesButton(*main, QStringLiteral("按钮61"));
    if (!findButton || !exportButton)
        return 1;
    timed("find", [&] { findButton->click(); }, "bare_find", salesSql);
    // The list's rows after the last find, reported beside the find and the export.
    const int salesRows = salesList->rowCount();
    result("sales_rows", salesRows);

    // 导出明细 of the listed year, its progress window run as the program runs it, and the longest
    // pause of the window meanwhile.
    script.clear();
    // A dialog is run through exec, so the export's progress window runs its own loop as it does
    // in the program.
    script.setDialogHandler([](QDialog *dialog) { return dialog->exec(); });
    std::vector<double> exportTimes;
    double exportPause = 0;
    for (int i = 0; i < runs; ++i) {
        // A new watch per run. The longest pause over all runs is reported.
        PauseWatch watch;
        exportTimes.push_back(milliseconds([&] {
            // The watch covers only the click. The settle after it counts in the run's time but
            // not in the pause.
            watch.start();
            exportButton->click();
            watch.stop();
            settle();
        }));
        exportPause = std::max(exportPause, watch.longest());
    }
    script.setDialogHandler(nullptr);
    report("export", exportTimes);
    result("export_pause", exportPause);
    // Any message without 成功 is printed, so a failed export shows beside its times.
    for (const QString &text : script.texts())
        if (!text.contains(QStringLiteral("成功")))
            std::fprintf(stderr, "export: %s\n", qPrintable(text));

    // 采购入库: the page shown, then 刷新库存.
    timed("purchase_shown", [&] { main->switchMainPage(3); }, "bare_purchase", inStockSql);
    auto *purchasePage = main->findChild<stock::PurchasePage *>();
    if (!purchasePage)
        return 1;
    // The list and the refresh button are found by the object names they have on the page.
    auto *purchaseList = named<ReportList>(purchasePage, QStringLiteral("超级列表框7"));
    auto *refreshButton = named<QPushButton>(purchasePage, QStringLiteral("按钮28"));
    if (!purchaseList || !refreshButton)
        return 1;
    result("purchase_rows", purchaseList->rowCount());
    timed("purchase_refresh", [&] { refreshButton->click(); }, "bare_purchase", inStockSql);

    // 库存管理 (the page 分类查看) shown from another page (开支记录) with an empty list, as after the
    // start: it lists the shop's visible stock and its category tree. Then a category chosen in the tree.
    auto *stockView = main->findChild<stock::StockViewPage *>();
    if (!stockView)
        return 1;
    std::vector<double> stockShown;
    for (int i = 0; i < runs; ++i) {
        // Page 5 is shown and the list cleared before each run, so that switching to page 4 has to
        // list the shop's stock again.
        main->switchMainPage(5);
        stockView->list()->clear();
        settle();
        stockShown.push_back(milliseconds([&] { main->switchMainPage(4); settle(); }));
        readBare("bare_stock", visibleSql);
    }
    report("stock_shown", stockShown);
    result("stock_rows", stockView->list()->rowCount());
    // Each run lists the category through the page's own method. Its bare read is the statement
    // stock::stockOfCategorySql builds for the same category.
    timed("category", [&] { stockView->listStockOfCategory(kListedCategory); }, "bare_category", categorySql);
    result("category_rows", stockView->list()->rowCount());

    // The main window is destroyed before the peak is read, so the peak covers the whole
    // measuring.
    main.reset();
    settle();
    // VmHWM is the highest resident size the process has reached.
    result("rss_peak", statusKb("VmHWM") / 1024.0);
    // Each bare key gets its median and best, in the map's key order.
    for (const auto &[key, times] : bareTimes)
        report(key.c_str(), times);

    // The same cells written with the workbook library alone.
    Cells cells;
    QStringList columns;
    // One more bare read, this time keeping the cells and column names for the workbook runs.
    if (bare->read(salesSql, &cells, &columns) != salesRows)
        std::fprintf(stderr, "the bare read found %zu sale lines, the page listed %d\n", cells.size(), salesRows);
    // Each run writes over the same file in the temporary directory.
    const QString workbook = QDir(home.path()).filePath(QStringLiteral("bare.xlsx"));
    std::vector<double> bareExport;
    for (int i = 0; i < runs; ++i)
        bareExport.push_back(milliseconds([&] {
            if (!writeBareWorkbook(workbook, cells, columns))
                std::fprintf(stderr, "bare export failed\n");
        }));
    report("bare_export", bareExport);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The run: the year made, each backend measured in a child, the table printed

QMap<QString, double> runChild(const QStringList &arguments)
{
    // The same program runs as a child with --measure, so each backend is measured in a process of
    // its own. Its stderr passes straight through, and its stdout is collected.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QString, double> values;
    // The wait has no timeout. A child that fails or crashes gives an empty map, and its column
    // prints as dashes.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the measuring process failed\n", qPrintable(arguments.value(1)));
        return values;
    }
    // Only lines of the form "@ key value" are taken, and any other stdout is ignored.
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "@")
            values.insert(QString::fromLatin1(parts[1]), parts[2].toDouble());
    }
    return values;
}

// Prints a title padded to a width of columns: a Chinese character takes two.
void printPadded(const char *title, int width)
{
    // Code points from U+2E80 up, where the CJK blocks begin, count as two columns. "分类查看 of 上装"
    // takes 6 * 2 + 4 = 16 columns, so width 34 adds 18 spaces.
    int shown = 0;
    for (QChar ch : QString::fromUtf8(title))
        shown += ch.unicode() >= 0x2E80 ? 2 : 1;
    std::printf("%s%*s", title, std::max(0, width - shown), "");
}

void printTable(const QList<QPair<QString, QMap<QString, double>>> &backends, int runs)
{
    struct Row {
        const char *title;
        const char *key;
        const char *bareKey;
        const char *rowsKey;
    };
    // Each row names the child's keys for the page time, the bare time and the row count. A null
    // row key leaves the rows column blank.
    const Row rows[] = {
        {"销售明细 全部, 查找", "find", "bare_find", "sales_rows"},
        {"  the first 查找 of a new window", "find_first", "bare_find", nullptr},
        {"采购入库 page shown", "purchase_shown", "bare_purchase", "purchase_rows"},
        {"采购入库 刷新库存", "purchase_refresh", "bare_purchase", "purchase_rows"},
        {"库存管理 (分类查看) shown", "stock_shown", "bare_stock", "stock_rows"},
        {"分类查看 of 上装", "category", "bare_category", "category_rows"},
        {"导出明细", "export", "bare_export", "sales_rows"},
    };
    std::printf("\nA year of two shops (per shop %d styles, %d stock rows, %d sale lines); %d runs of each action.\n"
                "page: the page's own code, the median (and the best) of the runs; bare: the same statement read with\n"
                "sqlite3 / libpq, every cell as text, right after each run of the page (for the export: the same cells\n"
                "written with libxlsxwriter alone)\n\n",
                kStyles, kStockRowsPerShop, kSaleLinesPerShop, runs);
    std::printf("%-34s", "action");
    for (const auto &backend : backends)
        std::printf(" | %-10s %7s %8s %6s %8s %6s", qPrintable(backend.first), "rows", "page ms", "best", "bare ms", "ratio");
    std::printf("\n");
    for (const Row &row : rows) {
        printPadded(row.title, 34);
        for (const auto &backend : backends) {
            const QMap<QString, double> &v = backend.second;
            // A missing key reads as -1. A missing page time, or a bare time that is not positive,
            // prints dashes, which also keeps the ratio from dividing by zero.
            const double page = v.value(QString::fromLatin1(row.key), -1), base = v.value(QString::fromLatin1(row.bareKey), -1);
            const double best = v.value(QString::fromLatin1(row.key) + QStringLiteral("_best"), -1);
            std::printf(" | %-10s %7s", "", row.rowsKey ? qPrintable(QString::number(v.value(QString::fromLatin1(row.rowsKey)))) : "");
            if (page < 0 || base <= 0)
                std::printf(" %8s %6s %8s %6s", "-", "-", "-", "-");
            else
                std::printf(" %8.0f %6s %8.0f %5.1fx", page, best < 0 ? "" : qPrintable(QString::number(best, 'f', 0)), base,
                            page / base);
        }
        std::printf("\n");
    }
    std::printf("\n");
    printPadded("导出明细: longest pause of the window", 42);
    for (const auto &backend : backends)
        std::printf(" | %-10s %6.0f ms", qPrintable(backend.first), backend.second.value(QStringLiteral("export_pause"), -1));
    std::printf("\n");
    std::printf("\nrows: the list's rows (a totals line included). ratio: page / bare, of the medians.\n"
                "\nmemory (VmRSS, MB) of a main window that lists the year ten times\n");
    const std::pair<const char *, const char *> memory[] = {
        {"before 查找", "rss_before_find"},
        {"after 查找", "rss_after_find"},
        {"after ten 查找", "rss_after_ten_finds"},
        {"after the page lists today again", "rss_after_today"},
        {"after its main window is closed", "rss_after_close"},
        {"peak of the whole process (VmHWM)", "rss_peak"},
    };
    for (const auto &[title, key] : memory) {
        std::printf("  ");
        printPadded(title, 36);
        for (const auto &backend : backends)
            std::printf(" | %-10s %8.0f", qPrintable(backend.first), backend.second.value(QString::fromLatin1(key), -1));
        std::printf("\n");
    }
    for (const auto &backend : backends) {
        const QMap<QString, double> &v = backend.second;
        // The growth is measured from the figure taken before the first 查找, in the same process.
        const double before = v.value(QStringLiteral("rss_before_find"));
        std::printf("  %s: the listed year adds %.0f MB, ten 查找 %.0f MB, today's lines listed again leave %.0f MB\n",
                    qPrintable(backend.first), v.value(QStringLiteral("rss_after_find")) - before,
                    v.value(QStringLiteral("rss_after_ten_finds")) - before,
                    v.value(QStringLiteral("rss_after_today")) - before);
    }
    std::fflush(stdout);
}

} // namespace

// Run plainly, it makes or finds the SQLite year, measures it in a child process, fills and
// measures PostgreSQL in a child when the server is configured, and prints the table. Run with
// --measure, it is that child.
int main(int argc, char **argv)
{
    // Without a platform chosen by the caller, Qt draws offscreen, so the windows need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int runs = 3;
    // Index 0 is the program path, so only a later --runs counts. A missing or non-numeric count
    // becomes 0, and then 1.
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt > 0)
        runs = std::max(1, args.value(runsAt + 1).toInt());

    // A measuring child: --measure sqlite FILE | --measure postgres DATABASE
    const qsizetype measureAt = args.indexOf(QStringLiteral("--measure"));
    // A child measures one backend and returns its exit code to the parent.
    if (measureAt > 0)
        return measure(args.value(measureAt + 1) == QStringLiteral("sqlite") ? data::Backend::Sqlite : data::Backend::Postgres,
                       args.value(measureAt + 2), runs);

    // The SQLite year is made or found in the parent, before any child starts, so the cost of
    // making it is never measured.
    const QString sqlitePath = sqliteYear();
    if (sqlitePath.isEmpty())
        return 1;
    QList<QPair<QString, QMap<QString, double>>> results;
    std::fprintf(stderr, "SQLite: measuring\n");
    results.append({QStringLiteral("SQLite"),
                    runChild({QStringLiteral("--measure"), QStringLiteral("sqlite"), sqlitePath, QStringLiteral("--runs"),
                              QString::number(runs)})});
    // PostgreSQL is filled anew on every run, through the program's connection, and measured only
    // when the fill succeeds.
    if (BenchDatabase::postgresConfigured()) {
        BenchDatabase database;
        data::Connection connection;
        if (database.open(connection, data::Backend::Postgres, QStringLiteral("shopdesk_yearlists_bench"))
            && fillYear(connection)) {
            // The filling connection is closed before the child opens its own, so the child's
            // connection is the only one left on the database while it measures.
            connection.close();
            std::fprintf(stderr, "PostgreSQL: measuring\n");
            results.append({QStringLiteral("PostgreSQL"),
                            runChild({QStringLiteral("--measure"), QStringLiteral("postgres"), database.serverSettings().data,
                                      QStringLiteral("--runs"), QString::number(runs)})});
        }
        connection.close();
    } else {
        std::fprintf(stderr, "PostgreSQL: SHOPDESK_PG_HOST / SHOPDESK_PG_PORT not set, SQLite only\n");
    }
    // The table gets one column group per backend that was measured.
    printTable(results, runs);
    return 0;
}
