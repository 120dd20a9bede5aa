/*
 * Prints the price labels of a purchase entry, one print job for each label copy. printLabel
 * starts a job sized by the label layout and writes four caption-plus-value lines (style number,
 * colour, size and price) at layout positions in tenths of a millimetre, then draws the barcode.
 * DeviceLabelPrinter goes through the copies of every line in order and names each job from the
 * barcode or the style number, the time and a running count. It stops at the first job that fails.
 */
#include "printing/LabelPrint.h"

#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/ProgramLog.h"
#include "printing/PrintDevice.h"
#include "printing/PrintSettings.h"

namespace printing {

bool printLabel(PrintDevice &device, const PrintLook &look, const LabelTexts &label)
{
    const PrintLayout &l = look.label;
    // Layout values are looked up by their keys: n reads a key as a clamped integer, and t reads
    // its raw text.
    const auto n = [&l](const char16_t *key) { return l.number(QString::fromUtf16(key)); };
    const auto t = [&l](const char16_t *key) { return l.text(QString::fromUtf16(key)); };
    device.setUnit(PrintUnit::TenthMillimetre);
    device.setFillColour(Qt::white);
    // When the start fails, the reason stays in device.error() for the caller to log.
    if (!device.startJob(n(u"标签纸张宽"), n(u"标签纸张高")))
        return false;
    const struct {
        const char16_t *size, *left, *top, *caption;
        QString value;
    } fields[] = {
        {u"标签款号字体大小", u"标签款号左边位置", u"标签款号顶边位置", u"标款号", label.styleNo},
        {u"标签颜色字体大小", u"标签颜色左边位置", u"标签颜色顶边位置", u"标颜色", label.colour},
        {u"标签尺码字体大小", u"标签尺码左边位置", u"标签尺码顶边位置", u"标尺码", label.size},
        {u"标签价格字体大小", u"标签价格左边位置", u"标签价格顶边位置", u"标价格",
         printedAmountText(textToNumber(label.tagPrice))},
    };
    for (const auto &f : fields) {
        device.setFont(layoutFont(t(f.size)));
        device.setPosition(n(f.left), n(f.top));
        device.printLines(t(f.caption) + f.value);
    }
    device.setUnit(PrintUnit::HundredthMillimetre);
    // drawBarcode scales the painter to hundredths of a millimetre itself, so these three keys are
    // in hundredths.
    device.drawBarcode(label.barcode, n(u"条码左边位置"), n(u"条码顶边位置"), n(u"条码高度"));
    device.endJob();
    return true;
}

QString labelJobName(const PurchaseLabels &labels, const QDateTime &time, int number)
{
    QString code;
    // Only ASCII letters, digits, '-' and '_' are kept, at most 20 of them, taken from the barcode
    // or, when it is empty, from the style number. "AB 12/3" gives "AB123", and a style number
    // with none of these characters falls back to "label".
    for (const QChar c : labels.barcode.isEmpty() ? labels.styleNo : labels.barcode) {
        if (code.size() < 20 && c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_'))
            code += c;
    }
    if (code.isEmpty())
        code = QStringLiteral("label");
    return stampedJobName(code, time, number);
}

DeviceLabelPrinter::DeviceLabelPrinter(std::function<PrintLook()> look) : m_look(std::move(look)) {}

void DeviceLabelPrinter::printPurchaseLabels(const PurchaseLabels &labels)
{
    // The look is fetched once for each entry, so every label of the entry uses the same layout.
    const PrintLook look = m_look ? m_look() : initialLook();
    for (const PurchaseLabelLine &line : labels.lines) {
        for (qint64 copy = 0; copy < line.copies; ++copy) {
            // Each copy gets a fresh device, so each copy is its own job under its own name.
            PrintDevice device(pdfPath ? pdfPath() : QString());
            // m_numbered rises for every job that is tried, which keeps names distinct within the
            // same second; m_jobs counts only the jobs that printLabel finished.
            device.setJobName(labelJobName(labels, Clock::now(), ++m_numbered));
            if (!printLabel(device, look, {labels.styleNo, line.colour, line.size, labels.tagPrice, labels.barcode})) {
                programlog::write(QStringLiteral("label of ") + labels.styleNo + QStringLiteral(" not printed: ")
                                  + device.error());
                return; // the printer cannot be reached: the next labels would fail alike
            }
            ++m_jobs;
        }
    }
}

} // namespace printing
