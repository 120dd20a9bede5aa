// Two workstations on the server enter purchases in the same second with label printing on: each
// entry generates its barcode from the clock, so both start from the same code and must end with
// different ones, in one shop or in two; one code typed for two styles at once is stored once.
#include "StockFixture.h"

#include "stock/BarcodeOwner.h"
#include "stock/PurchaseEntry.h"
#include "stock/StockRules.h"

#include <array>
#include <atomic>
#include <thread>

using namespace stock;

namespace {

PurchaseForm styleForm(const QString &styleNo, const QString &barcode = QString())
{
    PurchaseForm f;
    f.barcode = barcode;
    f.category = QStringLiteral("衬衫");
    f.styleNo = styleNo;
    f.name = QStringLiteral("衬衫");
    f.supplier = QStringLiteral("广州甲");
    f.cost = QStringLiteral("50");
    f.tagPrice = QStringLiteral("120");
    f.lines[0] = {QStringLiteral("红色"), QStringLiteral("M"), QStringLiteral("1")};
    return f;
}

class BarcodeConcurrency : public stocktest::StockFixture {
protected:
    data::Backend backendUnderTest() const override { return data::Backend::Postgres; }
    // Backends of this database waiting for a lock another transaction holds.
    int waitingForLocks() { return testsupport::TestDatabase::waitingForLocks(db()); }
    // Two workstations of the shops add the forms at one moment (the clock fixed).
    std::array<PurchaseResult, 2> twoStations(const QString (&shops)[2], const PurchaseForm (&forms)[2]);
};

// The stations meet for sure: a third connection holds the stock table against writes (reads go on)
// until both stations wait, each either at its insert or for the other station's lock. Without the
// lock both would have checked the same code free and be waiting to insert it.
std::array<PurchaseResult, 2> BarcodeConcurrency::twoStations(const QString (&shops)[2], const PurchaseForm (&forms)[2])
{
    std::array<PurchaseResult, 2> results;
    data::Connection holder;
    EXPECT_TRUE(database->openAnother(holder));
    data::Transaction hold = holder.transaction();
    EXPECT_TRUE(hold.isActive());
    EXPECT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"采购入库\" IN SHARE MODE"))));

    std::atomic<int> opened{0};
    auto station = [&](int k) {
        AppContext context;
        if (!database->openAnother(context.connection()))
            return;
        ++opened;
        context.runMode = AppContext::NetworkMode;
        context.currentShop = shops[k];
        context.currentUserName = QStringLiteral("站%1").arg(k);
        context.labelPrintFlag = AppContext::FlagOn;
        printing::RecordingLabelPrinter printer;
        results[k] = addPurchase(context, forms[k], printer);
        context.connection().close();
    };
    std::thread one(station, 0);
    std::thread two(station, 1);
    bool met = false;
    for (long poll = 0; poll < 1000000 && !met; ++poll)
        met = waitingForLocks() >= 2;
    EXPECT_TRUE(met) << "the stations never waited together";
    EXPECT_TRUE(hold.commit());
    one.join();
    two.join();
    EXPECT_EQ(opened.load(), 2);
    return results;
}

TEST_F(BarcodeConcurrency, TwoEntriesInTheSameSecondGetDifferentCodes)
{
    const std::array<PurchaseResult, 2> results = twoStations({QStringLiteral("A"), QStringLiteral("A")},
                                                              {styleForm(QStringLiteral("S0")), styleForm(QStringLiteral("S1"))});
    ASSERT_TRUE(results[0].saved) << results[0].message.toStdString();
    ASSERT_TRUE(results[1].saved) << results[1].message.toStdString();
    const QStringList codes{results[0].barcode, results[1].barcode};
    // Both start from the code of 2015-03-11 14:05:09; one of them steps to the next.
    EXPECT_TRUE(codes.contains(QStringLiteral("6983111485901"))) << codes.join(u' ').toStdString();
    EXPECT_TRUE(codes.contains(barcodeFromBase(698311148591))) << codes.join(u' ').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 款号, 商品条码 FROM \"采购入库\" ORDER BY 款号"),
                   {QStringLiteral("款号"), QStringLiteral("商品条码")}),
              (QStringList{QStringLiteral("S0|") + results[0].barcode, QStringLiteral("S1|") + results[1].barcode}));
}

// Two shops of one server add a purchase in the same second: a transfer can bring either code into
// the other shop, so they differ as well.
TEST_F(BarcodeConcurrency, TwoShopsInTheSameSecondGetDifferentCodes)
{
    const std::array<PurchaseResult, 2> results = twoStations({QStringLiteral("一店"), QStringLiteral("二店")},
                                                              {styleForm(QStringLiteral("S0")), styleForm(QStringLiteral("S0"))});
    ASSERT_TRUE(results[0].saved) << results[0].message.toStdString();
    ASSERT_TRUE(results[1].saved) << results[1].message.toStdString();
    EXPECT_NE(results[0].barcode, results[1].barcode);
    EXPECT_EQ(count(QStringLiteral("采购入库"), QStringLiteral("商品条码=?"), {results[0].barcode}), 1);
}

// Two workstations of a shop type one code for two styles at once: one entry is stored, the other
// is told the code is taken.
TEST_F(BarcodeConcurrency, OneTypedCodeForTwoStylesAtOnceIsStoredOnce)
{
    const std::array<PurchaseResult, 2> results =
        twoStations({QStringLiteral("A"), QStringLiteral("A")},
                    {styleForm(QStringLiteral("S0"), QStringLiteral("690001")), styleForm(QStringLiteral("S1"), QStringLiteral("690001"))});
    EXPECT_NE(results[0].saved, results[1].saved);
    const int refused = results[0].saved ? 1 : 0;
    EXPECT_EQ(results[refused].message,
              barcodeOfOtherStyleText(QStringLiteral("690001"), QStringLiteral("S%1").arg(1 - refused)));
    EXPECT_EQ(count(QStringLiteral("采购入库")), 1);
}

} // namespace
