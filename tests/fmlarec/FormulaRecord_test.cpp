// FORMULA and SHRFMLA records: every kind of cached result read and written
// back bit for bit, expression and extra bytes kept, the setters' value
// bytes, PtgExp handling, and the size checks of hostile records.
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/ShrFmla.h"
#include "tests/fmlarec/FormulaRecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// =A1+1 (PtgRef A1 relative, PtgInt 1, PtgAdd).
const std::string plusOne = u8(0x24) + u16(0) + u16(0xC000) + u8(0x1E) + u16(1) + u8(0x03);

// The formula read and the id of the record that follows, so a test can see whether the reader
// took a STRING.
struct Read {
    Formula formula;
    uint16_t nextId = 0;  // the record the reader left unread
};

// read must return exactly the FORMULA's size even when it also takes a following STRING.
Read readFormula(const std::string& stream, MemoryPool& pool, bool isBiff5 = false) {
    RecordStream s(stream);
    Read r;
    uint16_t size = s.header();
    EXPECT_EQ(r.formula.read(s.xls, size, pool, isBiff5), size);
    r.nextId = s.xls.peekRecordId();
    return r;
}

// Captures every byte write emits, STRING record included.
std::string written(Formula& f) {
    return writtenBy([&](Xls& x) { return f.write(x); });
}

// The 8-byte result field is kept as read. Numbers keep their raw IEEE bits, including negative
// zero, a denormal and a negative NaN, and typed values keep their unused bytes. Type 3 reads as
// TypeBlank and an unknown type as TypeEmpty.
TEST(FormulaRecord, CachedResultsRoundTripBitForBit) {
    const struct {
        const char* name;
        std::string value;
        CellType type;
    } cases[] = {
        {"zero", f64(0.0), TypeNumber},
        {"negative zero", f64(-0.0), TypeNumber},
        {"tiny", f64(1e-14), TypeNumber},
        {"denormal", f64(std::numeric_limits<double>::denorm_min()), TypeNumber},
        {"largest", f64(std::numeric_limits<double>::max()), TypeNumber},
        {"third", f64(1.0 / 3.0), TypeNumber},
        {"negative NaN", f64(-std::numeric_limits<double>::quiet_NaN()), TypeNumber},
        {"true", typedValue(1, 1), TypeBoolean},
        {"false", typedValue(1, 0), TypeBoolean},
        {"#N/A", typedValue(2, 0x2A), TypeError},
        {"#DIV/0!", typedValue(2, 0x07), TypeError},
        {"empty string", typedValue(3), TypeBlank},
        {"unknown type", typedValue(9), TypeEmpty},
        // Bytes other than the type, the value byte and the marker are kept.
        {"odd bytes kept", u8(1) + u8(0x55) + u8(1) + u8(0x66) + u8(0x77) + u8(0x88) + u16(0xFFFF), TypeBoolean},
    };
    for (const auto& c : cases) {
        MemoryPool pool;
        // flags 1 already carries the always-calculate bit, so the record writes back unchanged,
        // its arbitrary chn included.
        const std::string rec = record(0x0006, formulaBody(3, 4, 15, c.value, 0x0001, plusOne, "", 0xDEADBEEF));
        Read r = readFormula(rec + sentinel, pool);
        EXPECT_EQ(r.formula.resultType(), c.type) << c.name;
        // None of these is a string result, so hasString stays false and the sentinel is left
        // unread.
        EXPECT_FALSE(r.formula.hasString) << c.name;
        EXPECT_EQ(r.nextId, 0x000A) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.formula.value), 8), c.value) << c.name;
        EXPECT_EQ(written(r.formula), rec) << c.name;
    }
}

TEST(FormulaRecord, FieldsAndExpressionBytes) {
    MemoryPool pool;
    const std::string rgcb("\x05\x00\x01\x02\x03", 5);  // extra data (array constants and the like)
    // Row 65535 and column 255 reach their field limits. XF 0x0F00, flags 0 and five extra bytes
    // after the expression must all survive.
    const std::string rec = record(0x0006, formulaBody(65535, 255, 0x0F00, f64(2.5), 0x0000, plusOne, rgcb, 7));
    Read r = readFormula(rec, pool);
    const Formula& f = r.formula;
    EXPECT_EQ(f.row(), 65535);
    EXPECT_EQ(f.col, 255);
    EXPECT_EQ(f.ixfe, 0x0F00);
    EXPECT_EQ(f.chn, 7u);
    EXPECT_EQ(f.number(), 2.5);
    EXPECT_EQ(std::string(f.formula.expression().begin(), f.formula.expression().end()), plusOne);
    EXPECT_EQ(std::string(f.formula.extra().begin(), f.formula.extra().end()), rgcb);
    // The size counts the 2-byte length, the 9 expression bytes and the 5 extra bytes: 2 + 9 + 5 =
    // 16.
    EXPECT_EQ(f.formula.size(), 2 + plusOne.size() + 5);
    // The writer sets fAlwaysCalc, in the record and in the object.
    EXPECT_EQ(written(r.formula), alwaysCalc(rec));
    EXPECT_EQ(r.formula.flags, 1);
}

