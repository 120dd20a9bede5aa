/*
 * Drives one QPrinter and QPainter pair for each job. startJob checks the paper size, picks the
 * PDF file, the default printer or a dialog's choice, sets an exact custom page and begins
 * painting; every drawing call does nothing until then. endJob ends painting and reports whether
 * the printer took the job. Lengths in the current unit go through toDevice, which scales by the
 * printer's resolution, while drawBarcode scales the painter instead. The destructor ends any job
 * still open.
 */
#include "printing/PrintDevice.h"

#include "printing/PrintLayout.h"

#include "platform/MessageSeam.h"
#include "printing/Ean13.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

namespace printing {

QString stampedJobName(const QString &what, const QDateTime &time, int number)
{
    return what + u'-' + time.toString(QStringLiteral("yyyyMMdd-HHmmss-")) + QString::number(number);
}

PrintDevice::PrintDevice(QString pdfPath) : m_pdfPath(std::move(pdfPath)) {}

PrintDevice::~PrintDevice()
{
    endJob();
}

double PrintDevice::toDevice(double units) const
{
    const double perMillimetre = m_unit == PrintUnit::TenthMillimetre ? 10.0 : 100.0;
    // With no printer, that is before a job starts, 1200 dpi is assumed. For example, 570 tenths
    // is 57 mm, and 57 / 25.4 * 1200 is about 2692.9 pixels.
    const int dpi = m_printer ? m_printer->resolution() : 1200;
    return units / perMillimetre / 25.4 * dpi;
}

bool PrintDevice::startJob(int paperWidth, int paperLength)
{
    // A job still open is handed to the printer first; the previous job's error and page count are
    // then cleared.
    endJob();
    m_error.clear();
    m_pages = 0;
    // The size is checked before any printer exists, so an oversized paper never opens the print
    // dialog.
    if (!paperSizeRefusal(paperWidth, paperLength).isEmpty()) {
        m_error = QStringLiteral("paper %1 x %2 (0.1 mm) is larger than a printer takes; not printed")
                      .arg(paperWidth)
                      .arg(paperLength);
        return false;
    }
    // HighResolution makes the painter work at the printer's own resolution, which toDevice and
    // the font metrics read.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setDocName(m_jobName);
    if (!m_pdfPath.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdfPath);
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        // No default printer: the print dialog lets the user choose one, or cancel.
        QPrintDialog dialog(m_printer.get());
        if (MessageSeam::exec(&dialog) != QDialog::Accepted) {
            m_error = QStringLiteral("no default printer; printing cancelled");
            m_printer.reset();
            return false;
        }
    }
    // Sizes are in tenths of a millimetre, so 400 × 290 becomes a 40 × 29 mm page. When either
    // side is 0 or below, the printer's own page size stays. ExactMatch keeps the size as given
    // rather than taking the nearest standard size.
    if (paperWidth > 0 && paperLength > 0
        && !m_printer->setPageSize(QPageSize(QSizeF(paperWidth / 10.0, paperLength / 10.0), QPageSize::Millimeter,
                                             QString(), QPageSize::ExactMatch))) {
        m_error = QStringLiteral("the printer refused the paper %1 x %2 (0.1 mm)").arg(paperWidth).arg(paperLength);
        m_printer.reset();
        return false;
    }
    m_printer->setPageOrientation(QPageLayout::Portrait);
    // With full page off and zero margins, painter coordinates start at the top-left corner of the
    // printable area.
    m_printer->setFullPage(false);
    m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_painter = std::make_unique<QPainter>();
    // On failure both pointers are dropped, so started() stays false and every drawing call
    // returns at once.
    if (!m_painter->begin(m_printer.get())) {
        m_error = QStringLiteral("the print job could not start");
        m_painter.reset();
        m_printer.reset();
        return false;
    }
    // The page begun here counts as the first.
    m_pages = 1;
    m_x = m_y = 0;
    return true;
}

void PrintDevice::setPosition(int x, int y)
{
    m_x = toDevice(x);
    m_y = toDevice(y);
}

void PrintDevice::printLines(const QString &text)
{
    if (!m_painter)
        return;
    m_painter->setFont(m_font);
    m_painter->setPen(m_text);
    const QFontMetricsF metrics(m_font, m_printer.get());
    // This is the height of the printable area in device pixels, the same unit as m_y.
    const double pageHeight = m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height();
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : text.split(breaks)) {
        const double height = metrics.height();
        // The m_y > 0 test means a line taller than the page is still drawn at the top of its
        // page, instead of starting one new page after another.
        if (m_y > 0 && m_y + height > pageHeight) {
            m_printer->newPage();
            ++m_pages;
            m_y = 0;
        }
        // drawText places the baseline, so the ascent is added to put the line's top at m_y.
        m_painter->drawText(QPointF(m_x, m_y + metrics.ascent()), line);
        // For example, a line height of 50 pixels moves m_y from 0 to 52.
        m_y += height + 2;
    }
}

void PrintDevice::printText(int x, int y, const QString &text)
{
    if (!m_painter)
        return;
    m_painter->setFont(m_font);
    m_painter->setPen(m_text);
    const QFontMetricsF metrics(m_font, m_printer.get());
    m_painter->drawText(QPointF(toDevice(x), toDevice(y) + metrics.ascent()), text);
}

void PrintDevice::drawPicture(int x, int y, int width, int height, const QPixmap &picture)
{
    if (!m_painter || picture.isNull())
        return;
    m_painter->drawPixmap(QRectF(toDevice(x), toDevice(y), toDevice(width), toDevice(height)), picture,
                          QRectF(picture.rect()));
}

void PrintDevice::fillRect(int x1, int y1, int x2, int y2)
{
    if (!m_painter)
        return;
    const double left = toDevice(std::min(x1, x2));
    const double top = toDevice(std::min(y1, y2));
    // A zero-size rectangle still fills one pixel: with x1 == x2, the width is max(1.0, 0) = 1.
    const double width = std::max(1.0, toDevice(std::abs(x2 - x1)));
    const double height = std::max(1.0, toDevice(std::abs(y2 - y1)));
    m_painter->fillRect(QRectF(left, top, width, height), m_fill);
}

void PrintDevice::drawBarcode(const QString &code, int x, int y, int height)
{
    if (!m_painter)
        return;
    // The symbol is drawn in hundredths of a millimetre.
    m_painter->save();
    // There are 2540 hundredths of a millimetre to the inch, so at 600 dpi one unit is 600 / 2540,
    // about 0.236 pixels.
    const double scale = m_printer->resolution() / 2540.0;
    // restore below removes this scale again, so later drawing is back in device pixels.
    m_painter->scale(scale, scale);
    drawEan13(*m_painter, code, 1.0, Qt::white, Qt::black, Qt::black, x, y, true, false, height);
    m_painter->restore();
}

bool PrintDevice::endJob()
{
    bool printed = true;
    if (m_painter) {
        // end() is evaluated first, so the painter is ended in every case; a printer left in the
        // Error or Aborted state also counts as a refusal.
        printed = m_painter->end() && m_printer && m_printer->printerState() != QPrinter::Error
                  && m_printer->printerState() != QPrinter::Aborted;
        if (!printed)
            m_error = QStringLiteral("the printer refused the job");
        m_painter.reset();
    }
    // With no painter (no job started, or one already ended) printed stays true and m_error is
    // left as it was.
    m_printer.reset();
    return printed;
}

} // namespace printing
