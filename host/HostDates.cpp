// Host dates to serials with their number formats, and back.
#include "host/HostDates.h"

#include "host/HostValue.h"

namespace ledgerline::host {

SerialDate hostDateToSerial(const HostValue& value, tabulix::IBook& book) {
    int subtype = 0;
    const omnis::HostDate date = value.readDate(&subtype);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    // A time-only value (subtype 6) contributes no date part even when its record marks the date
    // valid.
    const bool hasDate = date.dateValid && subtype != DateSubtypeTime;
    if (hasDate) {
        year = date.year;
        month = date.month;
        day = date.day;
    }
    bool hasTime = false;
    bool hasSeconds = false;
    // Subtypes 0, 1 and 2 give date parts only; for other subtypes each time field counts only
    // when its valid flag is set.
    if (subtype != 0 && subtype != 1 && subtype != 2) {
        if (date.timeValid) {
            hour = date.hour;
            minute = date.minute;
            hasTime = true;
        }
        if (date.secondsValid) {
            second = date.second;
            hasSeconds = true;
        }
        // Hundredths become milliseconds: 25 hundredths give 250 ms.
        if (date.hundredthsValid) millisecond = date.hundredths * 10;
    }
    SerialDate result;  // numFormatId stays 0 for a value of neither part
    // Parts left at 0 are packed as 0, so a time-only value packs with year, month and day 0.
    result.serial = book.datePack(year, month, day, hour, minute, second, millisecond);
    // Example: subtype 4 with date and time valid gets the date-and-time format; subtype 6 with
    // seconds valid gets the time format with seconds.
    if (hasDate)
        result.numFormatId = hasTime ? tabulix::NumFormatCustom_mdyyyy_hmm : tabulix::NumFormatDate;
    else if (hasTime || hasSeconds)
        result.numFormatId = hasSeconds ? tabulix::NumFormatCustom_hmmss_am : tabulix::NumFormatCustom_hmm_am;
    else
        result.numFormatId = 0;
    return result;
}

void serialToHostDate(HostValue& value, double serial, tabulix::IBook& book) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    book.dateUnpack(serial, &year, &month, &day, &hour, &minute, &second, &millisecond);
    omnis::HostDate date;
    int subtype = DateSubtypeDateTime;
    // Any nonzero year, month or day counts as a date; all three 0 means the serial carried only a
    // time.
    const bool hasDate = year != 0 || month != 0 || day != 0;
    if (hasDate) {
        date.year = static_cast<std::int16_t>(year);
        date.month = static_cast<std::uint8_t>(month);
        date.day = static_cast<std::uint8_t>(day);
        date.dateValid = 1;
        subtype = DateSubtypeDate;
    }
    // Any nonzero time part sets all three time flags; milliseconds are cut to hundredths by
    // integer division, so 255 ms become 25.
    if (hour != 0 || minute != 0 || second != 0 || millisecond != 0) {
        date.hour = static_cast<std::uint8_t>(hour);
        date.minute = static_cast<std::uint8_t>(minute);
        date.second = static_cast<std::uint8_t>(second);
        date.hundredths = static_cast<std::uint8_t>(millisecond / 10);
        date.timeValid = date.secondsValid = date.hundredthsValid = 1;
        subtype = hasDate ? DateSubtypeDateTime : DateSubtypeTime;
    }
    value.setDate(date, subtype);
}

}  // namespace ledgerline::host
