// Spreadsheet date serials: calendar date and time of day to the serial number
// a cell holds, and back. In the 1900 date system 1900-01-01 is serial 1 and
// the day spreadsheets count as 1900-02-29 is serial 60, so 1900-03-01 is 61;
// in the 1904 date system 1904-01-01 is serial 0. The fraction of a serial is
// the time of day; a serial from 0 up to below 1 carries a time only (so in
// the 1904 system 1904-01-01 itself reads back as a bare time). Negative
// serials count back from the epoch: in the 1900 system -1 is 1899-12-30 and
// -36523 is 1800-01-01, and -0.75 is 1899-12-30 06:00.
#pragma once

namespace tabulix {

enum class DateSystem { From1900, From1904 };

// The serial of a date and time. Months and days outside their ranges roll
// over as in a spreadsheet's DATE function (month 13 is January of the next
// year, day 0 the last day of the month before). When year, month and day are
// all 0 or less the result is the time alone.
double datePack(DateSystem system, int year, int month, int day, int hour, int minute, int second, int millisecond);

// Splits a serial into date and time, the time rounded to the millisecond
// and counted from the midnight before the serial. A serial from 0 up to
// below 1 gives year, month and day 0. Serials after 9999-12-31, and those of
// 0100-01-01 and before (-657435 in the 1900 system), are refused (false,
// nothing written). Null out-pointers are skipped.
bool dateUnpack(DateSystem system, double value, int* year, int* month, int* day, int* hour, int* minute, int* second,
                int* millisecond);

// The book's message for a serial dateUnpack refuses.
inline constexpr const char* dateOutOfRange = "date value is out of range";

}  // namespace tabulix
