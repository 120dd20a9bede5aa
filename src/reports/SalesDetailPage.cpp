/*
 * Builds the 销售明细 page and drives it: build() lays out the widgets and wires each signal to a
 * listing, search, export, detail or return handler. Every listing ends in listRead, which reads
 * all rows through a RowReader before clearing the list, so a failed read leaves the old contents,
 * and hands the packed rows with their arena to the list model. Range listings and range searches
 * replace m_totals with what they read; other listings write their totals straight to the footer.
 * The footer is only written for an account holding 查看进价. The date scope is whichever of the four
 * exclusive boxes is ticked.
 */
#include "reports/SalesDetailPage.h"

#include "cashier/CounterReturn.h"
#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/RaceRetry.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "lists/ReportListModel.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "reports/SaleLineDetailWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// The right name checked by canSeeCost; the cost column of the cells and the footer both depend on
// it.
const QString kSeeCost = QStringLiteral("查看进价");

// Creates a push button with an object name; the parent widget owns it.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel *label(const QString &name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The context is held by reference, so it must outlive the page.
SalesDetailPage::SalesDetailPage(AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("销售明细"));
    build();
}

void SalesDetailPage::build()
{
    auto *layout = new QVBoxLayout(this);

    // Dates and scopes.
    auto *dates = new QHBoxLayout;
    // Both date edits start on the clock's today.
    const QDate today = Clock::now().date();
    auto makeDate = [this, today](const QString &name) {
        auto *edit = new QDateEdit(today, this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        // With keyboard tracking off, dateChanged fires only when editing finishes, so typing a
        // date does not run a query per keystroke.
        edit->setKeyboardTracking(false);
        return edit;
    };
    m_start = makeDate(QStringLiteral("起始日期"));
    m_end = makeDate(QStringLiteral("结束日期"));
    auto *dash = new QFrame(this);
    dash->setObjectName(QStringLiteral("外形框2"));
    dash->setFrameShape(QFrame::HLine);
    dash->setFixedWidth(12);
    m_dash = dash;
    m_picture = label(QStringLiteral("图片框6"), QString(), this);
    dates->addWidget(m_start);
    dates->addWidget(m_dash);
    dates->addWidget(m_end);
    dates->addWidget(m_picture);

    // Button ids 0 to 3 follow the DateScope order, which lets scope() turn a box index into a
    // DateScope.
    m_scopeGroup = new QButtonGroup(this);
    m_scopeGroup->setExclusive(true);
    const QList<QPair<QString, QString>> boxes{
        {QStringLiteral("天框"), QStringLiteral("按天查找")},
        {QStringLiteral("月框"), QStringLiteral("按月查找")},
        {QStringLiteral("开始框"), QStringLiteral("按某时间段")},
        {QStringLiteral("全部框"), QStringLiteral("全部")},
    };
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QCheckBox(boxes[i].second, this);
        m_boxes[i]->setObjectName(boxes[i].first);
        m_scopeGroup->addButton(m_boxes[i], i);
        dates->addWidget(m_boxes[i]);
    }
    // All is ticked at start, so date changes list nothing until another scope is chosen.
    m_boxes[3]->setChecked(true);
    m_boxes[0]->setToolTip(QStringLiteral("勾选后，点击左边日历可以指定显示某天内的所有销售单\n同时下方查找范围也限定在你指定的某天内查"));
    m_boxes[1]->setToolTip(
        QStringLiteral("勾选后，点击左边日历系统会忽略'日'按指定年和月显示所有销售单\n同时下方查找范围也限定在你指定的某年某月内"));
    m_boxes[2]->setToolTip(QStringLiteral(
        "勾选后，指定左边日历起始时间和右边日历结束时间,显示该时间段内所有订单\n同时下方查找范围也限定在你指的这个时间段内查找"));
    m_boxes[3]->setToolTip(QStringLiteral("勾选后，无视日历日期，下方查找范围为所有销售订单"));
    m_end->setToolTip(QStringLiteral("只有在勾选按某时间段后，此日历才有效"));
    // The range's end date keeps its room while hidden, so the scope boxes stay where the
    // user clicked them when the range is ticked or unticked.
    for (QWidget *w : {static_cast<QWidget *>(m_end), m_dash, static_cast<QWidget *>(m_picture)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        // Hidden at start because the starting scope is All, not Range.
        w->hide();
    }

    // Search and buttons.
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("类型："), this));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("综合框"));
    m_field->addItems(salesSearchItems());
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("综合内容"));
    // The filter lets a left click in the text empty it (see eventFilter).
    m_text->installEventFilter(this);
    auto *find = button(QStringLiteral("超级查找"), QStringLiteral("查找"), this);
    const QString hint = QStringLiteral("全部支持模糊查找，商品名称支持拼音首字母检索");
    m_text->setToolTip(hint);
    find->setToolTip(hint);
    auto *exportButton = button(QStringLiteral("按钮61"), QStringLiteral("导出明细"), this);
    auto *summary = button(QStringLiteral("销售简表X"), QStringLiteral("销售报表"), this);
    auto *ranking = button(QStringLiteral("销量排行X"), QStringLiteral("销量排行"), this);
    auto *returns = button(QStringLiteral("退货管理2"), QStringLiteral("退货管理"), this);
    auto *giveBack = button(QStringLiteral("按钮2"), QStringLiteral("退    货"), this);
    search->addWidget(m_field);
    search->addWidget(m_text, 1);
    search->addWidget(find);
    search->addWidget(exportButton);
    search->addWidget(summary);
    search->addWidget(ranking);
    search->addWidget(returns);
    search->addWidget(giveBack);

    // The list.
    m_list = new ReportList(this);
    // Each of the 29 columns gets width 40 for ID, 100 for 销售单号 and 72 otherwise.
    m_list->setObjectName(QStringLiteral("超级列表框2"));
    for (const auto &column : salesDetailColumns())
        m_list->addColumn(column.first, column.first == QStringLiteral("ID")       ? 40
                                        : column.first == QStringLiteral("销售单号") ? 100
                                                                                  : 72);

    // The footer: five captions, five values, hidden until the page switch shows them.
    auto *footer = new QGroupBox(this);
    footer->setObjectName(QStringLiteral("分组框22"));
    auto *footerLayout = new QHBoxLayout(footer);
    // Names, captions and value names pair by index; m_values keeps amount, quantity, cost, profit
    // and margin in the order writeFooter fills.
    const QStringList captionNames{QStringLiteral("透明标签2"), QStringLiteral("透明标签5"), QStringLiteral("透明标签28"),
                                   QStringLiteral("透明标签30"), QStringLiteral("透明标签63")};
    const QStringList captions{QStringLiteral("总销售额："), QStringLiteral("总销售量："), QStringLiteral("成本总额："),
                               QStringLiteral("销售毛利："), QStringLiteral("毛利率：")};
    const QStringList valueNames{QStringLiteral("透明标签1"), QStringLiteral("透明标签6"), QStringLiteral("透明标签29"),
                                 QStringLiteral("透明标签31"), QStringLiteral("透明标签64")};
    for (int i = 0; i < 5; ++i) {
        QLabel *caption = label(captionNames[i], captions[i], footer);
        m_values[i] = label(valueNames[i], QString(), footer);
        caption->hide();
        m_values[i]->hide();
        // Spacing goes between pairs, never before the first.
        if (i > 0)
            footerLayout->addSpacing(24);
        footerLayout->addWidget(caption);
        footerLayout->addWidget(m_values[i]);
    }
    footerLayout->addStretch(1);

    layout->addLayout(dates);
    layout->addLayout(search);
    layout->addWidget(m_list, 1);
    layout->addWidget(footer);

    // A start date change relists by the current scope; an end date change only matters for a
    // range.
    connect(m_start, &QDateEdit::dateChanged, this, [this] { listSalesByDateFilter(); });
    connect(m_end, &QDateEdit::dateChanged, this, [this] { listSalesOfRange(); });
    connect(m_boxes[0], &QCheckBox::clicked, this, [this] { selectDayFilter(); });
    connect(m_boxes[1], &QCheckBox::clicked, this, [this] { selectMonthFilter(); });
    connect(m_boxes[2], &QCheckBox::clicked, this, [this] { selectRangeFilter(); });
    connect(m_boxes[3], &QCheckBox::clicked, this, [this] { selectAllDatesFilter(); });
    connect(find, &QPushButton::clicked, this, [this] { searchSalesDetails(); });
    // Enter in the search text searches, as the 查找 button does.
    connect(m_text, &QLineEdit::returnPressed, this, [this] { searchSalesDetails(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportSalesDetails(); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { openSaleLineDetailWindow(); });
    // Calls a hook only when it is set, so an unassigned hook makes its button do nothing; the
    // lambdas read the member at click time, so hooks set after build still work.
    auto hook = [](const std::function<void()> &f) { if (f) f(); };
    connect(summary, &QPushButton::clicked, this, [this, hook] { hook(openSalesSummary); });
    connect(ranking, &QPushButton::clicked, this, [this, hook] { hook(openSalesRanking); });
    connect(returns, &QPushButton::clicked, this, [this, hook] { hook(openReturnsRecords); });
    connect(giveBack, &QPushButton::clicked, this, [this] { returnSoldItem(); });
}

void SalesDetailPage::returnSoldItem()
{
    using namespace cashier;
    // With no selected row the id is empty and returnOneUnit receives nullopt.
    const int row = m_list->selectedRow();
    const std::optional<qint64> id = row < 0 ? std::nullopt : data::idOf(m_list->cellText(row, 0));
    // The return checks the counter's right, asks and says what went wrong itself.
    switch (returnOneUnit(m_context, id, this).status) {
    // Partial: the line still exists, so only its row is read again.
    case ReturnStatus::Partial:
        refreshSaleRow(row);
        MessageSeam::message(this, QString(), returntexts::PartialDone);
        break;
    case ReturnStatus::Whole:
        // Whole: the line is gone, so the list shows today's lines of the shop; this listing
        // leaves m_totals untouched.
        listRead(salesOfDaySql(m_context.connection().dialect(), m_context.currentShop,
                               QDate::fromString(todayText(m_context), QStringLiteral("yyyy-MM-dd"))),
                 false);
        MessageSeam::message(this, QString(), returntexts::WholeDone);
        break;
    // Other statuses: returnOneUnit has already said what happened, so nothing changes here.
    default:
        break;
    }
}

void SalesDetailPage::refreshSaleRow(int row)
{
    const std::optional<qint64> id = data::idOf(m_list->cellText(row, 0));
    if (!id)
        return;
    data::Connection &db = m_context.connection();
    data::RecordSet rs(db);
    // Matching the shop as well means an id of another shop finds no row and the list row stays as
    // it was.
    const data::Sql where = data::both(data::eq(QStringLiteral("id"), *id), data::eq(QStringLiteral("所属店铺"), m_context.currentShop));
    // A failed open or an empty result leaves the row unchanged.
    if (!rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("销售明细"), where, true, QString(), false))
        || rs.rowCount() <= 0)
        return;
    // Column 10 is empty when the account cannot see cost at refresh time.
    const QStringList cells = salesDetailCells(rs, canSeeCost());
    for (int c = 0; c < cells.size(); ++c)
        m_list->setCellText(row, c, cells.at(c));
}

