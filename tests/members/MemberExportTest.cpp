// The member export and the birthday export: their names from today and the local clock, the log
// row of the member export, nothing written or logged without the right or when the workbook could
// not be written, and both workbooks as openpyxl reads them.
#include "MemberFixture.h"

#include "context/AccountRights.h"
#include "members/BirthdayReminderWindow.h"
#include "members/MemberExport.h"
#include "members/MemberExtras.h"
#include "lists/ListExport.h"
#include "lists/ReportList.h"
#include "platform/ProgramDir.h"
#include "support/Workbook.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace members;
using membertest::SqliteMemberFixture;
using testsupport::openpyxlRows;

namespace {

// What a list shows, titles first.
QList<QStringList> listRows(const ReportList *list)
{
    // The first row holds every column title and each later row holds one list row's texts. A
    // workbook read back through openpyxl can then be compared with the list, titles included, in
    // one equality.
    QList<QStringList> rows;
    QStringList titles;
    for (int c = 0; c < list->columnCount(); ++c)
        titles << list->columnTitle(c);
    rows << titles;
    for (int r = 0; r < list->rowCount(); ++r)
        rows << list->rowTexts(r);
    return rows;
}

// Exports are written to ProgramDir, so the fixture points ProgramDir at the database's directory,
// where workbooks() and openpyxl look. TearDown puts the earlier directory back.
class MemberExportTest : public SqliteMemberFixture {
protected:
    void SetUp() override
    {
        SqliteMemberFixture::SetUp();
        // After a fatal failure in the base SetUp, the database and page may not be usable, so
        // nothing below runs.
        if (HasFatalFailure())
            return;
        // Kept so that TearDown can restore it; the tests below move ProgramDir to a missing
        // directory.
        previousDir = ProgramDir::path();
        ProgramDir::set(database->dir());
        // 09:07 on 2015-03-11; today of the context still holds an earlier refresh.
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(9, 7, 30)));
        // The clock and today differ in both date and time. The expected file name 2015年03月11号9点7
        // and log time 2015-03-11 9:7 can only come from the clock. The seconds (30) appear in
        // neither.
        ctx().today = localDateParts(QDateTime(QDate(2015, 3, 10), QTime(14, 5)));
        // The lookup turns the clock's date into 0121 and any other date into 9999. The birthday
        // test stores 0121 for its member and expects 今天过生日, which it gets only if the clock's
        // date is passed.
        mountMemberExtras(*page, [](const QDate &date) {
            return date == QDate(2015, 3, 11) ? QStringLiteral("0121") : QStringLiteral("9999");
        });
    }
    void TearDown() override
    {
        // Restored before the base TearDown, which may drop the database and its directory.
        ProgramDir::set(previousDir);
        SqliteMemberFixture::TearDown();
    }
    QStringList logRows()
    {
        // Rows are read in id order, and their cells are joined with | as in the expected strings.
        return rows(QStringLiteral("SELECT 门店,用户名,操作内容,操作时间,所属店铺 FROM 日志记录 ORDER BY id"),
                    {QStringLiteral("门店"), QStringLiteral("用户名"), QStringLiteral("操作内容"), QStringLiteral("操作时间"),
                     QStringLiteral("所属店铺")});
    }
    QStringList workbooks() const { return QDir(database->dir()).entryList({QStringLiteral("*.xlsx")}); }
    QString previousDir;
};