TEST(FormulaRecord, SmallestBodyHasAnEmptyExpression) {
    MemoryPool pool;
    const std::string rec = record(0x0006, formulaBody(1, 2, 3, f64(1.0), 0x0002, ""));
    // 4 header bytes plus the 22 fixed body bytes (row, column and XF at 2 each, value 8, flags 2,
    // chn 4, cce 2) make the smallest FORMULA.
    ASSERT_EQ(rec.size(), 4u + 22u);
    Read r = readFormula(rec, pool);
    EXPECT_TRUE(r.formula.formula.empty());
    EXPECT_EQ(r.formula.formula.extraLength, 0u);
    EXPECT_EQ(written(r.formula), alwaysCalc(rec));
    // flags 2 plus the always-calculate bit set by writing gives 3.
    EXPECT_EQ(r.formula.flags, 3);
}

TEST(FormulaRecord, StringResultTakesTheStringRecordThatFollows) {
    MemoryPool pool;
    const std::string formula = record(0x0006, formulaBody(0, 0, 15, typedValue(0), 1, plusOne));
    // The string-typed result makes the reader take the following STRING, so the sentinel is next.
    Read r = readFormula(formula + stringRecord("total") + sentinel, pool);
    EXPECT_TRUE(r.formula.hasString);
    EXPECT_EQ(r.formula.resultType(), TypeString);
    EXPECT_EQ(std::u16string(r.formula.stringValue().characters), u"total");
    EXPECT_EQ(r.nextId, 0x000A);
    EXPECT_EQ(written(r.formula), formula + stringRecord("total"));

    // A record other than STRING is left for the caller, and the formula is
    // written without a STRING.
    const std::string shared = record(0x04BC, shrFmlaBody(0, 1, 0, 0, 2, plusOne));
    r = readFormula(formula + shared, pool);
    EXPECT_FALSE(r.formula.hasString);
    EXPECT_EQ(r.nextId, 0x04BC);
    EXPECT_EQ(written(r.formula), formula);

    // At the end of the stream the same.
    r = readFormula(formula, pool);
    EXPECT_FALSE(r.formula.hasString);
}

TEST(FormulaRecord, StringRecordAfterANonStringResultIsNotTaken) {
    MemoryPool pool;
    // A number result leaves a following STRING unread, so its id comes next.
    Read r = readFormula(record(0x0006, formulaBody(0, 0, 15, f64(4), 1, plusOne)) + stringRecord("x"), pool);
    EXPECT_FALSE(r.formula.hasString);
    EXPECT_EQ(r.nextId, 0x0207);
}

TEST(FormulaRecord, Biff5StringResultIsWrittenInBiff8Form) {
    MemoryPool pool;
    const std::string formula = record(0x0006, formulaBody(0, 0, 15, typedValue(0), 1, plusOne));
    // This BIFF5 STRING has a 16-bit count and 8-bit characters with no flag byte. The writer adds
    // flag byte 0, giving the BIFF8 form.
    Read r = readFormula(formula + record(0x0207, u16(3) + "abc"), pool, true);
    ASSERT_TRUE(r.formula.hasString);
    EXPECT_EQ(std::u16string(r.formula.stringValue().characters), u"abc");
    EXPECT_EQ(written(r.formula), formula + record(0x0207, u16(3) + u8(0) + "abc"));
}

