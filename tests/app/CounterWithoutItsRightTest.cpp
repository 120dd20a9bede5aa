// An account without 前台收银 in the assembled program: it logs in onto the first page it may
// open, not the counter, and every road to the counter's work (the keys, the page's buttons, the
// scan box) reads the refusal and changes nothing: no line, no held order taken or added, no
// drawer pulse, no log row. The screen lock stays open to it.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "PurchaseSteps.h"
#include "cashier/CashierPage.h"
#include "shell/LockSetupDialog.h"

using apptest::child;
using apptest::Installation;
using apptest::Shop;
using shell::MainWindow;

namespace {

const QString kRefused = QStringLiteral("没有权限！");

class CounterWithoutItsRight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.db.error().toStdString();
        ASSERT_NO_FATAL_FAILURE(apptest::setUpShop(inst));
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        ASSERT_TRUE(apptest::insertShirt(inst, QStringLiteral("5")));
        drawer = inst.db.dir() + QStringLiteral("/drawer"); // a file standing in for the device
        QFile device(drawer);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        inst.ini().writeSetting(QStringLiteral("钱箱"), QStringLiteral("端口"), drawer);
        // An order an earlier session held.
        ASSERT_TRUE(inst.insert(QStringLiteral("提交挂单"),
                                {{QStringLiteral("挂单号"), QStringLiteral("1")}, {QStringLiteral("真挂单号"), QStringLiteral("1")},
                                 {QStringLiteral("商品名称"), QStringLiteral("纯棉衬衫")}, {QStringLiteral("数量"), QStringLiteral("1")},
                                 {QStringLiteral("金额"), QStringLiteral("120")}, {QStringLiteral("所属店铺"), Shop}}));
        ASSERT_TRUE(inst.insert(QStringLiteral("挂单号"), {{QStringLiteral("挂单号"), QStringLiteral("1")}, {QStringLiteral("所属店铺"), Shop}}));
        // The lock set-up is closed with its own button, which hands the keys back.
        inst.script.setDialogHandler([](QDialog *dialog) {
            if (auto *setup = dynamic_cast<shell::LockSetupDialog *>(dialog))
                setup->closeButton()->click();
            return dialog->result();
        });
    }

    void addAccount(const QString &account, const QStringList &rights)
    {
        data::Pairs pairs{{QStringLiteral("帐号"), account}, {QStringLiteral("密码"), QStringLiteral("2")},
                          {QStringLiteral("姓名"), QStringLiteral("会员专员")}, {QStringLiteral("所属店铺"), Shop}};
        for (const QString &right : rights)
            pairs.append({right, QStringLiteral("√")});
        ASSERT_TRUE(inst.insert(QStringLiteral("帐号管理"), pairs));
    }

    // Logs the account in and hands the active main window to the steps; the run ends after them.
    void runAs(const QString &account, const std::function<void(MainWindow &)> &steps)
    {
        const int code = inst.run([&](shell::LoginWindow &login) {
            MainWindow *main = Installation::logIn(login, account, QStringLiteral("2"));
            if (!main) {
                QCoreApplication::exit(98);
                return;
            }
            QApplication::setActiveWindow(main);
            steps(*main);
            main->close();
        });
        EXPECT_EQ(code, 0);
    }

    int rows(const QString &table)
    {
        data::RecordSet rs(inst.db.connection());
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)));
        return int(rs.integer(QStringLiteral("n")));
    }
    QByteArray drawerBytes()
    {
        QFile device(drawer);
        return device.open(QIODevice::ReadOnly) ? device.readAll() : QByteArrayLiteral("<unreadable>");
    }

    Installation inst;
    QString drawer;
};

