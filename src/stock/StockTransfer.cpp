/*
 * Moves units of one stock row of the current shop to another shop. transferStockToShop checks the
 * typed quantity and the target against a fresh read of the shop list, then runs transferOnce
 * under RaceRetry. transferOnce works in one transaction: it reads the source, takes the
 * receiving-row lock, finds the receiving shop's matching row and checks for a barcode clash. It
 * then lowers the source conditionally, raises or creates the receiving row, records the transfer
 * and rereads the source's remaining 数量. startStockTransfer links this to the stock view: a right
 * check, the dialog, reopening after each refusal, then showing the new stock.
 */
#include "stock/StockTransfer.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "context/RowOrder.h"
#include "context/Today.h"
#include "data/FailureText.h"
#include "data/RaceRetry.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ReportList.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"
#include "stock/BarcodeOwner.h"
#include "stock/StockRules.h"
#include "stock/StockView.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace stock {

namespace {

// The transaction lock of the receiving shop's row of one item: two transfers of the item to the
// shop look for that row, or make it, one after the other; other items and shops go on. It is the
// transfer's first lock (context/RowOrder.h).
qint64 receivingRowLock(const QString &shop, const QString &supplier, const QString &styleNo, const QString &colour,
                        const QString &size)
{
    // The key holds the receiving shop and the four columns the receiving row is matched on. Only
    // transfers that could find or create the same row are serialised.
    return roworder::recordLock("transfer-receiver", {shop, supplier, styleNo, colour, size});
}

std::optional<qint64> positiveWhole(const QString &typed)
{
    const std::optional<qint64> n = typedWholeNumber(typed);
    // Zero and negative counts give nothing, so "0" is refused as NotWhole.
    return n && *n > 0 ? n : std::nullopt;
}

} // namespace

std::optional<QStringList> transferTargetShops(AppContext &context)
{
    QStringList shops;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    if (!rs.open(data::buildSelectSql(db.dialect(), QStringLiteral("店铺名"), data::Sql(), false, QStringLiteral("id ASC"), true)))
        return std::nullopt;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("店名"));
        // The current shop and repeated names are skipped. Each name keeps its first position in
        // id order.
        if (name != context.currentShop && !shops.contains(name))
            shops << name;
    }
    return shops;
}

