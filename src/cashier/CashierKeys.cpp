/*
 * Sends a PosKey to its action. An action that is not set does nothing, except for F8, which then
 * falls back to the drawer of sql.ini.
 */
#include "cashier/CashierKeys.h"

#include "cashier/Cart.h"
#include "cashier/CartEditing.h"
#include "cashier/CashDrawer.h"

namespace cashier {

namespace {

void run(const std::function<void()> &action)
{
    // An empty std::function is skipped; calling it would throw std::bad_function_call.
    if (action)
        action();
}

} // namespace

void handleCashierKey(const AppContext &context, PosKey key, Cart &cart, const CashierKeyActions &actions,
                      QWidget *parent)
{
    // F4 is handled before the switch and ignores the cart's state.
    if (key == PosKey::F4) {
        run(actions.openLockSetupDialog);
        return;
    }
    // Each key's handler checks the counter's right itself, whatever the cart holds; only an empty
    // cart's Esc stays silent.
    switch (key) {
    case PosKey::Esc:
        // An empty cart stays silent; otherwise resetCart checks the right and refuses while the
        // cart is being sold.
        if (!cart.isEmpty())
            resetCart(context, cart, parent);
        break;
    case PosKey::F5:
        // Ignored while the cart is being sold, before the action can run.
        if (!cart.isBeingSold())
            run(actions.startCheckout);
        break;
    case PosKey::F1:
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
            openCashDrawer(context, parent);
        break;
    }
}

} // namespace cashier