bool SalesDetailPage::canSeeCost() const
{
    return rights::hasRight(m_context, kSeeCost);
}

DateScope SalesDetailPage::scope() const
{
    // Returns the first ticked box; with none ticked it falls back to All.
    for (int i = 0; i < 4; ++i) {
        if (m_boxes[i]->isChecked())
            return DateScope(i);
    }
    return DateScope::All;
}

void SalesDetailPage::writeFooter(const SalesDetailTotals &totals)
{
    // Without the right the value labels keep whatever text they had.
    if (!canSeeCost())
        return;
    const SalesDetailFooter footer = salesDetailFooter(totals);
    m_values[0]->setText(footer.amount);
    m_values[1]->setText(footer.quantity);
    m_values[2]->setText(footer.cost);
    m_values[3]->setText(footer.profit);
    m_values[4]->setText(footer.margin);
}

void SalesDetailPage::listSalesDetails(const data::Sql &sql)
{
    listRead(sql, false);
}

void SalesDetailPage::listRange(const data::Sql &sql)
{
    listRead(sql, true);
}

void SalesDetailPage::listRead(const data::Sql &sql, bool runningTotals)
{
    // The right is read once so every row of this listing is packed alike.
    const bool seeCost = canSeeCost();
    SalesDetailRows read;
    {
        // The rows are read whole before anything is emptied: a failed read keeps the old list.
        data::RowReader reader(m_context.connection());
        // When the open fails, read.ok keeps its default false and the message below is shown.
        if (reader.open(sql))
            read = readSalesDetailRows(reader, seeCost);
    }
    if (!read.ok) {
        MessageSeam::message(this, QString(), ReadFailedText);
        return;
    }
    // The profit is emptied first; without 查看进价 writeFooter writes nothing, so it stays empty.
    m_values[3]->setText(QString());
    // Updates are off while clearing and appending so the view does not repaint per row.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    // appendPackedRows returns the index of the first appended row; the arena is moved with the
    // rows because their bytes live in it.
    const int first = m_list->listModel()->appendPackedRows(std::move(read.rows), {}, std::move(read.arena));
    m_list->setUpdatesEnabled(true);
    // Scrolls to the last row only when rows were added; an empty result scrolls nowhere.
    if (m_list->rowCount() > first)
        m_list->ensureRowVisible(m_list->rowCount() - 1);
    if (runningTotals) { // a range starts the running totals anew
        // Only range listings keep their totals in m_totals; other listings leave it as it was.
        m_totals = read.totals;
        writeFooter(m_totals);
    } else {
        writeFooter(read.totals);
    }
}

