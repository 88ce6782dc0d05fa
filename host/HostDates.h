// Omnis dates and the engine's serial dates: a host date value becomes a
// serial of the book's date system with the built-in number format that
// shows it (date 14, date and time 22, time 18 or, with seconds, 19), and a
// serial becomes a host date of subtype 1 (date), 4 (date and time) or 6
// (time).
#pragma once

#include "engine/tabulix.h"

namespace ledgerline::host {

class HostValue;

// Host date subtypes the component produces or tells apart.
inline constexpr int DateSubtypeDate = 1;
inline constexpr int DateSubtypeDateTime = 4;
inline constexpr int DateSubtypeTime = 6;

// The serial and the number format that shows it; id 0 for a date value
// that holds neither a date nor a time.
struct SerialDate {
    double serial = 0;
    int numFormatId = 0;
};

SerialDate hostDateToSerial(const HostValue& value, tabulix::IBook& book);
void serialToHostDate(HostValue& value, double serial, tabulix::IBook& book);

}  // namespace ledgerline::host
