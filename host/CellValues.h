// One engine cell as one host value and back, shared by the Cell object and
// the list transfers: a date cell reads as a host date, a whole number within
// 32 bits as an Integer, other numbers as Numbers, strings as text, booleans
// as Booleans, and empty, blank and error cells as the empty text; a host date
// is written as a serial with the book's cached format of its kind.
#pragma once

#include "host/HostValue.h"
#include "host/NumFormatMgr.h"

namespace ledgerline::host {

void readCellValue(HostValue& result, tabulix::ISheet& sheet, tabulix::IBook& book, int row, int col);

// Writes a host date: without `format`, the cached format of the date's kind;
// a serial of 0 as a blank cell; a date that holds neither a date nor a time
// as a blank cell with `format` alone. Answers the engine's result.
bool writeDateValue(const HostValue& value, tabulix::ISheet& sheet, tabulix::IBook& book, NumFormatMgr& cache,
                    int row, int col, tabulix::IFormat* format);

// A whole number within the 32-bit range as an Integer, anything else
// (fractions, larger values, infinities, NaN) as a Number.
void setNumberResult(HostValue& result, double number);

}  // namespace ledgerline::host
