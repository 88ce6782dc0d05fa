// Date serials against an independent calendar walk over every day spreadsheets
// know, against Python's date arithmetic, and round trips of times of day.
#include "engine/DateSerial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

using tabulix::datePack;
using tabulix::DateSystem;
using tabulix::dateUnpack;

namespace {

struct Date {
    // A plain calendar date. Month is 1 to 12 wherever monthLength is used.
    int year, month, day;
};

// A calendar that only knows how to step to the next day.
struct CalendarWalk {
    Date date;

    // Gregorian rule: 2000 is a leap year, and 1900 is not.
    static bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    static int monthLength(int y, int m) {
        static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // m must be between 1 and 12, since it indexes the table as m - 1.
        return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
    }
    // Steps to the next day, carrying into the month and the year. For example, 1900-02-28 goes to
    // 1900-03-01, because 1900 is not a leap year here.
    void next() {
        if (++date.day <= monthLength(date.year, date.month)) return;
        date.day = 1;
        if (++date.month <= 12) return;
        date.month = 1;
        ++date.year;
    }
};

struct DateTime {
    // Every field starts at -1, so any part that dateUnpack does not write shows as -1 in text.
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1, millisecond = -1;
};

// ok is optional and, when given, receives dateUnpack's result. The fields of t are whatever
// dateUnpack wrote, or -1.
DateTime unpack(DateSystem system, double value, bool* ok = nullptr) {
    DateTime t;
    bool result = dateUnpack(system, value, &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second, &t.millisecond);
    if (ok) *ok = result;
    return t;
}

std::string text(const DateTime& t) {
    char buffer[64];
    // Fixed layout "YYYY-MM-DD hh:mm:ss.mmm". The buffer is ample for seven ints of any value.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buffer;
}

// Checks every day from the walk's start to `last`; serial counts up by one a
// day, and 1900-02-29 is slipped in after 1900-02-28 in the 1900 system.
void checkEveryDay(DateSystem system, Date first, int64_t firstSerial, Date last, int64_t lastSerial) {
    // For each day of the walk, the date must pack to the running serial and that serial must
    // unpack back to the same date. After eleven failures the walk returns early, which also skips
    // the final count. Otherwise it stops at last, and the serial reached must equal lastSerial,
    // so a day dropped or added anywhere shows up.
    CalendarWalk walk{first};
    int64_t serial = firstSerial;
    int failures = 0;
    for (;;) {
        const Date d = walk.date;
        double packed = datePack(system, d.year, d.month, d.day, 0, 0, 0, 0);
        DateTime back = unpack(system, static_cast<double>(serial));
        if (packed != static_cast<double>(serial) || back.year != d.year || back.month != d.month || back.day != d.day) {
            ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day << ": packed " << packed << ", expected " << serial
                          << "; serial unpacks to " << text(back);
            if (++failures > 10) return;
        }
        if (d.year == last.year && d.month == last.month && d.day == last.day) break;
        ++serial;
        // After 1900-02-28 (serial 59) the counted day 60 is checked on its own, and the serial
        // skips past it, so the walk's next date, 1900-03-01, is expected at 61.
        if (system == DateSystem::From1900 && d.year == 1900 && d.month == 2 && d.day == 28) {
            EXPECT_EQ(datePack(system, 1900, 2, 29, 0, 0, 0, 0), 60.0);
            EXPECT_EQ(text(unpack(system, 60.0)), "1900-02-29 00:00:00.000");
            ++serial;
        }
        walk.next();
    }
    EXPECT_EQ(serial, lastSerial);
}

}  // namespace

TEST(DateSerial, EveryDayOfThe1900SystemRoundTrips) {
    // Serials 1 to 2958465 cover 1900-01-01 to 9999-12-31, with the counted 1900-02-29 included.
    checkEveryDay(DateSystem::From1900, {1900, 1, 1}, 1, {9999, 12, 31}, 2958465);
    // Before the epoch, down to the first day unpacked; 1899-12-31 packs to
    // 0, which reads back as a time without a date.
    checkEveryDay(DateSystem::From1900, {100, 1, 2}, -657434, {1899, 12, 30}, -1);
    EXPECT_EQ(datePack(DateSystem::From1900, 1899, 12, 31, 0, 0, 0, 0), 0.0);
}

TEST(DateSerial, EveryDayOfThe1904SystemRoundTrips) {
    // 1904-01-01 packs to 0, which reads back as a time without a date.
    EXPECT_EQ(datePack(DateSystem::From1904, 1904, 1, 1, 0, 0, 0, 0), 0.0);
    // 1904-01-02 is serial 1; 9999-12-31 is 2957003, which is 1462 less than in the 1900 system.
    checkEveryDay(DateSystem::From1904, {1904, 1, 2}, 1, {9999, 12, 31}, 2957003);
    // Going back from 1903-12-31 at -1 to 0100-01-02 at -658895.
    checkEveryDay(DateSystem::From1904, {100, 1, 2}, -658895, {1903, 12, 31}, -1);
}

