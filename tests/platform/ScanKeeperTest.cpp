// Boxes and windows opened while the counter is shown keep a scan typed into them for the counter;
// elsewhere they work as any box does; a field that takes text keeps its own characters.
#include "platform/MessageScript.h"
#include "platform/MessageSeam.h"
#include "platform/ScanKeeper.h"

#include "support/KeyTypist.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::KeyTypist;

struct CounterStandIn {
    CounterStandIn()
    {
        ScanKeeper::setCounter(&window, [this](const ScanKeeper::Kept &k) { kept.append(k); });
    }
    ~CounterStandIn() { ScanKeeper::removeCounter(&window); }
    QWidget window;
    QList<ScanKeeper::Kept> kept;
};

void typeAll(KeyTypist &keys)
{
    keys.start();
    ASSERT_TRUE(QTest::qWaitFor([&keys] { return keys.finished(); }, 30000))
        << "the keys waited for: " << keys.waitingFor().toStdString();
}

QMessageBox *boxHoldingKeys()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && QGuiApplication::focusWindow() == box->windowHandle() ? box : nullptr;
}

TEST(ScanKeeper, AScanIntoABoxIsKeptOnlyWhileTheCounterIsShown)
{
    const struct {
        const char *where;
        bool counterShown;
        bool kept;
    } cases[] = {{"at the counter", true, true}, {"elsewhere", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        CounterStandIn counter;
        QWidget elsewhere;
        QWidget &active = c.counterShown ? counter.window : elsewhere;
        active.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
        MessageScript script;
        script.setRealBoxes([](QMessageBox *box) { (void)QTest::qWaitFor([box] { return !box->isVisible(); }, 30000); });
        bool openAfterScan = false;
        bool answered = true;
        KeyTypist keys;
        keys.then([&] { answered = MessageSeam::question(&active, QString(), QStringLiteral("q")); })
            .waitUntil("the box", [] { return boxHoldingKeys() != nullptr; })
            .scan(QStringLiteral("6900000000025"));
        if (c.kept)
            keys.then([&] { openAfterScan = boxHoldingKeys() != nullptr; }).key(Qt::Key_Escape);
        keys.waitUntil("the box closed", [] { return !QApplication::activeModalWidget(); });
        typeAll(keys);
        EXPECT_EQ(openAfterScan, c.kept);
        ASSERT_EQ(script.messages().size(), 1);
        // Kept: the cashier's Esc answered 否. Not kept: the scan's Enter answered the default 是.
        EXPECT_EQ(answered, !c.kept);
        ASSERT_EQ(counter.kept.size(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(counter.kept.at(0).codes, QStringList{QStringLiteral("6900000000025")});
            EXPECT_TRUE(counter.kept.at(0).unfinished.isEmpty());
        }
    }
}

// A window with a field and a list: characters typed into the field are the field's, and the Enter
// after them is the window's own (it accepts); characters typed into the list are kept, and the
// Enter that ends them does not accept the window.
TEST(ScanKeeper, AFieldKeepsItsOwnCharactersAndAListsAreKept)
{
    CounterStandIn counter;
    counter.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&counter.window));
    MessageScript script;
    script.setDialogHandler([](QDialog *d) { return d->exec(); });
    QDialog dialog(&counter.window);
    auto *field = new QLineEdit(&dialog);
    auto *list = new QListWidget(&dialog);
    list->addItems({QStringLiteral("1"), QStringLiteral("2")});
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(list);
    layout->addWidget(buttons);
    int result = -1;
    bool openAfterListScan = false;
    KeyTypist keys;
    keys.then([&] { result = MessageSeam::exec(&dialog); })
        .waitUntil("the window", [&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); })
        .then([&] { list->setFocus(); })
        .scan(QStringLiteral("6900000000032"))
        .then([&] { openAfterListScan = dialog.isVisible(); })
        .then([&] { field->setFocus(); })
        .scan(QStringLiteral("12"))
        .waitUntil("the window closed", [&] { return !dialog.isVisible(); });
    typeAll(keys);
    EXPECT_TRUE(openAfterListScan);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    ASSERT_EQ(counter.kept.size(), 1);
    EXPECT_EQ(counter.kept.at(0).codes, QStringList{QStringLiteral("6900000000032")});
}

} // namespace