TEST_F(CounterWithoutItsRight, AMembersClerkOpensOnTheMemberPageAndEveryCounterRoadIsRefused)
{
    addAccount(QStringLiteral("hy"), {QStringLiteral("会员管理")});
    runAs(QStringLiteral("hy"), [&](MainWindow &main) {
        EXPECT_EQ(main.currentPage(), 2);
        auto *counter = main.findChild<cashier::CashierPage *>();
        ASSERT_TRUE(counter);
        EXPECT_FALSE(counter->isVisible());
        EXPECT_TRUE(inst.script.texts().isEmpty()) << inst.script.texts().join(u'\n').toStdString();

        // The keys, pressed where the keyboard is.
        const struct
        {
            Qt::Key key;
            QString said;
        } keys[] = {{Qt::Key_F1, kRefused},
                    {Qt::Key_F2, kRefused},
                    {Qt::Key_F5, QStringLiteral("你没有前台收银权限！")},
                    {Qt::Key_F8, kRefused},
                    {Qt::Key_Escape, QString()}};
        for (const auto &k : keys) {
            SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
            inst.script.clear();
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &main, k.key);
            EXPECT_EQ(inst.script.texts(), k.said.isEmpty() ? QStringList{} : QStringList{k.said});
            EXPECT_TRUE(inst.script.dialogs().isEmpty());
        }

        // The counter page's buttons and its scan box, reached around the page switch.
        const struct
        {
            const char *button;
            QString said;
        } buttons[] = {{"结算", QStringLiteral("你没有前台收银权限！")},
                       {"清空", kRefused},
                       {"开始挂单", kRefused},
                       {"解挂开始", kRefused}};
        for (const auto &b : buttons) {
            SCOPED_TRACE(b.button);
            inst.script.clear();
            child<QPushButton>(counter, QString::fromUtf8(b.button))->click();
            EXPECT_EQ(inst.script.texts(), QStringList{b.said});
            EXPECT_TRUE(inst.script.dialogs().isEmpty());
        }
        inst.script.clear();
        QTest::keyClicks(counter->scanBox(), QStringLiteral("6983111485901"), Qt::NoModifier, 3);
        QTest::keyClick(counter->scanBox(), Qt::Key_Return, Qt::NoModifier, 3);
        EXPECT_EQ(inst.script.texts(), QStringList{kRefused});
        EXPECT_TRUE(counter->cart().isEmpty());

        // The screen lock is everyone's: F4 and 锁屏[F4] open its set-up, and the keys come back.
        inst.script.clear();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &main, Qt::Key_F4);
        child<QPushButton>(counter, QStringLiteral("解挂开始1"))->click();
        EXPECT_EQ(inst.script.dialogs(), (QStringList{QStringLiteral("LockSetupDialog"), QStringLiteral("LockSetupDialog")}));
        EXPECT_TRUE(inst.script.texts().isEmpty());
        EXPECT_EQ(inst.hotKeys.liveCount(), 6);
        EXPECT_EQ(main.currentPage(), 2);
    });
    EXPECT_EQ(drawerBytes(), QByteArray()) << "no drawer pulse";
    EXPECT_EQ(rows(QStringLiteral("提交挂单")), 1);
    EXPECT_EQ(rows(QStringLiteral("挂单号")), 1);
    EXPECT_EQ(rows(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(rows(QStringLiteral("日志记录")), 1) << "the login only";
}

TEST_F(CounterWithoutItsRight, AnAccountWithNoPageReadsSoAndStillCannotOpenTheDrawer)
{
    addAccount(QStringLiteral("sk"), {QStringLiteral("实况播报"), QStringLiteral("查看进价")});
    runAs(QStringLiteral("sk"), [&](MainWindow &main) {
        EXPECT_EQ(main.currentPage(), MainWindow::NoPage);
        auto *text = qobject_cast<QLabel *>(main.page(MainWindow::NoPage));
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->text(), MainWindow::NoPageText);
        EXPECT_FALSE(main.findChild<cashier::CashierPage *>()->isVisible());
        EXPECT_TRUE(inst.script.texts().isEmpty());
        QTest::keyClick(&main, Qt::Key_F8);
        EXPECT_EQ(inst.script.texts(), QStringList{kRefused});
    });
    EXPECT_EQ(drawerBytes(), QByteArray());
}

} // namespace
