#pragma once
// Draws the cells of a report list: a selected row white on #0088FF whatever its own colour,
// no focus frame, and the one-pixel blue frame around the cell the in-cell editor framed. Every
// cell is drawn by the style.
#include <QHash>
#include <QPalette>
#include <QStyledItemDelegate>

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

    // Every cell's palette made anew (false: the default, one palette for each text colour), to
    // compare the two.
    void setStyleDrawsEveryCell(bool on) { m_styleOnly = on; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ReportList *m_list;
    bool m_styleOnly = false;
    // The cells' palettes on the view's palette, by text colour (1 for the view's own).
    mutable QPalette m_viewPalette;
    mutable QHash<quint64, QPalette> m_cellPalettes;
};