namespace {

// One try of the transfer, in one transaction.
TransferResult transferOnce(AppContext &context, qint64 sourceId, qint64 quantity, const QString &targetShop,
                            const QString &day)
{
    TransferResult result;
    // Every refusal returns before tx.commit, with ok still false.
    const auto refused = [&result](const QString &message) {
        result.message = message;
        return result;
    };
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    data::Transaction tx = db.transaction();
    if (!tx.isActive())
        return refused(transfertexts::Failed);
    // The source is matched by id and the current shop, so a row of another shop with that id
    // counts as gone.
    const data::Sql bySource = data::both(data::eq(QStringLiteral("id"), sourceId),
                                          data::eq(QStringLiteral("所属店铺"), context.currentShop));
    data::RecordSet source(db);
    if (!source.open(data::buildSelectSql(dialect, kStockTable, bySource, true, QString(), false)))
        return refused(transfertexts::Failed);
    if (source.rowCount() <= 0)
        return refused(transfertexts::RowGone);
    const auto s = [&source](const char16_t *column) { return source.text(QString::fromUtf16(column)); };
    // The stock as stored now: units sold since the list was filled count. The statement that
    // lowers it checks again, for a sale that is not committed yet.
    if (quantity > textToInteger(s(u"数量")))
        return refused(transfertexts::TooMany);

    // The lock is held before the receiving row is looked for. Two transfers therefore cannot both
    // find no row and both insert a copy.
    if (!db.holdTransactionLock(receivingRowLock(targetShop, s(u"供货来源"), s(u"款号"), s(u"颜色"), s(u"尺码"))))
        return refused(transfertexts::Failed);
    data::Sql match = data::eq(QStringLiteral("所属店铺"), targetShop);
    for (const char16_t *column : {u"供货来源", u"款号", u"颜色", u"尺码"})
        match = data::both(match, data::eq(QString::fromUtf16(column), s(column)));
    data::RecordSet receiver(db);
    if (!receiver.open(data::buildSelectSql(dialect, kStockTable, match, true, QStringLiteral("id ASC"), true)))
        return refused(transfertexts::Failed);
    // 0 stands for no receiving row. When several rows match, the first in id order is used.
    const qint64 receiverId = receiver.rowCount() > 0 ? receiver.integer(QStringLiteral("id")) : 0;

    // The receiving shop may already know the code as another style's. Its lock, like the receiving
    // row's, comes before the stock rows (context/RowOrder.h): a purchase takes it before its rows.
    const QString barcodeClash = transferBarcodeRefusal(db, targetShop, s(u"商品条码"), s(u"款号"));
    // A barcode clash is refused before any stock row changes.
    if (!barcodeClash.isEmpty())
        return refused(barcodeClash);

    // The source changes only while it holds the units: a sale committed meanwhile on another
    // workstation counts, and one still open is waited for.
    const auto lowerSource = [&]() -> std::optional<QString> {
        // The increment applies only while the numeric stock still covers the quantity. With 数量 5
        // and quantity 3, one row is affected and 2 are left. With 数量 2, no row is affected.
        const data::Sql lower(dialect.increment(QStringLiteral("数量")), {-quantity});
        const data::Sql holding =
            data::both(bySource, data::Sql(dialect.asNumber(QStringLiteral("数量")) + QStringLiteral(" >= ?"), {quantity}));
        if (!db.execute(data::buildUpdateSql(dialect, kStockTable, lower, holding, true)))
            return transfertexts::Failed;
        // When no row changed, a reread tells a shortfall (TooMany) apart from a vanished row
        // (RowGone).
        if (db.numRowsAffected() == 1)
            return std::nullopt;
        data::RecordSet now(db);
        if (!now.open(data::buildSelectSql(dialect, kStockTable, bySource, true, QString(), false)))
            return transfertexts::Failed;
        return now.rowCount() > 0 ? transfertexts::TooMany : transfertexts::RowGone;
    };
    const auto raiseReceiver = [&]() -> std::optional<QString> {
        data::Sql set(dialect.increment(QStringLiteral("数量")), {quantity});
        set += data::Sql(QStringLiteral(",零库存='1'"));
        // Any count other than exactly one affected row is a failure and returns before commit.
        if (!db.execute(data::buildUpdateSql(dialect, kStockTable, set, data::eq(QStringLiteral("id"), receiverId), true))
            || db.numRowsAffected() != 1)
            return transfertexts::Failed;
        return std::nullopt;
    };
    // Both stock rows by id ascending (context/RowOrder.h); a new receiving row is no one else's yet.
    if (receiverId > 0 && receiverId < sourceId) {
        if (const auto failure = raiseReceiver())
            return refused(*failure);
    }
    if (const auto failure = lowerSource())
        return refused(*failure);
    if (receiverId > sourceId) {
        if (const auto failure = raiseReceiver())
            return refused(*failure);
    } else if (receiverId == 0) {
        // The new row copies the source's item columns, starts with 已售 "0" so that isEditable
        // allows changes, and holds only the moved quantity. It gets a search key from the name,
        // 零库存 "1" and an empty 大类.
        const data::Pairs copy{{QStringLiteral("已售"), QStringLiteral("0")},   {QStringLiteral("类别"), s(u"类别")},
                               {QStringLiteral("款号"), s(u"款号")},           {QStringLiteral("名称"), s(u"名称")},
                               {QStringLiteral("颜色"), s(u"颜色")},           {QStringLiteral("尺码"), s(u"尺码")},
                               {QStringLiteral("商品条码"), s(u"商品条码")},   {QStringLiteral("供货来源"), s(u"供货来源")},
                               {QStringLiteral("进货价"), s(u"进货价")},       {QStringLiteral("吊牌价"), s(u"吊牌价")},
                               {QStringLiteral("数量"), QString::number(quantity)},
                               {QStringLiteral("入库日期"), s(u"入库日期")},   {QStringLiteral("入库人"), s(u"入库人")},
                               {QStringLiteral("所属店铺"), targetShop},
                               {QStringLiteral("拼音检索"), searchKeyOf(s(u"名称"))},
                               {QStringLiteral("折扣"), s(u"折扣")},           {QStringLiteral("单位"), s(u"单位")},
                               {QStringLiteral("零库存"), QStringLiteral("1")}, {QStringLiteral("大类"), QString()},
                               {QStringLiteral("特价"), s(u"特价")}};
        if (!db.execute(data::buildInsertSql(dialect, kStockTable, copy)))
            return refused(transfertexts::Failed);
    }
    // The record's time joins the day fixed before any retry with the clock's current time.
    const data::Pairs record{{QStringLiteral("调拨时间"), oplog::logTimeText(day, Clock::now().time())},
                             {QStringLiteral("操作员"), context.currentUserName},
                             {QStringLiteral("调出门店"), context.currentShop},
                             {QStringLiteral("接收门店"), targetShop},
                             {QStringLiteral("商品名称"), s(u"名称")},
                             {QStringLiteral("款号"), s(u"款号")},
                             {QStringLiteral("供货商"), s(u"供货来源")},
                             {QStringLiteral("颜色"), s(u"颜色")},
                             {QStringLiteral("尺码"), s(u"尺码")},
                             {QStringLiteral("单位"), s(u"单位")},
                             {QStringLiteral("数量"), QString::number(quantity)},
                             {QStringLiteral("成本价"), s(u"进货价")},
                             {QStringLiteral("所属店铺"), context.currentShop}};
    if (!db.execute(data::buildInsertSql(dialect, QStringLiteral("调拨记录"), record)))
        return refused(transfertexts::Failed);
    // The reread after all writes gives the source's 数量 as this transaction leaves it. The caller
    // shows this value in the line.
    if (!source.open(data::buildSelectSql(dialect, kStockTable, bySource, true, QString(), false)) || source.rowCount() <= 0)
        return refused(transfertexts::Failed);
    const QString left = source.text(QStringLiteral("数量"));
    // A failed commit is reported like any other failure, with ok false.
    if (!tx.commit())
        return refused(transfertexts::Failed);
    result.ok = true;
    result.sourceQuantity = left;
    return result;
}

} // namespace