void SalesDetailPage::listSalesByDateFilter()
{
    const data::Dialect &dialect = m_context.connection().dialect();
    const QString &shop = m_context.currentShop;
    // Day and Month use only the start date (Month takes its year and month); All runs no query
    // and keeps the list.
    switch (scope()) {
    case DateScope::Day:
        listRead(salesOfDaySql(dialect, shop, m_start->date()), false);
        break;
    case DateScope::Month:
        listRead(salesOfMonthSql(dialect, shop, m_start->date()), false);
        break;
    case DateScope::Range:
        listRange(salesOfRangeSql(dialect, shop, m_start->date(), m_end->date()));
        break;
    case DateScope::All:
        break;
    }
}

void SalesDetailPage::listSalesOfRange()
{
    // The end date is ignored unless the range box is ticked.
    if (scope() != DateScope::Range)
        return;
    listRange(salesOfRangeSql(m_context.connection().dialect(), m_context.currentShop, m_start->date(), m_end->date()));
}

void SalesDetailPage::setScope(DateScope s)
{
    m_boxes[int(s)]->setChecked(true); // the exclusive group unticks the others
    // Choosing a scope runs no listing; the list changes on the next date change or search. All
    // returns before touching the range widgets.
    if (s == DateScope::All)
        return;
    const bool range = s == DateScope::Range;
    m_end->setVisible(range);
    m_dash->setVisible(range);
    m_picture->setVisible(range);
}

