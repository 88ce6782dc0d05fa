// The book-side records that formulas resolve against: EXTERNSHEET with its
// XTI entries (split over CONTINUE records), NAME records (lengths always
// matching their content), SUPBOOK groups, and a binary book that keeps its
// names and references through a save and a load.
#include "engine/formula/ParsedFormula.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/names/ExternSheet.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/SupBook.h"
#include "engine/xls/names/XlsFormulaBook.h"
#include "tests/compiler/CompilerTestUtil.h"
#include "tests/records/RecordBytes.h"

#include <gtest/gtest.h>

namespace ledgerline::test {
namespace {

using tabulix::ExternSheet;
using tabulix::Lbl;
using tabulix::SupBooks;
using tabulix::XTI;

// Copies bytes into a std::string so they compare directly with the strings that record() and
// u16() build, and print readably on failure.
std::string bytesText(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ExternSheetRecord, WritesItsEntries) {
    ExternSheet table;
    // Negative sheet numbers are written as their 16-bit two's complement, so -1 and -2 appear as
    // 0xFFFF and 0xFFFE after the count of 2.
    table.entries = {XTI(0, 0, 0), XTI(1, -1, -2)};
    EXPECT_EQ(writtenBy([&](tabulix::Xls& x) { return table.write(x); }),
              record(0x0017, u16(2) + u16(0) + u16(0) + u16(0) + u16(1) + u16(0xFFFF) + u16(0xFFFE)));
}

TEST(ExternSheetRecord, EntriesBeyondOneRecordContinueWhole) {
    ExternSheet table;
    // 1371 six-byte entries plus the two-byte count need 8228 bytes, four more than a record body
    // may hold.
    for (int i = 0; i < 1371; ++i) table.entries.push_back(XTI(0, int16_t(i), int16_t(i + 1)));
    std::string bytes = writtenBy([&](tabulix::Xls& x) { return table.write(x); });
    // The first record holds the count and 1370 whole entries, 2 + 1370 * 6 = 8222 bytes, and one
    // CONTINUE record carries the last entry in 6 bytes, so no entry is split between them.
    ASSERT_EQ(bytes.size(), 4u + 8222 + 4 + 6);
    EXPECT_EQ(bytes.substr(0, 6), u16(0x0017) + u16(8222) + u16(1371));
    // The CONTINUE body is the entry for i = 1370: 0, 1370, 1371.
    EXPECT_EQ(bytes.substr(4 + 8222), u16(0x003C) + u16(6) + u16(0) + u16(1370) + u16(1371));

    RecordStream in(bytes + sentinel);
    ExternSheet back;
    back.read(in.xls, in.header());
    EXPECT_EQ(back.entries, table.entries);
    // Reading consumes the CONTINUE as well, so the next record waiting is the sentinel's.
    EXPECT_EQ(in.xls.peekRecordId(), 0x000A);
}

TEST(ExternSheetRecord, ReadFailures) {
    // The first body ends inside the count, and the second promises 1000 entries but holds one.
    // The last two stop partway through an entry, with another record following.
    const std::pair<std::string, const char*> cases[] = {
        {record(0x0017, u8(1)), "error in record ExternSheet"},
        {record(0x0017, u16(1000) + u16(0) + u16(0) + u16(0)), "error in record ExternSheet"},
        {record(0x0017, u16(2) + u16(0) + u16(0) + u16(0) + u16(0)) + sentinel + u32(0) + u32(0), "error in XTI"},
        {record(0x0017, u16(1) + u16(0) + u8(0)) + sentinel, "error in XTI"},
    };
    for (const auto& [bytes, message] : cases) {
        RecordStream in(bytes);
        EXPECT_EQ(errorOf([&] { ExternSheet().read(in.xls, in.header()); }), message);
    }
}

class NameRecord : public ::testing::Test {
protected:
    // Handed to every setName, setFormula and read call in these tests.
    tabulix::MemoryPool pool;
};

TEST_F(NameRecord, WritesAndReadsBack) {
    Lbl name;
    name.grbit = Lbl::fHidden;
    name.itab = 2;
    name.setName(u"Data", pool);
    const std::vector<uint8_t> rgce = bytesOf("3B 00 00 00 00 09 00 00 00 02 00");
    name.setFormula(rgce, pool);
    // After the option word and a zero byte come 4, the length of "Data" in characters, then 11,
    // the length of rgce in bytes, and 2, the itab. The 1 before the name marks its characters as
    // 16-bit.
    std::string expected = record(0x0018, u16(1) + u8(0) + u8(4) + u16(11) + u16(0) + u16(2) + u32(0) + u8(1) +
                                              wide("Data") + bytesText(rgce));
    std::string bytes = writtenBy([&](tabulix::Xls& x) { return name.write(x); });
    EXPECT_EQ(bytes, expected);

    RecordStream in(bytes + sentinel);
    Lbl back;
    back.read(in.xls, in.header(), pool, false);
    EXPECT_EQ(narrow(back.storedName()), "Data");
    EXPECT_TRUE(back.hidden());
    // An itab of 2 reads back as scope 1, matching the itab = scope + 1 that the save-and-load
    // test below uses.
    EXPECT_EQ(back.scope(), 1);
    EXPECT_EQ(bytesText(back.formula()), bytesText(rgce));
    // Nothing followed the formula, so no extra data was kept.
    EXPECT_EQ(back.cbRgcb, 0u);
    EXPECT_EQ(in.xls.peekRecordId(), 0x000A);
}

TEST_F(NameRecord, LongFormulaContinuesAndEveryLengthMatches) {
    Lbl name;
    name.setName(u"Big", pool);
    std::vector<uint8_t> rgce(9000);
    // A pattern that differs from byte to byte, so a dropped or repeated byte at the record
    // boundary shows up in the comparison.
    for (size_t i = 0; i < rgce.size(); ++i) rgce[i] = uint8_t(i * 7);
    name.setFormula(rgce, pool);
    std::string bytes = writtenBy([&](tabulix::Xls& x) { return name.write(x); });

    // Walk the records: each length field must reach exactly to the next header.
    size_t at = 0, records = 0;
    while (at < bytes.size()) {
        // Each record header is a 16-bit id and a 16-bit little-endian body length, so bytes 2 and
        // 3 from the header's start give the length.
        uint16_t length = uint16_t(uint8_t(bytes[at + 2]) | uint8_t(bytes[at + 3]) << 8);
        EXPECT_LE(length, 8224);
        at += 4 + length;
        ++records;
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(records, 2u);
    // The size is the header, 14 bytes of fixed fields, the flags byte, 3 two-byte characters, the
    // 9000 formula bytes and a single 4-byte CONTINUE header, so the formula is split only once.
    EXPECT_EQ(bytes.size(), 4u + 14 + 1 + 6 + 9000 + 4);

    RecordStream in(bytes + sentinel);
    Lbl back;
    back.read(in.xls, in.header(), pool, false);
    EXPECT_EQ(bytesText(back.formula()), bytesText(rgce));
    EXPECT_EQ(in.xls.peekRecordId(), 0x000A);
}

TEST_F(NameRecord, ExtraDataAndBiffFiveNames) {
    // BIFF5: 8-bit characters without a flags byte; bytes after the formula are kept.
    std::string body = u16(0) + u8(0) + u8(3) + u16(3) + u16(0) + u16(0) + u32(0) + "Abc" + "\x1E\x05" + std::string("\x00", 1) + "xy";
    RecordStream in(record(0x0018, body) + sentinel);
    Lbl name;
    // The true argument reads the BIFF5 layout. Here 3 is both the name length and the formula
    // length, and the "xy" after the three formula bytes lands in rgcb.
    name.read(in.xls, in.header(), pool, true);
    EXPECT_EQ(narrow(name.storedName()), "Abc");
    EXPECT_EQ(hexOf({name.formula().begin(), name.formula().end()}), "1E 05 00");
    EXPECT_EQ(std::string(name.rgcb, name.rgcb + name.cbRgcb), "xy");
    // written back in the BIFF8 form, the extra data after the formula
    std::string bytes = writtenBy([&](tabulix::Xls& x) { return name.write(x); });
    // The BIFF8 form adds only a zero flags byte before the name, keeping its 8-bit characters,
    // and writes the kept extra data after the formula.
    EXPECT_EQ(bytes, record(0x0018, u16(0) + u8(0) + u8(3) + u16(3) + u16(0) + u16(0) + u32(0) + u8(0) + "Abc" +
                                        "\x1E\x05" + std::string("\x00", 1) + "xy"));
}

TEST_F(NameRecord, ReadFailures) {
    // The first body stops after three bytes; the second declares a 200-byte formula while only
    // the sentinel record follows its one-character name.
    for (const std::string& bytes : {record(0x0018, u16(0) + u8(0)),
                                     record(0x0018, u16(0) + u8(0) + u8(1) + u16(200) + u16(0) + u16(0) + u32(0) + u8(0) + "A") + sentinel}) {
        RecordStream in(bytes);
        EXPECT_NE(errorOf([&] { Lbl().read(in.xls, in.header(), pool, false); }), "");
    }
    RecordStream in(record(0x0018, u16(0) + u8(0)));
    // The too-short body is refused with this exact message.
    EXPECT_EQ(errorOf([&] { Lbl().read(in.xls, in.header(), pool, false); }), "Lbl size is incorrect");
}

TEST_F(NameRecord, BuiltinNamesDisplayTheirNames) {
    Lbl name;
    // With fBuiltin set, a one-character stored name is a code whose display name is looked up; 6
    // and 13 are the two shown here.
    name.grbit = Lbl::fBuiltin;
    name.setName(std::u16string(1, char16_t(6)), pool);
    EXPECT_EQ(narrow(name.displayName()), "Print_Area");
    name.setName(std::u16string(1, char16_t(13)), pool);
    EXPECT_EQ(narrow(name.displayName()), "_FilterDatabase");
    name.setName(u"Z", pool);
    // A character with no built-in spelling here displays as itself.
    EXPECT_EQ(narrow(name.displayName()), "Z");
    // 256 characters are refused when set, one more than the one-byte length field written for a
    // name can count.
    EXPECT_EQ(errorOf([&] { name.setName(std::u16string(256, u'n'), pool); }), "name is too long");
}

TEST(SupBookGroups, SheetReferencesUseTheBooksOwnSupBook) {
    SupBooks books;
    // sheetReference returns the entry index for a sheet span and adds an entry only for a span
    // not yet listed, so asking for 0 to 0 again gives 0.
    EXPECT_EQ(books.sheetReference({0, 0}), 0);
    EXPECT_EQ(books.sheetReference({1, 2}), 1);
    EXPECT_EQ(books.sheetReference({0, 0}), 0);
    ASSERT_EQ(books.groups().size(), 1u);
    EXPECT_TRUE(books.groups()[0].isSelfReference());
    EXPECT_EQ(books.entries(), (std::vector<XTI>{XTI(0, 0, 0), XTI(0, 1, 2)}));
    // Entry 1 resolves to sheets 1 to 2; an index past the two entries resolves to nothing.
    EXPECT_EQ(books.referencedSheets(1), (tabulix::SheetSpan{1, 2}));
    EXPECT_FALSE(books.referencedSheets(2));

    // Written: the SUPBOOK with the sheet count, then the table after the last group.
    std::string bytes = writtenBy([&](tabulix::Xls& x) {
        // 3 is the sheet count written at the head of the self-reference SUPBOOK body.
        books.write(x, 3);
        return x.written();
    });
    EXPECT_EQ(bytes, record(0x01AE, u16(3) + u8(1) + u8(4)) +
                         record(0x0017, u16(2) + u16(0) + u16(0) + u16(0) + u16(0) + u16(1) + u16(2)));
}

TEST(SupBookGroups, ReadKeepsOtherBooksAndTheirRecords) {
    std::string external = u16(1) + u8(4) + u8(0) + "a.xls";
    // The second group is another book, with two records after it that the test expects to stay
    // with its group.
    std::string file = record(0x01AE, u16(2) + u8(1) + u8(4)) + record(0x01AE, external) +
                       record(0x0023, "name") + record(0x005A, "crn") +
                       record(0x0017, u16(2) + u16(1) + u16(0) + u16(0) + u16(0) + u16(1) + u16(1)) + sentinel;
    RecordStream in(file);
    SupBooks books;
    for (int i = 0; i < 2; ++i) {
        uint16_t id = 0;
        // header reports the id of the record just read and returns its body size, which readGroup
        // takes for the group's first record.
        uint16_t size = in.header(&id);
        ASSERT_EQ(id, 0x01AE);
        books.readGroup(in.xls, size);
    }
    // The second readGroup also took the other book's records and the EXTERNSHEET, leaving only
    // the sentinel.
    EXPECT_EQ(in.xls.peekRecordId(), 0x000A);
    ASSERT_EQ(books.groups().size(), 2u);
    EXPECT_EQ(books.groups()[1].records.size(), 2u);
    // entry 0 points into the other book, entry 1 at sheet 1 of this one
    EXPECT_FALSE(books.referencedSheets(0));
    EXPECT_EQ(books.referencedSheets(1), (tabulix::SheetSpan{1, 1}));
    // a new reference goes to the book's own group, the first one
    EXPECT_EQ(books.sheetReference({0, 0}), 2);
    EXPECT_EQ(books.entries()[2], XTI(0, 0, 0));

    std::string bytes = writtenBy([&](tabulix::Xls& x) {
        books.write(x, 2);
        return x.written();
    });
    // Everything up to the old EXTERNSHEET, its 4-byte header and 14-byte body, comes back
    // unchanged, and a new EXTERNSHEET with three entries takes its place.
    EXPECT_EQ(bytes, file.substr(0, file.size() - sentinel.size() - 4 - 14) +
                         record(0x0017, u16(3) + u16(1) + u16(0) + u16(0) + u16(0) + u16(1) + u16(1) + u16(0) +
                                            u16(0) + u16(0)));

    // The record after the SUPBOOK claims 60000 bytes but only five follow.
    RecordStream cut(record(0x01AE, u16(2) + u8(1) + u8(4)) + u16(0x0023) + u16(60000) + "short");
    uint16_t size = cut.header();
    EXPECT_EQ(errorOf([&] { SupBooks().readGroup(cut.xls, size); }), "SupBookBlock: file is corrupt");
}

TEST(BinaryBookNames, NamesAndReferencesSurviveSaveAndLoad) {
    tabulix::BookImpl book;
    tabulix::XlsFormulaBook<char16_t> view(book);
    auto addName = [&](std::u16string_view text, int scope, std::u16string_view formula) {
        Lbl name;
        name.setName(text, book.memoryPool());
        // itab stores the scope plus one, so -1 for a book-wide name becomes 0.
        name.itab = uint16_t(scope + 1);
        tabulix::ParsedFormula parsed;
        // Compiled against the book's own view, so Twice and Label resolve the names added before
        // them.
        parsed.compile(formula, book.memoryPool(), view, scope);
        name.setFormula(parsed.expression(), book.memoryPool());
        book.names().push_back(name);
    };
    addName(u"Rate", -1, u"=0.075");
    addName(u"Twice", -1, u"=Rate*2");
    addName(u"Label", -1, u"=\"a\"\"b\"&TEXT(Twice,\"0.0%\")");
    // a reference into the book makes its SUPBOOK and EXTERNSHEET
    book.supBooks().sheetReference({0, 0});

    const char* data = nullptr;
    unsigned size = 0;
    // The returned bytes are copied into saved, whose buffer the load then reads.
    ASSERT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    std::string saved(data, size);

    tabulix::BookImpl loaded;
    ASSERT_TRUE(loaded.loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << loaded.errorMessage();
    tabulix::XlsFormulaBook<char16_t> loadedView(loaded);
    ASSERT_EQ(loaded.names().size(), 3u);
    const char* texts[] = {"0.075", "Rate*2", "\"a\"\"b\"&TEXT(Twice,\"0.0%\")"};
    for (size_t i = 0; i < 3; ++i) {
        tabulix::ParsedFormula parsed;
        // Filled from the loaded rgce and cce directly rather than compiled, so the text shown is
        // what the file stored.
        parsed.bytes = loaded.names()[i].rgce;
        parsed.length = loaded.names()[i].cce;
        EXPECT_EQ(narrow(parsed.toText(false, loadedView)), texts[i]);
    }
    // Only the one reference asked for before saving was written and read back, in the book's own
    // group.
    EXPECT_EQ(loaded.supBooks().entries(), (std::vector<XTI>{XTI(0, 0, 0)}));
    EXPECT_TRUE(loaded.supBooks().groups().at(0).isSelfReference());
    // The lookup ignores letter case: "twice" finds Twice at index 1.
    EXPECT_EQ(loadedView.findName(u"twice", -1), 1u);
}

}  // namespace
}  // namespace ledgerline::test
