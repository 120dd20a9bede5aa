/*
 * Runs the sales report dialog: settles the picked day or month, lists settlement rows from the
 * summary table and lets a row's remark be edited or searched. Every listing goes through
 * fillDailySummaryList, which takes a statement from the Settlement helpers and shows the lines
 * with their total row. Settlements return a status and a message, and only a completed one
 * reloads the list. The remark dialog shares its text with the window through m_summaryRemark and
 * closes itself after a save or a search.
 */
#include "reports/SalesReportWindow.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/FailureText.h"
#include "data/Sql.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "lists/RowColours.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "reports/Settlement.h"
#include "reports/SummaryRemarkDialog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

SalesReportWindow::SalesReportWindow(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("SalesReportWindow"));
    setWindowTitle(QStringLiteral("销售报表"));
    resize(1040, 480);
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    // Widths are chosen by title: ID 40, 结算日期 90, 备注 160, every other column 68.
    for (const auto &column : summaryListColumns())
        m_list->addColumn(column.first, column.first == QStringLiteral("ID")         ? 40
                                        : column.first == QStringLiteral("结算日期") ? 90
                                        : column.first == QStringLiteral("备注")     ? 160
                                                                                      : 68);
    // Today is refreshed before the date box takes it.
    refreshToday(context);
    m_date = new QDateEdit(dateOfToday(context.today), this);
    m_date->setObjectName(QStringLiteral("起始日期"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_date);
    // Buttons join the bar in call order, so the stretch below pushes only 导出报表 and 查看退货管理 to the
    // right.
    const auto button = [this, bar](const char16_t *name, const char16_t *caption, auto slot) {
        auto *b = new QPushButton(QString::fromUtf16(caption), this);
        b->setObjectName(QString::fromUtf16(name));
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(u"结算日", u"按天结算", [this] { settleDay(); });
    button(u"结算月", u"按月结算", [this] { settleMonth(); });
    button(u"按钮3", u"刷新", [this] { listSummariesThisMonth(); });
    button(u"查看所有月", u"查看所有已结月份", [this] { listMonthSummaries(); });
    button(u"查看所有日", u"按月查已结天数", [this] { listDailySummariesOfMonth(); });
    bar->addStretch(1);
    button(u"超级按钮1", u"导出报表", [this] { exportSalesReport(); });
    button(u"按钮6", u"查看退货管理", [this] { openReturnsFromSalesReport(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bar);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("菜单"));
    m_menu->addAction(QStringLiteral("修改/查找 备注"), this, [this] { openSummaryRemarkDialog(); });
    // The context menu and a double click both lead to the remark dialog.
    connect(m_list, &ReportList::rowContextMenuRequested, this, &SalesReportWindow::showSummaryListMenu);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { openSummaryRemarkDialog(); });

    // The dialog opens on this month's day rows.
    listSummariesThisMonth();
}

void SalesReportWindow::fillDailySummaryList(const data::Sql &sql)
{
    bool ok = false;
    QString error;
    const QList<QStringList> lines = summaryLines(m_context, sql, &ok, &error);
    if (!ok) {
        // The failure text names what was read and gives the read's error; the list is left
        // unchanged.
        MessageSeam::message(this, QString(), data::readFailedText(ReadWhat, error));
        return;
    }
    showLinesWithTotalRow(m_list, lines);
}

void SalesReportWindow::listSummariesThisMonth()
{
    fillDailySummaryList(summariesThisMonthSql(m_context));
}

void SalesReportWindow::listMonthSummaries()
{
    fillDailySummaryList(monthSummariesSql(m_context));
}

void SalesReportWindow::listDailySummariesOfMonth()
{
    // Any day of the picked month selects that month's day rows.
    fillDailySummaryList(daySummariesOfMonthSql(m_context, m_date->date()));
}

void SalesReportWindow::listSummariesByRemark(const QString &text)
{
    fillDailySummaryList(summariesByRemarkSql(m_context, text));
}

void SalesReportWindow::settleDay()
{
    const SettleResult result = writeDailySummary(m_context, m_date->date());
    // After a settlement the list shows the current month, whichever day was settled.
    if (result.status == SettleStatus::Settled)
        listSummariesThisMonth();
    // The message is shown whatever the status, so already settled, nothing to settle and failures
    // are all reported.
    MessageSeam::message(this, QString(), result.message);
}

void SalesReportWindow::settleMonth()
{
    const QDate month = m_date->date();
    // The month is settled only after the user confirms the warning about finished day
    // settlements.
    if (!MessageSeam::question(this, kMonthQuestionTitle, monthQuestionText(month), MessageIcon::Warning))
        return;
    const SettleResult result = writeMonthSummary(m_context, month);
    // A new month row is shown among all month rows.
    if (result.status == SettleStatus::Settled)
        listMonthSummaries();
    MessageSeam::message(this, QString(), result.message);
}

void SalesReportWindow::exportSalesReport()
{
    const QString name = excelExportName(ExportPrefix, dateOfToday(m_context.today), Clock::now().time());
    // The log row and the success text only for a workbook that was written.
    const ExcelExportResult result = exportListWithProgress(this, m_list, ExportPrefix, name);
    if (result.cancelled)
        return;
    if (!result.written) {
        MessageSeam::message(this, QString(), exportFailureText(ExportPrefix, result));
        return;
    }
    oplog::writeLogRow(m_context, ExportLogText);
    MessageSeam::message(this, QString(), exportSuccessText(ExportPrefix, result));
}

void SalesReportWindow::openReturnsFromSalesReport()
{
    // The right is checked first; with no callback set, a granted right still opens nothing.
    if (!rights::checkRight(m_context, QStringLiteral("退货管理"), this))
        return;
    if (openReturnsWindow)
        openReturnsWindow(m_context, this);
}

void SalesReportWindow::showSummaryListMenu(int, const QPoint &globalPos)
{
    // The menu pops up only over a selected row.
    if (m_list->selectedRow() >= 0)
        m_menu->popup(globalPos);
}

void SalesReportWindow::openSummaryRemarkDialog()
{
    const int row = m_list->selectedRow();
    // The total row has no id: it keeps no remark.
    const std::optional<qint64> id = row < 0 ? std::nullopt : data::idOf(m_list->cellText(row, 0));
    if (!id)
        return;
    // The dialog starts from the remark shown in the list, not from a fresh read.
    m_summaryRemark = m_list->cellText(row, kSummaryRemarkColumn);
    SummaryRemarkDialog dialog(m_summaryRemark, this);
    // The dialog lives on the stack for its modal run, so the captured reference is valid whenever
    // these signals fire; row and id are fixed when it opens.
    connect(&dialog, &SummaryRemarkDialog::saveRequested, this,
            [this, &dialog, row, id] { saveSummaryRemark(&dialog, row, *id); });
    connect(&dialog, &SummaryRemarkDialog::searchRequested, this, [this, &dialog] { searchSummaryRemarks(&dialog); });
    MessageSeam::exec(&dialog);
}

void SalesReportWindow::saveSummaryRemark(SummaryRemarkDialog *dialog, int row, qint64 id)
{
    m_summaryRemark = dialog->text();
    // A remark that was not stored keeps the dialog open with what was typed.
    if (!setSummaryRemark(m_context, id, m_summaryRemark)) {
        MessageSeam::message(dialog, QString(), kRemarkFailedText);
        return;
    }
    // Only this one cell is updated; the list is not read again.
    m_list->setCellText(row, kSummaryRemarkColumn, m_summaryRemark);
    MessageSeam::message(this, QString(), kRemarkSavedText);
    dialog->accept();
}

void SalesReportWindow::searchSummaryRemarks(SummaryRemarkDialog *dialog)
{
    m_summaryRemark = dialog->text();
    // The list is replaced by the shop's rows whose 备注 contains the text, and then the dialog
    // closes.
    listSummariesByRemark(m_summaryRemark);
    dialog->accept();
}

void openSalesReportWindow(AppContext &context, QWidget *parent)
{
    if (!rights::checkRight(context, QStringLiteral("销售简表"), parent))
        return;
    SalesReportWindow window(context, parent);
    MessageSeam::exec(&window);
}

} // namespace reports
