#include "lists/ExcelExport.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "lists/ReportListModel.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "support/LogCapture.h"
#include "support/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

namespace {

using testsupport::workbookPart;

// Records what an export tells its progress; stops it after a given row, or when asked to keep it.
struct RecordedProgress : ExcelExportProgress
{
    bool rowsWritten(int written, int rows) override
    {
        calls.append({written, rows});
        return written != stopAfterRow;
    }
    bool keepWorkbook() override
    {
        ++keepAsked;
        return keep;
    }
    QList<std::pair<int, int>> calls;
    int stopAfterRow = -1;
    bool keep = true;
    int keepAsked = 0;
};
using testsupport::workbookRows;

class ExcelExportTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return excelExportPath(dir.path(), name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ExcelExportTest, WorkbookHoldsTheTitlesAndEveryCellAsText)
{
    ReportList list;
    list.addColumn(QString(), 0); // hidden id, untitled
    list.addColumn(QStringLiteral("商品名称"), 120);
    list.addColumn(QStringLiteral("备 注"), 120);
    list.addColumn(QStringLiteral("商品名称"), 80); // duplicate title
    list.addRow({"1", QStringLiteral("Levi's 牛仔裤"), "a,b", "=1+2"});
    list.addRow({"2", QStringLiteral("第一行\n第二行"), "", "0012"});
    list.addRow({"3", QStringLiteral("合    计："), "'", QString(300, u'长')});

    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("销售明细2015年03月11号14点5")).written);
    const QString file = path(QStringLiteral("销售明细2015年03月11号14点5"));
    ASSERT_TRUE(QFile::exists(file));
    const QList<QStringList> expected = {
        {"", QStringLiteral("商品名称"), QStringLiteral("备 注"), QStringLiteral("商品名称")},
        {"1", QStringLiteral("Levi's 牛仔裤"), "a,b", "=1+2"},
        {"2", QStringLiteral("第一行\n第二行"), "", "0012"},
        {"3", QStringLiteral("合    计："), "'", QString(300, u'长')},
    };
    EXPECT_EQ(workbookRows(file), expected);
    // Every cell is a string: no numbers, no formulas.
    const QByteArray sheet = workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(sheet.contains("<f>"));
    EXPECT_FALSE(sheet.contains("<c r=\"D3\"><v>"));
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
}

// Excel reads "_xHHHH_" in a cell as the character of that code; a shop text that happens to look like
// one, control characters and blanks at either end must still come back as the list showed them.
TEST_F(ExcelExportTest, TextsThatLookLikeEscapesOrHoldControlCharactersReadBackExactly)
{
    ReportList list;
    list.addColumn(QStringLiteral("_x0041_"), 80);
    list.addColumn(QStringLiteral("备注"), 80);
    const QList<QStringList> rows = {
        {QStringLiteral("_x0041_"), QStringLiteral("款_x00e9_号_X1234__x005F_")},
        {QStringLiteral("a") + QChar(1) + QStringLiteral("b\tc"), QStringLiteral("  前后空格  ")},
        {QStringLiteral("_x12_"), QStringLiteral("__x0041__")},
        {QStringLiteral("_x0041_x0042_"), QStringLiteral("_x005F_x0041_")},
    };
    for (const QStringList &row : rows)
        list.addRow(row);
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("销售明细")).written);
    QList<QStringList> expected = {{QStringLiteral("_x0041_"), QStringLiteral("备注")}};
    expected += rows;
    EXPECT_EQ(workbookRows(path(QStringLiteral("销售明细"))), expected);
}

// An older database's rows may hold a NUL. The workbook writer takes C strings, which a NUL would
// end: every cell still comes back whole, NUL and all, wherever the NUL stands.
TEST_F(ExcelExportTest, CellsHoldingANulAreWrittenWhole)
{
    const QString nul(QChar(0));
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addColumn(QStringLiteral("备注"), 80);
    const QList<QStringList> rows = {
        {QStringLiteral("3001") + nul + QStringLiteral("x"), nul + QStringLiteral("前")},
        {QStringLiteral("后") + nul, QStringLiteral("a") + nul + nul + QStringLiteral("_x0000_b")},
    };
    for (const QStringList &row : rows)
        list.addRow(row);
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("库存")).written);
    QList<QStringList> expected = {{QStringLiteral("款号"), QStringLiteral("备注")}};
    expected += rows;
    EXPECT_EQ(workbookRows(path(QStringLiteral("库存"))), expected);
}

