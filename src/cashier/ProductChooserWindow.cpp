#include "cashier/ProductChooserWindow.h"

#include "lists/ReportList.h"
#include "platform/MessageSeam.h"
#include "platform/ScanKeeper.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace cashier {

ProductChooserWindow::ProductChooserWindow(const LookupKey &key, const QList<FoundItem> &rows,
                                           QWidget *parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("ProductChooserWindow"));
    setModal(true);
    // A code scanned into the list is refused and kept by the chooser itself (pickOnEnter); the
    // boxes it opens keep theirs for the counter.
    setProperty(ScanKeeper::HandlesScansProperty, true);
    resize(974, 276);
    m_picked.searchText = key.key;
    setWindowTitle(chooserTitle(key.kind));

    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { pickProduct(); });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // Scanner keystrokes arrive as typed, never through an input method.
    m_list->setAttribute(Qt::WA_InputMethodEnabled, false);
    initProductChooserWindow(rows);
}

void ProductChooserWindow::initProductChooserWindow(const QList<FoundItem> &rows)
{
    m_picked.result.clear();
    struct Column { const char16_t *title; int width; };
    static const Column columns[] = {
        {u"", 0},        {u"款号", 80},  {u"分类", 70},   {u"商品条码", 120}, {u"商品名称", 170},
        {u"颜色", 60},   {u"尺码", 40},  {u"库存", 40},   {u"单位", 40},      {u"吊牌价", 65},
        {u"折扣", 40},   {u"供货来源", 120}, {u"入库日期", 90}, {u"", 0}};
    for (const Column &c : columns)
        m_list->addColumn(QString::fromUtf16(c.title), c.width);
    for (const FoundItem &r : rows) {
        const int row = m_list->addRow({QString::number(r.id), r.款号, r.类别, r.商品条码, r.名称, r.颜色,
                                        r.尺码, r.数量, r.单位, r.吊牌价, r.折扣, r.供货来源, r.入库日期,
                                        r.特价});
        Q_UNUSED(row);
    }
    // The first row is selected and shown, so Enter takes it at once and the arrow keys move
    // from the top.
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
        m_list->ensureRowVisible(0);
    }
    m_list->setFocus();
    m_picked.result.clear();
    // From now on a change of the selection is the cashier's (a move, a click).
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { m_chosenByHand = true; });
}

void ProductChooserWindow::pickProduct()
{
    const int row = m_list->selectedRow();
    if (row < 0)
        return;
    const qint64 id = m_list->cellText(row, 0).toLongLong();
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [id](const FoundItem &item) { return item.id == id; });
    if (found == m_rows.cend())
        return;
    m_picked.item = *found;
    m_picked.searchText = m_picked.item.款号;
    m_picked.result = QStringLiteral("双击");
    accept();
}

void ProductChooserWindow::pickOnEnter()
{
    if (!m_typed.isEmpty()) {
        // The next item scanned while the chooser waits: nothing of this list is picked for it.
        // The scan box holds one code: the first is kept for it, a later one is said to be lost.
        const QString code = m_typed;
        m_typed.clear();
        if (m_picked.scanned.isEmpty()) {
            m_picked.scanned = code;
            MessageSeam::message(this, QString(), scanIntoChooserText(code));
        } else {
            MessageSeam::message(this, QString(), scanNotKeptText(code, m_picked.scanned));
        }
        returnToList();
        return;
    }
    if (!m_chosenByHand && m_list->selectedRow() >= 0) {
        MessageSeam::message(this, QString(), kChooseRowFirstText);
        returnToList();
        return;
    }
    pickProduct();
}

void ProductChooserWindow::returnToList()
{
    // The cashier goes on choosing with the arrow keys once the message is answered.
    if (isVisible())
        activateWindow();
    m_list->setFocus();
}

void ProductChooserWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pickOnEnter();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ProductChooserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_chosenByHand = true;
        m_typed.clear();
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pickOnEnter();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            m_chosenByHand = true;
            m_typed.clear();
            return false;
        default:
            break;
        }
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        if (!command && !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); })) {
            m_typed += text;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString scanIntoChooserText(const QString &code)
{
    return kChooseRowFirstText + QStringLiteral("\r\n刚扫描的【") + code
           + QStringLiteral("】没有加入，已留在条码框中，选好颜色尺码后按回车即可加入。");
}

QString scanNotKeptText(const QString &code, const QString &kept)
{
    return kChooseRowFirstText + QStringLiteral("\r\n刚扫描的【") + code
           + QStringLiteral("】没有加入，也没有留下：条码框中留的是先扫描的【") + kept
           + QStringLiteral("】，选好颜色尺码后请重新扫描【") + code + QStringLiteral("】。");
}

} // namespace cashier
