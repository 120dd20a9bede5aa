/*
 * Writes a list either at once, when the list is short or missing, or on a worker thread while the
 * progress window runs modally on this thread. WorkerProgress is what the two threads share: the
 * worker posts its rows written and reads a stop flag at each row. Once the workbook is written,
 * the worker waits on a promise that only the window's outcome fulfils, so a cancel that comes
 * that late still leaves no file.
 */
#include "lists/ListExport.h"

#include "lists/ExportProgressDialog.h"
#include "lists/ReportList.h"
#include "lists/ReportListModel.h"
#include "platform/MessageSeam.h"
#include "platform/ProgramDir.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

// The worker's side of a long export: the rows written, a stop asked by the window, and the window's
// word on whether the written workbook takes its name (so that a cancel always leaves no file).
class WorkerProgress : public ExcelExportProgress
{
public:
    bool rowsWritten(int written, int) override
    {
        m_written.store(written, std::memory_order_relaxed);
        return !m_stop.load(std::memory_order_relaxed);
    }
    bool keepWorkbook() override
    {
        // Set before blocking, so that the window's ended() sees the worker waiting and closes
        // itself. get() then blocks until decide() gives the window's word.
        m_waiting.store(true);
        return m_keep.get();
    }

    int written() const { return m_written.load(std::memory_order_relaxed); }
    bool waiting() const { return m_waiting.load(); }
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    // The window's word, given once.
    void decide(bool keep) { m_decision.set_value(keep); }

private:
    std::atomic<int> m_written{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waiting{false};
    std::promise<bool> m_decision;
    std::future<bool> m_keep = m_decision.get_future();
};

} // namespace

ExcelExportResult exportListWithProgress(QWidget *parent, const ReportList *list, const QString &what,
                                         const QString &workbookName, const QString &sheetName, bool useSheetName)
{
    const ReportListModel *model = list ? list->listModel() : nullptr;
    const QString directory = ProgramDir::path();
    if (!model || model->rowCount() < kRowsShowingExportProgress)
        return exportListModelToExcel(model, directory, workbookName, sheetName, useSheetName);

    WorkerProgress progress;
    ExcelExportResult result;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        result = exportListModelToExcel(model, directory, workbookName, sheetName, useSheetName, &progress);
        ended.store(true);
    });
    int answer = QDialog::Rejected;
    {
        ExportProgressDialog window(
            what, model->rowCount(),
            {[&] { return progress.written(); }, [&] { return ended.load() || progress.waiting(); },
             [&] { progress.stop(); }},
            parent);
        answer = MessageSeam::exec(&window);
    }
    const bool keep = answer == QDialog::Accepted;
    if (!keep)
        progress.stop();
    progress.decide(keep);
    // The worker's lambda refers to result, progress and ended on this stack, so it is joined
    // before they go.
    worker.join();
    return result;
}