// A failed export says why when the reason is known; otherwise it says what to check.
TEST_F(ExcelExportTest, AFailureSaysItsReason)
{
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addRow({"K001"});
    const ExcelExportResult missing =
        exportListViewToExcel(&list, dir.filePath(QStringLiteral("missing")), QStringLiteral("销售报表"));
    EXPECT_FALSE(missing.written);
    EXPECT_FALSE(missing.cancelled);
    EXPECT_EQ(exportFailureText(QStringLiteral("销售报表"), missing),
              QStringLiteral("导出失败：销售报表未能写入程序运行目录：程序运行目录不存在"));
    const ExcelExportResult written = exportListViewToExcel(&list, dir.path(), QStringLiteral("销售报表"));
    ASSERT_TRUE(written.written);
    EXPECT_FALSE(exportFailureText(QStringLiteral("销售报表"), written).contains(QStringLiteral("不存在")));
}

TEST_F(ExcelExportTest, EmptyListGivesTheHeaderRowOnlyAndNoColumnsGivesFalse)
{
    ReportList list;
    list.addColumn(QStringLiteral("会员卡号"), 80);
    list.addColumn(QStringLiteral("会员姓名"), 80);
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("会员信息")).written);
    EXPECT_EQ(workbookRows(path(QStringLiteral("会员信息"))),
              (QList<QStringList>{{QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}}));

    ReportList noColumns;
    EXPECT_FALSE(exportListViewToExcel(&noColumns, dir.path(), QStringLiteral("空")).written);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("空"))));
    EXPECT_FALSE(exportListViewToExcel(nullptr, dir.path(), QStringLiteral("空")).written);
}

// An old-style workbook stops at 65,536 rows; this one holds every row of a longer list.
TEST_F(ExcelExportTest, MoreRowsThanAnOldWorkbookHoldsAreAllWritten)
{
    ReportListModel model;
    model.addColumn(QStringLiteral("小票单号"));
    constexpr int rows = 65537;
    for (int r = 0; r < rows; ++r)
        model.appendRow({QString::number(r + 1)});
    ASSERT_TRUE(exportListModelToExcel(&model, dir.path(), QStringLiteral("销售明细")).written);
    const QList<QStringList> read = workbookRows(path(QStringLiteral("销售明细")));
    ASSERT_EQ(read.size(), rows + 1);
    EXPECT_EQ(read.last(), QStringList{QString::number(rows)});
}

TEST_F(ExcelExportTest, SecondExportInTheSameMinuteReplacesTheFirst)
{
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addRow({"K001"});
    list.addRow({"K002"});
    const QString name = QStringLiteral("调拨记录2015年03月11号9点0");
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), name).written);
    list.clear();
    list.addRow({"K003"});
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), name).written);
    EXPECT_EQ(workbookRows(path(name)), (QList<QStringList>{{QStringLiteral("款号")}, {"K003"}}));
}

TEST_F(ExcelExportTest, TheWorkbookIsReadableByOthersLikeAnyNewFile)
{
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    const mode_t old = ::umask(022);
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("销售明细")).written);
    ::umask(old);
    const QFile::Permissions p = QFileInfo(path(QStringLiteral("销售明细"))).permissions();
    EXPECT_TRUE(p & QFile::ReadGroup);
    EXPECT_TRUE(p & QFile::ReadOther);
    EXPECT_FALSE(p & QFile::WriteOther);
}

