// ISO 8601 date and time texts read as date serials.
#include "engine/IsoDateText.h"

namespace tabulix {
namespace {

// Reads exactly count digits at pos; false when they are not there.
bool digits(std::string_view text, size_t& pos, size_t count, int& value) {
    // Fails without moving pos when fewer than count characters remain or any of them is not a
    // digit; on success pos moves past them, so "2026-" read with count 4 gives 2026 and leaves
    // pos on the '-'.
    if (pos + count > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// Moves past c only when it is there, so a caller can try one separator and then another at the
// same place.
bool skip(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The caller checks that month is 1 to 12 before this index.
    return month == 2 && leap ? 29 : days[month - 1];
}

// hh:mm[:ss[.fff...]] at pos: the time of day in seconds.
bool timeOfDay(std::string_view text, size_t& pos, double& seconds) {
    int hour, minute, second = 0;
    if (!digits(text, pos, 2, hour) || !skip(text, pos, ':') || !digits(text, pos, 2, minute)) return false;
    double fraction = 0;
    if (skip(text, pos, ':')) {
        if (!digits(text, pos, 2, second)) return false;
        if (skip(text, pos, '.') || skip(text, pos, ',')) {
            double scale = 0.1;
            size_t start = pos;
            // Each digit weighs a tenth of the one before it, so ".250" gives 0.2 + 0.05 + 0 =
            // 0.25 seconds.
            for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
                fraction += (text[pos] - '0') * scale;
            // A '.' or ',' with no digit after it fails.
            if (pos == start) return false;
        }
    }
    // Hour 24 and second 60 are refused.
    if (hour > 23 || minute > 59 || second > 59) return false;
    seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    return true;
}

// Z, +hh, +hh:mm, +hhmm (or with "-"), or nothing, up to the end.
bool zone(std::string_view text, size_t pos) {
    if (pos == text.size()) return true;
    // 'Z' must be the last character.
    if (text[pos] == 'Z') return pos + 1 == text.size();
    if (text[pos] != '+' && text[pos] != '-') return false;
    ++pos;
    int hours, minutes = 0;
    if (!digits(text, pos, 2, hours)) return false;
    // Minutes are optional and the colon is optional, so "+05", "+05:00" and "+0500" all pass.
    if (pos < text.size()) {
        skip(text, pos, ':');
        if (!digits(text, pos, 2, minutes)) return false;
    }
    return pos == text.size() && hours <= 23 && minutes <= 59;
}

}  // namespace

std::optional<double> isoDateSerial(DateSystem system, std::string_view text) {
    size_t pos = 0;
    double seconds = 0;
    // A time alone has ':' as its third character ("10:30:00"); a date has a year digit there.
    if (text.size() > 2 && text[2] == ':') {
        if (!timeOfDay(text, pos, seconds) || !zone(text, pos)) return std::nullopt;
        // For example, 10:30:00 is 37800 seconds, giving 0.4375 of a day.
        return seconds / 86400.0;
    }
    int year, month, day;
    if (!digits(text, pos, 4, year) || !skip(text, pos, '-') || !digits(text, pos, 2, month) ||
        !skip(text, pos, '-') || !digits(text, pos, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    // A 'T' or ' ' must be followed by a valid time; without either, seconds stays 0 and only a
    // zone or the end may follow the date.
    if ((skip(text, pos, 'T') || skip(text, pos, ' ')) && !timeOfDay(text, pos, seconds)) return std::nullopt;
    if (!zone(text, pos)) return std::nullopt;
    // The date's serial with zero time fields, plus the time as a fraction of a day.
    return datePack(system, year, month, day, 0, 0, 0, 0) + seconds / 86400.0;
}

}  // namespace tabulix
