// Small helpers shared by the worksheet record structures: the size-error
// text, skipping bytes a record does not keep, and the bound that every
// length or count read from a record is checked against before it sizes an
// allocation or a loop.
#pragma once

#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

// Throws xlerror "<className> size is incorrect".
[[noreturn]] void throwSizeIncorrect(const char* className);

// The data size of a record about to be written; a record longer than one
// record may hold fails with "<className>: record is too long".
uint16_t recordSize(uint64_t size, const char* className);

// Reads a record header whose id must be `id`, else throws
// "<className>: unexpected record"; returns the record's data size.
uint16_t expectRecord(Xls& xls, uint16_t id, const char* className);

// Reads and drops n bytes of the current record (no CONTINUE handling);
// returns the bytes consumed, short at the stream's end.
uint64_t skipRaw(Xls& xls, uint64_t n);

// The first n bytes of a record that is read whatever its size: what the
// record has of them (the rest 0); its further bytes are skipped. Returns
// the bytes consumed.
uint64_t readLenient(Xls& xls, uint16_t size, uint8_t* out, uint16_t n);

// The fields of a fixed-size record from its first n bytes: later versions
// of the format append fields, so a longer record is read and its further
// bytes skipped; a shorter one fails with "<className> size is incorrect".
// Returns the bytes consumed.
uint64_t readFixed(Xls& xls, uint16_t size, uint8_t* out, uint16_t n, const char* className);

// Reads n bytes that may continue into CONTINUE records and appends them.
uint64_t appendCont(Xls& xls, std::vector<uint8_t>& out, uint64_t n, uint16_t& remaining);

// Reads n bytes of the current record (no CONTINUE handling) and appends them;
// returns the bytes consumed.
uint64_t appendRaw(Xls& xls, std::vector<uint8_t>& out, uint64_t n);

// The string as a BIFF8 record holds it: a u16 count and a flags byte. A
// string read from a BIFF5 record keeps its 8-bit characters.
XLUnicodeString biff8Form(const XLUnicodeString& s);

// True when the stream still holds n bytes: the bound for a length or count
// read from a record, whether its bytes lie in the record or continue in
// CONTINUE records.
bool canFollow(const Xls& xls, uint64_t n);

}  // namespace tabulix
