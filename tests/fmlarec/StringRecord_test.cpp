// STRING records: texts longer than one record are split into CONTINUE
// records whose length fields match their contents, never inside a
// character, and read back whole; the reader's errors on cut records.
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/StringRecord.h"
#include "tests/fmlarec/FormulaRecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// One record cut from a written stream: the 16-bit id from its header and the data bytes that
// follow the 4-byte header.
struct Record {
    uint16_t id;
    std::string data;
};

// Splits bytes into records; every length field must be matched by data.
std::vector<Record> records(const std::string& bytes) {
    std::vector<Record> out;
    size_t at = 0;
    while (at < bytes.size()) {
        // A tail shorter than a header fails here, and the break keeps the id and size reads
        // inside the string.
        EXPECT_LE(at + 4, bytes.size());
        if (at + 4 > bytes.size()) break;
        // Low byte first: the bytes 07 02 give the STRING id 0x0207.
        uint16_t id = uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
        uint16_t size = uint16_t(uint8_t(bytes[at + 2]) | uint8_t(bytes[at + 3]) << 8);
        // If the length field claims more than is left, the test fails and substr keeps only what
        // remains, so the split still ends.
        EXPECT_LE(at + 4 + size, bytes.size()) << "record at " << at << " is longer than what follows";
        out.push_back({id, bytes.substr(at + 4, size)});
        at += 4 + size;
    }
    return out;
}

// n characters cycling through 26 consecutive code units from first: with first 'a' and n 28,
// "a".."z" then "ab".
std::u16string text(size_t n, char16_t first) {
    std::u16string s(n, u'\0');
    for (size_t i = 0; i < n; ++i) s[i] = char16_t(first + i % 26);
    return s;
}

// Reads one STRING record and its CONTINUE records from bytes. Record 0x000A must come next, so
// the read has to end exactly at the end of the given records: not inside them, and not in the
// sentinel bytes appended after them.
XLUnicodeString readBack(const std::string& bytes, MemoryPool& pool) {
    RecordStream s(bytes + sentinel);
    uint16_t id = 0;
    // header returns the data size of the first record and stores its id through the pointer.
    uint16_t size = s.header(&id);
    EXPECT_EQ(id, StringRecord::id);
    XLUnicodeString out;
    StringRecord::read(s.xls, size, false, pool, out);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    return out;
}

TEST(StringRecord, LongTextsContinueAndReadBackWhole) {
    // 4110 characters in the STRING record, 4111 in each CONTINUE record.
    std::vector<uint16_t> longest(15, 8223);
    // The last CONTINUE holds what is left of 65535 characters: 65535 - 4110 - 14 * 4111 = 3871,
    // so 1 flag byte + 2 * 3871 = 7743 bytes, and 16 records in all. The sizes follow one scheme:
    // the STRING record has 2 count bytes and 1 flag byte before its characters, and each CONTINUE
    // has 1 flag byte. For 10000 wide characters that gives 3 + 2 * 4110 = 8223, then 1 + 2 * 4111
    // = 8223, then 1 + 2 * 1779 = 3559. An 8224th byte is left empty rather than hold half a
    // character.
    longest.push_back(uint16_t(1 + 2 * (65535 - 4110 - 14 * 4111)));
    const struct {
        const char* name;
        size_t count;
        bool wide;
        std::vector<uint16_t> sizes;  // data sizes of STRING and its CONTINUE records
    } cases[] = {
        {"short 16-bit", 5, true, {13}},
        {"empty", 0, true, {3}},
        {"8-bit filling one record", 8221, false, {8224}},
        {"8-bit one more", 8222, false, {8224, 2}},
        {"16-bit filling one record but an odd byte", 4110, true, {8223}},
        {"16-bit one more", 4111, true, {8223, 3}},
        {"16-bit over three records", 10000, true, {8223, 8223, 3559}},
        {"longest", 65535, true, longest},
    };
    for (const auto& c : cases) {
        MemoryPool pool;
        XLUnicodeString s;
        const std::u16string chars = text(c.count, c.wide ? u'\x3b1' : u'a');
        s.assign(chars.c_str(), pool);
        if (!c.wide) s.flags = 0;  // as an 8-bit string of a loaded file
        // writtenBy returns the bytes the callback wrote, headers included.
        const std::string bytes = writtenBy([&](Xls& x) { return StringRecord::write(x, s); });
        const std::vector<Record> parts = records(bytes);
        ASSERT_EQ(parts.size(), c.sizes.size()) << c.name;
        for (size_t i = 0; i < parts.size(); ++i) {
            // The first record is STRING (0x0207) and all later ones are CONTINUE (0x003C).
            EXPECT_EQ(parts[i].id, i == 0 ? 0x0207 : 0x003C) << c.name << " record " << i;
            EXPECT_EQ(parts[i].data.size(), c.sizes[i]) << c.name << " record " << i;
            EXPECT_LE(parts[i].data.size(), Xls::maxRecordData) << c.name;
            // Each CONTINUE starts with the characters' width flag.
            if (i > 0) {
                EXPECT_EQ(parts[i].data[0], c.wide ? 1 : 0) << c.name << " record " << i;
            }
        }
        MemoryPool readPool;
        XLUnicodeString back = readBack(bytes, readPool);
        EXPECT_EQ(back.count, c.count) << c.name;
        // An empty string may come back with null characters, so it is compared as u"".
        EXPECT_EQ(std::u16string(back.characters ? back.characters : u""), chars) << c.name;
        // What was read writes the same records again.
        EXPECT_EQ(writtenBy([&](Xls& x) { return StringRecord::write(x, back); }), bytes) << c.name;
    }
}

