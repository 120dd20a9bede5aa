/*
 * Builds the purchase page: a grid form of head fields, one colour, size and quantity column per
 * purchase line, four price fields and the action buttons, with a barcode row and the purchase
 * list below. The form is never edited field by field by the stock logic: readForm copies the
 * widgets, plus the page-held m_heldCost and m_shownQuantity, into a PurchaseForm; the stock
 * functions work on that copy; and writeForm puts the result back. Every listing goes through
 * listPurchases, which reads all rows before replacing the list. Selecting a line records its id
 * in m_selectedId and its style fill in m_styleFill, which modify, delete and the style-number
 * focus-out then use.
 */
#include "stock/PurchasePage.h"

#include "platform/InputMode.h"

#include "context/AppContext.h"
#include "context/Rights.h"
#include "data/FailureText.h"
#include "data/RowReader.h"
#include "lists/ReportList.h"
#include "lists/RowColours.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/MoneyCeilingGuard.h"
#include "printing/LabelPrinter.h"
#include "stock/Catalogue.h"
#include "stock/CategoryNameDialog.h"
#include "stock/CategoryTree.h"
#include "stock/FilterComboBox.h"
#include "stock/FormLists.h"
#include "stock/NoMinusSign.h"
#include "stock/PriceCalculator.h"
#include "stock/StockAdjust.h"
#include "stock/StockAlarms.h"
#include "stock/PurchaseEntry.h"
#include "stock/PurchaseList.h"
#include "stock/StockRules.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {

// What the list of the page is called in the message of a failed read.
const QString kPurchaseListName = QStringLiteral("采购入库列表");

// Creates a push button owned by parent with the given object name and caption.
QPushButton *button(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(true); // Enter presses the button that has the focus, as Space does
    return b;
}

// Creates a T owned by parent and gives it an object name; used for every form field.
template <typename T>
T *named(QWidget *parent, const QString &objectName)
{
    auto *w = new T(parent);
    w->setObjectName(objectName);
    return w;
}

} // namespace

