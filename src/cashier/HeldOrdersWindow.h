#pragma once
// The held orders window "挂单预览表": the shop's held orders in 超级列表框1, one row per order; the
// menu "删除本行" deletes the selected order, a double click or Enter loads it back into the cart
// after the cashier agreed to lose what the cart holds (the question answers 否 to Enter).
#include <QDialog>
#include <QString>

class AppContext;
class QMenu;
class ReportList;

namespace cashier {

class Cart;

// 开始挂单 and F1: holds the cart (an empty one says emptyCartText: the button's "暂无数据！", F1 its
// own); the cart is emptied only once the order is stored, and the cashier is told the number, or
// that nothing was held. An account without 前台收银 reads "没有权限！" and nothing is held.
void holdCurrentOrder(AppContext &context, Cart &cart, QWidget *parent,
                      const QString &emptyCartText = QStringLiteral("暂无数据！"));
// 解挂开始 and F2: the held orders window, modal, from which an order is restored; an account
// without 前台收银 reads "没有权限！" and no window opens.
void openHeldOrdersWindow(AppContext &context, Cart &cart, QWidget *parent);

class HeldOrdersWindow : public QDialog {
    Q_OBJECT
public:
    HeldOrdersWindow(AppContext &context, Cart &cart, QWidget *parent = nullptr);

    void initHeldOrdersWindow();  // today refreshed, the list filled
    void loadHeldOrderList();
    void deleteHeldOrder();       // "删除本行"
    void restoreHeldOrder();      // double click, Enter
    // The order's lines appended to the cart; false (after saying so) when they could not be read.
    bool loadHeldOrderIntoCart();

    ReportList *list() const { return m_list; }
    QMenu *menu() const { return m_menu; }
    QString heldOrderToRestore() const { return m_toRestore; }

protected:
    // Enter restores the selected order as a double click does, so the window works without the mouse.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString selectedNumber() const;
    void selectFirstOrder();

    AppContext &m_context;
    Cart &m_cart;
    ReportList *m_list = nullptr;
    QMenu *m_menu = nullptr;
    QString m_toRestore; // heldOrderToRestore
};

} // namespace cashier
