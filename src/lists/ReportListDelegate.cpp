#include "lists/ReportListDelegate.h"

#include "lists/ReportList.h"

#include <QPainter>
#include <QStyle>

ReportListDelegate::ReportListDelegate(ReportList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

void ReportListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // On the view's palette the base sets no more than a row's text colour: the cell's palette is
    // made once for each text colour (1 for none, else the solid colour) and shared by every cell
    // of that colour. It is put in place first, so that the base, finding the colour already there,
    // copies no palette.
    quint64 key = 0;
    const QPalette *seated = nullptr;
    if (!m_styleOnly && m_list && option->palette.isCopyOf(m_list->palette())) {
        if (!m_viewPalette.isCopyOf(m_list->palette())) {
            m_viewPalette = m_list->palette();
            m_cellPalettes.clear();
        }
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (!foreground.isValid()) {
            key = 1;
        } else {
            const QBrush text = qvariant_cast<QBrush>(foreground);
            if (text.style() == Qt::SolidPattern)
                key = (quint64(1) << 32) | text.color().rgba();
        }
        const auto made = key ? m_cellPalettes.constFind(key) : m_cellPalettes.constEnd();
        if (made != m_cellPalettes.constEnd()) {
            option->palette = *made;
            seated = &*made;
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    if (seated && option->palette.isCopyOf(*seated))
        return;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Highlight, selectionBackground());
        option->palette.setColor(group, QPalette::HighlightedText, selectionText());
    }
    if (key)
        m_cellPalettes.insert(key, option->palette);
}

void ReportListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.isValid() && index == m_list->framedCell()) {
        // The frame leaves the cell's last column of pixels and last row free, as the grid always drew it.
        const QRect r = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(frameColour(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(r.left(), r.top(), qMax(0, r.width() - 3), qMax(0, r.height() - 2)));
        painter->restore();
    }
}