// Fills grid rows 0–2 with the head fields, rows 3–5 with one column per purchase line, rows 6–7
// with the prices and row 8 with the buttons. The barcode row and the list go below the group. Tab
// order, input modes, event filters and signal connections are set up after the widgets exist.
PurchasePage::PurchasePage(AppContext &context, printing::LabelPrinter &labels, QWidget *parent)
    : QWidget(parent), m_context(context), m_labels(labels)
{
    setObjectName(QStringLiteral("采购入库"));
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("分组框3"));
    auto *grid = new QGridLayout(group);

    m_supplier = named<FilterComboBox>(group, QStringLiteral("供货来源7"));
    m_category = named<FilterComboBox>(group, QStringLiteral("类别7"));
    m_category->setToolTip(QStringLiteral("防止查询丢失请不要手动在此处填写分类"));
    m_styleNo = named<QLineEdit>(group, QStringLiteral("款号7"));
    m_unit = named<FilterComboBox>(group, QStringLiteral("单位8"));
    m_name = named<FilterComboBox>(group, QStringLiteral("名称7"));
    m_cost = named<QLineEdit>(group, QStringLiteral("进货价7"));
    m_tagPrice = named<QLineEdit>(group, QStringLiteral("吊牌价7"));
    m_discount = named<QLineEdit>(group, QStringLiteral("折扣7"));
    m_discounted = named<QLineEdit>(group, QStringLiteral("折后价7"));
    // Parented to the page rather than the group because it sits in the barcode row below the
    // group box.
    m_barcode = named<QLineEdit>(this, QStringLiteral("商品条码7"));
    NoMinusSign::attach(m_cost);
    NoMinusSign::attach(m_tagPrice);
    // An amount beyond the money ceiling is refused at the key, not only at 添加.
    for (QLineEdit *money : {m_cost, m_tagPrice, m_discounted})
        MoneyCeilingGuard::attach(money);

    // These two buttons stand where labels would. Clicking one lists the rows matching that
    // field's text.
    auto *supplierButton = button(group, QStringLiteral("供货来源"), QStringLiteral("供货来源"));
    auto *styleButton = button(group, QStringLiteral("查款号"), QStringLiteral("款    号"));
    grid->addWidget(supplierButton, 0, 0);
    grid->addWidget(m_supplier, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("分    类"), group), 0, 3);
    grid->addWidget(m_category, 0, 4, 1, 2);
    grid->addWidget(styleButton, 1, 0);
    grid->addWidget(m_styleNo, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("单    位"), group), 1, 3);
    grid->addWidget(m_unit, 1, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("商品名称"), group), 2, 0);
    grid->addWidget(m_name, 2, 1, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("颜    色"), group), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("尺    码"), group), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("数    量"), group), 5, 0);
    for (int k = 0; k < PurchaseForm::lineCount; ++k) {
        const QString n = QString::number(k + 1);
        m_colours[k] = named<FilterComboBox>(group, QStringLiteral("颜色") + n);
        m_sizes[k] = named<FilterComboBox>(group, QStringLiteral("尺码") + n);
        m_quantities[k] = named<QLineEdit>(group, QStringLiteral("数量") + n);
        grid->addWidget(m_colours[k], 3, k + 1);
        grid->addWidget(m_sizes[k], 4, k + 1);
        grid->addWidget(m_quantities[k], 5, k + 1);
    }
    const std::pair<QString, QLineEdit *> prices[] = {{QStringLiteral("折 后 价"), m_discounted},
                                                      {QStringLiteral("成 本 价"), m_cost},
                                                      {QStringLiteral("吊 牌 价"), m_tagPrice},
                                                      {QStringLiteral("商品折扣"), m_discount}};
    // Two label and field pairs per row. For example, i=0 is row 6 at columns 0 and 1–2, i=1 is
    // row 6 at 3 and 4–5, i=2 is row 7 at 0 and 1–2, and i=3 is row 7 at 3 and 4–5.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(prices[i].first, group), 6 + i / 2, (i % 2) * 3);
        grid->addWidget(prices[i].second, 6 + i / 2, (i % 2) * 3 + 1, 1, 2);
    }
    auto *addButton = button(group, QStringLiteral("添加采购"), QStringLiteral("添加"));
    auto *clearButton = button(group, QStringLiteral("采购清空"), QStringLiteral("清空"));
    auto *modifyButton = button(group, QStringLiteral("修改采购"), QStringLiteral("修改"));
    auto *deleteButton = button(group, QStringLiteral("采购删除1"), QStringLiteral("删除"));
    auto *calcButton = button(group, QStringLiteral("按钮4"), QStringLiteral("定价工具"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {addButton, clearButton, modifyButton, deleteButton, calcButton})
        buttons->addWidget(b);
    // Spans all seven grid columns, 0 to 6.
    grid->addLayout(buttons, 8, 0, 1, 7);

    auto *barcodeRow = new QHBoxLayout;
    auto *labelButton = button(this, QStringLiteral("打条码"), QStringLiteral("单独打标签"));
    barcodeRow->addWidget(m_barcode);
    barcodeRow->addWidget(labelButton);
    auto *refreshButton = button(this, QStringLiteral("按钮28"), QStringLiteral("刷新库存"));
    auto *zeroButton = button(this, QStringLiteral("按钮22"), QStringLiteral("显示零库存"));
    barcodeRow->addWidget(refreshButton);
    barcodeRow->addWidget(zeroButton);
    barcodeRow->addWidget(new QLabel(QStringLiteral("(被隐藏的不显示)"), this));
    barcodeRow->addStretch();
    auto *reportButton = button(this, QStringLiteral("按钮20"), QStringLiteral("采购报表"));
    barcodeRow->addWidget(reportButton);

    // Columns are added in the order purchaseListColumns gives them; the cell texts of each line
    // must follow the same order.
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框7"));
    for (const auto &[title, width] : purchaseListColumns())
        m_list->addColumn(title, width);

    // Tab follows the form as it reads: the head fields, then each column of colour, size and
    // quantity (one purchase line), then the prices, the buttons and the row below.
    QList<QWidget *> order{m_supplier, m_category, m_styleNo, m_unit, m_name};
    for (int k = 0; k < PurchaseForm::lineCount; ++k)
        order << m_colours[k] << m_sizes[k] << m_quantities[k];
    order << m_discounted << m_cost << m_tagPrice << m_discount << addButton << clearButton << modifyButton
          << deleteButton << calcButton << m_barcode << labelButton << refreshButton << zeroButton;
    // Each widget is chained to the next in the list, so Tab walks the list from first to last.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(barcodeRow);
    layout->addWidget(m_list, 1);

    // Keyboard: Latin fields without input method, the name with it.
    for (QWidget *w : std::initializer_list<QWidget *>{m_supplier, m_category, m_styleNo, m_unit})
        inputmode::preferLatin(w);
    // The filter is installed on both the size combo and its edit, so a focus-out from either one
    // upper-cases the size.
    for (int k = 0; k < PurchaseForm::lineCount; ++k) {
        inputmode::preferLatin(m_colours[k]);
        inputmode::preferLatin(m_sizes[k]);
        m_sizes[k]->installEventFilter(this);
        m_sizes[k]->lineEdit()->installEventFilter(this);
    }
    // The style-number field gets the click-to-suggest and focus-out handling; the
    // discounted-price field gets a recomputation on click.
    m_styleNo->installEventFilter(this);
    m_discounted->installEventFilter(this);
    // Keys reach the combo, which hands them on to its edit; a key sent to the edit itself counts too.
    m_name->installEventFilter(this);
    m_name->lineEdit()->installEventFilter(this);

    // Each keystroke in a colour combo reloads the colour catalogue and filters it by the typed
    // initials.
    for (int k = 0; k < PurchaseForm::lineCount; ++k) {
        FilterComboBox *c = m_colours[k];
        connect(c, &FilterComboBox::typed, this, [this, c](const QString &t) {
            filterCombo(c, loadCatalogue(m_context, CatalogueKind::Colour), t);
        });
    }
    connect(m_category, &FilterComboBox::typed, this,
            [this](const QString &t) { filterCombo(m_category, loadSecondLevelCategories(m_context), t); });
    connect(m_supplier, &FilterComboBox::typed, this,
            [this](const QString &t) { filterCombo(m_supplier, loadSupplierNames(m_context), t); });
    connect(m_unit, &FilterComboBox::typed, this,
            [this](const QString &t) { filterCombo(m_unit, loadCatalogue(m_context, CatalogueKind::Unit), t); });
    // Offers to add a category or supplier when the drop-down is requested; the offer only
    // proceeds if the combo holds no items.
    connect(m_category, &FilterComboBox::dropDownRequested, this, &PurchasePage::offerToAddCategory);
    connect(m_supplier, &FilterComboBox::dropDownRequested, this, &PurchasePage::offerToAddSupplier);

    connect(addButton, &QPushButton::clicked, this, &PurchasePage::addPurchase);
    connect(clearButton, &QPushButton::clicked, this, &PurchasePage::clearForm);
    connect(modifyButton, &QPushButton::clicked, this, &PurchasePage::modifyPurchase);
    // The button delete uses the button messages; the row menu passes true for the menu messages.
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteSelected(false); });
    connect(calcButton, &QPushButton::clicked, this,
            [this] { openPriceCalculatorWindow(m_context, m_cost, m_tagPrice, m_discount, this); });
    connect(labelButton, &QPushButton::clicked, this, &PurchasePage::printBarcodeLabel);
    connect(refreshButton, &QPushButton::clicked, this, &PurchasePage::refreshPurchaseList);
    // Every button lists through the one reader: a failed read is said and keeps the list shown.
    connect(zeroButton, &QPushButton::clicked, this, [this] { listPurchases(zeroStockPurchasesSql(m_context)); });
    connect(reportButton, &QPushButton::clicked, this, &PurchasePage::purchaseReportRequested);
    connect(supplierButton, &QPushButton::clicked, this,
            [this] { listPurchases(purchasesBySupplierSql(m_context, m_supplier->currentText())); });
    connect(styleButton, &QPushButton::clicked, this,
            [this] { listPurchases(purchasesByStyleNoSql(m_context, m_styleNo->text())); });
    // The form follows the list selection, both when a line is picked and when the selection
    // clears.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PurchasePage::showSelectedPurchase);
    connect(m_list, &ReportList::rowContextMenuRequested, this, &PurchasePage::showPurchaseListMenu);
}

