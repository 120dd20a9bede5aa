// The cashier's keys act on their first press after the login and after a message box, also where
// the window system activates no window by itself: without a window manager a window that opens,
// or that a closing box uncovers, stays inactive unless the program activates it, while the keys
// still reach it. Nothing here activates the main window for the program as a desktop would; the
// window system's events pass before each key. The tests run once more on an X server without a
// window manager (see tests/CMakeLists.txt).
#include <QDialog>
#include <QMessageBox>

#include "PurchaseSteps.h"
#include "cashier/CashierPage.h"

using apptest::Installation;
using shell::MainWindow;

namespace {

// The window system's answers to what the program asked of it (activation among them) arrive; an
// X server answers after a round trip. Returns at once when a window is active and no box is open.
void waitForWindowSystem()
{
    QTest::qWaitFor([] { return QApplication::activeWindow() && !QApplication::activeModalWidget(); }, 2000);
    QCoreApplication::processEvents();
}

class FirstKeyAfterLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.db.error().toStdString();
        ASSERT_NO_FATAL_FAILURE(apptest::setUpShop(inst));
        inst.script.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
    }

    // Logs the clerk in through the start window and hands the counter to `steps`; what follows
    // the login comes from the program alone.
    void runCounter(const std::function<void(MainWindow &, cashier::CashierPage &)> &steps)
    {
        const int code = inst.run([&](shell::LoginWindow &login) {
            MainWindow *main = Installation::logIn(login, QStringLiteral("zs"), QStringLiteral("1"));
            if (!main) {
                QCoreApplication::exit(98);
                return;
            }
            waitForWindowSystem();
            auto *counter = main->findChild<cashier::CashierPage *>();
            EXPECT_TRUE(counter);
            if (counter)
                steps(*main, *counter);
            main->close();
        });
        EXPECT_EQ(code, 0);
    }

    Installation inst;
};

TEST_F(FirstKeyAfterLogin, F2OpensTheHeldOrdersAtOnce)
{
    runCounter([&](MainWindow &main, cashier::CashierPage &counter) {
        EXPECT_EQ(QApplication::activeWindow(), &main);
        QTest::keyClick(counter.scanBox(), Qt::Key_F2);
        EXPECT_EQ(inst.script.dialogs(), QStringList{QStringLiteral("HeldOrdersWindow")});
        EXPECT_TRUE(counter.scanBox()->text().isEmpty());
    });
    EXPECT_TRUE(inst.script.texts().isEmpty()) << inst.script.texts().join(u'\n').toStdString();
}

TEST_F(FirstKeyAfterLogin, KeysActAgainOnceAMessageBoxIsClosed)
{
    // F1 on the empty cart says so in a real box; it takes the keyboard and is closed.
    inst.script.setRealBoxes([](QMessageBox *box) {
        QTest::qWaitFor([box] { return box->isActiveWindow(); }, 2000);
        box->accept();
    });
    runCounter([&](MainWindow &main, cashier::CashierPage &counter) {
        QTest::keyClick(counter.scanBox(), Qt::Key_F1);
        ASSERT_EQ(inst.script.messages().size(), 1);
        waitForWindowSystem();
        EXPECT_EQ(QApplication::activeWindow(), &main);
        QTest::keyClick(counter.scanBox(), Qt::Key_F2);
        EXPECT_EQ(inst.script.dialogs(), QStringList{QStringLiteral("HeldOrdersWindow")});
    });
}

} // namespace
