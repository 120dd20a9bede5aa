/*
 * Builds the expense page: an expense list above a bar of edits, buttons and a month picker, with
 * each button wired to the expense functions of reports. Add, change and delete call the matching
 * function, show any message it returns, and refill the list with this month's expenses when the
 * row was written or found gone. relist remembers the selected expense id, refills, and selects
 * that id again with m_reselecting set, so showSelectedExpense leaves the edits alone. Picking a
 * row by hand copies its item, amount and handler into the edits.
 */
#include "reports/ExpensePage.h"

#include "context/AppContext.h"
#include "context/Today.h"
#include "data/RecordSet.h"
#include "lists/ReportList.h"
#include "lists/RowColours.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/MoneyCeilingGuard.h"
#include "reports/Expenses.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

ExpensePage::ExpensePage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("开支记录"));
    m_list = new ReportList(this);
    m_list->setObjectName(QStringLiteral("超级列表框10"));
    // The id column is given width 0, yet its cell 0 holds the id that selectedExpenseId and
    // relist read.
    const std::pair<const char16_t *, int> columns[] = {
        {u"id", 0}, {u"店铺开支项目", 700}, {u"支出金额", 70}, {u"经手人", 100}, {u"日期", 120}};
    for (const auto &[title, width] : columns)
        m_list->addColumn(QString::fromUtf16(title), width);

    const auto edit = [this](const char16_t *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf16(name));
        return e;
    };
    m_item = edit(u"开支项目");
    m_amount = edit(u"开支金额");
    m_handler = edit(u"经手人");
    m_item->setMinimumWidth(320);
    const auto button = [this](const char16_t *name, const char16_t *caption) {
        auto *b = new QPushButton(QString::fromUtf16(caption), this);
        b->setObjectName(QString::fromUtf16(name));
        return b;
    };
    auto *add = button(u"添加", u"添加");
    auto *modify = button(u"修改", u"修改");
    auto *remove = button(u"删除", u"删除");
    auto *byMonth = button(u"按月查看1", u"按月查看");
    // The month picker starts on the current date from Clock, and only its year and month are
    // used.
    m_month = new QDateEdit(Clock::now().date(), this);
    m_month->setObjectName(QStringLiteral("起始日期2"));
    m_month->setCalendarPopup(true);
    m_month->setDisplayFormat(QStringLiteral("yyyy年M月d日"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("开支项目"), this));
    bar->addWidget(m_item, 1);
    bar->addWidget(new QLabel(QStringLiteral("金额"), this));
    bar->addWidget(m_amount);
    bar->addWidget(new QLabel(QStringLiteral("经手人"), this));
    bar->addWidget(m_handler);
    bar->addWidget(add);
    bar->addWidget(modify);
    bar->addWidget(remove);
    bar->addSpacing(24);
    bar->addWidget(m_month);
    bar->addWidget(byMonth);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bar);

    connect(add, &QPushButton::clicked, this, &ExpensePage::addExpense);
    connect(modify, &QPushButton::clicked, this, &ExpensePage::updateExpense);
    connect(remove, &QPushButton::clicked, this, &ExpensePage::deleteExpense);
    connect(byMonth, &QPushButton::clicked, this, &ExpensePage::listExpensesOfMonth);
    // Every selection change, including one made by relist, reaches showSelectedExpense.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ExpensePage::showSelectedExpense);
    // A key or a paste that takes the amount beyond the money ceiling is refused at once.
    MoneyCeilingGuard::attach(m_amount);
}

void ExpensePage::fillExpenseList(data::RecordSet &rs)
{
    // A negative row count is taken as a failed statement: a message is shown and the list keeps
    // its old rows.
    if (rs.rowCount() < 0) {
        MessageSeam::message(this, QString(), expensetexts::ReadFailed);
        return;
    }
    const QList<QStringList> lines = expenseListLines(rs);
    showLinesWithTotalRow(m_list, lines);
}

void ExpensePage::relist(const data::Sql &sql)
{
    // A refill clears the selection: the expense that was selected is selected again when the new
    // list holds it, so that a second 修改 acts on it too. The edits keep what they hold.
    const QString selected = selectedExpenseId();
    data::RecordSet rs(m_context.connection());
    rs.open(sql);
    fillExpenseList(rs);
    if (selected.isEmpty())
        return;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (m_list->cellText(row, 0) == selected && !isExpenseTotalLine(m_list->rowTexts(row))) {
            // The flag is set only around selectRow so that showSelectedExpense, triggered
            // synchronously, returns without overwriting the edits.
            m_reselecting = true;
            m_list->selectRow(row);
            m_reselecting = false;
            return;
        }
    }
}

void ExpensePage::listExpensesOfMonth()
{
    const QDate date = m_month->date();
    // The month is zero-padded to match the stored date text, e.g. March gives "03".
    relist(expensesOfMonthSql(m_context, QString::number(date.year()),
                              QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'))));
}

QString ExpensePage::selectedExpenseId() const
{
    const int row = m_list->selectedRow();
    if (row < 0)
        return QString();
    const QStringList cells = m_list->rowTexts(row);
    // The total row has an empty id cell, so it counts as no selection.
    return isExpenseTotalLine(cells) ? QString() : cells.value(0);
}

void ExpensePage::addExpense()
{
    // The three edits are passed exactly as typed; checking and refusing happen in insertExpense.
    const ExpenseResult result = insertExpense(m_context, {m_item->text(), m_amount->text(), m_handler->text()});
    if (!result.message.isEmpty())
        MessageSeam::message(this, QString(), result.message);
    // The edits keep their texts.
    if (result.outcome == ExpenseOutcome::Done)
        relist(expensesOfThisMonthSql(m_context));
}

void ExpensePage::updateExpense()
{
    if (selectedExpenseId().isEmpty()) {
        MessageSeam::message(this, QString(), expensetexts::NothingSelectedToChange);
        return;
    }
    const ExpenseResult result =
        changeExpense(m_context, selectedExpenseId(), {m_item->text(), m_amount->text(), m_handler->text()});
    if (!result.message.isEmpty())
        MessageSeam::message(this, QString(), result.message);
    // Gone also refills so the vanished expense drops out of the list.
    if (result.outcome == ExpenseOutcome::Done || result.outcome == ExpenseOutcome::Gone)
        relist(expensesOfThisMonthSql(m_context));
}

void ExpensePage::deleteExpense()
{
    if (selectedExpenseId().isEmpty()) {
        MessageSeam::message(this, QString(), expensetexts::NothingSelectedToDelete);
        return;
    }
    const ExpenseResult result = removeExpense(m_context, selectedExpenseId());
    if (!result.message.isEmpty())
        MessageSeam::message(this, QString(), result.message);
    if (result.outcome == ExpenseOutcome::Done || result.outcome == ExpenseOutcome::Gone)
        relist(expensesOfThisMonthSql(m_context));
}

void ExpensePage::showSelectedExpense()
{
    const int row = m_list->selectedRow();
    if (row < 0 || m_reselecting)
        return; // a refill clears the selection or selects the same expense again; the edits keep what they hold
    const QStringList cells = m_list->rowTexts(row);
    // Cells 1 to 3 are item, amount and handler in the order built by expenseListLines.
    m_item->setText(cells.value(1));
    m_amount->setText(cells.value(2));
    m_handler->setText(cells.value(3));
}

} // namespace reports
