#include "lists/ExportProgressDialog.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "support/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::workbookRows;

// A list long enough to show its progress, in a program directory of its own.
class ListExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramDir::set(dir.path());
        list.addColumn(QStringLiteral("小票单号"), 80);
        list.addColumn(QStringLiteral("商品名称"), 80);
        for (int r = 0; r < rows; ++r)
            list.addRow({QString::number(r + 1), QStringLiteral("上衣")});
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    const int rows = kRowsShowingExportProgress;
    QTemporaryDir dir;
    ReportList list;
    MessageScript script;
};

QPushButton *cancelButton(QDialog *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("取消"));
}

} // namespace

// The window opens modal through the seam and, when the workbook is whole, closes by itself showing
// every row written of the rows.
TEST_F(ListExportTest, ALongListShowsTheRowsWrittenOfTheRowsAndIsWrittenWhole)
{
    QString shownTitle;
    bool modal = false;
    QProgressDialog *shown = nullptr;
    script.setDialogHandler([&](QDialog *dialog) {
        shown = qobject_cast<QProgressDialog *>(dialog);
        shownTitle = dialog->windowTitle();
        modal = dialog->windowModality() == Qt::ApplicationModal;
        const int answer = dialog->exec();
        EXPECT_EQ(shown->maximum(), rows);
        EXPECT_EQ(shown->value(), rows);
        EXPECT_EQ(shown->labelText(), QStringLiteral("正在导出销售明细：已写入%1行，共%1行").arg(rows));
        return answer;
    });
    const ExcelExportResult result = exportListWithProgress(nullptr, &list, QStringLiteral("销售明细"), QStringLiteral("销售明细"));
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("ExportProgressDialog")});
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(modal);
    EXPECT_EQ(shownTitle, QStringLiteral("导出Excel"));
    ASSERT_TRUE(result.written) << exportFailureText(QStringLiteral("销售明细"), result).toStdString();
    EXPECT_FALSE(result.cancelled);
    const QList<QStringList> read = workbookRows(excelExportPath(dir.path(), QStringLiteral("销售明细")));
    ASSERT_EQ(read.size(), rows + 1);
    EXPECT_EQ(read.last(), (QStringList{QString::number(rows), QStringLiteral("上衣")}));
    EXPECT_EQ(files(), QStringList{QStringLiteral("销售明细.xlsx")});

    // One row fewer is written at once, without a window.
    script.clear();
    list.removeRow(0);
    ASSERT_TRUE(exportListWithProgress(nullptr, &list, QStringLiteral("销售明细"), QStringLiteral("销售明细")).written);
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_EQ(workbookRows(excelExportPath(dir.path(), QStringLiteral("销售明细"))).size(), rows);
}

// However the user cancels (the button, Esc, closing the window, or the window never run), nothing is
// left in the folder but the workbook an earlier export wrote, and the result says it was cancelled.
TEST_F(ListExportTest, ACancelledExportLeavesNoFile)
{
    ReportList earlier;
    earlier.addColumn(QStringLiteral("小票单号"), 80);
    earlier.addRow({QStringLiteral("旧")});
    ASSERT_TRUE(exportListWithProgress(nullptr, &earlier, QStringLiteral("销售明细"), QStringLiteral("销售明细")).written);
    const QList<QStringList> earlierRows = workbookRows(excelExportPath(dir.path(), QStringLiteral("销售明细")));

    const QList<std::pair<const char *, std::function<void(QDialog *)>>> cancels = {
        {"button", [](QDialog *dialog) { cancelButton(dialog)->click(); }},
        // Esc on the focused button, the way a key comes: shortcuts are asked first.
        {"Esc", [](QDialog *dialog) {
             QWidget *focus = QApplication::focusWidget();
             QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_Escape);
         }},
        {"close", [](QDialog *dialog) { dialog->close(); }},
        {"not run", nullptr},
    };
    for (const auto &[how, cancel] : cancels) {
        SCOPED_TRACE(how);
        script.setDialogHandler([&, cancel = cancel](QDialog *dialog) {
            if (!cancel)
                return int(QDialog::Rejected);
            QTimer::singleShot(0, dialog, [dialog, cancel] { cancel(dialog); });
            return dialog->exec();
        });
        const ExcelExportResult result =
            exportListWithProgress(nullptr, &list, QStringLiteral("销售明细"), QStringLiteral("销售明细"));
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(files(), QStringList{QStringLiteral("销售明细.xlsx")});
        EXPECT_EQ(workbookRows(excelExportPath(dir.path(), QStringLiteral("销售明细"))), earlierRows);
    }
}

// A cancel asks the work to stop and keeps the window (modal, so the list stays as it is) until the
// work has ended; only then does it close, rejected. The cancel comes by the button, by Esc on the
// active window (QProgressDialog's own Esc shortcut would take the key and skip the stop) or by
// closing the window.
TEST(ExportProgressDialog, ACancelWaitsForTheWorkToEnd)
{
    const QList<std::pair<const char *, std::function<void(QDialog *)>>> cancels = {
        {"button", [](QDialog *window) { cancelButton(window)->click(); }},
        {"Esc", [](QDialog *window) {
             ASSERT_TRUE(QTest::qWaitForWindowActive(window));
             ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == window);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"close", [](QDialog *window) { window->close(); }},
    };
    for (const auto &[how, cancel] : cancels) {
        SCOPED_TRACE(how);
        int written = 7;
        bool ended = false;
        int stops = 0;
        ExportProgressDialog window(QStringLiteral("会员信息"), 20,
                                    {[&] { return written; }, [&] { return ended; }, [&] { ++stops; }});
        bool openAfterCancel = false;
        QString labelAfterCancel;
        QTimer::singleShot(0, &window, [&, cancel = cancel] {
            // The window follows the work while it runs.
            QTimer::singleShot(200, &window, [&, cancel] {
                EXPECT_EQ(window.value(), 7);
                EXPECT_EQ(window.labelText(), QStringLiteral("正在导出会员信息：已写入7行，共20行"));
                cancel(&window);
                QTimer::singleShot(200, &window, [&] {
                    openAfterCancel = window.isVisible();
                    labelAfterCancel = window.labelText();
                    ended = true;
                });
            });
        });
        EXPECT_EQ(window.exec(), int(QDialog::Rejected));
        EXPECT_TRUE(window.cancelAsked());
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(openAfterCancel);
        EXPECT_EQ(labelAfterCancel, QStringLiteral("正在取消导出……"));
        EXPECT_FALSE(cancelButton(&window)->isEnabled());
    }
}