TransferResult transferStockToShop(AppContext &context, qint64 sourceId, const QString &typedQuantity,
                                   const QString &targetShop)
{
    TransferResult result;
    // Checks run before any transaction: the quantity's form, an empty shop, then a fresh read of
    // the shop list. Only a shop still in the database, and not the current one, is accepted.
    const std::optional<qint64> quantity = positiveWhole(typedQuantity);
    if (!quantity) {
        result.message = transfertexts::NotWhole;
        return result;
    }
    if (targetShop.isEmpty()) {
        result.message = transfertexts::NoShop;
        return result;
    }
    const std::optional<QStringList> shops = transferTargetShops(context);
    if (!shops) {
        result.message = data::readFailedText(transfertexts::ShopsName, context.connection());
        return result;
    }
    if (!shops->contains(targetShop)) {
        result.message = transfertexts::NoShop;
        return result;
    }
    // The day is fixed once, so every retry records the same date.
    const QString day = datingNow(context).dateText();
    // A transfer that lost a race to another workstation runs again whole, from its reads.
    data::RaceRetry retry(context.connection());
    // Each run starts again from its reads. When the retry reports the race lost, the message is
    // replaced by the shared lost-race text.
    result = retry.run([&] { return transferOnce(context, sourceId, *quantity, targetShop, day); });
    if (retry.lost())
        result.message = data::lostRaceText();
    return result;
}

TransferDialog::TransferDialog(const QStringList &shops, const QString &stock, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransferDialog"));
    m_quantity = new QLineEdit(stock, this);
    m_quantity->setObjectName(QStringLiteral("综合内容"));
    m_shop = new QComboBox(this);
    m_shop->setObjectName(QStringLiteral("综合框"));
    m_shop->addItems(shops);
    // No shop is preselected, so an untouched box gives an empty target and the NoShop refusal.
    m_shop->setCurrentIndex(-1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("按钮1"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("调出数量"), this));
    row->addWidget(m_quantity);
    row->addWidget(new QLabel(QStringLiteral("到"), this));
    row->addWidget(m_shop, 1);
    row->addWidget(new QLabel(QStringLiteral("门店"), this));
    row->addWidget(ok);
    const QString indent(5, u' ');
    auto *note = new QLabel(QStringLiteral("注意：请确认接收调拨的门店分类相同，或者后期手动修改分类\n") + indent
                                + QStringLiteral("因为门店不同，商品分类的内部参数值不同，对于新增的调拨\n") + indent
                                + QStringLiteral("需要在接收门店的采购入库里选定该商品,点击[修改]会自动更新分类参数\n") + indent
                                + QStringLiteral("否则接收门店在库存管理单击分类时，该商品的归类显示可能会错乱\n") + indent
                                + QStringLiteral("仅此而已，不影响销售"),
                            this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    // 确定 only accepts the dialog. Validation happens in startStockTransfer, which reopens the
    // dialog after a refusal.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The proposal is selected whole when the dialog opens and when the box is clicked; typing
    // then goes on, so that 12 can be typed.
    m_quantity->installEventFilter(this);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

QString TransferDialog::quantity() const
{
    return m_quantity->text();
}

QString TransferDialog::targetShop() const
{
    return m_shop->currentText();
}

bool TransferDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The whole text is reselected when a click is released. Passing on to the base filter lets
    // the click proceed normally.
    if (watched == m_quantity && event->type() == QEvent::MouseButtonRelease)
        m_quantity->selectAll();
    return QDialog::eventFilter(watched, event);
}

void startStockTransfer(AppContext &context, StockViewPage &view, QWidget *parent)
{
    if (!rights::checkRight(context, QStringLiteral("库存调拨"), parent))
        return;
    const qint64 id = view.selectedStockRowId();
    // A zero id ends here without a message.
    if (!id)
        return;
    // Column 9 of the list is read as the row's stock. A shown "0" ends before the dialog opens.
    // Any other value is proposed as the quantity.
    const QString stock = view.list()->cellText(view.list()->selectedRow(), 9);
    if (stock == QStringLiteral("0"))
        return;
    refreshToday(context);
    const std::optional<QStringList> shops = transferTargetShops(context);
    if (!shops) {
        MessageSeam::message(parent, QString(), data::readFailedText(transfertexts::ShopsName, context.connection()));
        return;
    }
    TransferDialog dialog(*shops, stock, parent);
    // Each refusal shows its message and then the same dialog again, with what was typed kept.
    // Cancelling leaves the loop with nothing changed.
    while (MessageSeam::exec(&dialog) == QDialog::Accepted) {
        const TransferResult result = transferStockToShop(context, id, dialog.quantity(), dialog.targetShop());
        if (!result.ok) {
            MessageSeam::message(parent, QString(), result.message);
            continue; // the dialog keeps what was typed
        }
        // Only the source line is updated in the view, with the 数量 reread inside the committed
        // transaction.
        view.showStockQuantity(id, result.sourceQuantity);
        return;
    }
}

} // namespace stock
