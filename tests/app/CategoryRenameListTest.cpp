// After a second-level category is renamed on the page 分类查看, the stock list beside the tree shows
// the new name at once, as its rows now store it; the other rows keep theirs.
#include "PurchaseSteps.h"

#include "stock/StockView.h"

#include <QInputDialog>

using apptest::child;
using apptest::Installation;
using shell::MainWindow;

namespace {

TEST(CategoryRenameList, TheListedRowsShowTheNewName)
{
    Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.db.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(apptest::setUpShop(inst));
    // The clock is fixed so that any date or time written during the run is the same every time.
    Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
    ASSERT_NO_FATAL_FAILURE(apptest::insertShirtAndCoatCategories(inst));
    // Two stock rows, S1 in 衬衫 and C1 in 外套, give the list one row that the rename should change
    // and one it should leave alone.
    for (const auto &[style, category] : {std::pair{"S1", "衬衫"}, std::pair{"C1", "外套"}})
        ASSERT_TRUE(inst.insert(QStringLiteral("采购入库"),
                                {{QStringLiteral("款号"), QString::fromUtf8(style)}, {QStringLiteral("名称"), QString::fromUtf8(category)},
                                 {QStringLiteral("类别"), QString::fromUtf8(category)}, {QStringLiteral("大类"), QStringLiteral("1")},
                                 {QStringLiteral("数量"), QStringLiteral("2")}, {QStringLiteral("已售"), QStringLiteral("0")},
                                 {QStringLiteral("入库日期"), QStringLiteral("2015-03-01")}, {QStringLiteral("零库存"), QStringLiteral("1")},
                                 {QStringLiteral("所属店铺"), apptest::Shop}}));
    // Answers only the rename prompt, with the new name 衬衣; any other dialog is rejected.
    inst.script.setDialogHandler([](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        if (!input || input->windowTitle() != QStringLiteral("修改当前分类"))
            return int(QDialog::Rejected);
        input->setTextValue(QStringLiteral("衬衣"));
        return int(QDialog::Accepted);
    });

    QStringList before, after;
    const int code = inst.run([&](shell::LoginWindow &login) {
        MainWindow *main = apptest::clerkLoggedIn(login);
        if (!main)
            return;
        // An immediately called lambda: a failed ASSERT returns from it alone, so main->close()
        // still runs and the run can end.
        [&] {
            main->toolbarAction(4)->trigger();
            auto *tree = child<QTreeWidget>(main, QStringLiteral("树型框1"));
            auto *view = main->page(4)->findChild<stock::StockViewPage *>();
            ASSERT_TRUE(tree && view);
            // Collects style:category pairs from columns 4 and 3. Rows with an empty first cell
            // are skipped.
            const auto categoriesListed = [view] {
                QStringList listed;
                for (int r = 0; r < view->list()->rowCount(); ++r)
                    if (!view->list()->cellText(r, 0).isEmpty()) // not the totals line
                        listed << view->list()->cellText(r, 4) + u':' + view->list()->cellText(r, 3);
                return listed;
            };
            before = categoriesListed();
            QTreeWidgetItem *shirts = tree->findItems(QStringLiteral("衬衫"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
            ASSERT_TRUE(shirts);
            {
                const QSignalBlocker quiet(tree); // made current without listing it: the list keeps both rows
                tree->setCurrentItem(shirts);
            }
            // Renames the current item in the tree, which is 衬衫. The list is read again straight
            // after, with no new selection in between.
            qobject_cast<stock::CategoryTreeWidget *>(tree)->renameCategory();
            after = categoriesListed();
        }();
        main->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(before, (QStringList{QStringLiteral("S1:衬衫"), QStringLiteral("C1:外套")}));
    EXPECT_EQ(after, (QStringList{QStringLiteral("S1:衬衣"), QStringLiteral("C1:外套")}));
    // No message box appeared during the rename.
    EXPECT_TRUE(inst.script.texts().isEmpty()) << inst.script.texts().join(u'|').toStdString();
}

} // namespace
