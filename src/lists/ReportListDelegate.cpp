#include "lists/ReportListDelegate.h"

#include "lists/ReportList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <memory>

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

bool ReportListDelegate::paintFittingText(QPainter *painter, const QStyleOptionViewItem &option) const
{
    if (m_styleOnly || option.features != QStyleOptionViewItem::HasDisplay || option.text.isEmpty()
        || (option.state & QStyle::State_Editing) || option.backgroundBrush.style() != Qt::NoBrush
        || option.direction != Qt::LeftToRight
        || option.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter)
        || option.text.contains(QChar::LineSeparator) || option.text.contains(u'\n'))
        return false;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (!style)
        return false;
    // A cell of text alone is all text: its text takes the cell less the focus frame's margin on
    // each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (option.font != m_laidOutFont) {
        m_laidOut.clear();
        m_laidOutFont = option.font;
    }
    LaidOutText *text = m_laidOut.object(option.text);
    if (!text) {
        auto made = std::make_unique<LaidOutText>();
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        made->layout.setText(option.text);
        made->layout.setFont(option.font);
        made->layout.setCacheEnabled(true); // its glyphs kept, or every drawing shapes the text again
        made->layout.setTextOption(textOption);
        made->layout.beginLayout();
        QTextLine line = made->layout.createLine();
        if (!line.isValid()) {
            made->layout.endLayout();
            return false;
        }
        // A left-aligned line is drawn alike in any width it fits.
        line.setLineWidth(QWIDGETSIZE_MAX);
        line.setPosition(QPointF(0, 0));
        made->layout.endLayout();
        made->width = line.naturalTextWidth();
        made->height = made->layout.boundingRect().size().toSize().height();
        text = made.get();
        if (!m_laidOut.insert(option.text, made.release()))
            return false; // the cache had no room and let it go
    }
    if (text->width > textRect.width())
        return false;

    painter->save();
    painter->setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
    // Centred as the style centres it: the text's height rounded, the room halved in whole pixels.
    text->layout.draw(painter, QPointF(textRect.left(), textRect.top() + (textRect.height() - text->height) / 2));
    painter->restore();
    return true;
}

void ReportListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!paintFittingText(painter, cell)) {
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }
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