// The loaders refill the lists and keep what is typed in the fields: the page is shown again after
// a visit to the category or supplier page, and a half-typed purchase must survive it.
void PurchasePage::loadPurchaseSupplierCombo()
{
    // Keeps the supplier text already typed while replacing the item list.
    m_supplier->setItemsKeepingText(loadSupplierNames(m_context));
}

void PurchasePage::loadPurchaseCategoryCombo()
{
    m_category->setItemsKeepingText(loadSecondLevelCategories(m_context));
}

void PurchasePage::loadPurchaseColourCombos()
{
    const QStringList colours = loadCatalogue(m_context, CatalogueKind::Colour);
    for (FilterComboBox *c : m_colours)
        c->setItemsKeepingText(colours);
}

void PurchasePage::loadPurchaseSizeCombos()
{
    const QStringList sizes = loadCatalogue(m_context, CatalogueKind::Size);
    for (FilterComboBox *c : m_sizes)
        c->setItemsKeepingText(sizes);
}

void PurchasePage::loadPurchaseUnitCombo()
{
    m_unit->setItemsKeepingText(loadCatalogue(m_context, CatalogueKind::Unit));
}

// Reads rows with the 查看进价 right, which decides whether cost is shown and a totals line added. A
// failure shows the reader's error, or the connection's if the reader has none, and returns with
// the old list untouched.
void PurchasePage::listPurchases(const data::Sql &sql)
{
    PurchaseListRows read;
    QString error;
    {
        // The rows are read whole before anything is emptied: a failed read keeps the old list.
        data::RowReader reader(m_context.connection());
        if (reader.open(sql))
            read = readPurchaseListRows(reader, rights::hasRight(m_context, QStringLiteral("查看进价")));
        if (!read.ok)
            error = reader.lastError().isEmpty() ? m_context.connection().lastError() : reader.lastError();
    }
    if (!read.ok)
        return MessageSeam::message(this, QString(), data::readFailedText(kPurchaseListName, error));
    // The packed rows and their arena are moved into the list, so this page keeps no copy.
    showPurchaseLines(std::move(read.rows), read.colours, std::move(read.arena));
}

