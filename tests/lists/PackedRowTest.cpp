// A list keeps each row's cells packed: every cell reads back as it was given, whatever it holds,
// rows packed by a filler keep their colours, and a cell changed later fits the row.
#include "lists/PackedRow.h"
#include "lists/ReportListModel.h"

#include <gtest/gtest.h>

TEST(PackedRow, EveryCellReadsBackAsGiven)
{
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QStringList cells{QString(), QStringLiteral("白色"), withNul, QStringLiteral("𠀀裤"), QString(40000, u'长'),
                            QStringLiteral("_x0041_"), QStringLiteral("12.30")};
    ReportListModel model;
    for (int c = 0; c < cells.size(); ++c)
        model.addColumn(QString::number(c));
    model.appendRow(cells);
    PackedRow filler;
    filler.begin(3);
    filler.add(QByteArrayView("K1"));
    filler.add(QStringLiteral("红"));
    model.appendPackedRows({filler.take()}, {QColor(Qt::red)}); // a cell the filler left out is empty
    model.appendRow({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                     QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("surplus")});

    EXPECT_EQ(model.rowTexts(0), cells);
    for (int c = 0; c < cells.size(); ++c) {
        const QByteArrayView bytes = model.cellBytes(0, c);
        EXPECT_EQ(bytes.toByteArray(), cells.at(c).toUtf8()) << c;
        if (!bytes.isEmpty())
            EXPECT_EQ(bytes.data()[bytes.size()], '\0') << "the writer takes the bytes as a C string";
    }
    EXPECT_EQ(model.rowTexts(1), (QStringList{"K1", "红", "", "", "", "", ""}));
    EXPECT_EQ(model.rowColour(1), QColor(Qt::red));
    EXPECT_FALSE(model.rowColour(0).isValid());
    EXPECT_EQ(model.cellText(2, 6), "7");
    EXPECT_EQ(model.cellText(2, 7), "");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "红");

    // A cell set beyond what a row holds, and one set inside it.
    EXPECT_TRUE(model.setCellText(1, 5, withNul));
    EXPECT_TRUE(model.setCellText(1, 0, QStringLiteral("K2")));
    EXPECT_EQ(model.rowTexts(1), (QStringList{"K2", "红", "", "", "", withNul, ""}));
    EXPECT_EQ(model.rowColour(1), QColor(Qt::red));
}
