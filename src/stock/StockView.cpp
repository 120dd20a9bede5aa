/*
 * Builds and shows the shop's stock list. The query builders make SELECTs on kStockTable filtered
 * by shop and by the 零库存 flag. readStockViewRows packs the reader's rows, gives each a colour and
 * adds an optional totals line, and StockViewPage::listRows runs a statement and hands the result
 * to the list. Hiding or showing a sold-out row goes through setZeroStockVisibility, which changes
 * a row only while its stored 数量 is "0", and then relists the rows. After a transfer,
 * showStockQuantity edits one line in place and showTotals sums the totals line again from the
 * cells on screen.
 */
#include "stock/StockView.h"

#include "context/AppContext.h"
#include "context/Rights.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "lists/ListSort.h"
#include "lists/PackedRow.h"
#include "lists/ReportList.h"
#include "lists/RowColours.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/MoneySum.h"
#include "platform/NumberText.h"
#include "stock/StockRules.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {

// Colour values passed with each row: red for sold-out rows and the totals line, teal for all
// other rows.
constexpr quint32 kRedText = 255;
constexpr quint32 kTealText = 0x808000;
// Cell count of every packed row. It matches the 13 names of stockViewColumns and the 13 titles
// added in the constructor.
constexpr int kColumns = 13;

// Limits a statement to rows whose 所属店铺 is the current shop. Every query and the update below use
// it.
data::Sql ofShop(const AppContext &context)
{
    return data::eq(QStringLiteral("所属店铺"), context.currentShop);
}

