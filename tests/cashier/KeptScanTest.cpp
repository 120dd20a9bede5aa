// Codes scanned at a scanner's speed into the boxes and windows the counter opens: each is kept
// for the scan box and waits there for the cashier's Enter; no box or question is answered or
// closed by a scan, nothing is added that she did not enter, and no code is lost. Real message
// boxes and windows, keys 2 ms apart, on both backends.
#include "CounterFixture.h"

#include "cashier/CashierPage.h"
#include "cashier/CheckoutWindow.h"
#include "cashier/HeldOrders.h"
#include "cashier/HeldOrdersWindow.h"
#include "cashier/ItemLookup.h"
#include "cashier/ProductChooserWindow.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "support/KeyTypist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>

using namespace cashier;
using namespace countertest;
using testsupport::KeyTypist;

namespace {

const QString kStyleCode = QStringLiteral("6900000000100"); // a style of 3 colours × 4 sizes
const QString kNext = QStringLiteral("6900000000025");
const QString kThird = QStringLiteral("6900000000032");
const QString kFourth = QStringLiteral("6900000000049");

class KeptScan : public ::testing::TestWithParam<data::Backend> {
protected:
    void SetUp() override
    {
        c = std::make_unique<Counter>(GetParam());
        ASSERT_TRUE(c->ok()) << c->db.error().toStdString();
        for (const char16_t *colour : {u"白", u"黑", u"红"})
            for (const char16_t *size : {u"S", u"M", u"L", u"XL"})
                styleIds << c->addStock({{QStringLiteral("颜色"), QString::fromUtf16(colour)},
                                         {QStringLiteral("尺码"), QString::fromUtf16(size)},
                                         {QStringLiteral("商品条码"), kStyleCode}});
        for (const QString &code : {kNext, kThird, kFourth})
            ids[code] = c->addStock({{QStringLiteral("款号"), code.right(4)}, {QStringLiteral("商品条码"), code}});
        page = std::make_unique<CashierPage>(c->context);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        ASSERT_EQ(QApplication::focusWidget(), page->scanBox());
        // Every box and window is the real one, run until the keys close it.
        script.setRealBoxes([](QMessageBox *box) { (void)QTest::qWaitFor([box] { return !box->isVisible(); }, 30000); });
        script.setDialogHandler([](QDialog *dialog) { return dialog->exec(); });
    }
    void TearDown() override { page.reset(); }

    // Types the keys through whatever they open; false (with what the keys waited for) when they stuck.
    void type(KeyTypist &keys)
    {
        keys.start();
        ASSERT_TRUE(QTest::qWaitFor([&keys] { return keys.finished(); }, 20000))
            << "the keys waited for: " << keys.waitingFor().toStdString() << "; the keyboard was at "
            << keyboardAt().toStdString();
    }

    static QString keyboardAt()
    {
        const QWidget *modal = QApplication::activeModalWidget();
        const QWidget *focus = QApplication::focusWidget();
        const QWindow *window = QGuiApplication::focusWindow();
        return QStringLiteral("%1 / %2 / %3")
            .arg(modal ? QString::fromLatin1(modal->metaObject()->className()) : QStringLiteral("no modal"),
                 focus ? focus->objectName() + QLatin1Char(':') + QString::fromLatin1(focus->metaObject()->className())
                       : QStringLiteral("no focus"),
                 window ? window->title() : QStringLiteral("no window"));
    }
    // The box or window of type T holds the keyboard: keys typed now go to it.
    template <typename T> static T *holdingKeys()
    {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || QGuiApplication::focusWindow() != modal->windowHandle())
            return nullptr;
        return modal;
    }
    static QMessageBox *box() { return holdingKeys<QMessageBox>(); }
    // Every box and window has closed (the program's seam then gives the counter the keyboard back;
    // a scripted window leaves that to the test).
    static bool allClosed() { return !QApplication::activeModalWidget(); }
    bool atCounter() const { return !QApplication::activeModalWidget() && QApplication::focusWidget() == page->scanBox(); }

    QStringList cartIds() const
    {
        QStringList out;
        for (const CartLine &line : page->cart().lines())
            out << line.id;
        return out;
    }
    // The code waits in the scan box, selected, not added, and the counter's line says so.
    void expectWaiting(const QStringList &codes)
    {
        EXPECT_EQ(page->keptCodes(), codes);
        ASSERT_FALSE(codes.isEmpty());
        EXPECT_EQ(page->scanBox()->text(), codes.first());
        EXPECT_EQ(page->scanBox()->selectedText(), codes.first());
        EXPECT_FALSE(page->keptScanLine()->isHidden());
        EXPECT_EQ(page->keptScanLine()->text(), keptScanText(codes));
    }
    // The cashier enters the waiting codes one by one: each is added in its turn.
    void enterWaiting(const QStringList &codes)
    {
        for (const QString &code : codes) {
            SCOPED_TRACE(code.toStdString());
            const QStringList before = cartIds();
            ASSERT_EQ(page->scanBox()->text(), code);
            QTest::keyClick(page->scanBox(), Qt::Key_Return);
            EXPECT_EQ(cartIds(), before + QStringList{QString::number(ids.value(code))});
        }
        EXPECT_TRUE(page->keptCodes().isEmpty());
        EXPECT_TRUE(page->keptScanLine()->isHidden());
    }

