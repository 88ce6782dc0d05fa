// Fuzz target: the formula record readers (FORMULA, SHRFMLA, STRING and the
// group of one formula cell). The first byte picks a reader, the rest is the
// workbook stream it reads from. Whatever reads must write, every record it
// writes within the record limit and with a length that matches its data;
// for the BIFF8 readers, what we write must read back and write the same
// bytes again.
#include "engine/MemoryPool.h"
#include "engine/xls/Xls.h"
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/FormulaBlock.h"
#include "engine/xls/formula/ShrFmla.h"
#include "engine/xls/formula/StringRecord.h"
#include "engine/xlerror.h"
#include "fuzz/support/RecordRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace tabulix;
using namespace ledgerline::fuzz;

namespace {

// What the cell's accessors give must not depend on more than its bytes.
void touch(const Formula& f) {
    uint16_t row = 0, col = 0;
    f.sharedFormulaCell(row, col);
    (void)f.resultType();
    (void)f.number();
    XLUnicodeString s = f.stringValue();
    for (uint32_t i = 0; s.characters && i < s.count; ++i) (void)s.characters[i];
}

RoundTrip formula(bool isBiff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        Formula f;
        f.read(xls, recordSize(xls), pool, isBiff5);
        touch(f);
        std::string out = written([&](Xls& x) { return f.write(x); });
        uint16_t row = 0, col = 0;
        if (f.sharedFormulaCell(row, col)) {
            Formula copy = f;
            copy.setSharedFormulaCell(uint16_t(row + 1), col, pool);
            uint16_t again = 0;
            if (!f.sharedFormulaCell(again, col) || again != row) std::abort();  // the copy's change stays its own
        }
        return out;
    };
}

RoundTrip shrFmla() {
    return [](Xls& xls, MemoryPool& pool) {
        ShrFmla s;
        s.read(xls, recordSize(xls), pool);
        return written([&](Xls& x) { return s.write(x); });
    };
}

RoundTrip stringRecord(bool isBiff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        XLUnicodeString s;
        StringRecord::read(xls, recordSize(xls), isBiff5, pool, s);
        return written([&](Xls& x) { return StringRecord::write(x, s); });
    };
}

RoundTrip block(bool isBiff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        FormulaBlock b;
        b.read(xls, recordSize(xls), pool, isBiff5);
        touch(b.formula);
        std::string out = written([&](Xls& x) { return b.write(x); });
        // The record kept in front came in as a FORMULA header of size 2.
        if (b.keptRecord(FormulaBlock::uncalcedId)) out = std::string("\x06\x00", 2) + out.substr(2);
        return out;
    };
}

const RoundTripEntry entries[] = {
    {formula(false), true}, {formula(true), false},     {shrFmla(), true},  {stringRecord(false), true},
    {stringRecord(true), false}, {block(false), true}, {block(true), false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return roundTripOneInput(entries, data, size);
}
