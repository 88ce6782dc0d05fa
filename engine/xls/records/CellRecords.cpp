// Reading and writing of the cell records.
#include "engine/xls/records/CellRecords.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <bit>

namespace tabulix {

namespace {

// The whole record, for the records that hold a run of entries.
std::vector<uint8_t> readRecord(Xls& xls, uint16_t size, const char* className) {
    // If the record is cut short, this throws the class's size error, so callers may index the
    // vector anywhere below size with no further checks.
    std::vector<uint8_t> bytes;
    if (appendRaw(xls, bytes, size) != size) throwSizeIncorrect(className);
    return bytes;
}

}  // namespace

// A full read returns 6; Blank::read compares the result with CellHeader::size to detect a short
// read.
uint64_t CellHeader::read(Xls& xls) {
    uint64_t n = xls.readRaw16(rw);
    n += xls.readRaw16(col);
    return n + xls.readRaw16(ixfe);
}

// The little-endian fields sit at offsets 0, 2 and 4, the layout the fixed-size readers hand over
// from their record buffers.
void CellHeader::parse(const uint8_t* bytes) {
    rw = le::load16(bytes);
    col = le::load16(bytes + 2);
    ixfe = le::load16(bytes + 4);
}

uint64_t CellHeader::write(Xls& xls) const {
    uint8_t b[size];
    store(b);
    return xls.write(b, size);
}

namespace {

// A fixed-size cell record, written in one piece.
template <class Record>
uint64_t writeStored(Xls& xls, const Record& record) {
    // Record::store fills recordBytes, which include the 4-byte record header (id and data size),
    // so one write emits the whole record. Example: RK has 14 = 4 + 6 cell header + 4 rk.
    uint8_t b[Record::recordBytes];
    record.store(b);
    return xls.write(b, sizeof b);
}

}  // namespace

// ---------------------------------------------------------------- RK

double RK::decode(uint32_t rk) {
    // Bit 1 set means the top 30 bits are a signed integer, and the arithmetic shift keeps its
    // sign. Otherwise they are the top 30 bits of a double whose low 34 bits are zero. Bit 0
    // divides by 100. Example: rk 14 gives 3, rk 15 gives 0.03, and 0xFFFFFFFE gives -1.
    double value = (rk & 2) ? double(int32_t(rk) >> 2) : std::bit_cast<double>(uint64_t(rk & ~3u) << 32);
    return (rk & 1) ? value / 100 : value;
}

// The fixed-size cell records are read in one piece: a sheet holds many.

uint64_t RK::read(Xls& xls, uint16_t size) {
    // The data must be exactly 10 bytes: the 6-byte cell header, then rk at offset 6.
    uint8_t b[10];
    if (size != 10 || xls.readRaw(b, 10) != 10)
        throwSizeIncorrect("RK");
    parse(b);
    rk = le::load32(b + 6);
    return 10;
}

uint64_t RK::write(Xls& xls) const { return writeStored(xls, *this); }

// ---------------------------------------------------------------- Number

uint64_t Number::read(Xls& xls, uint16_t size) {
    uint8_t b[14];
    // Sizes 14, 16 and 18 are accepted, and only the first 14 bytes are used. The size test runs
    // first, so size - 14u cannot wrap. Example: size 18 reads 14 bytes, skips 4 and returns 18.
    if ((size != 14 && size != 16 && size != 18) || xls.readRaw(b, 14) != 14 || skipRaw(xls, size - 14u) != size - 14u)
        throwSizeIncorrect("Number");
    parse(b);
    // The 8 little-endian bytes at offset 6 are reinterpreted as an IEEE double.
    num = std::bit_cast<double>(le::load64(b + 6));
    return size;
}

uint64_t Number::write(Xls& xls) const { return writeStored(xls, *this); }

// ---------------------------------------------------------------- BoolErr

uint64_t BoolErr::read(Xls& xls, uint16_t size) {
    uint8_t b[8];
    // Sizes 8 and 9 are accepted; a ninth byte is skipped.
    if ((size != 8 && size != 9) || xls.readRaw(b, 8) != 8 || skipRaw(xls, size - 8u) != size - 8u)
        throwSizeIncorrect("BoolErr");
    parse(b);
    // Byte 6 holds the boolean or the error code; byte 7 tells which one, as isError reads it.
    bBoolErr = b[6];
    fError = b[7];
    return size;
}

uint64_t BoolErr::write(Xls& xls) const { return writeStored(xls, *this); }

// ---------------------------------------------------------------- Blank

uint64_t Blank::read(Xls& xls, uint16_t size) {
    // A BLANK carries only the cell header.
    if (size != 6 || CellHeader::read(xls) != CellHeader::size) throwSizeIncorrect("Blank");
    return 6;
}

uint64_t Blank::write(Xls& xls) const { return writeStored(xls, *this); }

// ---------------------------------------------------------------- LabelSst

uint64_t LabelSst::read(Xls& xls, uint16_t size) {
    // The record is exactly 10 bytes, with the 32-bit shared-string index at offset 6.
    uint8_t b[10];
    if (size != 10 || xls.readRaw(b, 10) != 10)
        throwSizeIncorrect("LabelSst");
    parse(b);
    isst = le::load32(b + 6);
    return 10;
}

uint64_t LabelSst::write(Xls& xls) const { return writeStored(xls, *this); }

// ---------------------------------------------------------------- Label

uint64_t Label::read(Xls& xls, uint16_t size) {
    // At least the header and the text's 2-byte count must fit. remaining starts as the data after
    // the header, and text.read consumes from it.
    if (size < CellHeader::size + 2 || CellHeader::read(xls) != CellHeader::size) throwSizeIncorrect("Label");
    uint16_t remaining = uint16_t(size - CellHeader::size);
    uint64_t n = CellHeader::size + text.read(xls, _biff5, false, *_pool, remaining);
    // After the text, either nothing is left or exactly 2 bytes are left; those 2 are read and
    // dropped. Any other leftover throws below.
    if (remaining >= 2) {
        uint16_t dropped = 0;
        n += xls.readInt16(dropped, remaining);
    }
    if (remaining != 0) throwSizeIncorrect("Label");
    return n;
}

uint64_t Label::write(Xls& xls) const {
    // The file we write is BIFF8 whatever was read.
    const XLUnicodeString biff8 = biff8Form(text);
    // The data size is the 6-byte header plus the BIFF8 text, so the record header matches the
    // bytes that follow.
    return xls.writeRecordHeader(id, recordSize(CellHeader::size + biff8.size(), "Label")) + CellHeader::write(xls) +
           biff8.write(xls);
}

// ---------------------------------------------------------------- MulRk, MulBlank

uint64_t MulRk::read(Xls& xls, uint16_t size) {
    // The layout is rw(2), colFirst(2), k entries of 6 bytes (ixfe 2 + rk 4), then colLast(2).
    // Example: size 18 gives 2 entries at offsets 4 and 10, with colLast at 16. Size 6 gives no
    // entries.
    if (size < 6 || (size - 6) % 6) throwSizeIncorrect("MulRk");
    const std::vector<uint8_t> b = readRecord(xls, size, "MulRk");
    rw = le::load16(b.data());
    colFirst = le::load16(b.data() + 2);
    entries.resize((size - 6) / 6);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {le::load16(b.data() + 4 + 6 * i), le::load32(b.data() + 6 + 6 * i)};
    colLast = le::load16(b.data() + size - 2);
    return size;
}

uint64_t MulBlank::read(Xls& xls, uint16_t size) {
    // The layout is rw, colFirst, the 16-bit ixfe values, then colLast in the last 2 bytes.
    // Example: size 12 gives 3 ixfes at offsets 4, 6 and 8, with colLast at 10.
    if (size < 6 || size % 2) throwSizeIncorrect("MulBlank");
    const std::vector<uint8_t> b = readRecord(xls, size, "MulBlank");
    rw = le::load16(b.data());
    colFirst = le::load16(b.data() + 2);
    ixfes.resize((size - 6) / 2);
    for (size_t i = 0; i < ixfes.size(); ++i) ixfes[i] = le::load16(b.data() + 4 + 2 * i);
    colLast = le::load16(b.data() + size - 2);
    return size;
}

}  // namespace tabulix
