// The small settings records of a worksheet: calculation (UNCALCED,
// CALCCOUNT, CALCMODE, REFMODE, DELTA, ITERATION, SAVERECALC), printing
// (PRINTHEADERS, PRINTGRIDLINES, GRIDSET), options (WSBOOL), default sizes
// (DEFCOLWIDTH, DEFAULTROWHEIGHT, STANDARDWIDTH) and outline gutters (GUTS).
// Each starts with the value a new sheet has.
#pragma once

#include <cstdint>

namespace tabulix {

class Xls;

// A record holding one u16 whose size must be 2.
class WordRecord {
public:
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t value;

protected:
    WordRecord(uint16_t recordId, const char* className, uint16_t initial)
        : value(initial), _id(recordId), _name(className) {}

private:
    uint16_t _id;
    const char* _name;  // for "<name> size is incorrect"
};

class Uncalced : public WordRecord {
public:
    static constexpr uint16_t id = 0x005E;
    Uncalced() : WordRecord(id, "Uncalced", 0) {}
};

// cIter
class CalcCount : public WordRecord {
public:
    static constexpr uint16_t id = 0x000C;
    CalcCount() : WordRecord(id, "CalcCount", 100) {}
};

// fRefA1: 1 A1, 0 R1C1
class CalcRefMode : public WordRecord {
public:
    static constexpr uint16_t id = 0x000F;
    CalcRefMode() : WordRecord(id, "CalcRefMode", 1) {}
};

// fIter
class CalcIter : public WordRecord {
public:
    static constexpr uint16_t id = 0x0011;
    CalcIter() : WordRecord(id, "CalcIter", 0) {}
};

// fSaveRecalc
class CalcSaveRecalc : public WordRecord {
public:
    static constexpr uint16_t id = 0x005F;
    CalcSaveRecalc() : WordRecord(id, "CalcSaveRecalc", 1) {}
};

// fPrintRwCol
class PrintRowCol : public WordRecord {
public:
    static constexpr uint16_t id = 0x002A;
    PrintRowCol() : WordRecord(id, "PrintRowCol", 0) {}
};

// fPrintGrid
class PrintGrid : public WordRecord {
public:
    static constexpr uint16_t id = 0x002B;
    PrintGrid() : WordRecord(id, "PrintGrid", 0) {}
};

// fGridSet
class GridSet : public WordRecord {
public:
    static constexpr uint16_t id = 0x0082;
    GridSet() : WordRecord(id, "GridSet", 1) {}
};

// the option bits
class WsBool : public WordRecord {
public:
    static constexpr uint16_t id = 0x0081;
    WsBool() : WordRecord(id, "WsBool", 0x04C1) {}
};

// CALCMODE: read whatever its size (a second u16 is dropped).
class CalcMode {
public:
    static constexpr uint16_t id = 0x000D;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    int16_t fAutoRecalc = 1;
};

class CalcDelta {
public:
    static constexpr uint16_t id = 0x0010;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    double numDelta = 0.001;
};

// DEFCOLWIDTH: 2 bytes, or 4 with a second u16 that is dropped.
class DefColWidth {
public:
    static constexpr uint16_t id = 0x0055;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t cchdefColWidth = 8;  // characters
};

class DefaultRowHeight {
public:
    static constexpr uint16_t id = 0x0225;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t flags = 0;
    uint16_t miyRw = 255;  // twips
};

class Guts {
public:
    static constexpr uint16_t id = 0x0080;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t dxRwGut = 0;
    uint16_t dyColGut = 0;
    uint16_t iLevelRwMac = 0;
    uint16_t iLevelColMac = 0;
};

// STANDARDWIDTH: written only once set or read.
class StandardWidth {
public:
    static constexpr uint16_t id = 0x0099;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t width = 0xFFFF;  // 1/256 characters
    uint8_t absent = 1;
};

}  // namespace tabulix