TEST(DateSerial, AgreesWithPythonDateArithmetic) {
    const std::vector<Date> dates = {
        {100, 1, 2},   {1600, 2, 29}, {1800, 1, 1},  {1899, 12, 30}, {1899, 12, 31},
        {1900, 1, 1},  {1900, 1, 31}, {1900, 2, 28}, {1900, 3, 1},  {1900, 12, 31}, {1904, 1, 1},
        {1904, 2, 29}, {1970, 1, 1},  {2000, 2, 29}, {2009, 3, 11}, {2038, 1, 19},  {2100, 3, 1},
        {4000, 2, 29}, {9999, 12, 31},
    };
    // The dates are joined with spaces into one argument; the script splits on whitespace and
    // prints "s1900 s1904" for each, in the same order. In the script, 1899-12-30 is day 0, and
    // dates before 1900-03-01 get one less. That gives 1900-01-01 two days minus one, that is 1,
    // and 1899-12-31 the value 0.
    std::string arguments;
    for (const Date& d : dates)
        arguments += std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " ";
    // Spreadsheet serials count the day 1900-02-29 that the calendar lacks.
    const char* script = R"(
import sys, datetime
for text in sys.argv[1].split():
    d = datetime.date(*map(int, text.split('-')))
    s1900 = (d - datetime.date(1899, 12, 30)).days
    if d < datetime.date(1900, 3, 1): s1900 -= 1
    print(s1900, (d - datetime.date(1904, 1, 1)).days)
)";
    auto result = ledgerline::test::runPython(script, {arguments});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    for (const Date& d : dates) {
        int64_t s1900 = 0, s1904 = 0;
        // The lines are read in the order of dates, so each pair is matched to its date by
        // position.
        ASSERT_TRUE(lines >> s1900 >> s1904) << result.output;
        SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
        EXPECT_EQ(datePack(DateSystem::From1900, d.year, d.month, d.day, 0, 0, 0, 0), static_cast<double>(s1900));
        EXPECT_EQ(datePack(DateSystem::From1904, d.year, d.month, d.day, 0, 0, 0, 0), static_cast<double>(s1904));
    }
}

TEST(DateSerial, KnownSerials) {
    // 8:30 is 8.5 hours, or 8.5/24 of a day, added to the day's serial.
    EXPECT_DOUBLE_EQ(datePack(DateSystem::From1900, 2009, 3, 11, 8, 30, 0, 0), 39883 + 8.5 / 24);
    EXPECT_DOUBLE_EQ(datePack(DateSystem::From1904, 2009, 3, 11, 8, 30, 0, 0), 38421 + 8.5 / 24);
    EXPECT_EQ(text(unpack(DateSystem::From1900, 39883.35416666667)), "2009-03-11 08:30:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1904, 38421 + 8.5 / 24)), "2009-03-11 08:30:00.000");
    EXPECT_EQ(datePack(DateSystem::From1900, 1900, 1, 1, 0, 0, 0, 0), 1.0);
    // 61 and not 60, because 60 is the counted 1900-02-29.
    EXPECT_EQ(datePack(DateSystem::From1900, 1900, 3, 1, 0, 0, 0, 0), 61.0);
    EXPECT_EQ(datePack(DateSystem::From1900, 2000, 1, 1, 0, 0, 0, 0), 36526.0);
    EXPECT_EQ(datePack(DateSystem::From1904, 2000, 1, 1, 0, 0, 0, 0), 35064.0);
    EXPECT_EQ(text(unpack(DateSystem::From1900, 1)), "1900-01-01 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 59)), "1900-02-28 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 61)), "1900-03-01 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 36526.5)), "2000-01-01 12:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 2958465)), "9999-12-31 00:00:00.000");
}

