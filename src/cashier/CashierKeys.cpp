#include "cashier/CashierKeys.h"

#include "cashier/Cart.h"
#include "cashier/CartEditing.h"
#include "cashier/CashDrawer.h"
#include "context/Rights.h"
#include "platform/MessageSeam.h"

namespace cashier {

namespace {

void run(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

void handleCashierKey(const AppContext &context, PosKey key, Cart &cart, const CashierKeyActions &actions,
                      QWidget *parent)
{
    if (key == PosKey::F4) {
        run(actions.openLockSetupDialog);
        return;
    }
    if (key == PosKey::Esc && cart.isEmpty())
        return;
    if (!rights::checkRight(context, rights::CounterRight, parent,
                            key == PosKey::F5 ? rights::Refusal::Cashier : rights::Refusal::Standard))
        return;
    switch (key) {
    case PosKey::Esc:
        if (!cart.isBeingSold())
            resetCart(cart);
        break;
    case PosKey::F5:
        if (!cart.isEmpty() && !cart.isBeingSold())
            run(actions.startCheckout);
        break;
    case PosKey::F1:
        if (cart.isEmpty())
            MessageSeam::message(parent, QString(), kEmptyHoldText);
        else
            run(actions.holdCurrentOrder);
        break;
    case PosKey::F2:
        run(actions.openHeldOrdersWindow);
        break;
    case PosKey::F4:
        break;
    case PosKey::F8:
        if (actions.openCashDrawer)
            actions.openCashDrawer();
        else
            openCashDrawer();
        break;
    }
}

} // namespace cashier
