// The record group of one formula cell: which records after a FORMULA
// belong to it, the order it writes them in, and its errors on corrupt
// groups.
#include "engine/xls/formula/FormulaBlock.h"
#include "tests/fmlarec/FormulaRecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// =A1+1 as parsed tokens: a relative A1 reference, the integer 1, then an add.
const std::string plusOne = u8(0x24) + u16(0) + u16(0xC000) + u8(0x1E) + u16(1) + u8(0x03);
// A PtgExp token for row 1, column 1 (B2), the form a cell of a shared or array formula carries
// instead of its own expression.
const std::string expB2 = u8(0x01) + u16(1) + u16(1);

// A FORMULA at B2 with XF 15. flags defaults to 1, the always-calculate bit the writer sets
// anyway, so such a group writes back unchanged.
std::string formulaRecord(const std::string& value, const std::string& rgce, uint16_t flags = 1) {
    return record(0x0006, formulaBody(1, 1, 15, value, flags, rgce));
}

// Reads the group that starts the stream; returns the id of the record left
// unread.
uint16_t readBlock(FormulaBlock& block, const std::string& stream, MemoryPool& pool) {
    RecordStream s(stream);
    uint16_t id = 0;
    // The helper consumes the FORMULA header itself, because block.read takes the body size from
    // its caller.
    uint16_t size = s.header(&id);
    EXPECT_EQ(id, 0x0006);
    block.read(s.xls, size, pool, false);
    // Peeks at the next record's id without consuming it, showing where the group stopped.
    return s.xls.peekRecordId();
}

TEST(FormulaBlock, GroupsWriteBackInTheirOrder) {
    // A SHRFMLA over rows 1–4 of column 1 with four users.
    const std::string shrfmla = record(0x04BC, shrFmlaBody(1, 4, 1, 1, 4, plusOne));
    const std::string array = record(0x0221, u16(1) + u16(2) + u8(1) + u8(1) + u16(0) + u32(0) + u16(3) + "\x1E\x07\x00");
    const std::string table = record(0x0236, std::string(16, '\x01'));
    // A STRING after a plain formula belongs to the formula itself and does not count as kept.
    // Only a STRING after a SHRFMLA or ARRAY sets hasKeptString.
    const struct {
        const char* name;
        std::string group;
        std::string written;  // when it differs from the group
        bool master;
        bool keptString;
    } cases[] = {
        {"number", formulaRecord(f64(3), plusOne), "", false, false},
        {"always-calculate bit set on writing", formulaRecord(f64(3), plusOne, 0),
         formulaRecord(f64(3), plusOne, 1), false, false},
        {"string result", formulaRecord(typedValue(0), plusOne) + stringRecord("sum"), "", false, false},
        {"shared master with its string", formulaRecord(typedValue(0), expB2) + shrfmla + stringRecord("B2"), "",
         true, true},
        {"shared master with a number", formulaRecord(f64(1), expB2) + shrfmla, "", true, false},
        {"shared member", formulaRecord(f64(1), expB2), "", false, false},
        {"array with its string", formulaRecord(typedValue(0), expB2) + array + stringRecord("x"), "", false, true},
        {"table", formulaRecord(f64(0), expB2) + table, "", false, false},
        {"record kept in front", record(0x0006, u16(0)) + formulaRecord(f64(3), plusOne),
         record(0x005E, u16(0)) + formulaRecord(f64(3), plusOne), false, false},
        {"continue records after a kept string",
         formulaRecord(typedValue(0), expB2) + shrfmla + stringRecord("s") + record(0x003C, "\x01\x02") +
             record(0x003C, "\x03"),
         "", true, true},
    };
    // In "record kept in front", a two-byte record with FORMULA's id precedes the real FORMULA. It
    // is kept and written back under id 0x005E, as that case expects.
    for (const auto& c : cases) {
        MemoryPool pool;
        FormulaBlock block;
        // A record of size 0 after the group ends it like any other.
        EXPECT_EQ(readBlock(block, c.group + sentinel, pool), 0x000A) << c.name;
        EXPECT_EQ(block.sharedMaster, c.master) << c.name;
        EXPECT_EQ(block.hasKeptString, c.keptString) << c.name;
        // An empty written field means the group must come back byte for byte.
        EXPECT_EQ(writtenBy([&](Xls& x) { return block.write(x); }), c.written.empty() ? c.group : c.written)
            << c.name;
    }
}

