#pragma once
// The window an export of a long list shows while its rows are written on a worker thread: the rows
// written of the rows, and a cancel button. It is modal, so nothing changes or closes the list under
// the export, and it closes itself when the work has ended: accepted when the workbook is whole,
// rejected when the user cancelled. A cancel (the button, Esc or closing the window) asks the work to
// stop and keeps the window until it has.
#include <QProgressDialog>

#include <functional>

class QTimer;

class ExportProgressDialog : public QProgressDialog
{
public:
    struct Work
    {
        std::function<int()> rowsWritten;  // how many rows the worker has written so far
        std::function<bool()> ended;       // the worker has written the workbook, or failed or stopped
        std::function<void()> stop;        // asks the worker to stop
    };

    // `what` names the list being exported (its workbook prefix), `rows` its number of rows.
    ExportProgressDialog(const QString &what, int rows, Work work, QWidget *parent = nullptr);

    bool cancelAsked() const { return m_cancelAsked; }
    // What the window says after `written` of its rows.
    static QString progressText(const QString &what, int written, int rows);

    void reject() override;

protected:
    bool event(QEvent *event) override;

private:
    void follow();

    QString m_what;
    int m_rows = 0;
    Work m_work;
    QTimer *m_timer = nullptr;
    bool m_cancelAsked = false;
};