// Each box click only sets the scope.
void SalesDetailPage::selectDayFilter() { setScope(DateScope::Day); }
void SalesDetailPage::selectMonthFilter() { setScope(DateScope::Month); }
void SalesDetailPage::selectRangeFilter() { setScope(DateScope::Range); }
void SalesDetailPage::selectAllDatesFilter() { setScope(DateScope::All); }

void SalesDetailPage::clearSalesSearchBox()
{
    m_text->setText(QString());
}

bool SalesDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    // A left press clears the text; the base filter then lets the event reach the line edit, so it
    // still takes focus.
    if (watched == m_text && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        clearSalesSearchBox();
    return QWidget::eventFilter(watched, event);
}

void SalesDetailPage::searchSalesDetails()
{
    const DateScope s = scope();
    // For example 商品名称 with only characters that have no pinyin initials: no query runs, the list
    // empties and the totals reset to zero.
    if (salesSearchFindsNothing(m_field->currentText(), m_text->text())) {
        m_values[3]->setText(QString());
        m_totals = {};
        m_list->clear();
        writeFooter(m_totals);
        return;
    }
    const data::Sql sql = searchSalesSql(m_context.connection().dialect(), m_context.currentShop, s, m_start->date(),
                                         m_end->date(), m_field->currentText(), m_text->text());
    // An unknown search item gives an empty Sql, and the list and footer stay as they were.
    if (sql.isEmpty())
        return;
    // A search inside a range restarts the running totals, as a range listing does.
    listRead(sql, s == DateScope::Range);
}

void SalesDetailPage::exportSalesDetails()
{
    // Without 导出明细 nothing is logged or exported; the log row is written before the export, so a
    // cancelled export is still logged.
    if (!rights::checkRight(m_context, QStringLiteral("导出明细"), this))
        return;
    oplog::writeLogRow(m_context, ExportLogText);
    const DateParts &today = m_context.today;
    // The file name comes from the prefix, today's date parts and the clock's current time.
    const QString name = excelExportName(ExportPrefix, dateOfToday(today), Clock::now().time());
    const ExcelExportResult result = exportListWithProgress(this, m_list, ExportPrefix, name);
    // A cancelled export shows no message.
    if (result.cancelled)
        return;
    MessageSeam::message(this, QString(),
                         result.written ? exportSuccessText(ExportPrefix, result) : exportFailureText(ExportPrefix, result));
}

void SalesDetailPage::openSaleLineDetailWindow()
{
    // Nothing opens without a selected row.
    const int row = m_list->selectedRow();
    if (row < 0)
        return;
    // The window is built from m_selectedSale; the inner block destroys it before the reset below.
    m_selectedSale.cells = m_list->rowTexts(row);
    {
        SaleLineDetailWindow window(m_context, m_selectedSale, this);
        MessageSeam::exec(&window);
    }
    // After the window closes the selected sale goes back to 29 empty cells, so selectedSale()
    // holds a line only while the window is open.
    m_selectedSale.cells = QStringList(kSalesDetailColumnCount, QString());
}

} // namespace reports
