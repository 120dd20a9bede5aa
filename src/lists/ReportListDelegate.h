#pragma once
// Draws the cells of a report list: a selected row white on #0088FF whatever its own colour,
// no focus frame, and the one-pixel blue frame around the cell the in-cell editor framed.
// A cell whose text fits is drawn with its text laid out once, and a text laid out is kept for the
// next cell that shows it (a list shows the same colours, sizes, units, suppliers and dates over
// and over); the style lays a cell's text out three times (its size, its elision, its drawing),
// which is most of the time a list takes to appear. Any other cell is drawn by the style. The
// pixels are the same either way.
#include <QCache>
#include <QFont>
#include <QHash>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTextLayout>

class ReportList;

class ReportListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ReportListDelegate(ReportList *list);

    static QColor selectionBackground() { return QColor(0x00, 0x88, 0xFF); }
    static QColor selectionText() { return QColor(Qt::white); }
    static QColor frameColour() { return QColor(0x00, 0x00, 0xFF); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Every cell drawn by the style, its palette made anew (false: the default), to compare the two
    // ways of drawing.
    void setStyleDrawsEveryCell(bool on) { m_styleOnly = on; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // Draws a cell of plain text that fits its width; false (nothing drawn) for any other.
    bool paintFittingText(QPainter *painter, const QStyleOptionViewItem &option) const;

    ReportList *m_list;
    bool m_styleOnly = false;
    struct LaidOutText {
        QTextLayout layout;
        qreal width = 0;
        int height = 0;
    };
    // Texts laid out in m_laidOutFont, by text, the most recently drawn kept.
    mutable QCache<QString, LaidOutText> m_laidOut{1024};
    mutable QFont m_laidOutFont;
    // The cells' palettes on the view's palette, by text colour (1 for the view's own).
    mutable QPalette m_viewPalette;
    mutable QHash<quint64, QPalette> m_cellPalettes;
};
