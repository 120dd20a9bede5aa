// Two workstations of a shop add the same colour, size, unit or sub-category name at one moment on
// the server: the check for the name and its insert run under the lock of the shop's list, so the
// name is stored once and the other workstation is told it exists.
#include "StockFixture.h"

#include "stock/Catalogue.h"
#include "stock/CategoryTree.h"

#include <array>
#include <atomic>
#include <functional>
#include <thread>

using namespace stock;

namespace {

class CatalogueConcurrency : public stocktest::StockFixture {
protected:
    data::Backend backendUnderTest() const override { return data::Backend::Postgres; }

    // Both stations run the addition while a third connection holds the table against writes, until
    // both wait (at their insert, or for the other's lock).
    std::array<bool, 2> addTwiceAtOnce(const QString &tableName, const std::function<bool(AppContext &)> &add)
    {
        std::array<bool, 2> changed{};
        data::Connection holder;
        EXPECT_TRUE(database->openAnother(holder));
        data::Transaction hold = holder.transaction();
        EXPECT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"") + tableName + QStringLiteral("\" IN SHARE MODE"))));
        std::atomic<int> opened{0};
        auto station = [&](int k) {
            AppContext context;
            if (!database->openAnother(context.connection()))
                return;
            ++opened;
            context.runMode = AppContext::NetworkMode;
            context.currentShop = QStringLiteral("A");
            context.currentAccount = QStringLiteral("zs");
            context.accountRights.系统设置 = AppContext::Granted; // the lists are kept on the settings page
            context.currentUserName = QStringLiteral("站%1").arg(k);
            changed[k] = add(context);
            context.connection().close();
        };
        std::thread one(station, 0);
        std::thread two(station, 1);
        bool met = false;
        for (long poll = 0; poll < 1000000 && !met; ++poll)
            met = testsupport::TestDatabase::waitingForLocks(db()) >= 2;
        EXPECT_TRUE(met) << "the stations never waited together";
        EXPECT_TRUE(hold.commit());
        one.join();
        two.join();
        EXPECT_EQ(opened.load(), 2);
        return changed;
    }
};

TEST_F(CatalogueConcurrency, AColourOrUnitAddedTwiceAtOnceIsStoredOnce)
{
    const struct {
        CatalogueKind kind;
        const char *table, *column;
    } cases[] = {{CatalogueKind::Colour, "颜色尺码", "颜色"}, {CatalogueKind::Size, "颜色尺码", "尺码"},
                 {CatalogueKind::Unit, "单位管理", "单位"}};
    for (const auto &c : cases) {
        const std::array<bool, 2> changed = addTwiceAtOnce(QString::fromUtf8(c.table), [&c](AppContext &context) {
            return addCatalogueValue(context, c.kind, QStringLiteral("藏青")).changed;
        });
        EXPECT_NE(changed[0], changed[1]) << c.column;
        EXPECT_EQ(count(QString::fromUtf8(c.table), QString::fromUtf8(c.column) + QStringLiteral("='藏青'")), 1) << c.column;
    }
}

TEST_F(CatalogueConcurrency, ASubCategoryAddedTwiceAtOnceIsStoredOnce)
{
    ASSERT_TRUE(addTopCategory(ctx(), QStringLiteral("上衣")).changed);
    const std::array<bool, 2> changed = addTwiceAtOnce(QStringLiteral("分类例表"), [](AppContext &context) {
        return addSubCategory(context, QStringLiteral("上衣"), QStringLiteral("T恤")).changed;
    });
    EXPECT_NE(changed[0], changed[1]);
    EXPECT_EQ(count(QStringLiteral("分类例表"), QStringLiteral("项目名称='T恤'")), 1);
}

} // namespace