// Filter on the 零库存 flag: "1" selects the rows of the normal list and "0" the hidden sold-out
// rows. This matches what setZeroStockVisibility writes, since hiding writes "0".
data::Sql shown(bool visible)
{
    return data::eq(QStringLiteral("零库存"), visible ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

// The columns the list shows, in the order of its cells.
static const QStringList &stockViewColumns()
{
    // This order fixes the cell indexes: id is cell 0, 类别 cell 3, 已售 cell 8, 数量 cell 9 and 进货价
    // cell 10. kSoldCell, kLeftCell, kCostCell and the constructor's titles must follow it.
    static const QStringList columns{QStringLiteral("id"),   QStringLiteral("供货来源"), QStringLiteral("名称"),
                                     QStringLiteral("类别"), QStringLiteral("款号"),     QStringLiteral("颜色"),
                                     QStringLiteral("尺码"), QStringLiteral("单位"),     QStringLiteral("已售"),
                                     QStringLiteral("数量"), QStringLiteral("进货价"),   QStringLiteral("吊牌价"),
                                     QStringLiteral("入库日期")};
    return columns;
}

namespace {

constexpr int kSoldCell = 8, kLeftCell = 9, kCostCell = 10;

// Text put in cell 7 of the totals line. showTotals finds that line by this label together with an
// empty cell 0.
const QString kTotalsLabel = QStringLiteral("合计");

// The totals line's sums over the lines shown: units sold, units left and what is left cost.
class StockTotals {
public:
    // Sums a line already shown in the list. 数量 counts as an integer toward units left and as a
    // number in the cost product, so a 数量 of "2" adds 2 to m_left and 进货价×2 to m_cost.
    void add(const QStringList &cells)
    {
        const QString &quantity = cells.at(kLeftCell);
        m_sold += textToNumber(cells.at(kSoldCell));
        m_left += textToInteger(quantity);
        m_cost.addProduct(textToNumber(cells.at(kCostCell)), textToNumber(quantity));
    }
    // The same sums from a row being packed, from its cells' bytes.
    void add(const PackedRow &row)
    {
        // Reads the cells that the current fill added, so readStockViewRows calls it between fill
        // and take.
        const QByteArrayView quantity = row.added(kLeftCell);
        m_sold += textToNumber(row.added(kSoldCell));
        m_left += textToInteger(quantity);
        m_cost.addProduct(textToNumber(row.added(kCostCell)), textToNumber(quantity));
    }
    QStringList cells() const
    {
        // All 13 cells start empty. Cell 0 stays empty, and with the label in cell 7 that is how
        // showTotals finds this line again.
        QStringList cells(kColumns, QString());
        cells[7] = kTotalsLabel;
        cells[kSoldCell] = numberToText(m_sold);
        cells[kLeftCell] = QString::number(m_left);
        cells[kCostCell] = m_cost.text();
        return cells;
    }

private:
    // m_sold goes through textToNumber and numberToText; m_left goes through textToInteger and
    // QString::number.
    double m_sold = 0;
    qint64 m_left = 0;
    MoneySum m_cost;
};

} // namespace

// Maps the 13 columns to the reader's fields by name. A position of -1 gives an empty cell.
StockViewRows readStockViewRows(data::RowReader &reader, bool canSeeCost)
{
    StockViewRows out;
    QList<int> position = reader.positions(stockViewColumns());
    // Without the cost right the cost cell is blanked, and below no sums and no totals line are
    // made.
    if (!canSeeCost)
        position[kCostCell] = -1; // an empty cell
    StockTotals sums;
    PackedRow row;
    // The rows are taken into this shared arena, and it is returned with them for showPackedRows.
    out.arena = std::make_shared<RowArena>();
    while (reader.next()) {
        row.fill(reader, position);
        // The colour comes from the 数量 bytes, compared byte for byte: exactly "0" gives red, while
        // any other text, such as "0.0" or an empty cell, gives teal.
        out.colours.append(row.added(kLeftCell) == QByteArrayView("0") ? kRedText : kTealText);
        if (canSeeCost)
            sums.add(row);
        out.rows.append(row.take(*out.arena));
    }
    // ok reflects only the reader's failure state after the loop. A query that finds no rows is
    // still ok: it gives an empty list with no totals line.
    out.ok = !reader.failed();
    if (!out.ok) {
        out.rows.clear(); // a list cut short would show wrong totals: none, as when the query fails
        out.colours.clear();
    } else if (canSeeCost && !out.rows.isEmpty()) {
        // The totals line is appended last, in red. For example, two rows with 已售 1 and 2, 数量 3
        // and 0 and 进货价 10 give 3, 3 and the MoneySum of 10×3 and 10×0.
        out.rows.append(PackedRow::pack(sums.cells(), kColumns));
        out.colours.append(kRedText);
    }
    return out;
}

// The normal list: the shop's shown rows in the given order, which defaults to 入库日期 ascending.
data::Sql visibleStockSql(AppContext &context, const QString &order)
{
    return data::buildSelectSql(context.connection().dialect(), kStockTable, stockViewColumns(),
                                data::both(shown(true), ofShop(context)),
                                true, order, true);
}

// The sold-out rows hidden by 零库存 = "0", with the oldest 入库日期 first.
data::Sql hiddenStockSql(AppContext &context)
{
    return data::buildSelectSql(context.connection().dialect(), kStockTable, stockViewColumns(),
                                data::both(shown(false), ofShop(context)),
                                true, QStringLiteral("入库日期 ASC"), true);
}

// Compares 入库日期 for equality with the day written as yyyy-MM-dd, so only rows whose stored text
// equals exactly that text are listed.
data::Sql stockOfDateSql(AppContext &context, const QDate &day)
{
    const data::Sql where = data::both(data::both(shown(true), ofShop(context)),
                                       data::eq(QStringLiteral("入库日期"), day.toString(QStringLiteral("yyyy-MM-dd"))));
    return data::buildSelectSql(context.connection().dialect(), kStockTable, stockViewColumns(), where, true,
                                QStringLiteral("入库日期 ASC"), true);
}

// First looks the category up in 分类例表 for the shop. A failed lookup returns an empty statement,
// which listRows does not run.
data::Sql stockOfCategorySql(AppContext &context, const QString &category)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    QString code;
    // A category whose row could not be read is not taken for a name without a code.
    if (!rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("分类例表"),
                                      data::both(data::eq(QStringLiteral("项目名称"), category), ofShop(context)), true,
                                      QStringLiteral("id ASC"), true)))
        return {};
    // Both no row and a row with an empty 一级编号 fall through to matching 类别 by the name itself.
    // Only a non-empty code matches on 大类.
    if (rs.rowCount() > 0)
        code = rs.text(QStringLiteral("一级编号"));
    const data::Sql match = code.isEmpty() ? data::eq(QStringLiteral("类别"), category) : data::eq(QStringLiteral("大类"), code);
    return data::buildSelectSql(db.dialect(), kStockTable, stockViewColumns(),
                                data::both(data::both(match, shown(true)), ofShop(context)),
                                true, QStringLiteral("款号 ASC"), true);
}

