// A list's scroll bar shows the style's pixels again while nothing they are drawn from changed:
// every pixel is the one the style draws for the bar as it is now, after each change a list makes
// to its bars, and the list still scrolls with its bars.
#include "lists/ListScrollBar.h"
#include "lists/ReportList.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

QImage drawn(ListScrollBar &bar, bool styleOnly)
{
    bar.setStyleDrawsEveryPaint(styleOnly);
    return bar.grab().toImage();
}

// The number of pixels that differ, and the first of them.
int differing(const QImage &a, const QImage &b, QPoint *first)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                *first = QPoint(x, y);
    return count;
}

struct Change {
    const char *what;
    std::function<void(ListScrollBar &)> apply;
};

} // namespace

TEST(ListScrollBar, EveryPixelIsTheStylesOwnForTheBarAsItIsNow)
{
    const Change changes[] = {
        {"as made", [](ListScrollBar &) {}},
        {"a longer list", [](ListScrollBar &bar) { bar.setRange(0, 9000); }},
        {"scrolled to the end", [](ListScrollBar &bar) { bar.setValue(bar.maximum()); }},
        {"scrolled one step back", [](ListScrollBar &bar) { bar.setValue(bar.value() - 1); }},
        {"a larger page", [](ListScrollBar &bar) { bar.setPageStep(400); }},
        {"nothing to scroll", [](ListScrollBar &bar) { bar.setRange(0, 0); }},
        {"a shorter list again", [](ListScrollBar &bar) { bar.setRange(0, 60); }},
        {"resized", [](ListScrollBar &bar) { bar.resize(bar.size() + QSize(23, 23)); }},
        {"disabled", [](ListScrollBar &bar) { bar.setEnabled(false); }},
        {"enabled", [](ListScrollBar &bar) { bar.setEnabled(true); }},
        {"another palette",
         [](ListScrollBar &bar) {
             QPalette palette = bar.palette();
             palette.setColor(QPalette::Button, QColor(0x40, 0x90, 0x30));
             palette.setColor(QPalette::Window, QColor(0xF0, 0xE0, 0xC0));
             bar.setPalette(palette);
         }},
        {"right to left", [](ListScrollBar &bar) { bar.setLayoutDirection(Qt::RightToLeft); }},
        {"inverted", [](ListScrollBar &bar) { bar.setInvertedAppearance(true); }},
    };
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(orientation == Qt::Horizontal ? "horizontal" : "vertical");
        // Inside a window, away from the pointer: a bar under the pointer is drawn by the style.
        QWidget window;
        window.resize(800, 600);
        ListScrollBar bar(orientation, &window);
        bar.setGeometry(QRect(QPoint(100, 100), orientation == Qt::Horizontal ? QSize(640, 14) : QSize(14, 480)));
        bar.setRange(0, 120);
        bar.setPageStep(30);
        bar.setValue(40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_FALSE(bar.underMouse());
        for (const Change &change : changes) {
            SCOPED_TRACE(change.what);
            // Drawn once as it was, so that what is kept is the bar before the change.
            drawn(bar, false);
            change.apply(bar);
            QApplication::processEvents();
            const QImage kept = drawn(bar, false);
            const QImage again = drawn(bar, false); // from what it kept
            const QImage style = drawn(bar, true);
            QPoint first(-1, -1);
            EXPECT_EQ(differing(kept, style, &first), 0) << "first at " << first.x() << "," << first.y();
            EXPECT_EQ(differing(again, style, &first), 0) << "first at " << first.x() << "," << first.y();
        }
    }
}

TEST(ListScrollBar, AListScrollsWithItsBars)
{
    ReportList list;
    list.resize(300, 200);
    list.addColumn(QStringLiteral("款号"), 200);
    list.addColumn(QStringLiteral("名称"), 300);
    QList<QStringList> rows;
    for (int i = 0; i < 500; ++i)
        rows.append({QStringLiteral("K%1").arg(i), QStringLiteral("长袖衬衫")});
    list.addRows(rows);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_NE(qobject_cast<ListScrollBar *>(list.verticalScrollBar()), nullptr);
    ASSERT_NE(qobject_cast<ListScrollBar *>(list.horizontalScrollBar()), nullptr);
    EXPECT_EQ(list.rowAt(QPoint(5, 5)), 0);

    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(list.rowAt(QPoint(5, 5)), 400);
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_LT(list.visualRect(list.model()->index(0, 0)).left(), 0);
}