TEST(FormulaRecord, SettersGiveTheirValueBytes) {
    MemoryPool pool;
    Formula f;
    f.rw = 2, f.col = 1, f.ixfe = 15;
    FormulaBytes compiled;
    compiled.assign(std::span(reinterpret_cast<const uint8_t*>(plusOne.data()), plusOne.size()), {}, pool);

    const auto valueBytes = [&] { return std::string(reinterpret_cast<const char*>(f.value), 8); };
    // A string and odd flags are set first so that the next step shows setCompiledFormula clearing
    // them.
    f.setStringValue(u"left over", pool);
    f.flags = 0x0F;
    f.setCompiledFormula(compiled);
    EXPECT_EQ(f.flags, 0);
    EXPECT_EQ(valueBytes(), f64(0.0));
    EXPECT_FALSE(f.hasString);

    f.setBoolValue(true);
    // A boolean uses the typed form: type 1, the value in the third byte, 0xFFFF in the last two.
    EXPECT_EQ(valueBytes(), std::string("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8));
    f.setNumValue(-1.5);
    EXPECT_EQ(valueBytes(), f64(-1.5));
    f.setErrorValue(0x17);
    EXPECT_EQ(valueBytes(), typedValue(2, 0x17));
    // The written FORMULA has flags 1 even though setCompiledFormula left them at 0.
    EXPECT_EQ(written(f), record(0x0006, formulaBody(2, 1, 15, typedValue(2, 0x17), 1, plusOne)));

    f.setStringValue(u"net", pool);
    EXPECT_EQ(valueBytes(), typedValue(0));
    EXPECT_EQ(written(f), record(0x0006, formulaBody(2, 1, 15, typedValue(0), 1, plusOne)) + stringRecord("net"));
    // A null text is stored as empty but still written as a STRING of length 0.
    f.setStringValue(nullptr, pool);
    EXPECT_EQ(written(f), record(0x0006, formulaBody(2, 1, 15, typedValue(0), 1, plusOne)) + stringRecord(""));
    // A number setter drops the string, so no STRING is written.
    f.setNumValue(7);
    EXPECT_FALSE(f.hasString);
    EXPECT_EQ(written(f), record(0x0006, formulaBody(2, 1, 15, f64(7), 1, plusOne)));
}

// setCompiledFormula caches an error result when the whole expression is a single error-literal
// token with its code. A one-byte token or any other expression gets 0.0.
TEST(FormulaRecord, LoneErrorLiteralIsItsOwnCachedResult) {
    const struct {
        std::string rgce;
        std::string value;
    } cases[] = {
        {u8(0x1C) + u8(0x2A), typedValue(2, 0x2A)},           // #N/A
        {u8(0x1C) + u8(0x07), typedValue(2, 0x07)},           // #DIV/0!
        {u8(0x1C), f64(0.0)},                                 // too short to be one
        {plusOne, f64(0.0)},
    };
    for (const auto& c : cases) {
        MemoryPool pool;
        Formula f;
        FormulaBytes compiled;
        compiled.assign(std::span(reinterpret_cast<const uint8_t*>(c.rgce.data()), c.rgce.size()), {}, pool);
        f.setCompiledFormula(compiled);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.value), 8), c.value);
    }
}

TEST(FormulaRecord, SharedFormulaCellOfAPtgExp) {
    MemoryPool pool;
    // The token holds row 4 and column 2, and sharedFormulaCell returns that cell rather than the
    // FORMULA's own row 5.
    Read r = readFormula(record(0x0006, formulaBody(5, 2, 15, f64(0), 0, u8(0x01) + u16(4) + u16(2))), pool);
    uint16_t row = 0, col = 0;
    ASSERT_TRUE(r.formula.sharedFormulaCell(row, col));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);

    r = readFormula(record(0x0006, formulaBody(5, 2, 15, f64(0), 0, plusOne)), pool);
    // Any other expression, or an empty one, is not a shared-cell reference.
    EXPECT_FALSE(r.formula.sharedFormulaCell(row, col));
    r = readFormula(record(0x0006, formulaBody(5, 2, 15, f64(0), 0, "")), pool);
    EXPECT_FALSE(r.formula.sharedFormulaCell(row, col));
    r = readFormula(record(0x0006, formulaBody(5, 2, 15, f64(0), 0, u8(0x01) + u16(4))), pool);
    // A token cut after its row fails while reading the column, with the byte stream's error
    // thrown out.
    EXPECT_EQ(errorOf([&] { r.formula.sharedFormulaCell(row, col); }), "ByteStream::popInt16() error");
}

TEST(FormulaRecord, SetSharedFormulaCellNeverChangesACopy) {
    MemoryPool pool;
    const std::string extra = "\x01\x02";
    Read r = readFormula(record(0x0006, formulaBody(5, 2, 15, f64(0), 0, u8(0x01) + u16(4) + u16(2), extra)), pool);
    Formula copy = r.formula;  // a copied cell shares the pool bytes
    // The new expression replaces the bytes rather than editing them, so the copy still points at
    // row 4.
    r.formula.setSharedFormulaCell(5, 2, pool);
    uint16_t row = 0, col = 0;
    ASSERT_TRUE(r.formula.sharedFormulaCell(row, col));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 2);
    ASSERT_TRUE(copy.sharedFormulaCell(row, col));
    EXPECT_EQ(row, 4);
    // The extra bytes stay.
    EXPECT_EQ(std::string(r.formula.formula.extra().begin(), r.formula.formula.extra().end()), extra);

    Formula plain;
    // On an empty formula it builds the whole token: 0x01, then the row and column as 16-bit
    // values.
    plain.setSharedFormulaCell(0x1234, 0x00FF, pool);
    EXPECT_EQ(std::string(plain.formula.expression().begin(), plain.formula.expression().end()),
              u8(0x01) + u16(0x1234) + u16(0x00FF));
}

