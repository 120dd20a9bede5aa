// A list makes a cell's palette once for each text colour: every pixel is the one the style draws
// with a palette made for the cell alone, for texts of every kind, rows of several colours, the
// selected row, cut texts and the frame.
#include "lists/ReportList.h"
#include "lists/ReportListDelegate.h"
#include "lists/ReportListModel.h"
#include "lists/RowColours.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage drawn(ReportList &list, bool styleOnly)
{
    static_cast<ReportListDelegate *>(list.itemDelegate())->setStyleDrawsEveryCell(styleOnly);
    list.viewport()->update();
    QApplication::processEvents();
    return list.viewport()->grab().toImage();
}

} // namespace

TEST(ListCellDrawing, EveryPixelIsTheStylesOwn)
{
    ReportList list;
    list.resize(620, 240);
    for (const int width : {40, 110, 90, 60, 130, 70})
        list.addColumn(QStringLiteral("列"), width);
    // Texts again in other columns, widths and colours: one that is cut in a narrow column only.
    const QStringList rows[] = {
        {"1", "广州新塘制衣厂", "K2031", "12.50", "纯棉修身长袖衬衫加绒加厚款", ""},
        {"20473", "杭州四季青服饰", "A1005", "-3", "白色", "XL"},
        {"7", "", "gjpqy", "0", "WWWWWWWWWWWWWWWWWWWW", "𠀀裤"},
        {"42", "虎门 富民", "MMM", "199.00", "合计", "2026-03-01"},
        {"广州新塘制衣厂", "白色", "白色", "K2031", "12.50", "XL"},
    };
    for (const QStringList &cells : rows)
        list.addRow(cells);
    setListRowColour(&list, 1, 3, kRedRowText);
    setListRowColour(&list, 2, 3, 0x00808000);
    setListRowColour(&list, 3, 3, 0x00008000);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    list.selectRow(2);
    list.setFramedCell(list.listModel()->index(3, 4));
    const QFont font = list.font();
    // The same list in other fonts.
    for (const int pixelSize : {0, 13, 16, 0}) {
        SCOPED_TRACE(pixelSize);
        QFont f = font;
        if (pixelSize) {
            f.setPixelSize(pixelSize);
            f.setBold(pixelSize == 16);
        }
        list.setFont(f);
        const QImage fast = drawn(list, false);
        const QImage style = drawn(list, true);
        ASSERT_EQ(fast.size(), style.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
                if (fast.pixel(x, y) != style.pixel(x, y)) {
                    if (!differing)
                        first = QPoint(x, y);
                    ++differing;
                }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
}
