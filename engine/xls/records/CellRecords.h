// The cell records of a worksheet. Each starts with the cell's row, column
// and XF index: RK (a packed number), NUMBER, BOOLERR (a boolean or an
// error), BLANK, LABELSST (a shared-string index) and LABEL (an inline
// text, from older files); each fixed-size one can store itself into a
// buffer. MULRK and MULBLANK, runs of RK or BLANK cells in one row, are only
// read: the sheet splits them into single cells.
#pragma once

#include "engine/LittleEndian.h"
#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

struct CellHeader {
    static constexpr uint16_t size = 6;

    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;
    // From the first six bytes of a record's data.
    void parse(const uint8_t* bytes);
    // Into the first six bytes of a record's data.
    void store(uint8_t* bytes) const {
        le::store16(bytes, rw);
        le::store16(bytes + 2, col);
        le::store16(bytes + 4, ixfe);
    }
    // The record header and this header in front of a fixed-size cell
    // record of `dataSize` bytes.
    void storeRecordStart(uint8_t* bytes, uint16_t id, uint16_t dataSize) const {
        le::store16(bytes, id);
        le::store16(bytes + 2, dataSize);
        store(bytes + 4);
    }

    uint16_t rw = 0;
    uint16_t col = 0;
    uint16_t ixfe = 0;
};

class RK : public CellHeader {
public:
    static constexpr uint16_t id = 0x027E;

    // The whole record, its header included.
    static constexpr uint16_t recordBytes = 14;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    void store(uint8_t* bytes) const {
        storeRecordStart(bytes, id, recordBytes - 4);
        le::store32(bytes + 10, rk);
    }

    // The number an RkNumber stands for.
    static double decode(uint32_t rk);
    double value() const { return decode(rk); }
    void setRk(uint32_t value) { rk = value; }

    // Unaligned, as in the record: the sheet holds a great many of these.
    [[gnu::packed]] uint32_t rk = 0;
};

class Number : public CellHeader {
public:
    static constexpr uint16_t id = 0x0203;
    static constexpr uint16_t recordBytes = 18;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    void store(uint8_t* bytes) const {
        storeRecordStart(bytes, id, recordBytes - 4);
        le::store64(bytes + 10, std::bit_cast<uint64_t>(double(num)));
    }

    [[gnu::packed]] double num = 0.0;  // unaligned, as in the record
};

class BoolErr : public CellHeader {
public:
    static constexpr uint16_t id = 0x0205;
    static constexpr uint16_t recordBytes = 12;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    void store(uint8_t* bytes) const {
        storeRecordStart(bytes, id, recordBytes - 4);
        bytes[10] = bBoolErr;
        bytes[11] = fError;
    }

    bool isError() const { return fError != 0; }
    bool boolean() const { return bBoolErr == 1; }
    void setBoolean(bool value) { bBoolErr = value ? 1 : 0, fError = 0; }
    void setError(uint8_t code) { bBoolErr = code, fError = 1; }

    uint8_t bBoolErr = 0;
    uint8_t fError = 0;
};

class Blank : public CellHeader {
public:
    static constexpr uint16_t id = 0x0201;
    static constexpr uint16_t recordBytes = 10;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    void store(uint8_t* bytes) const { storeRecordStart(bytes, id, recordBytes - 4); }
};

class LabelSst : public CellHeader {
public:
    static constexpr uint16_t id = 0x00FD;
    static constexpr uint16_t recordBytes = 14;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    void store(uint8_t* bytes) const {
        storeRecordStart(bytes, id, recordBytes - 4);
        le::store32(bytes + 10, isst);
    }

    [[gnu::packed]] uint32_t isst = 0;  // unaligned, as in the record
};

class Label : public CellHeader {
public:
    static constexpr uint16_t id = 0x0204;

    Label(bool biff5, MemoryPool& pool) : _biff5(biff5), _pool(&pool) {}

    // CONTINUE-aware.
    uint64_t read(Xls& xls, uint16_t size);
    // Always the BIFF8 form.
    uint64_t write(Xls& xls) const;

    XLUnicodeString text;

private:
    uint8_t _biff5;
    MemoryPool* _pool;
};

class MulRk {
public:
    static constexpr uint16_t id = 0x00BD;

    struct Entry {
        uint16_t ixfe;
        uint32_t rk;
    };

    uint64_t read(Xls& xls, uint16_t size);

    uint16_t rw = 0;
    uint16_t colFirst = 0;
    std::vector<Entry> entries;
    uint16_t colLast = 0;
};

class MulBlank {
public:
    static constexpr uint16_t id = 0x00BE;

    uint64_t read(Xls& xls, uint16_t size);

    uint16_t rw = 0;
    uint16_t colFirst = 0;
    std::vector<uint16_t> ixfes;
    uint16_t colLast = 0;
};

}  // namespace tabulix
