/*
 * Holding and restoring carts from the cashier screen. holdCurrentOrder turns each status from
 * holdOrder into exactly one message, and it empties the cart only when the status is Held.
 * openHeldOrdersWindow checks the counter right and then runs the window modally. The window fills
 * its list from listHeldOrders and selects the first row. The context menu deletes the selected
 * order and reloads the list. A double click or Enter asks before restoring; once the cashier
 * agrees, the number goes into m_toRestore, loadHeldOrderIntoCart replaces the cart's lines with
 * the order's, and the dialog is accepted only if that read succeeded.
 */
#include "cashier/HeldOrdersWindow.h"

#include "cashier/Cart.h"
#include "cashier/CartEditing.h"
#include "cashier/HeldOrders.h"
#include "context/AppContext.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/FailureText.h"
#include "lists/ReportList.h"
#include "platform/MessageSeam.h"

#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace cashier {

void holdCurrentOrder(AppContext &context, Cart &cart, QWidget *parent, const QString &emptyCartText)
{
    // holdOrder leaves the cart alone, so every status except Held keeps the cashier's lines
    // exactly as they were.
    const HoldResult result = holdOrder(context, cart);
    switch (result.status) {
    case HoldStatus::Refused:
        MessageSeam::message(parent, QString(), rights::refusalText(rights::Refusal::Standard));
        break;
    case HoldStatus::EmptyCart:
        MessageSeam::message(parent, QString(), emptyCartText);
        break;
    case HoldStatus::Held:
        deleteAllCartLines(cart); // the amount-due box follows the cart
        // replaced is tested first, and replacedBy before gone, because replacedBy only comes with
        // gone: gone "12" with replacedBy "15" gives the two-order message, while gone "12" alone
        // gives heldAsNew.
        if (!result.replaced.isEmpty())
            MessageSeam::message(parent, QString(), heldtexts::replaced(result.number, result.replaced));
        else if (!result.replacedBy.isEmpty())
            MessageSeam::message(parent, QString(),
                                 heldtexts::heldAsNewAfterReplacement(result.number, result.gone, result.replacedBy));
        else if (!result.gone.isEmpty())
            MessageSeam::message(parent, QString(), heldtexts::heldAsNew(result.number, result.gone));
        else
            MessageSeam::message(parent, QString(), heldtexts::held(result.number));
        break;
    case HoldStatus::Failed:
        MessageSeam::message(parent, QString(), heldtexts::HoldFailed);
        break;
    }
}

void openHeldOrdersWindow(AppContext &context, Cart &cart, QWidget *parent)
{
    // A refused account returns here, before any window or database read exists.
    if (!rights::checkRight(context, rights::CounterRight, parent))
        return;
    HeldOrdersWindow window(context, cart, parent);
    MessageSeam::exec(&window);
}

HeldOrdersWindow::HeldOrdersWindow(AppContext &context, Cart &cart, QWidget *parent)
    : QDialog(parent), m_context(context), m_cart(cart)
{
    setObjectName(QStringLiteral("HeldOrdersWindow"));
    setWindowTitle(QStringLiteral("挂单预览表"));
    resize(780, 360);
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    // The titles are added in this order and must match the field order of listHeldOrders' rows,
    // since selectedNumber reads the number from column 0.
    const std::pair<const char16_t *, int> columns[] = {{u"挂单号", 60},  {u"挂单时间", 130}, {u"商品名称", 150},
                                                        {u"分类", 60},    {u"款号", 80},      {u"总单数", 55},
                                                        {u"总金额", 70},  {u"备注", 150}};
    for (const auto &[title, width] : columns)
        m_list->addColumn(QString::fromUtf16(title), width);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("删除本行"), this, &HeldOrdersWindow::deleteHeldOrder);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up only over a selected row, so "删除本行" always has an order to act on.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_list->selectedRow() >= 0)
            m_menu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this, &HeldOrdersWindow::restoreHeldOrder);
    initHeldOrdersWindow();
}

void HeldOrdersWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The keyboard starts in the list, whatever key opened the window: the arrow keys choose an
    // order, Enter restores it.
    activateWindow();
    m_list->setFocus();
}

void HeldOrdersWindow::initHeldOrdersWindow()
{
    refreshToday(m_context);
    loadHeldOrderList();
    // The first order is selected, so the arrow keys move from it and Enter asks to restore it.
    selectFirstOrder();
}

void HeldOrdersWindow::loadHeldOrderList()
{
    const HeldOrderRows orders = listHeldOrders(m_context);
    // The list is cleared only after a good read, so a failed reload keeps the rows it already
    // showed.
    if (!orders.ok) {
        MessageSeam::message(this, QString(), data::readFailedText(heldtexts::ReadWhat, m_context.connection()));
        return;
    }
    m_list->clear();
    for (const QStringList &row : orders.rows)
        m_list->ensureRowVisible(m_list->addRow(row));
}

void HeldOrdersWindow::selectFirstOrder()
{
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
        m_list->ensureRowVisible(0);
    }
}

QString HeldOrdersWindow::selectedNumber() const
{
    const int row = m_list->selectedRow();
    return row < 0 ? QString() : m_list->cellText(row, 0);
}

void HeldOrdersWindow::deleteHeldOrder()
{
    const QString number = selectedNumber();
    if (number.isEmpty())
        return;
    // The list is reloaded whether or not the delete succeeded, so it shows what the database now
    // holds.
    if (!cashier::deleteHeldOrder(m_context, number))
        MessageSeam::message(this, QString(), heldtexts::DeleteFailed);
    loadHeldOrderList();
}

void HeldOrdersWindow::restoreHeldOrder()
{
    // Cleared first, so an empty selection or a 否 answer leaves heldOrderToRestore empty.
    m_toRestore.clear();
    const QString number = selectedNumber();
    if (number.isEmpty())
        return;
    // The cart is thrown away: a stray Enter answers 否.
    if (!MessageSeam::question(this, heldtexts::RestoreTitle, heldtexts::RestoreQuestion, MessageIcon::Warning,
                               DefaultAnswer::No))
        return;
    m_toRestore = number;
    // If the read fails, the window stays open, the cart is untouched and m_toRestore keeps the
    // number.
    if (loadHeldOrderIntoCart())
        accept();
}

void HeldOrdersWindow::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter restore; every other key, Esc included, gets
    // QDialog's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        restoreHeldOrder();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool HeldOrdersWindow::loadHeldOrderIntoCart()
{
    // Read first: a failed read leaves the cart as it was.
    const HeldOrderLines held = heldOrderLines(m_context, m_toRestore);
    if (!held.ok) {
        MessageSeam::message(this, QString(), data::readFailedText(heldtexts::ReadWhat, m_context.connection()));
        return false;
    }
    // The cart is emptied before appending, so the restored order replaces what it held instead of
    // adding to it.
    deleteAllCartLines(m_cart);
    for (const CartLine &line : held.lines)
        m_cart.append(line);
    // An order that read back no lines leaves heldOrder unset, because nothing sold from this cart
    // could come from it.
    if (!m_cart.isEmpty())
        m_cart.heldOrder = m_toRestore; // selling the cart takes the order off the list
    return true;
}

} // namespace cashier