// Replaces the list contents; colours holds one text colour per line.
void PurchasePage::showPurchaseLines(QList<QByteArray> rows, const QList<quint32> &colours,
                                     std::shared_ptr<const RowArena> arena)
{
    // A refill ends the selection; a form that showed the selected line is emptied as when the
    // selection becomes empty (a purchase being typed, with no line selected, stays).
    const bool showedLine = m_list->selectedRow() >= 0;
    // A refill drops the selection, so the id is cleared. Until a line is selected again, modify
    // and delete act on the empty id.
    m_selectedId.clear();
    showPackedRows(m_list, std::move(rows), colours, std::move(arena)); // one insertion for the whole list
    // The selection is now empty, so showSelectedPurchase empties the fields the previously
    // selected line had filled.
    if (showedLine)
        showSelectedPurchase();
}

void PurchasePage::refreshPurchaseList()
{
    listPurchases(purchasesInStockSql(m_context));
}

// Besides the widget texts, the form carries m_heldCost and m_shownQuantity. modifyPurchase uses
// the shown quantity to tell whether the user changed the count.
PurchaseForm PurchasePage::readForm() const
{
    PurchaseForm f;
    f.category = m_category->currentText();
    f.styleNo = m_styleNo->text();
    f.name = m_name->currentText();
    f.supplier = m_supplier->currentText();
    f.cost = m_cost->text();
    f.tagPrice = m_tagPrice->text();
    f.discount = m_discount->text();
    f.discountedPrice = m_discounted->text();
    f.unit = m_unit->currentText();
    f.barcode = m_barcode->text();
    for (int k = 0; k < PurchaseForm::lineCount; ++k)
        f.lines[k] = {m_colours[k]->currentText(), m_sizes[k]->currentText(), m_quantities[k]->text()};
    f.heldCost = m_heldCost;
    f.shownQuantity = m_shownQuantity;
    return f;
}