    std::unique_ptr<Counter> c;
    std::unique_ptr<CashierPage> page;
    MessageScript script;
    QList<qint64> styleIds;
    QMap<QString, qint64> ids;
};

// The next item scanned into the chooser is refused with a box; the item after it, scanned into
// that box, neither closes it nor is lost: both wait in the scan box, in the order scanned.
TEST_P(KeptScan, AScanIntoTheChoosersBoxWaitsAfterTheCodeTheChooserKept)
{
    bool openAfterScan = false;
    KeyTypist keys;
    keys.scan(kStyleCode)
        .waitUntil("the chooser", [] { return holdingKeys<ProductChooserWindow>() != nullptr; })
        .scan(kNext)
        .waitUntil("the chooser's box", [] { return box() != nullptr; })
        .scan(kThird)
        .then([&] { openAfterScan = box() && box()->text() == scanIntoChooserText(kNext); })
        .key(Qt::Key_Return) // the cashier's own Enter closes the box
        .waitUntil("the chooser again", [] { return holdingKeys<ProductChooserWindow>() != nullptr; })
        .key(Qt::Key_Down)
        .key(Qt::Key_Return)
        .waitUntil("the counter", [this] { return atCounter(); });
    type(keys);
    EXPECT_TRUE(openAfterScan);
    EXPECT_EQ(script.texts(), QStringList{scanIntoChooserText(kNext)});
    EXPECT_EQ(cartIds(), QStringList{QString::number(styleIds.at(1))});
    expectWaiting({kNext, kThird});
    enterWaiting({kNext, kThird});
}

// The box of an unknown code: a scan into it waits, whichever way the cashier closes the box.
TEST_P(KeptScan, AScanIntoTheBoxOfAnUnknownCodeWaitsHoweverTheBoxCloses)
{
    const struct {
        const char *how;
        std::function<void(KeyTypist &)> close;
    } cases[] = {
        {"Enter", [](KeyTypist &k) { k.key(Qt::Key_Return); }},
        {"Esc", [](KeyTypist &k) { k.key(Qt::Key_Escape); }},
        {"a click on 确定", [](KeyTypist &k) { k.then([] { QTest::mouseClick(box()->button(QMessageBox::Ok), Qt::LeftButton); }); }},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.how);
        page->cart().removeAll();
        script.clear();
        bool openAfterScans = false;
        KeyTypist keys;
        keys.scan(QStringLiteral("6999999999999"))
            .waitUntil("the box", [] { return box() != nullptr; })
            .scan(kThird)
            .scan(kFourth)
            .then([&] { openAfterScans = box() && box()->text() == kNoBarcodeMatchText; });
        cs.close(keys);
        keys.waitUntil("the counter", [this] { return atCounter(); });
        type(keys);
        EXPECT_TRUE(openAfterScans);
        EXPECT_EQ(script.texts(), QStringList{kNoBarcodeMatchText});
        EXPECT_TRUE(page->cart().isEmpty());
        expectWaiting({kThird, kFourth});
        enterWaiting({kThird, kFourth});
    }
}

// The held orders window: a scan's Enter opens no question, and a scan into the question (which
// answers 否 to Enter) answers nothing; the cart changes only by the cashier's own 是.
TEST_P(KeptScan, AScanIntoTheHeldOrdersWindowOrItsQuestionAnswersNothing)
{
    const QString heldId = QString::number(ids.value(kNext));
    page->cart().append(shirtLine(ids.value(kNext)));
    ASSERT_EQ(holdOrder(c->context, page->cart()).status, HoldStatus::Held);
    page->cart().removeAll();
    const QString servingId = QString::number(styleIds.at(0));
    const struct {
        const char *how;
        bool ask;  // the cashier's Enter asks to restore before the scan
        bool yes;  // she answers 是 by a click after the scan, else Esc (否)
        QStringList cart;
    } cases[] = {
        {"scanned into the window", false, false, {servingId}},
        {"scanned into the question, then 否", true, false, {servingId}},
        {"scanned into the question, then 是", true, true, {heldId}},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.how);
        page->cart().removeAll();
        page->cart().append(shirtLine(styleIds.at(0)));
        page->cart().heldOrder.clear();
        script.clear();
        bool stillAsking = false;
        KeyTypist keys;
        keys.then([this] { openHeldOrdersWindow(c->context, page->cart(), page.get()); })
            .waitUntil("the held orders", [] { return holdingKeys<HeldOrdersWindow>() != nullptr; });
        if (cs.ask)
            keys.key(Qt::Key_Return).waitUntil("the question", [] { return box() != nullptr; });
        keys.scan(kThird).scan(kFourth);
        if (cs.ask) {
            keys.then([&] { stillAsking = box() && box()->text() == heldtexts::RestoreQuestion; });
            if (cs.yes)
                keys.then([] { QTest::mouseClick(box()->button(QMessageBox::Yes), Qt::LeftButton); });
            else
                keys.key(Qt::Key_Escape).waitUntil("the held orders again",
                                                    [] { return holdingKeys<HeldOrdersWindow>() != nullptr; });
        }
        if (!cs.yes)
            keys.key(Qt::Key_Escape);
        keys.waitUntil("every window closed", [] { return allClosed(); });
        type(keys);
        EXPECT_EQ(stillAsking, cs.ask);
        ASSERT_EQ(script.messages().size(), cs.ask ? 1 : 0);
        if (cs.ask) {
            EXPECT_EQ(script.messages().at(0).answeredYes, cs.yes);
        }
        EXPECT_EQ(cartIds(), cs.cart);
        expectWaiting({kThird, kFourth});
        enterWaiting({kThird, kFourth});
    }
}