// Builds the columns, the date box, five buttons and the context menu, then connects them. Nothing
// is listed here.
StockViewPage::StockViewPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框6"));
    const std::pair<const char16_t *, int> columns[] = {
        {u"ID", 40},    {u"供货来源", 110}, {u"商品名称", 170}, {u"分类", 70},    {u"款号", 90},
        {u"颜色", 55},  {u"尺码", 50},      {u"单位", 40},      {u"已售", 50},    {u"库存", 40},
        {u"成本价", 65}, {u"吊牌价", 65},   {u"入库日期", 110}};
    for (const auto &[title, width] : columns)
        m_list->addColumn(QString::fromUtf16(title), width);

    // The box starts at today's date. dateChanged is connected only at the end of the constructor,
    // so this first value lists nothing.
    m_date = new QDateEdit(Clock::now().date(), this);
    m_date->setObjectName(QStringLiteral("起始日期1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Object names matter here: showEvent looks three of these buttons up by name with findChild.
    const auto button = [this](const char16_t *name, const char16_t *caption) {
        auto *b = new QPushButton(QString::fromUtf16(caption), this);
        b->setObjectName(QString::fromUtf16(name));
        return b;
    };
    auto *refresh = button(u"按钮19", u"刷新");
    auto *hidden = button(u"显示所有零库", u"显示隐藏零库存");
    auto *alarms = button(u"查看库存报警", u"查看库存报警");
    auto *transfers = button(u"库存调拨记录", u"库存调拨记录");
    auto *returns = button(u"退货管理1", u"退货管理");
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_date);
    bar->addWidget(refresh);
    bar->addWidget(hidden);
    bar->addWidget(alarms);
    bar->addWidget(transfers);
    bar->addWidget(returns);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("提示：单击表头可排序"), this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("分类"));
    m_menu->addAction(QStringLiteral("零库存隐藏"), this, &StockViewPage::hideZeroStockRow);
    m_menu->addAction(QStringLiteral("零库存显示"), this, &StockViewPage::unhideZeroStockRow);
    // This is the third action, and showEvent enables or disables it by index 2, so the menu order
    // must stay as it is. With no selection, or with the totals line selected, the id is 0 and no
    // signal is emitted.
    m_menu->addAction(QStringLiteral("库存调拨"), this, [this] {
        if (const qint64 id = selectedStockRowId())
            Q_EMIT stockTransferRequested(id);
    });

    connect(refresh, &QPushButton::clicked, this, &StockViewPage::refreshStockList);
    connect(hidden, &QPushButton::clicked, this, &StockViewPage::listHiddenZeroStock);
    connect(alarms, &QPushButton::clicked, this, &StockViewPage::alarmReportRequested);
    connect(transfers, &QPushButton::clicked, this, &StockViewPage::transferRecordsRequested);
    connect(returns, &QPushButton::clicked, this, &StockViewPage::returnsRequested);
    // Any date change, whether typed or picked, relists the rows of that day.
    connect(m_date, &QDateEdit::dateChanged, this, &StockViewPage::listStockOfDate);
    connect(m_list, &ReportList::rowContextMenuRequested, this, &StockViewPage::showZeroStockMenu);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &StockViewPage::sortStockList);
}