// setEditText only sets the shown text of each combo; its item list is left as it is.
void PurchasePage::writeForm(const PurchaseForm &f)
{
    m_category->setEditText(f.category);
    m_styleNo->setText(f.styleNo);
    m_name->setEditText(f.name);
    m_supplier->setEditText(f.supplier);
    m_cost->setText(f.cost);
    m_tagPrice->setText(f.tagPrice);
    m_discount->setText(f.discount);
    m_discounted->setText(f.discountedPrice);
    m_unit->setEditText(f.unit);
    m_barcode->setText(f.barcode);
    for (int k = 0; k < PurchaseForm::lineCount; ++k) {
        m_colours[k]->setEditText(f.lines[k].colour);
        m_sizes[k]->setEditText(f.lines[k].size);
        m_quantities[k]->setText(f.lines[k].quantity);
    }
    m_heldCost = f.heldCost;
    m_shownQuantity = f.shownQuantity;
}

// On refusal, the message is shown and focus goes to the field named as missing, if any. On
// success, the list is refreshed and the form cleared. The combos are then reloaded so that newly
// used values appear in them.
void PurchasePage::addPurchase()
{
    const PurchaseResult r = stock::addPurchase(m_context, readForm(), m_labels);
    if (!r.saved) {
        MessageSeam::message(this, QString(), r.message);
        if (QWidget *field = requiredField(r.missing))
            field->setFocus(Qt::OtherFocusReason); // the user goes on where the entry is incomplete
        return;
    }
    refreshPurchaseList();
    clearForm();
    loadPurchaseColourCombos();
    loadPurchaseSupplierCombo();
    loadPurchaseCategoryCombo();
    loadPurchaseUnitCombo();
    // The reload keeps typed text, so the supplier is emptied explicitly afterwards.
    m_supplier->setEditText(QString());
    m_supplier->setFocus(); // the next purchase starts at the top of the emptied form
}

// Maps the missing field named by a refused add to its widget. None, and any value not listed,
// give nullptr, so focus stays where it is. Size1 always points to the first line's size.
QWidget *PurchasePage::requiredField(RequiredField field) const
{
    switch (field) {
    case RequiredField::None: break;
    case RequiredField::Supplier: return m_supplier;
    case RequiredField::Category: return m_category;
    case RequiredField::StyleNo: return m_styleNo;
    case RequiredField::Size1: return m_sizes[0];
    case RequiredField::Cost: return m_cost;
    case RequiredField::TagPrice: return m_tagPrice;
    }
    return nullptr;
}

// The clearing rules live in clearPurchaseForm, which works on a copy read from the widgets. The
// style fill from the last selected line is also dropped, so a later focus-out from the style
// number does not use it.
void PurchasePage::clearForm()
{
    PurchaseForm f = readForm();
    clearPurchaseForm(f);
    writeForm(f);
    m_styleFill.reset();
}

