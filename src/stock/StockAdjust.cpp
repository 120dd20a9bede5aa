/*
 * Adjusts one stock row of the current shop by a signed count and new prices, records each
 * adjustment in 商品历史, and shows that history. startStockAdjust checks the 调整价格 right and opens
 * StockAdjustDialog with the selected purchase list line's prices. Each confirmation goes through
 * applyStockAdjust, which runs adjustOnce under a RaceRetry. adjustOnce checks the typed values,
 * then, in one transaction, increments 数量, reads the new total back, inserts a history row and
 * writes the operation log before it commits. On success the list line and the totals line are
 * rewritten; on failure the message is shown and the dialog opens again with what was typed.
 * ItemHistoryWindow lists the 商品历史 rows whose 原始ID is the selected line's id.
 */
#include "stock/StockAdjust.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/RaceRetry.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ReportList.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"
#include "stock/NoMinusSign.h"
#include "stock/PurchaseEntry.h"
#include "stock/PurchaseList.h"
#include "stock/StockRules.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace stock {

namespace {

// Every adjustment appends one row here, tied to its stock row through 原始ID.
const QString kHistoryTable = QStringLiteral("商品历史");
const QString kSeeCost = QStringLiteral("查看进价");
// The text a set 特价 cell holds; the dialog's check box is checked only for exactly this text and
// writes it back when checked.
const QString kSpecialMark = QStringLiteral("√");

// The change typed: "" (none), or a signed whole number in half-width form.
std::optional<QString> parseChange(const QString &typed)
{
    // A blank count, after full-width to half-width conversion, is accepted as "" so that only the
    // prices change; only text that is present but not a whole number is refused.
    if (toHalfWidth(typed).trimmed().isEmpty())
        return QString();
    const std::optional<qint64> change = typedWholeNumber(typed);
    if (!change)
        return std::nullopt;
    // The text is rebuilt from the parsed value, so the change that reaches the SQL has one
    // spelling whatever form was typed.
    return QString::number(*change);
}

// The purchase list's totals line (the line without an id), summed again over the lines shown.
void showPurchaseTotals(ReportList *purchaseList)
{
    // A line with an empty first cell (no id) is the totals line; if several had one, the last
    // would be taken.
    QList<QStringList> dataLines;
    int totalsRow = -1;
    for (int r = 0; r < purchaseList->rowCount(); ++r) {
        QStringList cells = purchaseList->rowTexts(r);
        if (cells.value(0).isEmpty())
            totalsRow = r;
        else
            dataLines.append(std::move(cells));
    }
    if (totalsRow < 0)
        return; // no totals line without 查看进价
    // The totals are recomputed over every data line shown, so a single line's new quantity or
    // prices show up in them; cells are written from column 0 in order.
    const QStringList totals = purchaseTotalsCells(dataLines);
    for (int c = 0; c < totals.size(); ++c)
        purchaseList->setCellText(totalsRow, c, totals.at(c));
}

// One try of the adjustment, in one transaction.
StockAdjustResult adjustOnce(AppContext &context, qint64 rowId, const StockAdjustValues &values)
{
    StockAdjustResult result;
    const std::optional<QString> change = parseChange(values.数量);
    if (!change) {
        result.message = adjusttexts::CountNotWhole;
        return result;
    }
    // Without 查看进价 the cost box is not parsed at all and counts as "", so whatever it holds cannot
    // refuse the adjustment. The tag price must always be a non-empty price; the cost must be
    // non-empty only for a clerk who sees it.
    const bool seesCost = rights::hasRight(context, kSeeCost);
    const std::optional<QString> tag = parsePrice(values.吊牌价);
    const std::optional<QString> cost = seesCost ? parsePrice(values.成本价) : std::optional<QString>(QString());
    if (!tag || !cost || tag->isEmpty() || (seesCost && cost->isEmpty())) {
        result.message = adjusttexts::PricesNotNumbers;
        return result;
    }
    // pricesOutOfRange gives "" when both prices are acceptable, otherwise the text to show.
    result.message = pricesOutOfRange(*cost, *tag);
    if (!result.message.isEmpty())
        return result;
    const std::optional<QString> discount = parseItemDiscount(values.商品折扣);
    if (!discount) {
        result.message = kItemDiscountRefused;
        return result;
    }

    const QString day = datingNow(context).dateText();
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    // id plus 所属店铺, so the read, the update and the read-back touch only a row of the current
    // shop; a row of another shop reads as gone.
    const data::Sql byRow = data::both(data::eq(QStringLiteral("id"), rowId), data::eq(QStringLiteral("所属店铺"), context.currentShop));
    // Every failure returns through here with its message, before tx.commit is reached.
    const auto failed = [&result](const QString &message) {
        result.message = message;
        return result;
    };
    data::Transaction tx = db.transaction();
    if (!tx.isActive())
        return failed(adjusttexts::Failed);
    data::RecordSet row(db);
    if (!row.open(data::buildSelectSql(dialect, kStockTable, byRow, true, QString(), false)))
        return failed(adjusttexts::Failed);
    // No row: it was deleted or is not the current shop's.
    if (row.rowCount() <= 0)
        return failed(adjusttexts::RowGone);
    const QString styleNo = row.text(QStringLiteral("款号"));
    // Without 查看进价 the cost already stored is written back, so the UPDATE leaves it unchanged.
    const QString storedCost = seesCost ? *cost : row.text(QStringLiteral("进货价"));

    // The stock row first, by increment from what is stored now; then the history records it.
    data::Sql set(dialect.increment(QStringLiteral("数量")), {textToInteger(*change)});
    set += data::Sql(QStringLiteral(",进货价=?,吊牌价=?,折扣=?,特价=?,零库存='1'"),
                     {storedCost, *tag, *discount, values.特价});
    // Exactly one row must change; anything else fails the whole adjustment.
    if (!db.execute(data::buildUpdateSql(dialect, kStockTable, set, byRow, true)) || db.numRowsAffected() != 1)
        return failed(adjusttexts::Failed);
    // The new total is read back from the database; it goes into 当前总数 and into the list line.
    if (!row.open(data::buildSelectSql(dialect, kStockTable, byRow, true, QString(), false)) || row.rowCount() <= 0)
        return failed(adjusttexts::Failed);
    const QString quantity = row.text(QStringLiteral("数量"));

    // 数量 keeps the clerk's text of the change, beside the stored total after it.
    const data::Pairs history{{QStringLiteral("当前总数"), quantity},     {QStringLiteral("数量"), values.数量},
                              {QStringLiteral("原始ID"), QString::number(rowId)},
                              {QStringLiteral("成本价"), storedCost},      {QStringLiteral("吊牌价"), *tag},
                              {QStringLiteral("商品折扣"), *discount},    {QStringLiteral("特价"), values.特价},
                              {QStringLiteral("操作员"), context.currentUserName},
                              {QStringLiteral("调整日期"), day},          {QStringLiteral("备注"), values.备注}};
    if (!db.execute(data::buildInsertSql(dialect, kHistoryTable, history)))
        return failed(adjusttexts::Failed);
    const QString action = QStringLiteral("采购入库--调整商品---ID号：") + QString::number(rowId) + QStringLiteral("  款号：")
                           + styleNo + QStringLiteral("  调整数：") + values.数量 + QStringLiteral("  成本价：")
                           + storedCost + QStringLiteral("  吊牌价：") + *tag + QStringLiteral("  折扣：") + *discount
                           + QStringLiteral("  特价：") + values.特价;
    // The log row is written inside the transaction, so the commit runs only after the log row was
    // written.
    if (!oplog::writeLogRow(context, action) || !tx.commit())
        return failed(adjusttexts::Failed);
    result.ok = true;
    result.message = adjusttexts::Done;
    // These stored values are what startStockAdjust writes back into the list line.
    result.quantity = quantity;
    result.cost = storedCost;
    result.tagPrice = *tag;
    result.discount = *discount;
    result.special = values.特价;
    return result;
}

} // namespace

