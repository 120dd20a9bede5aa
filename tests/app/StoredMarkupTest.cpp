// Texts the program reads from the shop's database show as typed, never as markup: a notice that
// holds an HTML table and a heading scrolls past the counter as those characters, and a shop name
// with tags stands in the status bar as it is.
#include "app/Assembly.h"
#include "app/MountedShopTest.h"
#include "data/SqlBuilder.h"
#include "platform/MessageSeam.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Qt shows a label's text as rich text when its format says so, or when the format is left to Qt
// and the text looks like markup.
bool showsAsMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

class StoredMarkup : public MountedShopTest
{
};

TEST_F(StoredMarkup, ANoticeAndAShopNameShowAsTheirText)
{
    // Short enough to be shown whole in the title and the status bar.
    const QString shop = QStringLiteral("<b><i>东店</i></b>");
    const QString notice = QStringLiteral("<h1>清仓</h1><table bgcolor=red><tr><td>全场一折</td></tr></table>");
    data::Connection &c = context.connection();
    ASSERT_TRUE(c.execute(data::buildInsertSql(c.dialect(), QStringLiteral("通告管理"),
                                               {{QStringLiteral("通告"), notice}, {QStringLiteral("所属店铺"), shop}})));
    context.currentShop = shop;
    context.shopSettings.开启公告 = AppContext::FlagOn;

    shell::MainWindow main(context, app::assembleMainPages(nullptr, nullptr));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto *ticker = main.findChild<QLabel *>(QStringLiteral("消息标签"));
    auto *status = main.findChild<QLabel *>(QStringLiteral("状态条1部分1"));
    ASSERT_TRUE(ticker && status);
    EXPECT_TRUE(ticker->text().contains(notice));
    EXPECT_FALSE(showsAsMarkup(ticker));
    EXPECT_TRUE(status->text().startsWith(shop));
    EXPECT_FALSE(showsAsMarkup(status));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("岚舟服装进销存---") + shop);
}

TEST_F(StoredMarkup, AMessageQuotingAStoredTextShowsItAsText)
{
    bool markup = true;
    QString shown;
    script.setRealBoxes([&](QMessageBox *box) {
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("东店"))) {
                shown = label->text();
                markup = showsAsMarkup(label);
            }
        }
        box->accept();
    });
    MessageSeam::message(nullptr, QString(), QStringLiteral("该帐号所属【<i>东店</i>】店铺"));
    EXPECT_EQ(shown, QStringLiteral("该帐号所属【<i>东店</i>】店铺"));
    EXPECT_FALSE(markup);
}

} // namespace
