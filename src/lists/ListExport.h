#pragma once
// The export buttons' road to a workbook in the program directory. A long list is written on a
// worker thread while a modal window (through the modal-window seam) shows the rows written of the
// rows and can cancel: the program's windows keep answering, and nothing changes or closes the list
// under the export. A short one is written at once, without a window.
#include "lists/ExcelExport.h"

class QWidget;

// From this many rows on an export shows its progress.
constexpr int kRowsShowingExportProgress = 2000;

// Exports `list` to `<program directory>/<workbookName>.xlsx`; `what` names the list in the progress
// window (the button's workbook prefix). A cancelled export leaves no file and its result says so.
ExcelExportResult exportListWithProgress(QWidget *parent, const ReportList *list, const QString &what,
                                         const QString &workbookName, const QString &sheetName = QString(),
                                         bool useSheetName = false);
