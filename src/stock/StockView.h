#pragma once
// The stock view of the 分类查看 page: the shop's stock rows in 超级列表框6 with what was sold and
// what is left, sold-out rows in red and a totals line for 查看进价; the rows by purchase date, of
// one day or of a category; sold-out rows hidden from the view and shown again; header sorts.
#include "data/Sql.h"
#include "lists/PackedRows.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class AppContext;
class QDateEdit;
class QMenu;
class ReportList;

namespace data {
class RecordSet;
class RowReader;
}

namespace stock {

// The lines of a reader opened on 采购入库, packed as the list keeps them (the 13 cells) with their
// colours (sold-out rows red, the others teal), each cell packed from the reader's bytes, and the red
// totals line summed while reading, only with the cost right and rows.
using StockViewRows = PackedRows;
StockViewRows readStockViewRows(data::RowReader &reader, bool canSeeCost);

// The queries of the view, each on the shop's rows.
data::Sql visibleStockSql(AppContext &context, const QString &order = QStringLiteral("入库日期 ASC"));
data::Sql hiddenStockSql(AppContext &context);
data::Sql stockOfDateSql(AppContext &context, const QDate &day);
// A first-level category lists by its code in 大类, any other name by 类别; no statement when the
// category's row could not be read.
data::Sql stockOfCategorySql(AppContext &context, const QString &category);
// What the stock list is called in the message of a failed read.
inline const QString kStockListName = QStringLiteral("库存");

inline const QString kStillInStock = QStringLiteral("当前选择项还有库存！");
inline const QString kZeroStockSwitchFailed = QStringLiteral("零库存隐藏或显示没有保存，请检查数据库连接后重试！");

enum class ZeroStockSwitch { Done, StillInStock, Failed };
// Hides the shop's row (or shows it again) while its stored 数量 is exactly "0", checked in the
// statement: a unit returned since the list was read keeps the row as it is.
ZeroStockSwitch setZeroStockVisibility(AppContext &context, qint64 rowId, bool hidden);

class StockViewPage : public QWidget
{
    Q_OBJECT
public:
    explicit StockViewPage(AppContext &context, QWidget *parent = nullptr);

    // The rows of a SELECT of 采购入库 read row by row into the list (the page switch's statement and
    // every list of the page); a failed read is said and the list keeps what it showed.
    void listRows(const data::Sql &sql);
    void refreshStockList();     // 按钮19 刷新
    void listHiddenZeroStock();  // 显示所有零库
    void listStockOfDate();      // 起始日期1 changed
    void listStockOfCategory(const QString &category);
    // The listed rows of a renamed second-level category show its new name (as they now store it).
    void showSubCategoryRenamed(const QString &oldName, const QString &newName);
    void hideZeroStockRow();     // 零库存隐藏
    void unhideZeroStockRow();   // 零库存显示
    void sortStockList(int column);

    ReportList *list() const { return m_list; }
    QDateEdit *dateBox() const { return m_date; }
    // The selected line's stock row id; 0 for none or the totals line.
    qint64 selectedStockRowId() const;
    // After a transfer: the row's 库存 cell, red when it is "0", and the totals line summed again
    // over the lines shown.
    void showStockQuantity(qint64 rowId, const QString &quantity);

Q_SIGNALS:
    void stockTransferRequested(qint64 rowId); // 库存调拨 of the menu 分类
    void transferRecordsRequested();           // 库存调拨记录
    void alarmReportRequested();               // 查看库存报警
    void returnsRequested();                   // 退货管理1

protected:
    // The buttons and the menu item of windows that are not part of the program yet stay disabled.
    void showEvent(QShowEvent *event) override;

private:
    void showTotals();
    void setZeroStockHidden(bool hidden);
    void showZeroStockMenu(int row, const QPoint &globalPos);

    AppContext &m_context;
    ReportList *m_list = nullptr;
    QDateEdit *m_date = nullptr;
    QMenu *m_menu = nullptr;
    QString m_sortToggle; // "1", "2" or "": the next sort's direction
};

} // namespace stock