void StockViewPage::showEvent(QShowEvent *event)
{
    // On every show, each of three buttons and the transfer action is enabled only while something
    // is connected to its signal.
    const auto wired = [this](auto signal) { return isSignalConnected(QMetaMethod::fromSignal(signal)); };
    findChild<QPushButton *>(QStringLiteral("查看库存报警"))->setEnabled(wired(&StockViewPage::alarmReportRequested));
    findChild<QPushButton *>(QStringLiteral("库存调拨记录"))->setEnabled(wired(&StockViewPage::transferRecordsRequested));
    findChild<QPushButton *>(QStringLiteral("退货管理1"))->setEnabled(wired(&StockViewPage::returnsRequested));
    m_menu->actions().at(2)->setEnabled(wired(&StockViewPage::stockTransferRequested));
    QWidget::showEvent(event);
}

// The reader lives only in the inner block, which ends before any message is shown. The error text
// comes from the reader, or from the connection when the reader has none. On failure the function
// returns without touching the list.
void StockViewPage::listRows(const data::Sql &sql)
{
    StockViewRows read;
    QString error;
    {
        data::RowReader reader(m_context.connection());
        if (!sql.isEmpty() && reader.open(sql))
            read = readStockViewRows(reader, rights::hasRight(m_context, QStringLiteral("查看进价")));
        if (!read.ok)
            error = reader.lastError().isEmpty() ? m_context.connection().lastError() : reader.lastError();
    }
    if (!read.ok) { // the list keeps what it showed
        MessageSeam::message(this, QString(), data::readFailedText(kStockListName, error));
        return;
    }
    // The rows and their arena are moved into the list; the colours are passed as they are.
    showPackedRows(m_list, std::move(read.rows), read.colours, std::move(read.arena));
}

void StockViewPage::refreshStockList()
{
    listRows(visibleStockSql(m_context));
}

void StockViewPage::listHiddenZeroStock()
{
    listRows(hiddenStockSql(m_context));
}

void StockViewPage::listStockOfDate()
{
    listRows(stockOfDateSql(m_context, m_date->date()));
}

void StockViewPage::listStockOfCategory(const QString &category)
{
    listRows(stockOfCategorySql(m_context, category));
}

// Updates 零库存 only where the id, the shop and 数量 = "0" all match. A row restocked since it was
// listed matches nothing, so zero affected rows gives StillInStock and a failed execute gives
// Failed.
ZeroStockSwitch setZeroStockVisibility(AppContext &context, qint64 rowId, bool hidden)
{
    data::Connection &db = context.connection();
    const data::Sql set(QStringLiteral("零库存=?"), {hidden ? QStringLiteral("0") : QStringLiteral("1")});
    const data::Sql soldOutRow = data::both(data::both(data::eq(QStringLiteral("id"), rowId), ofShop(context)),
                                            data::eq(QStringLiteral("数量"), QStringLiteral("0")));
    if (!db.execute(data::buildUpdateSql(db.dialect(), kStockTable, set, soldOutRow, true)))
        return ZeroStockSwitch::Failed;
    return db.numRowsAffected() > 0 ? ZeroStockSwitch::Done : ZeroStockSwitch::StillInStock;
}

void StockViewPage::showSubCategoryRenamed(const QString &oldName, const QString &newName)
{
    // Cell 3 is 类别. Only exact matches of the old name change, and only on screen.
    constexpr int kCategoryCell = 3;
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (m_list->cellText(row, kCategoryCell) == oldName)
            m_list->setCellText(row, kCategoryCell, newName);
}