TEST(ShrFmlaRecord, RoundTripWithItsRange) {
    MemoryPool pool;
    // =A1*2 relative to each cell: PtgRefN (row and column offsets 0), PtgInt 2, PtgMul.
    const std::string rgce = u8(0x2C) + u16(0) + u16(0xC000) + u8(0x1E) + u16(2) + u8(0x05);
    // Rows 1–65535 and columns 3–255 fill the field widths. cUse 200 and one extra byte must
    // survive the round trip.
    const std::string rec = record(0x04BC, shrFmlaBody(1, 65535, 3, 255, 200, rgce, "\xAA"));
    RecordStream s(rec + sentinel);
    ShrFmla shared;
    uint16_t size = s.header();
    // read returns the size it consumed and stops before the sentinel.
    EXPECT_EQ(shared.read(s.xls, size, pool), size);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    EXPECT_EQ(shared.ref.rwFirst, 1);
    EXPECT_EQ(shared.ref.rwLast, 65535);
    EXPECT_EQ(shared.ref.colFirst, 3);
    EXPECT_EQ(shared.ref.colLast, 255);
    EXPECT_EQ(shared.cUse, 200);
    EXPECT_EQ(std::string(shared.formula.expression().begin(), shared.formula.expression().end()), rgce);
    EXPECT_EQ(writtenBy([&](Xls& x) { return shared.write(x); }), rec);
}

// Each body is too short for its fixed fields, claims a cce beyond the record, or is cut by the
// stream's end. Each one is refused with its class's size message.
TEST(FormulaRecords, WrongSizesAreRefused) {
    const struct {
        const char* name;
        std::string stream;
        bool shared;
        const char* message;
    } cases[] = {
        {"formula body of 21 bytes", record(0x0006, formulaBody(0, 0, 0, f64(0), 0, "").substr(0, 21)), false,
         "Formula size is incorrect"},
        {"formula of size 0", record(0x0006, ""), false, "Formula size is incorrect"},
        {"cce beyond the record",
         record(0x0006, u16(0) + u16(0) + u16(0) + f64(0) + u16(0) + u32(0) + u16(10) + plusOne), false,
         "Formula size is incorrect"},
        {"cce of 65535 in a short record",
         record(0x0006, u16(0) + u16(0) + u16(0) + f64(0) + u16(0) + u32(0) + u16(0xFFFF)), false,
         "Formula size is incorrect"},
        {"formula cut by the stream's end", record(0x0006, formulaBody(0, 0, 0, f64(0), 0, plusOne)).substr(0, 24),
         false, "Formula size is incorrect"},
        {"shrfmla of 9 bytes", record(0x04BC, shrFmlaBody(0, 0, 0, 0, 1, "").substr(0, 9)), true,
         "ShrFmla size is incorrect"},
        {"shrfmla cce beyond the record", record(0x04BC, u16(0) + u16(0) + u8(0) + u8(0) + u8(0) + u8(1) + u16(40)),
         true, "ShrFmla size is incorrect"},
        {"shrfmla cut by the stream's end", record(0x04BC, shrFmlaBody(0, 0, 0, 0, 1, plusOne)).substr(0, 15), true,
         "ShrFmla size is incorrect"},
    };
    for (const auto& c : cases) {
        MemoryPool pool;
        // The filler lets a record cut by substr meet the real end of the stream.
        RecordStream s(withFiller(c.stream));
        skipFiller(s);
        uint16_t size = s.header();
        EXPECT_EQ(errorOf([&] {
                      if (c.shared)
                          ShrFmla().read(s.xls, size, pool);
                      else
                          Formula().read(s.xls, size, pool, false);
                  }),
                  c.message)
            << c.name;
    }
}

TEST(FormulaRecords, RecordsLongerThanTheLimitAreRefusedBeforeWriting) {
    MemoryPool pool;
    // One byte more than maxRecordData minus the 22 fixed body bytes makes the FORMULA body exceed
    // the limit.
    const std::vector<uint8_t> big(Xls::maxRecordData - 22 + 1, 0x03);
    Formula f;
    f.formula.assign(big, {}, pool);
    // write throws with the class's message instead of emitting an oversized record.
    EXPECT_EQ(errorOf([&] { written(f); }), "Formula: record is too long");
    ShrFmla shared;
    // The SHRFMLA overflows through its extra bytes, which count toward its 10 fixed bytes plus
    // data the same way.
    shared.formula.assign({}, std::vector<uint8_t>(Xls::maxRecordData - 10 + 1), pool);
    EXPECT_EQ(errorOf([&] { writtenBy([&](Xls& x) { return shared.write(x); }); }), "ShrFmla: record is too long");

    // One byte less fits exactly.
    f.formula.assign(std::span(big).first(big.size() - 1), {}, pool);
    std::string bytes = written(f);
    ASSERT_EQ(bytes.size(), 4u + Xls::maxRecordData);
    EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, Xls::maxRecordData);
}

}  // namespace
