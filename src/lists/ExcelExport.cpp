#include "lists/ExcelExport.h"

#include <sys/stat.h>

#include "lists/ReportList.h"
#include "lists/ReportListModel.h"
#include "platform/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// Closes (and so writes) the workbook once, whatever path the export leaves by.
class Workbook
{
public:
    explicit Workbook(const QByteArray &path)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(path.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *get() const { return m_book; }
    // Writes the file; LXW_NO_ERROR when it was written completely.
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return book ? workbook_close(book) : LXW_ERROR_CREATING_XLSX_FILE;
    }

private:
    lxw_workbook *m_book = nullptr;
};

QString sheetNameFor(const QString &sheetName, bool useSheetName)
{
    if (!useSheetName)
        return QStringLiteral("Sheet1");
    QString name = sheetName.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']') && name.size() >= 2)
        name = name.mid(1, name.size() - 2);
    return name;
}

// Excel reads "_xHHHH_" in a cell as the character with that code (the writer escapes control
// characters that way). A text that only looks like such an escape keeps its "_" as "_x005F_".
QString excelLiteral(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    // Every "_" that starts an escape, also one whose "_" closes the escape before it.
    static const QRegularExpression escapeStart(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    out.replace(escapeStart, QStringLiteral("_x005F_"));
    return out;
}

// The most characters a cell of Excel holds.
constexpr qsizetype kCellLimit = 32767;

// A cell's text cut to what Excel holds: never inside a character of two halves, nor inside an
// escape "_xHHHH_", which would then show as its letters.
QString cutToCellLimit(const QString &literal)
{
    qsizetype end = kCellLimit;
    if (literal.at(end - 1).isHighSurrogate())
        --end;
    static const QRegularExpression escape(QRegularExpression::anchoredPattern(QStringLiteral("_x[0-9A-Fa-f]{4}_")));
    for (qsizetype start = qMax<qsizetype>(0, end - 6); start < end; ++start)
        if (literal.at(start) == u'_' && escape.match(literal.mid(start, 7)).hasMatch()) {
            end = start;
            break;
        }
    return literal.left(end);
}

// Writes one cell; a text longer than Excel holds is cut at the limit (*cut says so).
lxw_error writeCell(lxw_worksheet *sheet, int row, int column, const QString &text, bool *cut = nullptr)
{
    if (text.isEmpty())
        return LXW_NO_ERROR;
    // The writer takes C strings: a NUL (an older database's row may hold one) would end the cell
    // there. It is written as the writer writes the other control characters, so the cell stays whole.
    QString literal = excelLiteral(text);
    literal.replace(QChar(0), QStringLiteral("_x0000_"));
    if (literal.size() > kCellLimit) {
        literal = cutToCellLimit(literal);
        if (cut)
            *cut = true;
    }
    const QByteArray utf8 = literal.toUtf8();
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr);
}

// A failure of the workbook writer: its own reason goes to the log, and the user reads it in Chinese
// (in *result; the folder and the disk are said later, from the system's error number).
bool writerFailed(ExcelExportResult *result, const QByteArray &path, lxw_error error)
{
    // The system's error number says why a file could not be made or written: writing the log must
    // not change it.
    const int systemError = errno;
    programlog::write(QStringLiteral("Excel导出失败：") + QFile::decodeName(path) + QStringLiteral(" -- ")
                      + QString::fromUtf8(lxw_strerror(error)));
    errno = systemError;
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE:
        break; // the folder or the disk: said by the system's error number
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        result->writerFailure = QStringLiteral("行数或列数超过了Excel工作表的上限");
        break;
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        result->writerFailure = QStringLiteral("工作表名称不能用作Excel的工作表名");
        break;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        result->writerFailure = QStringLiteral("内存不足");
        break;
    default:
        result->writerFailure = QStringLiteral("生成Excel文件时出错（详情见日志）");
        break;
    }
    return false;
}

// A stored cell whose bytes go to the writer as they are: no NUL inside, nothing that reads as an
// escape, and too short for any limit on a cell's length (UTF-8 has at least one byte per character).
bool writtenAsStored(QByteArrayView utf8)
{
    return utf8.size() <= kCellLimit && !utf8.contains(QByteArrayView("_x")) && !utf8.contains('\0');
}

// Writes the list into a workbook at `path`; false on any failure or when the progress stopped it
// (the file may then be partial).
bool writeWorkbook(ExcelExportResult *result, const QByteArray &path, const ReportListModel &model,
                   const QString &sheetName, ExcelExportProgress *progress)
{
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    Workbook book(path);
    if (!book.get())
        return writerFailed(result, path, LXW_ERROR_CREATING_XLSX_FILE);
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    if (const lxw_error error = workbook_validate_sheet_name(book.get(), sheetUtf8.constData()); error != LXW_NO_ERROR)
        return writerFailed(result, path, error);
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), sheetUtf8.constData());
    if (!sheet)
        return writerFailed(result, path, LXW_ERROR_MEMORY_MALLOC_FAILED);

    const auto write = [&](int sheetRow, int c, const QString &text) {
        bool cut = false;
        const lxw_error error = writeCell(sheet, sheetRow, c, text, &cut);
        if (cut)
            result->cuts.append({sheetRow + 1, model.columnTitle(c)});
        return error == LXW_NO_ERROR || writerFailed(result, path, error);
    };
    for (int c = 0; c < columns; ++c)
        if (!write(0, c, model.columnTitle(c)))
            return false;

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A list keeps its cells as NUL-terminated UTF-8: most go to the writer without a copy.
            const QByteArrayView stored = model.cellBytes(r, c);
            if (stored.isEmpty())
                continue;
            bool written;
            if (writtenAsStored(stored)) {
                const lxw_error error =
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), stored.data(), nullptr);
                written = error == LXW_NO_ERROR || writerFailed(result, path, error);
            } else {
                written = write(r + 1, c, QString::fromUtf8(stored));
            }
            if (!written)
                return false;
        }
        if (progress && !progress->rowsWritten(r + 1, rows)) {
            result->cancelled = true;
            return false;
        }
    }
    const lxw_error closed = book.close();
    if (closed != LXW_NO_ERROR)
        return writerFailed(result, path, closed);
    if (progress && !progress->keepWorkbook()) {
        result->cancelled = true;
        return false;
    }
    return true;
}

