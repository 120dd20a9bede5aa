// A list keeps each row's cells packed: every cell reads back as it was given, whatever it holds,
// rows packed by a filler keep their colours, and a cell changed later fits the row.
#include "data/RowReader.h"
#include "lists/PackedRow.h"
#include "lists/ReportListModel.h"
#include "lists/RowArena.h"

#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>
#include <vector>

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
        if (!bytes.isEmpty()) {
            EXPECT_EQ(bytes.data()[bytes.size()], '\0') << "the writer takes the bytes as a C string";
        }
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

// A row's offsets take two bytes up to a block of 65,535 bytes and four beyond: at either side of
// that edge every cell, the one after a long cell among them, reads back as given.
TEST(PackedRow, CellsReadBackOnBothSidesOfTheNarrowOffsetsEdge)
{
    // Three cells: the block is 4 + 4 * 2 bytes of head, then each cell with its NUL ("尾" is 3
    // bytes): blocks of 65,535, 65,536 and 65,537 bytes.
    for (const int longCell : {65517, 65518, 65519}) {
        SCOPED_TRACE(longCell);
        const QByteArray first(longCell, 'x');
        PackedRow filler;
        filler.begin(3);
        filler.add(QByteArrayView(first));
        filler.add(QStringLiteral("尾"));
        const QByteArray row = filler.take();
        EXPECT_EQ(PackedRow::cellCount(row), 3);
        EXPECT_EQ(PackedRow::cell(row, 0).toByteArray(), first);
        EXPECT_EQ(PackedRow::text(row, 1), QStringLiteral("尾"));
        EXPECT_TRUE(PackedRow::cell(row, 2).isEmpty());
        EXPECT_TRUE(PackedRow::cell(row, 3).isEmpty());
    }
}

// Rows stored in an arena live as long as the list that shows them, not as the reading that made
// them: a long list spans the arena's small blocks and its large ones, and a row longer than any
// block gets one of its own.
TEST(PackedRow, RowsInAnArenaLastAsLongAsTheirList)
{
    ReportListModel model;
    for (int c = 0; c < 3; ++c)
        model.addColumn(QString::number(c));
    constexpr int kRows = 40000; // some 2.5 MB of rows
    const QByteArray huge(5 * 1024 * 1024, 'h');
    {
        auto arena = std::make_shared<RowArena>();
        QList<QByteArray> rows;
        PackedRow filler;
        for (int r = 0; r < kRows; ++r) {
            filler.begin(3);
            filler.add(QByteArrayView(QByteArray::number(r)));
            filler.add(QStringLiteral("纯棉修身长袖衬衫 %1").arg(r));
            filler.add(QByteArrayView(r == kRows / 2 ? huge : QByteArray("2026-03-01")));
            rows.append(filler.take(*arena));
        }
        model.appendPackedRows(std::move(rows), {}, std::move(arena));
    }
    // Memory freed and taken again meanwhile does not reach the list's rows.
    std::vector<QByteArray> scratch;
    for (int i = 0; i < 16; ++i)
        scratch.emplace_back(4 * 1024 * 1024 - 64, 'z');
    ASSERT_EQ(model.rowCount(), kRows);
    for (int r = 0; r < kRows; ++r) {
        ASSERT_EQ(model.cellText(r, 0), QString::number(r));
        ASSERT_EQ(model.cellText(r, 1), QStringLiteral("纯棉修身长袖衬衫 %1").arg(r));
        if (r == kRows / 2)
            ASSERT_EQ(model.cellBytes(r, 2).toByteArray(), huge);
        else
            ASSERT_EQ(model.cellText(r, 2), QStringLiteral("2026-03-01")) << r;
    }
    // A cell changed later, and the list emptied and filled again.
    EXPECT_TRUE(model.setCellText(7, 1, QStringLiteral("改")));
    EXPECT_EQ(model.rowTexts(7), (QStringList{"7", "改", "2026-03-01"}));
    model.clearRows();
    model.appendRow({"a", "b", "c"});
    EXPECT_EQ(model.rowTexts(0), (QStringList{"a", "b", "c"}));
}