// Starts from the current form so that fields the selection does not fill keep their text. The id
// is cell 0 of the selected line.
void PurchasePage::showSelectedPurchase()
{
    PurchaseForm f = readForm();
    const int row = m_list->selectedRow();
    m_selectedId.clear();
    std::optional<QStringList> cells;
    if (row >= 0) {
        cells = m_list->rowTexts(row);
        m_selectedId = cells->value(0);
    }
    showSelectionInForm(cells, f);
    writeForm(f);
    // The fill recorded here is what styleNoLeft receives when the style-number field later loses
    // focus.
    if (cells)
        m_styleFill = styleFillOf(f);
    else
        m_styleFill.reset();
}

// The id is copied first because refreshPurchaseList clears m_selectedId.
void PurchasePage::modifyPurchase()
{
    const QString id = m_selectedId;
    const ListActionResult r = stock::modifyPurchase(m_context, id, readForm());
    if (!r.message.isEmpty())
        MessageSeam::message(this, QString(), r.message);
    // A written row changes the listed rows, and the unit may be a new one, so both are reloaded.
    if (r.changed) {
        refreshPurchaseList();
        loadPurchaseUnitCombo();
    }
    // Refused because the stock changed. Selecting the row's line triggers showSelectedPurchase,
    // which refills the form and the id from the stored row.
    if (r.stored) {
        // The stock changed meanwhile: the list and the form show the row as it is stored now.
        refreshPurchaseList();
        for (int row = 0; row < m_list->rowCount(); ++row) {
            if (m_list->cellText(row, 0) == id) {
                m_list->selectRow(row);
                return;
            }
        }
        // The stored row is not among the listed lines, so the form is filled from the stored row
        // directly. With one row, first() is its data line, since a totals line comes after the
        // rows. The id is kept so a retried modify targets the same row.
        const QList<PurchaseListLine> lines =
            purchaseListLines({*r.stored}, rights::hasRight(m_context, QStringLiteral("查看进价")));
        PurchaseForm f = readForm();
        showSelectionInForm(lines.first().cells, f);
        writeForm(f);
        m_selectedId = id;
        m_styleFill = styleFillOf(f);
    }
}

// The list is refreshed before the message box, so the list behind the box already shows the
// result.
void PurchasePage::deleteSelected(bool fromMenu)
{
    const ListActionResult r = fromMenu ? deleteItemFromMenu(m_context, m_selectedId)
                                        : deletePurchaseItem(m_context, m_selectedId);
    if (r.changed)
        refreshPurchaseList();
    if (!r.message.isEmpty())
        MessageSeam::message(this, QString(), r.message);
}

// Shows only the items whose initials match the typed text.
void PurchasePage::filterCombo(FilterComboBox *combo, const QStringList &items, const QString &typed)
{
    combo->showFilterResult(filterByInitials(items, typed));
}

// An empty name triggers no search.
void PurchasePage::searchProductNamesOnEnter()
{
    const QString typed = m_name->currentText();
    if (typed.isEmpty())
        return;
    m_name->showFilterResult(searchProductNames(m_context, typed));
}

// Any item in the combo means the typed text matched something, so no offer is made.
void PurchasePage::offerToAddCategory()
{
    if (m_category->count() > 0)
        return;
    if (!MessageSeam::question(this, QStringLiteral("添加分类项目"),
                               QStringLiteral("你所输入的分类项目还未添，是否现在就去添加？")))
        return;
    // The category page is guarded by 库存管理 and the change by 分类管理: both before switching.
    if (!rights::checkRight(m_context, QStringLiteral("库存管理"), this)
        || !rights::checkRight(m_context, QStringLiteral("分类管理"), this))
        return;
    // The page switches before the dialog opens. A cancelled dialog leaves the category page shown
    // and adds nothing.
    Q_EMIT categoryPageRequested();
    CategoryNameDialog input(QStringLiteral("新增一级分类"),
                             QStringLiteral("请在下面编辑框内填写一级分类的名字。比如：上衣"), this);
    if (MessageSeam::exec(&input) != QDialog::Accepted)
        return;
    // categoriesChanged is emitted only when the new top category was written; any message is
    // shown either way.
    const CategoryResult r = addTopCategory(m_context, input.textValue());
    if (!r.message.isEmpty())
        MessageSeam::message(this, QString(), r.message);
    if (r.changed)
        Q_EMIT categoriesChanged();
}