qint64 StockViewPage::selectedStockRowId() const
{
    const int row = m_list->selectedRow();
    // With no selection, or with a cell 0 that idOf turns into no id, the result is 0.
    const std::optional<qint64> id = row < 0 ? std::nullopt : data::idOf(m_list->cellText(row, 0));
    return id.value_or(0);
}

void StockViewPage::showStockQuantity(qint64 rowId, const QString &quantity)
{
    // Finds the line by comparing cell 0 with the id as decimal text. Only the first match is
    // updated, and an id that is not listed changes nothing.
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (m_list->cellText(row, 0) != QString::number(rowId))
            continue;
        m_list->setCellText(row, kLeftCell, quantity);
        // Here isZeroStock decides the colour, where readStockViewRows compares the bytes with
        // "0".
        setListRowColour(m_list, row, 3, isZeroStock(quantity) ? kRedText : kTealText);
        showTotals();
        return;
    }
}

// Sums again from the text of every line except the totals line. Lines with fewer than 13 cells
// are skipped. With no totals line, as when cost is not visible or the list is empty, nothing is
// written.
void StockViewPage::showTotals()
{
    StockTotals sums;
    int totalsRow = -1;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QStringList cells = m_list->rowTexts(row);
        if (cells.value(0).isEmpty() && cells.value(7) == kTotalsLabel)
            totalsRow = row;
        else if (cells.size() >= kColumns)
            sums.add(cells);
    }
    if (totalsRow < 0)
        return; // no totals line without 查看进价
    const QStringList totals = sums.cells();
    for (int c = 0; c < totals.size(); ++c)
        m_list->setCellText(totalsRow, c, totals.at(c));
}

// Checks the selected line's 库存 cell first, and then the update checks it again in the database.
// An id of 0 (no selection or the totals line) ends the call silently. After Done, or after the
// StillInStock message, the visible list is reloaded: by 款号 after hiding, by 入库日期 after showing.
void StockViewPage::setZeroStockHidden(bool hidden)
{
    const int row = m_list->selectedRow();
    const qint64 id = selectedStockRowId();
    if (!id)
        return;
    if (!isZeroStock(m_list->cellText(row, 9))) {
        MessageSeam::message(this, QString(), kStillInStock);
        return;
    }
    const ZeroStockSwitch done = setZeroStockVisibility(m_context, id, hidden);
    if (done == ZeroStockSwitch::Failed) {
        MessageSeam::message(this, QString(), kZeroStockSwitchFailed);
        return;
    }
    if (done == ZeroStockSwitch::StillInStock)
        MessageSeam::message(this, QString(), kStillInStock);
    listRows(visibleStockSql(m_context, hidden ? QStringLiteral("款号 ASC") : QStringLiteral("入库日期 ASC")));
}

void StockViewPage::hideZeroStockRow()
{
    setZeroStockHidden(true);
}

void StockViewPage::unhideZeroStockRow()
{
    setZeroStockHidden(false);
}

// The row argument is ignored; the selection decides which row the actions use.
void StockViewPage::showZeroStockMenu(int, const QPoint &globalPos)
{
    if (m_list->selectedRow() >= 0)
        m_menu->popup(globalPos);
}

// Cells 1 to 12 are sortable, but cell 0 is not. The toggle starts empty, so the first click sorts
// descending and stores "1"; the next click sorts ascending and stores "2", and so on. One toggle
// serves all columns, so clicking another column also flips the direction. Cells 8 to 11 sort as
// integers and the others as text.
void StockViewPage::sortStockList(int column)
{
    if (column < 1 || column > 12)
        return;
    const bool ascending = m_sortToggle == QStringLiteral("1");
    m_sortToggle = ascending ? QStringLiteral("2") : QStringLiteral("1");
    const int type = column >= 8 && column <= 11 ? ListSortType::Integer : ListSortType::Text;
    sortListViewByColumn(m_list, column, ascending, false, type);
}

} // namespace stock
