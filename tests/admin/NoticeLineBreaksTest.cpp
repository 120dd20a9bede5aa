// The notice is a multi-line box: a text pasted into it keeps its line breaks and tabs, and is
// stored with them, while a one-line field of the same page drops them.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "admin/AdminFixture.h"
#include "admin/ShopSettingsPage.h"
#include "platform/MessageScript.h"

using admintest::AdminWorkstation;

namespace {

TEST(NoticeLineBreaks, ThePastedNoticeKeepsItsLinesAndTabs)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    admin::ShopSettingsPage page(w.context);
    page.load();
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    MessageScript script;

    auto *notice = page.findChild<QPlainTextEdit *>(QStringLiteral("编辑框10"));
    ASSERT_NE(notice, nullptr);
    notice->clear();
    notice->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("今日上新\r\n全场\t八折"));
    QTest::keyClick(notice, Qt::Key_V, Qt::ControlModifier);
    page.findChild<QPushButton *>(QStringLiteral("按钮3"))->click();
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1").arg(w.table("通告管理")), QStringLiteral("通告")),
              QStringList{QStringLiteral("今日上新\n全场\t八折")})
        << script.texts().join(u'|').toStdString();

    auto *threshold = page.findChild<QLineEdit *>(QStringLiteral("满"));
    ASSERT_NE(threshold, nullptr);
    threshold->clear();
    threshold->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("300\r\n"));
    QTest::keyClick(threshold, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(threshold->text(), QStringLiteral("300"));
}

} // namespace
