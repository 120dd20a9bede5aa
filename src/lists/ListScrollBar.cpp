/*
 * Paints a scroll bar once into a kept image, together with a key of everything the style's
 * drawing reads, and paints that image again for as long as the key stays the same. paintEvent
 * chooses between the base's own drawing and the kept image. drawingKey turns the option, style,
 * device ratio, palette and font into bytes that are compared whole. changeEvent drops the image
 * on a change of style.
 */
#include "lists/ListScrollBar.h"

#include <QApplication>
#include <QDataStream>
#include <QEvent>
#include <QIODevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

ListScrollBar::ListScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

void ListScrollBar::setStyleDrawsEveryPaint(bool on)
{
    m_styleOnly = on;
    update();
}

QByteArray ListScrollBar::drawingKey(const QStyleOptionSlider &option) const
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << quintptr(style()) << devicePixelRatioF() << option.rect << int(option.state) << int(option.direction)
        << option.palette.cacheKey() << int(option.palette.currentColorGroup()) << int(option.orientation)
        << option.minimum << option.maximum << option.sliderPosition << option.sliderValue << option.singleStep
        << option.pageStep << option.upsideDown << int(option.subControls) << int(option.activeSubControls)
        << font().key();
    return key;
}

void ListScrollBar::paintEvent(QPaintEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Every part is drawn, as the base's own painting does, since the image must hold the whole
    // bar.
    option.subControls = QStyle::SC_All;
    // Hovered or pressed, a part of the bar is drawn lit by what only the base knows; a fading bar
    // changes with time; at a fractional scale the bar's pixels depend on where it lies.
    const qreal ratio = devicePixelRatioF();
    if (m_styleOnly || underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton
        || ratio != std::floor(ratio) || style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, this)) {
        QScrollBar::paintEvent(event);
        return;
    }
    const QByteArray key = drawingKey(option);
    if (m_drawn.isNull() || key != m_drawnKey) {
        // The image is in device pixels: a 15×300 bar at a ratio of 2 gives 30×600. The ratio set
        // on the image lets the style draw in the bar's own coordinates, and lets drawImage place
        // the image one to one.
        QImage drawn((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        // A new QImage is uninitialized; filling it transparent keeps pixels the style leaves
        // untouched from showing through.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        // As a painter on the bar itself begins.
        painter.setPen(palette().color(foregroundRole()));
        painter.setBackground(palette().brush(backgroundRole()));
        painter.setFont(font());
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        m_drawn = std::move(drawn);
        m_drawnKey = key;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_drawn);
}

void ListScrollBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        m_drawn = QImage();
        m_drawnKey.clear();
    }
    QScrollBar::changeEvent(event);
}
