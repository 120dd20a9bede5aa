// A code copied from a spreadsheet cell arrives with the cell's line break. Pasted into a one-line
// field it is dropped there, as the clerk sees: a member card added so is stored without it and is
// found when typed at the checkout, so the sale counts for her; a barcode pasted into the scan box
// finds its item; a search text pasted into the sales list finds the sale.
#include "PurchaseSteps.h"

#include "cashier/CashierPage.h"
#include "cashier/CheckoutWindow.h"
#include "members/MemberPage.h"
#include "reports/SalesDetailPage.h"

#include <QClipboard>
#include <QSqlDatabase>
#include <QSqlQuery>

using apptest::child;
using apptest::Installation;
using cashier::CheckoutField;
using shell::MainWindow;

namespace {

// The text goes through the clipboard and Ctrl+V, so the field's own paste handling receives the
// line break; selectAll makes the paste replace the content instead of inserting into it.
void pasteInto(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

TEST(PastedLineBreaks, ACardABarcodeAndASearchTextFindTheirRows)
{
    Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.db.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(apptest::setUpShop(inst));
    ASSERT_TRUE(apptest::insertShirt(inst, QStringLiteral("5")));
    Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
    const QString cell = QStringLiteral("\r\n"); // what a spreadsheet cell gives after its text

    // The values are captured inside the run and checked after it returns, when the event loop has
    // ended.
    QString storedCard, soldTo, spend, found, memberSeen;
    QStringList unexpected;
    const int code = inst.run([&](shell::LoginWindow &login) {
        MainWindow *main = apptest::clerkLoggedIn(login);
        // clerkLoggedIn has already ended the run with 98.
        if (!main)
            return;
        // An immediately invoked lambda lets an ASSERT return from the steps alone, so
        // main->close() below still runs and ends the run.
        [&] {
            main->toolbarAction(2)->trigger();
            auto *members = child<members::MemberPage>(main, QStringLiteral("会员管理"));
            ASSERT_TRUE(members);
            pasteInto(child<QLineEdit>(members, QStringLiteral("会员卡号3")), QStringLiteral("V5") + cell);
            child<QLineEdit>(members, QStringLiteral("会员姓名3"))->setText(QStringLiteral("王芳"));
            QTest::mouseClick(child<QPushButton>(members, QStringLiteral("添加会员")), Qt::LeftButton);
            // The stored card is read with plain SQL, so the check sees exactly what was written.
            QSqlQuery q(QSqlDatabase::database(inst.db.connection().connectionName()));
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT 会员卡号 FROM 会员管理")));
            // With no row the value stays empty and the check after the run fails.
            if (q.next())
                storedCard = q.value(0).toString();
            // Messages are gathered and cleared after each step, so each one is traced to its
            // step.
            unexpected << inst.script.texts();
            inst.script.clear();

            main->toolbarAction(0)->trigger();
            auto *counter = main->findChild<cashier::CashierPage *>();
            ASSERT_TRUE(counter);
            pasteInto(counter->scanBox(), QStringLiteral("6983111485901") + cell);
            QTest::keyClick(counter->scanBox(), Qt::Key_Return);
            ASSERT_EQ(counter->cart().count(), 1) << inst.script.texts().join(u'|').toStdString();
            // The checkout dialog answered here types the card without a line break, records
            // whether a member was resolved and confirms with Return; any other dialog is
            // rejected.
            inst.script.setDialogHandler([&](QDialog *dialog) {
                auto *checkout = qobject_cast<cashier::CheckoutWindow *>(dialog);
                if (!checkout)
                    return int(QDialog::Rejected);
                QTest::keyClicks(checkout->field(CheckoutField::会员卡号x), QStringLiteral("V5"));
                memberSeen = checkout->state().member.id != 0 ? QStringLiteral("yes") : QStringLiteral("no");
                EXPECT_TRUE(checkout->handleCheckoutKey(Qt::Key_Return));
                // Returning the dialog's result ends the modal call as if the clerk had closed it.
                return checkout->result();
            });
            QTest::keyClick(counter->scanBox(), Qt::Key_F5);
            // The handler is dropped so later dialogs are not answered by it.
            inst.script.setDialogHandler({});
            // The member number of the first sale line and the member's spend show whether the
            // typed card matched the pasted one.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT 会员编号 FROM 销售明细")));
            if (q.next())
                soldTo = q.value(0).toString();
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT 消费金额 FROM 会员管理")));
            if (q.next())
                spend = q.value(0).toString();
            unexpected << inst.script.texts();
            inst.script.clear();

            main->toolbarAction(1)->trigger();
            auto *sales = main->findChild<reports::SalesDetailPage *>();
            ASSERT_TRUE(sales);
            sales->searchField()->setCurrentText(QStringLiteral("商品名称"));
            pasteInto(sales->searchText(), QStringLiteral("棉") + cell);
            // The search is run directly, after the pasted text is in place.
            sales->searchSalesDetails();
            // Column 3 of the first row holds the name; with no row the value stays empty.
            found = sales->list()->rowCount() > 0 ? sales->list()->cellText(0, 3) : QString();
            unexpected << inst.script.texts();
        }();
        // Closing the main window ends the run.
        main->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(storedCard, QStringLiteral("V5"));
    EXPECT_EQ(memberSeen, QStringLiteral("yes"));
    EXPECT_EQ(soldTo, QStringLiteral("V5"));
    EXPECT_GT(spend.toDouble(), 0) << "the sale did not count for her";
    EXPECT_EQ(found, QStringLiteral("纯棉衬衫"));
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
}

} // namespace