// Needs only the 系统设置 right. It asks for no name and only requests the supplier page.
void PurchasePage::offerToAddSupplier()
{
    if (m_supplier->count() > 0)
        return;
    if (!MessageSeam::question(this, QStringLiteral("添加供货来源"),
                               QStringLiteral("你所输入的供货商还未添加，是否现在就去添加？")))
        return;
    if (!rights::checkRight(m_context, QStringLiteral("系统设置"), this))
        return;
    Q_EMIT supplierPageRequested();
}

// The label is built from the form as it stands, including any unsaved edits, together with the
// current time.
void PurchasePage::printBarcodeLabel()
{
    m_labels.printPurchaseLabels(formLabel(readForm(), Clock::now()));
}

// The clicked row index is ignored. Only whether a line is selected matters.
void PurchasePage::showPurchaseListMenu(int, const QPoint &globalPos)
{
    // The menu acts on the selected line, wherever in the list the right click lands.
    if (m_list->selectedRow() < 0)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("菜单2"));
    // After an adjustment the form shows the line as stored, so that what is printed from the form
    // (单独打标签, 测试打印标签) carries the new prices.
    menu.addAction(QStringLiteral("商品调整"), this, [this] {
        // The form is refreshed only when the adjustment reports a change.
        if (startStockAdjust(m_context, m_list, this))
            showSelectedPurchase();
    });
    // Like the other actions, the history and alarm windows receive the list and use its selected
    // line.
    menu.addAction(QStringLiteral("历史调整"), this, [this] { openItemHistoryWindow(m_context, m_list, this); });
    menu.addAction(QStringLiteral("库存报警"), this, [this] { openItemAlarmLimitsDialog(m_context, m_list, this); });
    menu.addAction(QStringLiteral("删除商品"), this, [this] { deleteSelected(true); });
    menu.exec(globalPos);
}

// A left press on an empty style-number field fills in the suggested next number and sets a flag.
// The release then selects the whole text so typing replaces it. A press on the discounted-price
// field recomputes it from the tag price and discount.
bool PurchasePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_styleNo && m_styleNo->text().isEmpty()) {
            const QString next = suggestNextStyleNo(m_context);
            if (!next.isEmpty()) {
                m_styleNo->setText(next);
                m_styleNoSuggested = true;
            }
        } else if (watched == m_discounted) {
            // Computed from the current field texts, so it reflects edits not yet saved.
            m_discounted->setText(computeDiscountedPrice(m_tagPrice->text(), m_discount->text()));
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == m_styleNo && m_styleNoSuggested) {
        // The suggestion stands selected once the click is done: typing replaces it.
        m_styleNoSuggested = false;
        m_styleNo->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == m_styleNo) {
            m_styleNoSuggested = false;
            PurchaseForm f = readForm();
            // The form is written back only when styleNoLeft reports that it changed something.
            if (styleNoLeft(m_context, f, m_styleFill))
                writeForm(f);
        }
        // Whichever size combo, or its edit, lost focus has its text upper-cased.
        for (FilterComboBox *size : m_sizes)
            if (watched == size || watched == size->lineEdit())
                size->setEditText(upperCaseSize(size->currentText()));
    } else if (event->type() == QEvent::KeyPress && (watched == m_name || watched == m_name->lineEdit())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter both trigger the product-name search.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchProductNamesOnEnter();
            // The key is consumed so neither the combo nor its edit handles it as well.
            return true;
        }
    }
    // All other events go on to the default handling, so the watched widgets still get them.
    return QWidget::eventFilter(watched, event);
}

} // namespace stock
