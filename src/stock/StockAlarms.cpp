/*
 * Keeps stock alarm bounds for single stock rows and lists the current shop's rows whose stock
 * lies outside their bounds. saveItemAlarmLimits checks typed bounds and updates one row's 上限, 下限
 * and 开关; openItemAlarmLimitsDialog fills the dialog from cells 16 to 18 of the selected purchase
 * line and writes the stored texts back. stockAlarmLines reads the shop's rows of non-zero stock
 * and keeps each one above its upper or below its lower bound. It uses the row's own bounds when
 * its switch is on, else the shop's bounds when the shop's switch is on. StockAlarmReportWindow
 * shows those lines and exports them, logging only an export that was written.
 */
#include "stock/StockAlarms.h"

#include "context/AppContext.h"
#include "context/Today.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"
#include "stock/StockRules.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace stock {

namespace {

// The stored text of a switch that is on; every other value is saved as 假.
const QString kOn = QStringLiteral("真");
const QString kReportPrefix = QStringLiteral("库存报警");

// A bound typed: "" gives "0"; a whole number (full-width accepted) its half-width text.
std::optional<QString> parseBound(const QString &typed)
{
    const QString text = toHalfWidth(typed).trimmed();
    // An empty bound is stored as zero.
    if (text.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    // Rebuilt from the value, so a typed "+007" is stored as "7"; negative bounds pass here.
    return QString::number(text.toLongLong());
}

// A bound of more digits than a stock count can have (which would not even fit the number).
bool boundBeyondCeiling(const QString &typed)
{
    // Leading zeros are dropped before counting, so "000123" has 3 digits. The digit count catches
    // a text too long for toLongLong, which in Qt returns 0 on overflow, before its value is
    // compared with kMaxStockCount.
    static const QRegularExpression digits(QStringLiteral("^[+-]?0*(\\d+)$"));
    const QRegularExpressionMatch m = digits.match(toHalfWidth(typed).trimmed());
    return m.hasMatch() && (m.captured(1).size() > 8 || m.captured(1).toLongLong() > kMaxStockCount);
}

} // namespace

AlarmLimitsResult saveItemAlarmLimits(AppContext &context, qint64 rowId, const AlarmLimits &typed)
{
    AlarmLimitsResult result;
    // Both bounds must be whole numbers before their size is checked, so a text that is not a
    // number reports BoundsNotWhole even when it is long.
    const std::optional<QString> upper = parseBound(typed.上限);
    const std::optional<QString> lower = parseBound(typed.下限);
    if (!upper || !lower) {
        result.message = alarmtexts::BoundsNotWhole;
        return result;
    }
    if (boundBeyondCeiling(typed.上限) || boundBeyondCeiling(typed.下限)) {
        result.message = alarmtexts::BoundsBeyondCeiling;
        return result;
    }
    const QString onOff = typed.开关 == kOn ? kOn : QStringLiteral("假");
    data::Connection &db = context.connection();
    const data::Pairs set{{QStringLiteral("上限"), *upper}, {QStringLiteral("下限"), *lower}, {QStringLiteral("开关"), onOff}};
    // Only the current shop's row with this id; exactly one changed row counts as saved, any other
    // count reports RowGone.
    const data::Sql byRow = data::both(data::eq(QStringLiteral("id"), rowId),
                                       data::eq(QStringLiteral("所属店铺"), context.currentShop));
    if (!db.execute(data::buildUpdateSql(db.dialect(), kStockTable, set, byRow, true))) {
        result.message = alarmtexts::Failed;
        return result;
    }
    if (db.numRowsAffected() != 1) {
        result.message = alarmtexts::RowGone;
        return result;
    }
    result.ok = true;
    // The normalized texts, which openItemAlarmLimitsDialog shows in the purchase line.
    result.stored = {*upper, *lower, onOff};
    return result;
}

QList<QStringList> stockAlarmLines(AppContext &context, bool *ok)
{
    QList<QStringList> lines;
    data::Connection &db = context.connection();
    // Zero-stock rows are left out, as the report window's note tells the clerk.
    const data::Sql where = data::both(data::cmp(QStringLiteral("数量"), QStringLiteral("<>"), QStringLiteral("0")),
                                       data::eq(QStringLiteral("所属店铺"), context.currentShop));
    // The report's first 12 cells in their order, then the row's bounds and their switch.
    static const QStringList columns{QStringLiteral("id"),   QStringLiteral("商品条码"), QStringLiteral("供货来源"),
                                     QStringLiteral("名称"), QStringLiteral("类别"),     QStringLiteral("款号"),
                                     QStringLiteral("颜色"), QStringLiteral("尺码"),     QStringLiteral("数量"),
                                     QStringLiteral("单位"), QStringLiteral("进货价"),   QStringLiteral("入库日期"),
                                     QStringLiteral("开关"), QStringLiteral("上限"),     QStringLiteral("下限")};
    // Cells 0 to 11 are shown as read, except the stock cell 8 and the cost cell 10. Cells 12 to
    // 14 only decide whether the row is listed.
    constexpr int kShownCells = 12, kStockCell = 8, kCostCell = 10;
    constexpr int kSwitch = 12, kUpper = 13, kLower = 14;
    // Read row by row: the bounds decide first, and only a listed row's cells are turned into text.
    data::RowReader rows(db);
    const bool opened =
        rows.open(data::buildSelectSql(db.dialect(), kStockTable, columns, where, true, QStringLiteral("id ASC"), true));
    // The result set's position of each named column, sized for the fifteen names above.
    int position[15];
    for (int c = 0; c < columns.size(); ++c)
        position[c] = rows.columnIndex(columns.at(c));
    const bool seeCost = rights::hasRight(context, QStringLiteral("查看进价"));
    const ShopSettings &shop = context.shopSettings;
    while (opened && rows.next()) {
        const auto t = [&](int c) { return rows.text(position[c]); };
        QString upper, lower, above, below;
        // A row's own switch wins and marks the remark [自]; the shop's bounds apply only to rows
        // without it; with neither switch on the row is skipped.
        if (t(kSwitch) == kOn) {
            upper = t(kUpper);
            lower = t(kLower);
            above = QStringLiteral("高于上限[自]");
            below = QStringLiteral("低于下限[自]");
        } else if (shop.报警开关 == kOn) {
            upper = shop.上限报警;
            lower = shop.下限报警;
            above = QStringLiteral("高于上限");
            below = QStringLiteral("低于下限");
        } else {
            continue;
        }
        const QString stockText = t(kStockCell);
        const qint64 stock = textToInteger(stockText);
        QString remark;
        // With upper "20" and lower "3", stock 25 is 高于上限 and stock 2 is 低于下限, while stock 3 or 20
        // is not listed. The lower test runs second, so it wins when both hold.
        if (stock > textToInteger(upper))
            remark = above;
        if (stock < textToInteger(lower))
            remark = below;
        if (remark.isEmpty())
            continue;
        QStringList line;
        line.reserve(kShownCells + 3);
        for (int c = 0; c < kShownCells; ++c)
            line.append(c == kStockCell ? stockText : c == kCostCell && !seeCost ? QString() : t(c));
        // Fifteen cells, in the report window's column order.
        line << upper << lower << remark;
        lines.append(std::move(line));
    }
    const bool read = opened && !rows.failed();
    if (ok)
        *ok = read;
    // A read that stopped partway gives an empty list and *ok false, not a partial report.
    if (!read)
        lines.clear(); // a report cut short is no report
    return lines;
}

ItemAlarmLimitsDialog::ItemAlarmLimitsDialog(const AlarmLimits &limits, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ItemAlarmLimitsDialog"));
    setWindowTitle(QStringLiteral("单品库存报警设置"));
    auto *form = new QFormLayout;
    m_upper = new QLineEdit(limits.上限, this);
    m_upper->setObjectName(QStringLiteral("库上"));
    m_lower = new QLineEdit(limits.下限, this);
    m_lower->setObjectName(QStringLiteral("库下"));
    form->addRow(QStringLiteral("库存上限"), m_upper);
    form->addRow(QStringLiteral("库存下限"), m_lower);
    m_switch = new QCheckBox(QStringLiteral("启用独立报警"), this);
    m_switch->setObjectName(QStringLiteral("选择框35"));
    m_switch->setChecked(limits.开关 == kOn);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("按钮1"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_switch);
    layout->addWidget(new QLabel(QStringLiteral("启用后忽视店铺初始设置里的统一库存报警设置\n从而采用自身独立的库存报警设置"), this));
    layout->addWidget(ok);
    // The button accepts at once; the bounds are checked after the dialog closes, and a refusal
    // reopens it.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

AlarmLimits ItemAlarmLimitsDialog::typed() const
{
    return {m_upper->text(), m_lower->text(), m_switch->isChecked() ? kOn : QStringLiteral("假")};
}

StockAlarmReportWindow::StockAlarmReportWindow(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("StockAlarmReportWindow"));
    setWindowTitle(QStringLiteral("库存报警报表"));
    resize(980, 420);
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    for (const char16_t *title : {u"ID", u"商品条码", u"供货来源", u"商品名称", u"分类", u"款号", u"颜色", u"尺码", u"库存",
                                  u"单位", u"成本价", u"入库日期", u"上", u"下", u"备注"})
        m_list->addColumn(QString::fromUtf16(title), 70);
    auto *exportButton = new QPushButton(QStringLiteral("导出库存报警"), this);
    exportButton->setObjectName(QStringLiteral("超级按钮1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("提示：0库存商品未纳入报表"), this));
    bottom->addStretch(1);
    bottom->addWidget(exportButton);
    layout->addLayout(bottom);
    connect(exportButton, &QPushButton::clicked, this, &StockAlarmReportWindow::exportStockAlarmReport);

    bool ok = false;
    const QList<QStringList> lines = stockAlarmLines(context, &ok);
    if (!ok)
        MessageSeam::message(this, QString(), alarmtexts::ReadFailed);
    // Painting is held off while all lines are added in one call.
    m_list->setUpdatesEnabled(false);
    m_list->addRows(lines);
    m_list->setUpdatesEnabled(true);
}

void StockAlarmReportWindow::exportStockAlarmReport()
{
    const DateParts &today = m_context.today;
    // The workbook's name is built from the report prefix, today's date and the current time.
    const QString name = excelExportName(kReportPrefix, dateOfToday(today), Clock::now().time());
    // The success text and the log row only for a workbook that was written.
    const ExcelExportResult result = exportListWithProgress(this, m_list, kReportPrefix, name);
    // A cancelled export shows nothing and writes no log row.
    if (result.cancelled)
        return;
    if (!result.written) {
        MessageSeam::message(this, QString(), exportFailureText(kReportPrefix, result));
        return;
    }
    oplog::writeLogRow(m_context, QStringLiteral("库存管理-查看库存报警---导出库存报警"));
    MessageSeam::message(this, QString(), exportSuccessText(kReportPrefix, result));
}

void openItemAlarmLimitsDialog(AppContext &context, ReportList *purchaseList, QWidget *parent)
{
    const int row = purchaseList->selectedRow();
    const std::optional<qint64> id = row < 0 ? std::nullopt : data::idOf(purchaseList->cellText(row, 0));
    if (!id)
        return;
    // Cells 16, 17 and 18 of the purchase line hold the upper bound, the lower bound and the
    // switch.
    ItemAlarmLimitsDialog dialog({purchaseList->cellText(row, 16), purchaseList->cellText(row, 17),
                                  purchaseList->cellText(row, 18)},
                                 parent);
    // A refused save shows its message and reopens the dialog with the typed text; a save writes
    // the stored texts into the line and ends.
    while (MessageSeam::exec(&dialog) == QDialog::Accepted) {
        const AlarmLimitsResult result = saveItemAlarmLimits(context, *id, dialog.typed());
        if (!result.ok) {
            MessageSeam::message(parent, QString(), result.message);
            continue;
        }
        purchaseList->setCellText(row, 16, result.stored.上限);
        purchaseList->setCellText(row, 17, result.stored.下限);
        purchaseList->setCellText(row, 18, result.stored.开关);
        return;
    }
}

void openStockAlarmReportWindow(AppContext &context, QWidget *parent)
{
    StockAlarmReportWindow window(context, parent);
    MessageSeam::exec(&window);
}

} // namespace stock