// When the retry gives up after a lost race, the result's message is replaced by the lost-race
// text.
StockAdjustResult applyStockAdjust(AppContext &context, qint64 rowId, const StockAdjustValues &values)
{
    // An adjustment that lost a race to another workstation runs again whole, from its reads.
    data::RaceRetry retry(context.connection());
    StockAdjustResult result = retry.run([&] { return adjustOnce(context, rowId, values); });
    if (retry.lost())
        result.message = data::lostRaceText();
    return result;
}

// All history rows of the stock row in ascending id order, oldest first. They are selected by 原始ID
// alone, not by shop. On a failed open *ok is false and the list is empty.
QList<QStringList> itemHistoryRows(AppContext &context, qint64 rowId, bool *ok)
{
    QList<QStringList> rows;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    const bool opened = rs.open(data::buildSelectSql(db.dialect(), kHistoryTable,
                                                     data::eq(QStringLiteral("原始ID"), QString::number(rowId)), true,
                                                     QStringLiteral("id ASC"), true));
    if (ok)
        *ok = opened;
    if (!opened)
        return rows;
    // The cells follow ItemHistoryWindow's ten columns; the id lands in its zero-width first
    // column.
    const QStringList columns{QStringLiteral("id"),   QStringLiteral("数量"),   QStringLiteral("当前总数"),
                              QStringLiteral("成本价"), QStringLiteral("吊牌价"), QStringLiteral("商品折扣"),
                              QStringLiteral("特价"), QStringLiteral("操作员"), QStringLiteral("备注"),
                              QStringLiteral("调整日期")};
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList cells;
        for (const QString &c : columns)
            cells << rs.text(c);
        rows << cells;
    }
    return rows;
}