namespace {

// The bytes of the process that lie in memory.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Fills `model` (two columns) anew with `rows` rows of a number and `name`, packed in an arena.
void fillAnew(ReportListModel &model, int rows, const QByteArray &name)
{
    auto arena = std::make_shared<RowArena>();
    QList<QByteArray> packed;
    packed.reserve(rows);
    PackedRow filler;
    for (int r = 0; r < rows; ++r) {
        filler.begin(2);
        filler.add(QByteArrayView(QByteArray::number(r)));
        filler.add(QByteArrayView(name));
        packed.append(filler.take(*arena));
    }
    model.clearRows();
    model.appendPackedRows(std::move(packed), {}, std::move(arena));
}

} // namespace

// A list's rows go back to the system when the list is emptied or filled anew: after a few fills
// of some 60 MB each the process is no larger than before the first.
TEST(PackedRow, AnEmptiedListGivesItsRowsMemoryBack)
{
    ReportListModel model;
    for (int c = 0; c < 2; ++c)
        model.addColumn(QString::number(c));
    const QByteArray name(1900, 'n');
    const auto fill = [&](int rows) { fillAnew(model, rows, name); };
    fill(10);
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    for (const int rows : {32000, 30000, 31000}) {
        fill(rows);
        ASSERT_EQ(model.rowCount(), rows);
        EXPECT_GT(residentBytes() - before, 40 * 1024 * 1024) << "the rows lie in memory";
    }
    model.clearRows();
    EXPECT_LT(residentBytes() - before, 8 * 1024 * 1024);
    fill(31000);
    fill(10);
    EXPECT_LT(residentBytes() - before, 8 * 1024 * 1024);
}

// An emptied list holds none of what its rows took: the list of their handles goes with them (a
// year of short rows is megabytes of handles). Counted in the allocator's bytes in use, which do
// not depend on what the allocator keeps back from the system for the next list.
TEST(PackedRow, AnEmptiedListHoldsNoneOfItsRows)
{
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd); // on the heap and in blocks mapped alone
    };
    ReportListModel model;
    model.addColumn(QStringLiteral("小票单号"));
    model.addColumn(QStringLiteral("颜色"));
    const qint64 before = inUse();
    const int rows = 400000;
    fillAnew(model, rows, "白");
    EXPECT_GT(inUse() - before, qint64(rows) * qint64(sizeof(QByteArray))) << "the handles are in use";
    model.clearRows();
    EXPECT_LT(inUse() - before, 256 * 1024);
    model.appendRow({QStringLiteral("1"), QStringLiteral("白")}); // a short list after it
    EXPECT_LT(inUse() - before, 256 * 1024);
}

// A row filled from a reader holds, cell by cell, the reader's text: bytes SQLite holds that are no
// UTF-8 take the text the driver makes of them, the row's other cells stay as they are, and a
// position the result lacks is an empty cell.
class PackedRowFill : public testsupport::BothBackends {};

TEST_P(PackedRowFill, EveryCellIsTheReadersText)
{
    QList<data::Sql> statements{data::Sql("select 42 AS a, '白色' AS b, NULL AS c, '' AS d, 1.5 AS e")};
    if (backend() == data::Backend::Sqlite)
        statements << data::Sql("select '纯棉' AS a, CAST(x'41e4b8' AS TEXT) AS b, 7 AS c, CAST(x'ff42c3' AS TEXT) AS d, "
                                "CAST(x'e4b8ad' AS TEXT) AS e");
    for (const data::Sql &sql : statements) {
        SCOPED_TRACE(sql.display().toStdString());
        data::RowReader reader(conn());
        ASSERT_TRUE(reader.open(sql));
        ASSERT_TRUE(reader.next());
        const QList<int> positions{4, 3, 2, 1, 0, -1, 9};
        PackedRow row;
        row.fill(reader, positions);
        for (int c = 0; c < positions.size(); ++c)
            EXPECT_EQ(row.added(c).toByteArray(), reader.text(positions.at(c)).toUtf8()) << c;
        const QByteArray packed = row.take();
        ASSERT_EQ(PackedRow::cellCount(packed), positions.size());
        for (int c = 0; c < positions.size(); ++c)
            EXPECT_EQ(PackedRow::text(packed, c), reader.text(positions.at(c))) << c;
        EXPECT_FALSE(reader.next());
    }
}

SHOPDESK_BOTH_BACKENDS(PackedRowFill);