// Records the reason of a failure from the system's error number (and the room left on the disk).
ExcelExportResult failed(ExcelExportResult result, const QString &directory, int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        result.folderFailure = QStringLiteral("磁盘空间已满");
        return result;
    case EACCES:
    case EPERM:
    case EROFS:
        result.folderFailure = QStringLiteral("没有写入该目录的权限");
        return result;
    case ENOENT:
        result.folderFailure = QStringLiteral("程序运行目录不存在");
        return result;
    default:
        break;
    }
    const QStorageInfo disk(directory);
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        result.folderFailure = QStringLiteral("磁盘空间已满");
    return result;
}

} // namespace

QString excelExportPath(const QString &directory, const QString &workbookName)
{
    return QDir(directory).filePath(workbookName + QStringLiteral(".xlsx"));
}

ExcelExportResult exportListViewToExcel(const ReportList *list, const QString &directory, const QString &workbookName,
                                        const QString &sheetName, bool useSheetName, ExcelExportProgress *progress)
{
    return exportListModelToExcel(list ? list->listModel() : nullptr, directory, workbookName, sheetName, useSheetName,
                                  progress);
}

ExcelExportResult exportListModelToExcel(const ReportListModel *model, const QString &directory,
                                         const QString &workbookName, const QString &sheetName, bool useSheetName,
                                         ExcelExportProgress *progress)
{
    ExcelExportResult result;
    if (!model || workbookName.isEmpty() || model->columnCount() == 0)
        return result;
    const QDir dir(directory);
    if (directory.isEmpty() || !dir.exists())
        return failed(result, directory, ENOENT);

    const QString target = excelExportPath(directory, workbookName);
    // Written beside the target under a temporary name and renamed over it at the end, so a failed or
    // stopped export never leaves a half-written or emptied workbook behind.
    QString partial;
    {
        QTemporaryFile reserve(dir.filePath(QStringLiteral(".export-XXXXXX.xlsx")));
        reserve.setAutoRemove(false);
        errno = 0;
        if (!reserve.open())
            return failed(result, directory, errno);
        partial = reserve.fileName();
    }
    // A temporary file is private to its owner; the workbook gets the usual permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(partial).constData(), 0666 & ~mask);
    const QByteArray partialPath = QFile::encodeName(partial);
    errno = 0;
    if (!writeWorkbook(&result, partialPath, *model, sheetNameFor(sheetName, useSheetName), progress)
        || std::rename(partialPath.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        QFile::remove(partial);
        result.cuts.clear();
        if (result.cancelled) {
            result.writerFailure.clear();
            return result;
        }
        if (!result.writerFailure.isEmpty())
            return result; // the writer's own reason
        return failed(result, directory, error);
    }
    result.written = true;
    return result;
}

QString excelExportName(const QString &prefix, const QDate &date, const QTime &time)
{
    return prefix + QString::number(date.year()) + QStringLiteral("年")
        + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) + QStringLiteral("月")
        + QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0')) + QStringLiteral("号")
        + QString::number(time.hour()) + QStringLiteral("点") + QString::number(time.minute());
}

QString exportSuccessText(const QString &prefix, const ExcelExportResult &result)
{
    // Two buttons say it their own way; the others name their prefix.
    QString text;
    if (prefix == QStringLiteral("会员生日提醒"))
        text = QStringLiteral("会员生日提配已成功导出在程序运行目录下");
    else if (prefix == QStringLiteral("退货管理"))
        text = QStringLiteral("退货管理数据已成功导出在程序运行目录下");
    else
        text = prefix + QStringLiteral("已成功导出在程序运行目录下");
    return text + exportCutCellsText(result);
}

QString exportCutCellsText(const ExcelExportResult &result)
{
    const QList<ExcelCutCell> &cuts = result.cuts;
    if (cuts.isEmpty())
        return {};
    // The first few cells by name, then how many there were.
    constexpr int kNamed = 10;
    QStringList cells;
    for (const ExcelCutCell &cell : cuts.mid(0, kNamed))
        cells << QStringLiteral("第%1行「%2」列").arg(cell.sheetRow).arg(cell.column);
    QString text = QStringLiteral("\n以下单元格的文字超过了Excel每个单元格%1个字符的上限，只导出了前%1个字符：").arg(kCellLimit)
        + cells.join(QStringLiteral("、"));
    if (cuts.size() > kNamed)
        text += QStringLiteral("等共%1个单元格").arg(cuts.size());
    return text;
}

QString exportFailureText(const QString &prefix, const ExcelExportResult &result)
{
    if (!result.writerFailure.isEmpty())
        return QStringLiteral("导出失败：") + prefix + QStringLiteral("未能生成Excel文件：") + result.writerFailure;
    if (!result.folderFailure.isEmpty())
        return QStringLiteral("导出失败：") + prefix + QStringLiteral("未能写入程序运行目录：") + result.folderFailure;
    return QStringLiteral("导出失败：") + prefix
        + QStringLiteral("未能写入程序运行目录，请检查该目录是否可写、同名的Excel文件是否正被其他程序打开");
}