StockAdjustDialog::StockAdjustDialog(const StockAdjustValues &values, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StockAdjustDialog"));
    setWindowTitle(QStringLiteral("商品调整     数量一栏填 调整数 不是填总数。正数为加负数为减"));
    auto *form = new QFormLayout;
    // Each box gets an object name and a labelled row of the form, in call order.
    const auto edit = [this, form](const char16_t *name, const char16_t *label) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf16(name));
        form->addRow(QString::fromUtf16(label), box);
        return box;
    };
    m_count = edit(u"数量1", u"数    量");
    m_cost = edit(u"成本价1", u"成 本 价");
    m_tag = edit(u"吊牌价1", u"吊 牌 价");
    m_discount = edit(u"折扣1", u"商品折扣");
    m_remark = edit(u"备注1", u"备    注");
    m_special = new QCheckBox(QStringLiteral("特价"), this);
    m_special->setObjectName(QStringLiteral("特价1"));
    form->addRow(m_special);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("按钮1"));
    ok->setAutoDefault(false);
    form->addRow(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);

    // The count and the remark start empty: the count is an adjustment, not a total, and the
    // line's current quantity is not offered.
    m_cost->setText(values.成本价);
    m_tag->setText(values.吊牌价);
    m_discount->setText(values.商品折扣);
    // The count is signed (an adjustment lowers or raises it); a price or a discount is never below zero.
    for (QLineEdit *price : {m_cost, m_tag, m_discount})
        NoMinusSign::attach(price);
    // The remark box and the check box are not watched; only the four figure boxes select on a
    // click.
    m_count->setToolTip(QStringLiteral("此处填调整数，而不是总数。正数为加，负数为减"));
    m_special->setChecked(values.特价 == kSpecialMark);
    for (QLineEdit *box : {m_count, m_cost, m_tag, m_discount})
        box->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &StockAdjustDialog::confirmStockAdjust);
}

