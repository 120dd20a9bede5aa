#include "lists/ExportProgressDialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {
// How often the window shows the rows written and looks whether the work has ended.
constexpr int kFollowMs = 50;
} // namespace

ExportProgressDialog::ExportProgressDialog(const QString &what, int rows, Work work, QWidget *parent)
    : QProgressDialog(parent), m_what(what), m_rows(rows), m_work(std::move(work))
{
    setObjectName(QStringLiteral("ExportProgressDialog"));
    setWindowTitle(QStringLiteral("导出Excel"));
    setWindowModality(Qt::ApplicationModal);
    setAutoReset(false);
    setAutoClose(false);
    setMinimumDuration(0);
    setRange(0, qMax(rows, 1));
    setValue(0);
    setLabelText(progressText(what, 0, rows));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("取消"));
    setCancelButton(cancel);
    // The cancel button goes through reject() like Esc and closing the window: the window stays until
    // the worker has stopped (QProgressDialog would hide at once).
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &ExportProgressDialog::reject);
    m_timer = new QTimer(this);
    m_timer->setInterval(kFollowMs);
    connect(m_timer, &QTimer::timeout, this, &ExportProgressDialog::follow);
    m_timer->start();
}

QString ExportProgressDialog::progressText(const QString &what, int written, int rows)
{
    return QStringLiteral("正在导出%1：已写入%2行，共%3行").arg(what).arg(written).arg(rows);
}

void ExportProgressDialog::reject()
{
    if (m_cancelAsked)
        return;
    m_cancelAsked = true;
    if (m_work.stop)
        m_work.stop();
    setLabelText(QStringLiteral("正在取消导出……"));
    if (QPushButton *button = findChild<QPushButton *>(QStringLiteral("取消")))
        button->setEnabled(false);
}

bool ExportProgressDialog::event(QEvent *event)
{
    // QProgressDialog gives Esc to a shortcut of its own that goes round reject(): the window takes
    // the key first, so that Esc cancels as the button does (QDialog's Esc calls reject()).
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        event->accept();
        return true;
    }
    return QProgressDialog::event(event);
}

void ExportProgressDialog::follow()
{
    const bool ended = m_work.ended && m_work.ended();
    if (!m_cancelAsked) {
        const int written = m_work.rowsWritten ? m_work.rowsWritten() : 0;
        setValue(qMin(written, maximum()));
        setLabelText(progressText(m_what, written, m_rows));
    }
    if (!ended)
        return;
    m_timer->stop();
    done(m_cancelAsked ? QDialog::Rejected : QDialog::Accepted);
}