// The checkout's own question (the stock alarm after the sale, 是 by default): a scan into it
// answers nothing and opens no report; the cashier's Esc answers 否.
TEST_P(KeptScan, AScanIntoTheCheckoutsQuestionAnswersNothing)
{
    const QString alarmed = QStringLiteral("6900000000056");
    ids[alarmed] = c->addStock({{QStringLiteral("款号"), QStringLiteral("0056")}, {QStringLiteral("商品条码"), alarmed},
                                {QStringLiteral("数量"), QStringLiteral("2")}, {QStringLiteral("开关"), QStringLiteral("真")},
                                {QStringLiteral("上限"), QStringLiteral("10")}, {QStringLiteral("下限"), QStringLiteral("2")}});
    int reportsOpened = 0;
    CheckoutHooks hooks;
    hooks.sale.openStockAlarmReport = [&](QWidget *) { ++reportsOpened; };
    bool stillAsking = false;
    KeyTypist keys;
    keys.scan(alarmed)
        .then([&] { startCheckout(c->context, page->cart(), hooks, page.get()); })
        .waitUntil("the checkout", [] { return holdingKeys<CheckoutWindow>() != nullptr; })
        .then([] {
            auto *window = holdingKeys<CheckoutWindow>();
            QTest::keyClicks(window->field(CheckoutField::实收款), QStringLiteral("100"));
        })
        .key(Qt::Key_Return) // the cashier confirms: the sale is written, the question follows
        .waitUntil("the alarm question", [] { return box() != nullptr; })
        .scan(kThird)
        .then([&] { stillAsking = box() && box()->windowTitle() == kStockAlarmTitle; })
        .key(Qt::Key_Escape)
        .waitUntil("every window closed", [] { return allClosed(); });
    type(keys);
    EXPECT_TRUE(stillAsking);
    EXPECT_EQ(reportsOpened, 0);
    ASSERT_FALSE(script.messages().isEmpty());
    EXPECT_EQ(script.messages().last().title, kStockAlarmTitle);
    EXPECT_FALSE(script.messages().last().answeredYes);
    EXPECT_EQ(c->count(QStringLiteral("销售明细")), 1);
    EXPECT_TRUE(page->cart().isEmpty());
    expectWaiting({kThird});
    enterWaiting({kThird});
}

// The checkout window with the keyboard on a field that takes no text (原价): a scan typed there
// neither confirms the sale nor closes the window; the cashier's Esc closes it and the code waits.
TEST_P(KeptScan, AScanIntoTheCheckoutsReadOnlyFieldSellsNothing)
{
    bool stillOpen = false;
    KeyTypist keys;
    keys.scan(kNext)
        .then([&] { startCheckout(c->context, page->cart(), CheckoutHooks{}, page.get()); })
        .waitUntil("the checkout", [] { return holdingKeys<CheckoutWindow>() != nullptr; })
        .then([] {
            QLineEdit *original = holdingKeys<CheckoutWindow>()->field(CheckoutField::原价);
            QTest::mouseClick(original, Qt::LeftButton);
            original->setFocus(Qt::MouseFocusReason);
        })
        .waitUntil("the keyboard on 原价", [] {
            auto *window = holdingKeys<CheckoutWindow>();
            return window && QApplication::focusWidget() == window->field(CheckoutField::原价)
                   && window->field(CheckoutField::原价)->isReadOnly();
        })
        .scan(kThird)
        .then([&] { stillOpen = holdingKeys<CheckoutWindow>() != nullptr; })
        .key(Qt::Key_Escape)
        .waitUntil("every window closed", [] { return allClosed(); });
    type(keys);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(c->count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(cartIds(), QStringList{QString::number(ids.value(kNext))});
    expectWaiting({kThird});
    enterWaiting({kThird});
}

INSTANTIATE_TEST_SUITE_P(Backends, KeptScan, ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         [](const auto &info) { return std::string(info.param == data::Backend::Sqlite ? "Sqlite" : "Postgres"); });

} // namespace