TEST(StringRecord, FormulaWithALongResultReadsAndWritesBack) {
    MemoryPool pool;
    Formula f;
    f.rw = 1, f.ixfe = 15;
    const std::u16string result = text(9000, u'A');
    f.setStringValue(result.c_str(), pool);
    // FORMULA writes its STRING record and CONTINUE records after itself.
    const std::string bytes = writtenBy([&](Xls& x) { return f.write(x); });
    const std::vector<Record> parts = records(bytes);
    // Four records means the ASCII result is written 16-bit: 4110 + 4111 + 779 characters. As
    // 8-bit, 8221 + 779 would need only one CONTINUE.
    ASSERT_EQ(parts.size(), 4u);  // FORMULA, STRING, two CONTINUE
    EXPECT_EQ(parts[1].id, 0x0207);
    EXPECT_EQ(parts[2].id, 0x003C);
    EXPECT_EQ(parts[3].id, 0x003C);

    MemoryPool readPool;
    RecordStream s(bytes + sentinel);
    Formula back;
    // Formula::read reads the STRING and CONTINUE records that follow the FORMULA record too, as
    // the check for 0x000A next shows.
    back.read(s.xls, s.header(), readPool, false);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    ASSERT_TRUE(back.hasString);
    EXPECT_EQ(std::u16string(back.stringValue().characters), result);
    EXPECT_EQ(writtenBy([&](Xls& x) { return back.write(x); }), bytes);
}

TEST(StringRecord, ContinuedCharactersMayChangeWidth) {
    // 8-bit "ab", then a CONTINUE of 16-bit characters: written back 16-bit.
    MemoryPool pool;
    // The count 4 covers both records: two 8-bit characters in the STRING record and two 16-bit
    // characters after the CONTINUE's flag byte 1.
    const std::string bytes = record(0x0207, u16(4) + u8(0) + "ab") + record(0x003C, u8(1) + wide("cd"));
    XLUnicodeString s = readBack(bytes, pool);
    EXPECT_EQ(std::u16string(s.characters), u"abcd");
    // Written back as one record: all four characters take the 16-bit width of the wider part.
    EXPECT_EQ(writtenBy([&](Xls& x) { return StringRecord::write(x, s); }),
              record(0x0207, u16(4) + u8(1) + wide("abcd")));
}

TEST(StringRecord, BytesAfterTheTextAreSkipped) {
    MemoryPool pool;
    // The count is 2 but 5 bytes follow the flag. readBack's check for 0x000A next shows the 3
    // extra bytes are passed over.
    XLUnicodeString s = readBack(record(0x0207, u16(2) + u8(0) + "xy" + "\x01\x02\x03"), pool);
    EXPECT_EQ(std::u16string(s.characters), u"xy");
}

TEST(StringRecord, CutRecordsFail) {
    const struct {
        const char* name;
        std::string stream;
        const char* message;
    } cases[] = {
        {"characters run into another record", record(0x0207, u16(4) + u8(0) + "ab") + sentinel,
         "error in XLUnicodeString record #1"},
        {"characters run past the stream", record(0x0207, u16(4) + u8(0) + "ab"), "XLUnicodeString::read(): data is empty"},
        {"count larger than the stream", record(0x0207, u16(60000) + u8(1) + "ab"), "XLUnicodeString::read(): data is empty"},
        {"empty record", record(0x0207, ""), "readInt16: CONTINUE record not found"},
    };
    for (const auto& c : cases) {
        MemoryPool pool;
        RecordStream s(withFiller(c.stream));
        skipFiller(s);
        // The header size bounds what StringRecord::read may take from the STRING record before it
        // needs a CONTINUE.
        uint16_t size = s.header();
        XLUnicodeString out;
        // errorOf returns the message of the error the callback raises, and each kind of cut
        // record has its own text.
        EXPECT_EQ(errorOf([&] { StringRecord::read(s.xls, size, false, pool, out); }), c.message) << c.name;
    }
}

}  // namespace
