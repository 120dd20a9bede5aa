/*
 * Checks how the context's today date parts are made. localDateParts works from a QDateTime,
 * cutServerDate cuts the server's fixed-width text, and dateOfStoredText reads stored day text.
 * refreshToday, refreshTodayAtStartup and datingNow choose between the local clock and the server
 * date by run mode. The TodayTest fixture redirects ProgramDir to a temporary directory, where the
 * fallback log is written, and resets the fixed Clock after each test so a pinned time never leaks
 * into later tests.
 */
#include "context/AppContext.h"
#include "platform/Clock.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QDateTime at(int year, int month, int day, int hour, int minute)
{
    // Seconds are fixed at 7 so that no expected value depends on them, since DateParts carries no
    // seconds.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, 7));
}

class TodayTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); ProgramDir::set(home.path()); }
    void TearDown() override
    {
        Clock::reset();
        ProgramDir::set(QCoreApplication::applicationDirPath());
    }

    QTemporaryDir home;
    AppContext context;
};

struct LocalCase
{
    QDateTime time;
    DateParts expected;
};

TEST(LocalDateParts, MonthAndDayPaddedHourAndMinuteNot)
{
    // Month and day are zero-padded to two digits while hour and minute are not: 9:05 gives "9"
    // and "5", and midnight gives "0" and "0".
    const LocalCase cases[] = {
        {at(2026, 3, 5, 9, 5), {"2026", "03", "05", "9", "5"}},
        {at(2026, 12, 31, 23, 59), {"2026", "12", "31", "23", "59"}},
        {at(2027, 1, 1, 0, 0), {"2027", "01", "01", "0", "0"}},
        {at(2026, 10, 10, 10, 10), {"2026", "10", "10", "10", "10"}},
    };
    for (const LocalCase &c : cases)
        EXPECT_EQ(localDateParts(c.time), c.expected) << qPrintable(c.time.toString());
}

TEST(CutServerDate, CutsByPositionKeepingTwoDigitHours)
{
    DateParts parts;
    // The server text is cut by character position, so its hour keeps the leading zero: 09 stays
    // "09", unlike the local parts.
    ASSERT_TRUE(cutServerDate(QStringLiteral("2026-03-05 09:05:07"), &parts));
    EXPECT_EQ(parts, (DateParts{"2026", "03", "05", "09", "05"}));
    EXPECT_EQ(parts.dateText(), QStringLiteral("2026-03-05"));

    const DateParts before{"x", "x", "x", "x", "x"};
    // Each bad text must fail and leave the output untouched, so the caller keeps its previous
    // parts. The bad texts are too short, use other separators, are unpadded or hold letters where
    // digits stand.
    for (const char *bad : {"", "--", "2026-03-05", "2026/03/05 09:05:07", "2026-3-5 9:05:07", "abcd-ef-gh ij:kl:mn"}) {
        parts = before;
        EXPECT_FALSE(cutServerDate(QString::fromUtf8(bad), &parts)) << bad;
        EXPECT_EQ(parts, before) << bad;
    }
}

// Stored dates name their day padded or not, and a later day is later whatever the digits.
TEST(DateOfStoredText, ReadsTheDayPaddedOrNot)
{
    const struct {
        const char *text;
        QDate day;
    } cases[] = {
        {"2026-3-5", QDate(2026, 3, 5)},          {"2026-03-05", QDate(2026, 3, 5)},
        {"2026-10-2", QDate(2026, 10, 2)},        {"2026-3-5 14:05:09", QDate(2026, 3, 5)},
        {"", QDate()},                            {"2026-13-1", QDate()},
        {"2026-3", QDate()},                      {"2026年3月5日", QDate()},
    };
    // Padded and unpadded days give the same QDate. A month of 13, a missing day or Chinese date
    // separators give a null QDate.
    for (const auto &c : cases)
        EXPECT_EQ(dateOfStoredText(QString::fromUtf8(c.text)), c.day) << c.text;
    // Compared as dates, 2026-9-25 comes before 2026-10-2, an order that a plain text comparison
    // would reverse.
    EXPECT_LT(dateOfStoredText(QStringLiteral("2026-9-25")), dateOfStoredText(QStringLiteral("2026-10-2")));
}

TEST_F(TodayTest, SingleMachineTakesTheLocalClock)
{
    context.runMode = AppContext::SingleMachineMode;
    Clock::setFixed(at(2026, 3, 5, 9, 5));
    refreshToday(context);
    EXPECT_EQ(context.today, (DateParts{"2026", "03", "05", "9", "5"}));
    EXPECT_EQ(todayText(context), QStringLiteral("2026-03-05"));

    Clock::setFixed(at(2026, 3, 6, 14, 30));
    // With false, only the date parts are refreshed; hour and minute keep their earlier values of
    // 9 and 5.
    refreshToday(context, false);
    EXPECT_EQ(context.today, (DateParts{"2026", "03", "06", "9", "5"})); // the time stays
}

TEST_F(TodayTest, OtherModesChangeNothing)
{
    Clock::setFixed(at(2026, 3, 5, 9, 5));
    // With an empty run mode, refreshToday leaves today exactly as it was, even though the clock
    // has moved.
    context.today = DateParts{"2020", "01", "01", "1", "1"};
    refreshToday(context);
    EXPECT_EQ(context.today, (DateParts{"2020", "01", "01", "1", "1"}));
}

TEST_F(TodayTest, FailedServerDateFallsBackToTheLocalClockAndIsLogged)
{
    // On a closed connection the server date cannot be read. Refresh therefore falls back to the
    // local clock, leaves serverDateText as it was and writes a line naming the server date to the
    // log.
    context.runMode = AppContext::NetworkMode; // the connection is not open
    context.serverDateText = QStringLiteral("2026-03-04 23:59:00");
    Clock::setFixed(at(2026, 3, 5, 9, 5));

    refreshToday(context);
    EXPECT_EQ(context.today, (DateParts{"2026", "03", "05", "9", "5"}));
    EXPECT_EQ(todayText(context), QStringLiteral("2026-03-05"));
    EXPECT_EQ(context.serverDateText, QStringLiteral("2026-03-04 23:59:00"));

    QFile log(ProgramDir::file(ProgramDir::logFileName()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Server date")));
}

TEST_F(TodayTest, StartUpSetsTheDateOnlyEvenWithoutAServer)
{
    context.runMode = AppContext::NetworkMode;
    Clock::setFixed(at(2026, 3, 5, 9, 5));
    refreshTodayAtStartup(context);
    // At start-up, hour and minute are left empty. Even a context with no mode at all still gets
    // the date.
    EXPECT_EQ(context.today, (DateParts{"2026", "03", "05", "", ""}));

    AppContext noMode;
    refreshTodayAtStartup(noMode);
    EXPECT_EQ(todayText(noMode), QStringLiteral("2026-03-05"));
}

TEST_F(TodayTest, DatingAWritePastMidnightGivesTheNewDay)
{
    context.runMode = AppContext::SingleMachineMode;
    Clock::setFixed(at(2026, 3, 5, 23, 59));
    refreshToday(context);

    Clock::setFixed(at(2026, 3, 6, 0, 1));
    // datingNow reads the clock again, so a write just past midnight is dated with the new day and
    // also moves today to it.
    const DateParts dated = datingNow(context);
    EXPECT_EQ(dated.dateText(), QStringLiteral("2026-03-06"));
    EXPECT_EQ(dated.hour, QStringLiteral("0"));
    EXPECT_EQ(todayText(context), QStringLiteral("2026-03-06"));
}

} // namespace