TEST(DateSerial, OutOfRangeMonthsAndDaysRollOverAsDateDoes) {
    // Months and days out of range roll over into the next or earlier months and years. Month 0 is
    // December of the year before, and month -11 is January of the year before. Day 0 is the last
    // day of the month before.
    struct Case {
        int year, month, day;
        double serial;
    } cases[] = {
        {1900, 3, 0, 60},       // the day before 1900-03-01 is the counted 1900-02-29
        {1900, 2, 30, 61},      // 1900-03-01
        {1900, 1, 60, 60},      // 1900-02-29
        {2009, 13, 1, 40179},   // 2010-01-01
        {2009, 0, 1, 39783},    // 2008-12-01
        {2009, -11, 1, 39448},  // 2008-01-01
        {2009, 1, 0, 39813},    // 2008-12-31
        {2009, 2, 29, 39873},   // 2009-03-01
        {2009, 1, 32, 39845},   // 2009-02-01
    };
    for (const Case& c : cases)
        EXPECT_EQ(datePack(DateSystem::From1900, c.year, c.month, c.day, 0, 0, 0, 0), c.serial)
            << c.year << "-" << c.month << "-" << c.day;
    // Extreme arguments are computed without overflow.
    EXPECT_TRUE(std::isfinite(datePack(DateSystem::From1900, std::numeric_limits<int>::max(),
                                       std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, 0, 0, 0)));
    // With every argument at the int limits, the result must still be a finite double.
    EXPECT_TRUE(std::isfinite(datePack(DateSystem::From1904, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::min(), 1, 0, 0, 0, 0)));
}

TEST(DateSerial, TimesRoundTripToTheMillisecond) {
    // Each time is packed on each date in both systems and must unpack to the same text, to the
    // millisecond, with no drift into a neighbouring second or day.
    struct Time {
        int hour, minute, second, millisecond;
    } times[] = {
        {0, 0, 0, 0},   {0, 0, 0, 1},      {0, 0, 1, 0},      {8, 30, 0, 0},    {12, 0, 0, 0},
        {13, 45, 30, 250}, {6, 7, 8, 9},   {23, 59, 59, 999}, {23, 59, 59, 0},  {0, 59, 59, 999},
        {11, 59, 59, 500}, {17, 0, 0, 1},  {21, 33, 17, 777}, {1, 2, 3, 4},     {22, 22, 22, 222},
    };
    // These dates include days before each epoch, where serials are negative, the days around the
    // counted 1900-02-29, and the last day.
    const Date dates[] = {{100, 1, 2},  {1800, 1, 1},  {1899, 12, 30}, {1900, 1, 1},
                          {1900, 2, 28}, {1900, 3, 1}, {2009, 3, 11},  {9999, 12, 31}};
    for (DateSystem system : {DateSystem::From1900, DateSystem::From1904}) {
        for (const Date& d : dates) {
            for (const Time& t : times) {
                double serial = datePack(system, d.year, d.month, d.day, t.hour, t.minute, t.second, t.millisecond);
                DateTime back = unpack(system, serial);
                char expected[64];
                std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day,
                              t.hour, t.minute, t.second, t.millisecond);
                EXPECT_EQ(text(back), expected) << "serial " << serial;
            }
        }
    }
    // Every second of the last day, with a changing millisecond.
    for (int s = 0; s < 86400; ++s) {
        // The millisecond cycles with the second. For s = 200, ms is 1400 % 1000, which is 400.
        // The loop stops at the first failure to keep the output short.
        int ms = s * 7 % 1000;
        double serial = datePack(DateSystem::From1900, 9999, 12, 31, s / 3600, s / 60 % 60, s % 60, ms);
        DateTime back = unpack(DateSystem::From1900, serial);
        if (back.hour * 3600 + back.minute * 60 + back.second != s || back.millisecond != ms || back.day != 31) {
            ADD_FAILURE() << "second " << s << " ms " << ms << " reads " << text(back);
            break;
        }
    }
}

TEST(DateSerial, TimeOnlySerials) {
    // Year, month and day 0 give a serial with no day part. Any serial in [0, 1) unpacks with
    // year, month and day written as 0.
    EXPECT_EQ(datePack(DateSystem::From1900, 0, 0, 0, 12, 0, 0, 0), 0.5);
    EXPECT_EQ(datePack(DateSystem::From1904, 0, 0, 0, 12, 0, 0, 0), 0.5);
    EXPECT_EQ(text(unpack(DateSystem::From1900, 0.5)), "0000-00-00 12:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1904, 0.5)), "0000-00-00 12:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 0.25)), "0000-00-00 06:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 0)), "0000-00-00 00:00:00.000");
}