TEST(FormulaBlock, GroupEndsAtTheNextCell) {
    MemoryPool pool;
    FormulaBlock block;
    // The next cell's FORMULA ends the group and is left unread, which readBlock reports as its
    // id.
    const std::string next = formulaRecord(f64(2), plusOne);
    EXPECT_EQ(readBlock(block, formulaRecord(typedValue(0), expB2) + record(0x04BC, shrFmlaBody(1, 2, 1, 1, 2, plusOne)) +
                                   next,
                        pool),
              0x0006);
    EXPECT_TRUE(block.sharedMaster);
    EXPECT_FALSE(block.hasKeptString);
    // The string-typed result found no STRING before the next cell, so neither the formula nor the
    // block holds a string.
    EXPECT_FALSE(block.formula.hasString);
    // rwLast of 2 shows that the SHRFMLA went into shrFmla.
    EXPECT_EQ(block.shrFmla.ref.rwLast, 2);
}

TEST(FormulaBlock, KeptStringLongerThanARecordIsWrittenContinued) {
    MemoryPool pool;
    FormulaBlock block;
    const std::string head = formulaRecord(typedValue(0), expB2) + record(0x04BC, shrFmlaBody(1, 2, 1, 1, 2, plusOne));
    // 5000 8-bit characters: 8221 fit in one record, so 5000 take one; make
    // them 16-bit instead and they need a CONTINUE.
    const std::string chars = wide(std::string(5000, 'q'));
    // The STRING holds the count, the 16-bit flag and the first 8220 bytes (4110 characters). The
    // CONTINUE repeats the flag byte and carries the other 1780 bytes (890 characters).
    const std::string string = record(0x0207, u16(5000) + u8(1) + chars.substr(0, 8220)) +
                               record(0x003C, u8(1) + chars.substr(8220));
    EXPECT_EQ(readBlock(block, head + string + sentinel, pool), 0x000A);
    ASSERT_TRUE(block.hasKeptString);
    // Both parts join into one 5000-character kept string.
    EXPECT_EQ(block.keptString.count, 5000);
    // The CONTINUE is taken into the kept string rather than stored as a kept record, and writing
    // splits the string again at the same point.
    EXPECT_TRUE(block.kept.empty());
    EXPECT_EQ(writtenBy([&](Xls& x) { return block.write(x); }), head + string);
}

TEST(FormulaBlock, CorruptGroupsFail) {
    // A complete shared-master group with its kept STRING, to which cases append a bad CONTINUE.
    const std::string string = formulaRecord(typedValue(0), expB2) + record(0x04BC, shrFmlaBody(1, 2, 1, 1, 2, plusOne)) +
                               stringRecord("s");
    // A two-byte record with FORMULA's id must be followed by a real FORMULA. The other cases give
    // a record whose stated size disagrees with the bytes present.
    const struct {
        const char* name;
        std::string stream;
        const char* message;
    } cases[] = {
        {"two bytes not followed by a FORMULA", record(0x0006, u16(0)) + sentinel, "error in record FormulaBlock"},
        {"two bytes at the stream's end", record(0x0006, u16(0)), "error in record FormulaBlock"},
        {"empty CONTINUE after the string", string + record(0x003C, ""), "FormulaBlock: file is corrupt"},
        {"CONTINUE cut by the stream's end", string + record(0x003C, "abcd").substr(0, 6),
         "FormulaBlock: file is corrupt"},
        {"ARRAY cut by the stream's end", formulaRecord(f64(0), expB2) + record(0x0221, std::string(14, 'a')).substr(0, 10),
         "FormulaBlock: file is corrupt"},
        {"SHRFMLA too short", formulaRecord(f64(0), expB2) + record(0x04BC, "abc"), "ShrFmla size is incorrect"},
        {"FORMULA too short", record(0x0006, std::string(10, '\0')), "Formula size is incorrect"},
    };
    for (const auto& c : cases) {
        MemoryPool pool;
        FormulaBlock block;
        // The filler makes the stream end exactly where c.stream ends, so a cut record meets the
        // stream's end instead of zero padding.
        RecordStream s(withFiller(c.stream));
        skipFiller(s);
        uint16_t size = s.header();
        // The thrown message must match exactly.
        EXPECT_EQ(errorOf([&] { block.read(s.xls, size, pool, false); }), c.message) << c.name;
    }
}

}  // namespace