TEST_F(MemberExportTest, TheMemberListAsLastSearchedWithItsNameAndLogRow)
{
    // Only the two names containing 王 survive the search, so the workbook shows the list as last
    // filled, not the whole table.
    member(QStringLiteral("V1"), QStringLiteral("A"), QStringLiteral("王芳"), QStringLiteral("13800001111"));
    member(QStringLiteral("V2"), QStringLiteral("A"), QStringLiteral("李'四"), QStringLiteral("13900002222"));
    member(QStringLiteral("V3"), QStringLiteral("A"), QStringLiteral("王五"));
    openPage();
    page->findChild<QLineEdit *>(QStringLiteral("会员姓名3"))->setText(QStringLiteral("王"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("会员姓名查")), Qt::LeftButton);
    ASSERT_EQ(page->list()->rowCount(), 2);

    // 超级按钮1 is the page's export button.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"会员信息已成功导出在程序运行目录下"});
    EXPECT_EQ(workbooks(), QStringList{"会员信息2015年03月11号9点7.xlsx"});
    // Hour and minute are not zero-padded in the log time, while the month in the file name is.
    EXPECT_EQ(logRows(), QStringList{"A|zs|会员管理---导出会员信息！|2015-03-11 9:7|A"});

    QString error;
    // value(0) yields an empty name when no workbook was written, and openpyxl then reports an
    // error.
    const QList<QStringList> sheet = openpyxlRows(QDir(database->dir()).filePath(workbooks().value(0)), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(sheet, listRows(page->list()));
    // The title keeps its four inner spaces in the sheet.
    EXPECT_EQ(sheet.value(0).value(4), QStringLiteral("手    机"));
    EXPECT_EQ(sheet.value(2).value(2), QStringLiteral("王五"));
}

TEST_F(MemberExportTest, TheBirthdayListWithItsNameAndTheSpellingOfItsMessage)
{
    // The row is inserted straight into the table, without the page form. Its 本年生日 0121 is what
    // the fixture's lookup returns for the clock's date.
    const data::Pairs row = {{QStringLiteral("会员卡号"), QStringLiteral("B1")}, {QStringLiteral("会员姓名"), QStringLiteral("寿星")},
                             {QStringLiteral("本年生日"), QStringLiteral("0121")}, {QStringLiteral("所属店铺"), QStringLiteral("A")}};
    ASSERT_TRUE(db().execute(data::buildInsertSql(db().dialect(), QStringLiteral("会员管理"), row)));
    QStringList exported;
    // The handler runs while the reminder window is modal. It clicks the window's export, reads
    // the workbook before the window closes, and then rejects it. Any other dialog is rejected
    // untouched.
    messages.setDialogHandler([&](QDialog *dialog) {
        auto *window = qobject_cast<BirthdayReminderWindow *>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        QString error;
        const QList<QStringList> sheet = openpyxlRows(QDir(database->dir()).filePath(workbooks().value(0)), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(sheet, listRows(window->list()));
        for (const QStringList &cells : sheet)
            exported << cells.join(u'|');
        return int(QDialog::Rejected);
    });
    // 按钮14 opens the birthday reminder window.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("按钮14")), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"会员生日提配已成功导出在程序运行目录下"});
    EXPECT_EQ(workbooks(), QStringList{"会员生日提醒2015年03月11号9点7.xlsx"});
    // The last title is empty, and that column carries 今天过生日 for a birthday matching today.
    EXPECT_EQ(exported, (QStringList{"会员卡号|会员姓名|会员类别|手    机|消费金额|最近消费|农历生日|",
                                     "B1|寿星|||||0121|今天过生日"}));
    // The birthday export writes no log row, unlike the member export.
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(MemberExportTest, NothingWrittenOrLoggedWithoutTheRightOrAWritableDirectory)
{
    member(QStringLiteral("V1"));
    openPage();
    // The right is found by its column name, so the test does not depend on where 导出会员 sits among
    // the rights.
    const int right = AccountRights::columns().indexOf(QStringLiteral("导出会员"));
    ASSERT_GE(right, 0);
    struct Case {
        const char *name;
        bool granted;
        bool writable;
        QString message;
    } cases[] = {
        {"without 导出会员", false, true, "没有权限！"},
        {"a directory that is not there", true, false,
         "导出失败：会员信息未能写入程序运行目录：程序运行目录不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Granted switches the right on; an empty string switches it off.
        ctx().accountRights[right] = c.granted ? AppContext::Granted : QString();
        // A subdirectory that was never made stands for a directory the workbook cannot be written
        // to.
        ProgramDir::set(c.writable ? database->dir() : QDir(database->dir()).filePath(QStringLiteral("gone")));
        // Called directly rather than through the button, so that only the right and the directory
        // vary.
        exportMemberList(ctx(), page->list(), page.get());
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_TRUE(workbooks().isEmpty());
        EXPECT_TRUE(logRows().isEmpty());
    }
}

// A long member list shows its progress; cancelled there, the export says nothing, leaves no file and
// writes no log row.
TEST_F(MemberExportTest, ACancelledExportOfALongListSaysWritesAndLogsNothing)
{
    openPage();
    ReportList *list = page->list();
    // A list of exactly kRowsShowingExportProgress rows is long enough to show the progress
    // dialog.
    for (int r = 0; r < kRowsShowingExportProgress; ++r)
        list->addRow({QStringLiteral("V%1").arg(r)});
    // Rejecting the progress dialog cancels the export.
    messages.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
    exportMemberList(ctx(), list, page.get());
    EXPECT_EQ(messages.dialogs(), QStringList{"ExportProgressDialog"});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Hidden files are listed as well, so that a leftover hidden workbook would also fail the
    // check.
    EXPECT_TRUE(QDir(database->dir()).entryList({QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(logRows().isEmpty());

    // Let through, the whole list is written and logged.
    messages.clear();
    // exec lets the progress dialog run to its end.
    messages.setDialogHandler([](QDialog *dialog) { return dialog->exec(); });
    exportMemberList(ctx(), list, page.get());
    EXPECT_EQ(messages.texts(), QStringList{"会员信息已成功导出在程序运行目录下"});
    EXPECT_EQ(workbooks(), QStringList{"会员信息2015年03月11号9点7.xlsx"});
    EXPECT_EQ(logRows().size(), 1);
}

TEST_F(MemberExportTest, AFailedBirthdayExportSaysSo)
{
    ProgramDir::set(QDir(database->dir()).filePath(QStringLiteral("gone")));
    // The window is built on its own, with a lookup that gives 9999 for every date.
    BirthdayReminderWindow window(ctx(), [](const QDate &) { return QStringLiteral("9999"); });
    window.exportBirthdayList();
    EXPECT_EQ(messages.texts(), QStringList{"导出失败：会员生日提醒未能写入程序运行目录：程序运行目录不存在"});
}

} // namespace
