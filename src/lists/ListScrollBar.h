#pragma once
// A list's scroll bar that keeps the pixels the style drew for it and shows them again while
// nothing the style draws from has changed. A list refilled with rows lays its scroll bars out
// again, and Qt repaints both bars then even when neither changed; the style draws them with long
// semi-transparent lines, which Qt's raster engine hands to a pool of threads a few pixels at a
// time, so that two unchanged bars cost a refilled list more than drawing its rows. A bar under
// the mouse or with a button held is drawn by the style every time, as are bars that fade and bars
// on a screen scaled by a fraction.
#include <QImage>
#include <QScrollBar>

class QStyleOptionSlider;

class ListScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ListScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Drawn by the style for every paint (false: the default), to compare the two ways of drawing.
    void setStyleDrawsEveryPaint(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Everything of the option, the style and the device that the style's drawing depends on.
    QByteArray drawingKey(const QStyleOptionSlider &option) const;

    bool m_styleOnly = false;
    QImage m_drawn;
    QByteArray m_drawnKey;
};
