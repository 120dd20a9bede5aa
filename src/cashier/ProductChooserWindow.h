#pragma once
// The product chooser: several stock rows matched the scan box, the cashier double-clicks one.
// Untitled 974 × 276 modal window; its list 超级列表框1 shows exactly the rows the lookup found,
// and opens with the first row selected and in view. A row joins the cart only when the cashier
// chose it: a double click, or Enter once she moved through the list or clicked a row. The next
// item's code scanned into the chooser picks nothing; she is told, and the first such code is
// handed back for the scan box (a later one is said to be neither added nor kept).
#include <QDialog>
#include <QList>

#include "cashier/ItemLookup.h"

class ReportList;

namespace cashier {

// The hand-over from the chooser to the lookup.
struct PickedItem {
    QString searchText; // the search key; a pick replaces it with the picked row's 款号
    QString result;     // "双击" once a row was picked
    FoundItem item;     // the picked row
    QString scanned;    // the first code scanned (typed and Enter) into the chooser, not added
    bool picked() const { return result == QStringLiteral("双击"); }
};

class ProductChooserWindow : public QDialog {
    Q_OBJECT
public:
    ProductChooserWindow(const LookupKey &key, const QList<FoundItem> &rows, QWidget *parent = nullptr);

    ReportList *list() const { return m_list; }
    const PickedItem &pickedItem() const { return m_picked; }
    // Double click in the list: with a row selected, hands it over and closes (accepted); with
    // none selected nothing happens.
    void pickProduct();
    // Enter: picks the selected row as a double click does once the cashier chose it (an arrow,
    // page or home key moved through the list, or a click); a code typed before it is a scan of
    // the next item, refused (the first such code kept). Otherwise she is asked to choose first.
    void pickOnEnter();

protected:
    // Enter picks (pickOnEnter), so the counter works without the mouse; Esc closes the chooser
    // with nothing picked.
    void keyPressEvent(QKeyEvent *event) override;
    // The list's keys and clicks: printable keys are collected as a scan, never searched for in
    // the list; moving keys and clicks are the cashier's choice.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initProductChooserWindow(const QList<FoundItem> &rows);
    void returnToList();

    ReportList *m_list = nullptr;
    QList<FoundItem> m_rows;
    PickedItem m_picked;
    bool m_chosenByHand = false; // the selected row is the cashier's choice, not the opening one
    QString m_typed;             // printable keys typed into the chooser since the last Enter or move
};

inline const QString kChooseRowFirstText = QStringLiteral("请先选择颜色尺码");
// The refusal of a code scanned into the chooser: not added, kept in the scan box.
QString scanIntoChooserText(const QString &code);
// The refusal of a code scanned into the chooser after one was kept: neither added nor kept.
QString scanNotKeptText(const QString &code, const QString &kept);

} // namespace cashier
