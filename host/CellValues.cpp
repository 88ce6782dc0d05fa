// Engine cells to host values and host dates to engine cells.
#include "host/CellValues.h"

#include <cmath>

#include "host/HostDates.h"

namespace ledgerline::host {

// Gives an Integer only when the number is finite, inside the int32 range and whole: 3.0 gives
// Integer 3, while 3.5 and 2147483648.0 give Numbers; NaN fails isfinite.
void setNumberResult(HostValue& result, double number) {
    if (std::isfinite(number) && number >= INT32_MIN && number <= INT32_MAX && number == std::trunc(number))
        result.setInt(static_cast<std::int32_t>(number));
    else
        result.setNumber(number);
}

void readCellValue(HostValue& result, tabulix::ISheet& sheet, tabulix::IBook& book, int row, int col) {
    // Dates are tested before the type, because a date cell holds a number and would otherwise
    // read as one.
    if (sheet.isDate(row, col)) {
        serialToHostDate(result, sheet.readNumber(row, col, nullptr), book);
        return;
    }
    switch (sheet.cellType(row, col)) {
    case tabulix::TypeNumber: setNumberResult(result, sheet.readNumber(row, col, nullptr)); break;
    case tabulix::TypeString: result.setText(sheet.readString(row, col, nullptr)); break;
    case tabulix::TypeBoolean: result.setBool(sheet.readBool(row, col, nullptr)); break;
    // Empty, blank and error cells, and any other type, read as empty text.
    default: result.setText(""); break;
    }
}

bool writeDateValue(const HostValue& value, tabulix::ISheet& sheet, tabulix::IBook& book, NumFormatMgr& cache,
                    int row, int col, tabulix::IFormat* format) {
    const SerialDate date = hostDateToSerial(value, book);
    // Id 0 means neither date nor time, so the cell becomes a blank with the caller's format,
    // which may be null.
    if (date.numFormatId == 0) return sheet.writeBlank(row, col, format);
    if (!format) format = cache.formatFor(date.numFormatId);
    // A serial of 0 still gets the chosen format, unlike the id-0 case above.
    if (date.serial == 0.0) return sheet.writeBlank(row, col, format);
    return sheet.writeNumber(row, col, date.serial, format);
}

}  // namespace ledgerline::host