TEST(DateSerial, SerialsBeforeTheEpochAreDatesWithTheirTimes) {
    // The time counts forward from the day's midnight, as datePack adds it.
    const struct {
        // The date is the floor of the serial, and the time is what remains above it. -1.25 has
        // floor -2, which is 1899-12-29, and the remaining 0.75 is 18:00. -0.75 has floor -1,
        // which is 1899-12-30, and the remaining 0.25 is 06:00. Serials within a fraction of a
        // millisecond of a whole day round to it first: -0.00000000001 rounds to 0, a time alone.
        DateSystem system;
        double serial;
        const char* text;
    } cases[] = {
        {DateSystem::From1900, -36523, "1800-01-01 00:00:00.000"},
        {DateSystem::From1900, -36523 + 0.25, "1800-01-01 06:00:00.000"},
        {DateSystem::From1900, -36523 + 0.75, "1800-01-01 18:00:00.000"},
        {DateSystem::From1900, -1, "1899-12-30 00:00:00.000"},
        {DateSystem::From1900, -0.75, "1899-12-30 06:00:00.000"},
        {DateSystem::From1900, -1.25, "1899-12-29 18:00:00.000"},
        {DateSystem::From1900, -0.00000000001, "0000-00-00 00:00:00.000"},
        {DateSystem::From1900, -1.00000000001, "1899-12-30 00:00:00.000"},
        {DateSystem::From1900, -657434.5, "0100-01-01 12:00:00.000"},
        {DateSystem::From1904, -1, "1903-12-31 00:00:00.000"},
        {DateSystem::From1904, -0.5, "1903-12-31 12:00:00.000"},
        {DateSystem::From1904, -36523 - 1461 + 0.25, "1800-01-01 06:00:00.000"},
        {DateSystem::From1904, -658895, "0100-01-02 00:00:00.000"},
    };
    // Each serial before the epoch must be accepted as well as unpacked to the expected text.
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(text(unpack(c.system, c.serial, &ok)), c.text) << c.serial;
        EXPECT_TRUE(ok) << c.serial;
    }
    EXPECT_EQ(datePack(DateSystem::From1900, 1800, 1, 1, 6, 0, 0, 0), -36523 + 0.25);
    EXPECT_EQ(datePack(DateSystem::From1904, 1800, 1, 1, 6, 0, 0, 0), -36523 - 1461 + 0.25);
}

TEST(DateSerial, RoundedMillisecondCarriesIntoTheNextDay) {
    // The time is rounded to the millisecond, and a carry moves the date. 1.99999999999 rounds to
    // 2, which is 1900-01-02. 59.99999999999 lands on the counted 60, and 1460.99999999999 lands
    // on 1461, which is 1908-01-01 in the 1904 system. 2958465.999999 stays on its day, since
    // .999999 of a day is about 86399.914 seconds.
    EXPECT_EQ(text(unpack(DateSystem::From1900, 1.99999999999)), "1900-01-02 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 59.99999999999)), "1900-02-29 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 60.99999999999)), "1900-03-01 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 31.99999999999)), "1900-02-01 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 0.99999999999)), "1900-01-01 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1904, 1460.99999999999)), "1908-01-01 00:00:00.000");
    EXPECT_EQ(text(unpack(DateSystem::From1900, 2958465.999999)), "9999-12-31 23:59:59.914");
}

TEST(DateSerial, RefusedSerialsWriteNothing) {
    // In the 1900 system, -657435.0 is the first whole day refused, while -657434.5 is accepted
    // below. 2958465.999999995 sits where the millisecond rounding reaches the day after
    // 9999-12-31.
    const double refused[] = {-657435.0, -1e9, 2958466.0, 2958465.999999995, 1e300,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : refused) {
        bool ok = true;
        DateTime t = unpack(DateSystem::From1900, value, &ok);
        EXPECT_FALSE(ok) << value;
        // Nothing is written on refusal, so every field keeps -1. %04d prints -1 as "-001", %02d
        // prints it as "-1", and %03d prints it as "-01".
        EXPECT_EQ(text(t), "-001--1--1 -1:-1:-1.-01") << value;
    }
    bool ok = true;
    unpack(DateSystem::From1904, 2957004.0, &ok);
    EXPECT_FALSE(ok) << "after 9999-12-31 in the 1904 system";
    unpack(DateSystem::From1904, -658896.0, &ok);
    EXPECT_FALSE(ok) << "0100-01-01 in the 1904 system";
    EXPECT_EQ(text(unpack(DateSystem::From1904, 2957003.0)), "9999-12-31 00:00:00.000");
    // With every output pointer null, an accepted serial still returns true.
    EXPECT_TRUE(dateUnpack(DateSystem::From1900, -657434.5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(DateSerial, OnlyRequestedPartsAreWritten) {
    int hour = -1, minute = -1, day = -1;
    // 39883.75 is 2009-03-11 at 18:00. Only day, hour and minute are requested, and only they
    // change.
    ASSERT_TRUE(dateUnpack(DateSystem::From1900, 39883.75, nullptr, nullptr, &day, &hour, &minute, nullptr, nullptr));
    EXPECT_EQ(day, 11);
    EXPECT_EQ(hour, 18);
    EXPECT_EQ(minute, 0);
    int year = -1, month = -1;
    // Serial 60 unpacks as the counted 1900-02-29, so year 1900 and month 2.
    ASSERT_TRUE(dateUnpack(DateSystem::From1900, 60, &year, &month, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(year, 1900);
    EXPECT_EQ(month, 2);
}
