#pragma once
// Export of what a report list shows to an Excel workbook (.xlsx): the column titles in the first
// row, then every row, every cell written as text (hidden columns and totals rows included).
// An existing workbook of the same name is replaced; a failed or stopped export leaves it as it was
// and leaves no other file behind.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class ReportList;
class ReportListModel;

// A cell cut at Excel's limit: its row of the sheet (1 = the titles) and its column's title.
struct ExcelCutCell
{
    int sheetRow = 0;
    QString column;
};

// What one export did.
struct ExcelExportResult
{
    bool written = false;        // the workbook is there, whole
    bool cancelled = false;      // stopped by the user: nothing was written
    QList<ExcelCutCell> cuts;    // of a written workbook: the cells cut at Excel's limit
    QString folderFailure;       // of a failure: why the folder or the disk refused it, when known
    QString writerFailure;       // of a failure: the workbook writer's reason, when it was the writer
};

// Follows an export while it writes. Both calls come on the thread that runs the export.
class ExcelExportProgress
{
public:
    virtual ~ExcelExportProgress() = default;
    // After each row of the list is written; false stops the export.
    virtual bool rowsWritten(int written, int rows) = 0;
    // Once the whole workbook is written, before it takes its name; false stops the export.
    virtual bool keepWorkbook() { return true; }
};

// Writes `<directory>/<workbookName>.xlsx`. The sheet is "Sheet1", or `sheetName` (surrounding
// brackets removed) when useSheetName is true. Fails on no list, a list without columns, an
// unwritable directory, an invalid sheet name (the workbook writer's own reason goes to the log).
// Safe to run off the window's thread while nothing changes the list.
ExcelExportResult exportListViewToExcel(const ReportList *list, const QString &directory, const QString &workbookName,
                                        const QString &sheetName = QString(), bool useSheetName = false,
                                        ExcelExportProgress *progress = nullptr);

// The same from the rows behind a list.
ExcelExportResult exportListModelToExcel(const ReportListModel *model, const QString &directory,
                                         const QString &workbookName, const QString &sheetName = QString(),
                                         bool useSheetName = false, ExcelExportProgress *progress = nullptr);

// The workbook name the export buttons use: prefix, year, "年", month (2 digits), "月", day
// (2 digits), "号", hour, "点", minute (no leading zeros), no folder and no extension:
// 销售明细 on 2015-03-11 at 14:05 gives 销售明细2015年03月11号14点5.
QString excelExportName(const QString &prefix, const QDate &date, const QTime &time);

// The full path of a workbook name in a directory: <directory>/<name>.xlsx.
QString excelExportPath(const QString &directory, const QString &workbookName);

// What an export button says after a successful export, by its name prefix
// (销售明细 -> "销售明细已成功导出在程序运行目录下", 会员生日提醒 -> "会员生日提配已成功导出在程序运行目录下", ...).
// A cell longer than Excel holds (32,767 characters) is cut there and the export goes on; the success
// text then names those cells (their row of the sheet and their column): exportCutCellsText, empty
// when nothing was cut.
QString exportSuccessText(const QString &prefix, const ExcelExportResult &result = {});
QString exportCutCellsText(const ExcelExportResult &result);
// What it says when the export failed: with its reason when it is known (a full disk, a folder that
// cannot be written), otherwise what the user may check.
QString exportFailureText(const QString &prefix, const ExcelExportResult &result = {});
