// Date serials of both date systems over the proleptic Gregorian calendar,
// with the 1900 system's counted 1900-02-29.
#include "engine/DateSerial.h"

#include <cmath>
#include <cstdint>

namespace tabulix {
namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

// Days between 1899-12-30 and 1904-01-01.
constexpr int64_t kDays1904 = 1462;

// Serial of the 1900 system's fictitious 1900-02-29; days before it count one
// less than their distance from 1899-12-30.
constexpr int64_t kLeapBugSerial = 60;

// 9999-12-31, the last day spreadsheets know, as a 1900 serial.
constexpr int64_t kLastSerial1900 = 2958465;

// 1900 serials at or below this (0100-01-01 and before) are refused; the
// 1904 system refuses the same dates. Below 1900-03-01 the 1900 system counts
// one day less, so the two systems are 1461 days apart there.
constexpr int64_t kLowestSerial1900 = -657435;
constexpr int64_t kLowestSerial1904 = kLowestSerial1900 - (kDays1904 - 1);

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days from 1899-12-30 to a date of the proleptic Gregorian calendar
// (month 1 to 12; the day may lie outside its month).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 693899;  // 693899: days from 0000-03-01 to 1899-12-30
}

// The date that lies the given number of days after 1899-12-30.
void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    const int64_t z = days + 693899;
    const int64_t era = floorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

}  // namespace

double datePack(DateSystem system, int year, int month, int day, int hour, int minute, int second, int millisecond) {
    int64_t serial = 0;
    if (year > 0 || month > 0 || day > 0) {
        const int64_t monthIndex = static_cast<int64_t>(month) - 1;
        const int64_t monthStart = daysFromCivil(year + floorDiv(monthIndex, 12), monthIndex - floorDiv(monthIndex, 12) * 12 + 1, 1);
        if (system == DateSystem::From1904)
            serial = monthStart - kDays1904;
        else
            serial = monthStart <= kLeapBugSerial ? monthStart - 1 : monthStart;
        serial += static_cast<int64_t>(day) - 1;
    }
    return hour / 24.0 + static_cast<double>(serial) + minute / 1440.0 + second / 86400.0 + millisecond / 86400000.0;
}

bool dateUnpack(DateSystem system, double value, int* year, int* month, int* day, int* hour, int* minute, int* second,
                int* millisecond) {
    const bool from1904 = system == DateSystem::From1904;
    const int64_t lastSerial = from1904 ? kLastSerial1900 - kDays1904 : kLastSerial1900;
    const int64_t lowestSerial = from1904 ? kLowestSerial1904 : kLowestSerial1900;
    if (!(value > static_cast<double>(lowestSerial) && value < static_cast<double>(lastSerial + 1))) return false;

    // The time of day counts forward from the day's midnight, also before
    // the epoch: -1.75 is 06:00 of day -2, as datePack makes it.
    const double whole = std::floor(value);
    int64_t days = static_cast<int64_t>(whole);
    int64_t time = std::llround((value - whole) * kMillisecondsPerDay);
    if (time >= kMillisecondsPerDay) {
        time -= kMillisecondsPerDay;
        if (++days > lastSerial) return false;
    }

    int64_t y = 0;
    int m = 0, d = 0;
    if (days != 0) {
        if (from1904) {
            civilFromDays(days + kDays1904, y, m, d);
        } else if (days == kLeapBugSerial) {
            y = 1900, m = 2, d = 29;
        } else {
            civilFromDays(days < kLeapBugSerial ? days + 1 : days, y, m, d);
        }
    }
    if (year) *year = static_cast<int>(y);
    if (month) *month = m;
    if (day) *day = d;
    if (hour) *hour = static_cast<int>(time / 3600000);
    if (minute) *minute = static_cast<int>(time / 60000 % 60);
    if (second) *second = static_cast<int>(time / 1000 % 60);
    if (millisecond) *millisecond = static_cast<int>(time % 1000);
    return true;
}

}  // namespace tabulix