TEST_F(ExcelExportTest, FailureIsReportedAndLeavesAnEarlierWorkbookAlone)
{
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addRow({"K001"});
    EXPECT_FALSE(exportListViewToExcel(&list, QStringLiteral("/proc"), QStringLiteral("销售报表")).written);
    EXPECT_FALSE(exportListViewToExcel(&list, dir.filePath(QStringLiteral("missing")), QStringLiteral("销售报表")).written);
    EXPECT_FALSE(exportListViewToExcel(&list, dir.path(), QString()).written);

    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("销售报表")).written);
    list.addRow({"K002"});
    // A sheet name Excel refuses fails the export; the workbook written before stays whole.
    EXPECT_FALSE(exportListViewToExcel(&list, dir.path(), QStringLiteral("销售报表"), QStringLiteral("a/b"), true).written);
    EXPECT_EQ(workbookRows(path(QStringLiteral("销售报表"))), (QList<QStringList>{{QStringLiteral("款号")}, {"K001"}}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Excel holds at most 32,767 characters in a cell: a longer one is cut there (never inside a
// character of two halves or an escape), the export goes on, and the success text names the cells.
TEST_F(ExcelExportTest, ACellLongerThanExcelHoldsIsCutAndNamed)
{
    const QString wide(40000, u'长');
    const QString escapeAtTheLimit = QString(32764, u'a') + QStringLiteral("_x0041_") + QString(10, u'b');
    QString pairAtTheLimit = QString(32766, u'a');
    pairAtTheLimit += QString::fromUtf8("\xF0\x9F\x98\x80") + QString(10, u'b');
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addColumn(QStringLiteral("备注"), 120);
    list.addRow({"K1", wide});
    list.addRow({"K2", QStringLiteral("短")});
    list.addRow({"K3", escapeAtTheLimit});
    list.addRow({"K4", pairAtTheLimit});

    const ExcelExportResult result = exportListViewToExcel(&list, dir.path(), QStringLiteral("会员信息"));
    ASSERT_TRUE(result.written) << exportFailureText(QStringLiteral("会员信息"), result).toStdString();
    const QList<QStringList> expected = {
        {QStringLiteral("款号"), QStringLiteral("备注")},
        {"K1", wide.left(32767)},
        {"K2", QStringLiteral("短")},
        {"K3", escapeAtTheLimit.left(32764)},
        {"K4", pairAtTheLimit.left(32766)},
    };
    EXPECT_EQ(workbookRows(path(QStringLiteral("会员信息"))), expected);
    QString error;
    const QList<QStringList> read = testsupport::openpyxlRows(path(QStringLiteral("会员信息")), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read.at(1).value(1), wide.left(32767));
    EXPECT_EQ(exportSuccessText(QStringLiteral("会员信息"), result),
              QStringLiteral("会员信息已成功导出在程序运行目录下\n以下单元格的文字超过了Excel每个单元格32767个字符的上限，"
                             "只导出了前32767个字符：第2行「备注」列、第4行「备注」列、第5行「备注」列"));

    // The next export says only its own.
    list.clear();
    list.addRow({"K2", QStringLiteral("短")});
    const ExcelExportResult next = exportListViewToExcel(&list, dir.path(), QStringLiteral("会员信息"));
    ASSERT_TRUE(next.written);
    EXPECT_EQ(exportSuccessText(QStringLiteral("会员信息"), next), QStringLiteral("会员信息已成功导出在程序运行目录下"));
}

// A failure of the workbook writer is logged with its own reason and is not blamed on the folder.
TEST_F(ExcelExportTest, AWriterFailureIsLoggedWithItsReason)
{
    testsupport::LogCapture log;
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addRow({"K001"});
    const ExcelExportResult result =
        exportListViewToExcel(&list, dir.path(), QStringLiteral("销售报表"), QStringLiteral("a/b"), true);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(exportFailureText(QStringLiteral("销售报表"), result),
              QStringLiteral("导出失败：销售报表未能生成Excel文件：工作表名称不能用作Excel的工作表名"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Excel导出失败：")));
    EXPECT_TRUE(log.text().contains(QString::fromUtf8(lxw_strerror(LXW_ERROR_INVALID_SHEETNAME_CHARACTER))))
        << log.text().toStdString();
}

TEST_F(ExcelExportTest, SheetNameProgressAndProgramDirectory)
{
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    for (int i = 0; i < 250; ++i)
        list.addRow({QString::number(i)});
    RecordedProgress progress;
    ASSERT_TRUE(exportListViewToExcel(&list, dir.path(), QStringLiteral("库存报警"), QStringLiteral("[库存]"), true,
                                      &progress)
                    .written);
    // Told after every row, in order, of all the rows; asked once whether the whole workbook stays.
    ASSERT_EQ(progress.calls.size(), 250);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(progress.calls[i], std::make_pair(i + 1, 250));
    EXPECT_EQ(progress.keepAsked, 1);
    EXPECT_TRUE(workbookPart(path(QStringLiteral("库存报警")), QStringLiteral("xl/workbook.xml"))
                    .contains(QStringLiteral("name=\"库存\"").toUtf8()));

    ProgramDir::set(dir.path());
    MessageScript script;
    ASSERT_TRUE(exportListWithProgress(nullptr, &list, QStringLiteral("销量排行"), QStringLiteral("销量排行")).written);
    EXPECT_EQ(workbookRows(QDir(ProgramDir::path()).filePath(QStringLiteral("销量排行.xlsx"))).size(), 251);
    EXPECT_TRUE(script.dialogs().isEmpty()); // a short list: no progress window
}

// A stop asked at any row, or once the workbook is written, leaves no file of its own (an earlier
// workbook of the same name stays as it was) and the result says nothing was written.
TEST_F(ExcelExportTest, AStoppedExportLeavesNoFileAndSaysNothingWasWritten)
{
    ReportList list;
    list.addColumn(QStringLiteral("款号"), 80);
    list.addColumn(QStringLiteral("备注"), 80);
    list.addRow({QStringLiteral("K0"), QString(40000, u'长')}); // a cut cell, not to be named
    for (int i = 1; i < 300; ++i)
        list.addRow({QStringLiteral("K%1").arg(i), QStringLiteral("备注")});
    ReportList earlier;
    earlier.addColumn(QStringLiteral("款号"), 80);
    earlier.addRow({QStringLiteral("旧")});
    ASSERT_TRUE(exportListViewToExcel(&earlier, dir.path(), QStringLiteral("销售明细")).written);
    const QList<QStringList> earlierRows = workbookRows(path(QStringLiteral("销售明细")));

    const int stopAt[] = {1, 150, 300, 0 /* when asked to keep the workbook */};
    for (const int row : stopAt) {
        SCOPED_TRACE(row);
        RecordedProgress progress;
        progress.stopAfterRow = row;
        progress.keep = row != 0;
        const ExcelExportResult result =
            exportListViewToExcel(&list, dir.path(), QStringLiteral("销售明细"), QString(), false, &progress);
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.written);
        EXPECT_TRUE(result.cuts.isEmpty());
        EXPECT_EQ(progress.calls.size(), row == 0 ? 300 : row); // no row written after the stop
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("销售明细.xlsx")});
        EXPECT_EQ(workbookRows(path(QStringLiteral("销售明细"))), earlierRows);
    }
}

TEST(ExcelExportName, PrefixDateAndClockAsTheButtonsNameTheirWorkbooks)
{
    EXPECT_EQ(excelExportName(QStringLiteral("销售明细"), QDate(2015, 3, 11), QTime(14, 5)),
              QStringLiteral("销售明细2015年03月11号14点5"));
    EXPECT_EQ(excelExportName(QStringLiteral("采购报表"), QDate(2015, 12, 1), QTime(9, 0)),
              QStringLiteral("采购报表2015年12月01号9点0"));
    EXPECT_EQ(excelExportName(QStringLiteral("库存报警"), QDate(2016, 1, 2), QTime(0, 59)),
              QStringLiteral("库存报警2016年01月02号0点59"));
    EXPECT_EQ(excelExportPath(QStringLiteral("/shop"), QStringLiteral("会员信息")), QStringLiteral("/shop/会员信息.xlsx"));
}

TEST(ExcelExportName, EachButtonsSuccessTextAndAClearFailureText)
{
    const QList<std::pair<const char16_t *, const char16_t *>> table = {
        {u"销售明细", u"销售明细已成功导出在程序运行目录下"},
        {u"会员生日提醒", u"会员生日提配已成功导出在程序运行目录下"},
        {u"会员信息", u"会员信息已成功导出在程序运行目录下"},
        {u"退货管理", u"退货管理数据已成功导出在程序运行目录下"},
        {u"库存报警", u"库存报警已成功导出在程序运行目录下"},
        {u"调拨记录", u"调拨记录已成功导出在程序运行目录下"},
        {u"销量排行", u"销量排行已成功导出在程序运行目录下"},
        {u"销售报表", u"销售报表已成功导出在程序运行目录下"},
        {u"采购报表", u"采购报表已成功导出在程序运行目录下"},
    };
    for (const auto &[prefix, text] : table) {
        EXPECT_EQ(exportSuccessText(QString::fromUtf16(prefix)), QString::fromUtf16(text));
        const QString failure = exportFailureText(QString::fromUtf16(prefix));
        EXPECT_TRUE(failure.startsWith(QStringLiteral("导出失败：")));
        EXPECT_FALSE(failure.contains(QStringLiteral("成功")));
    }
}