// The same field order as the values built in startStockAdjust: count, cost, tag price, discount,
// special, remark.
StockAdjustValues StockAdjustDialog::values() const
{
    return {m_count->text(), m_cost->text(), m_tag->text(), m_discount->text(),
            m_special->isChecked() ? kSpecialMark : QString(), m_remark->text()};
}

bool StockAdjustDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click into a figure selects it whole, so that the next keys replace it.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    return QDialog::eventFilter(watched, event);
}

// An unreadable history is reported and the window still opens, empty.
ItemHistoryWindow::ItemHistoryWindow(AppContext &context, qint64 rowId, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ItemHistoryWindow"));
    setWindowTitle(QStringLiteral("历史调整"));
    resize(860, 320);
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框5"));
    const std::pair<const char16_t *, int> columns[] = {{u"", 0},         {u"调整数量", 70}, {u"调整后", 70},
                                                        {u"成本价", 65},  {u"吊牌价", 65},   {u"商品折扣", 70},
                                                        {u"特价", 40},    {u"操作员", 55},   {u"备注", 300},
                                                        {u"调整日期", 90}};
    for (const auto &[title, width] : columns)
        m_list->addColumn(QString::fromUtf16(title), width);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    refreshToday(context);
    bool ok = false;
    const QList<QStringList> rows = itemHistoryRows(context, rowId, &ok);
    if (!ok)
        MessageSeam::message(this, QString(), adjusttexts::Failed);
    for (const QStringList &row : rows)
        m_list->ensureRowVisible(m_list->addRow(row));
}

// Returns true only after a saved adjustment. It returns false when the right is refused, when no
// data line is selected, or when the dialog is closed without a save. The purchase list columns
// used are 8 quantity, 10 cost, 11 tag price, 12 discount and 13 special.
bool startStockAdjust(AppContext &context, ReportList *purchaseList, QWidget *parent)
{
    if (!rights::checkRight(context, QStringLiteral("调整价格"), parent))
        return false;
    const int row = purchaseList->selectedRow();
    // The totals line's empty id cell gives no id here.
    const std::optional<qint64> id = row < 0 ? std::nullopt : data::idOf(purchaseList->cellText(row, 0));
    if (!id)
        return false; // nothing or the totals line selected
    StockAdjustValues values{QString(), purchaseList->cellText(row, 10), purchaseList->cellText(row, 11),
                             purchaseList->cellText(row, 12), purchaseList->cellText(row, 13), QString()};
    StockAdjustDialog dialog(values, parent);
    // Each failed save shows its message and opens the dialog again; only a success or closing the
    // dialog ends the loop.
    while (MessageSeam::exec(&dialog) == QDialog::Accepted) {
        const StockAdjustResult result = applyStockAdjust(context, *id, dialog.values());
        if (!result.ok) {
            MessageSeam::message(parent, QString(), result.message);
            continue; // what was typed stays in the dialog
        }
        // The line and the totals show the adjustment before the clerk reads that it is done.
        purchaseList->setCellText(row, 8, result.quantity);
        // The cost cell is written back only for a clerk who may see costs.
        if (rights::hasRight(context, QStringLiteral("查看进价")))
            purchaseList->setCellText(row, 10, result.cost);
        purchaseList->setCellText(row, 11, result.tagPrice);
        purchaseList->setCellText(row, 12, result.discount);
        purchaseList->setCellText(row, 13, result.special);
        showPurchaseTotals(purchaseList);
        MessageSeam::message(parent, QString(), result.message);
        return true;
    }
    return false;
}

// Unlike the adjustment, the history needs no right here; only a data line's id.
void openItemHistoryWindow(AppContext &context, ReportList *purchaseList, QWidget *parent)
{
    const int row = purchaseList->selectedRow();
    const std::optional<qint64> id = row < 0 ? std::nullopt : data::idOf(purchaseList->cellText(row, 0));
    if (!id)
        return;
    ItemHistoryWindow window(context, *id, parent);
    MessageSeam::exec(&window);
}

} // namespace stock
