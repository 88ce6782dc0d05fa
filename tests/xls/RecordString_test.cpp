// Record strings: counts and flags at record ends, characters continuing in
// CONTINUE records (with width changes), broken continuations, sizes and
// limits, and shared-string entries with runs and phonetic blocks.
#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/Xls.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// The same little-endian header as in the record-stream tests: id first, then data size.
std::string record(uint16_t id, const std::string& data) {
    std::string r = {char(id & 0xFF), char(id >> 8), char(data.size() & 0xFF), char(data.size() >> 8)};
    return r + data;
}
// Builds raw bytes from ints, so counts, flags and zero bytes can be spelled out.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += char(c);
    return s;
}
// Turns ASCII into UTF-16LE by adding a zero high byte after each char, so "\xe9" becomes U+00E9.
std::string wide(const std::string& ascii) {
    std::string s;
    for (char c : ascii) s += c, s += '\0';
    return s;
}

// Positioned on the data of the stream's first record.
struct Reader : LoadedXls {
    // The first record's id is dropped and its size becomes remaining, the count each string
    // reader here takes and lowers.
    explicit Reader(const std::string& workbook) : LoadedXls(saveNew(workbook)) {
        load();
        uint16_t id;
        xls.readRaw16(id);
        xls.readRaw16(remaining);
    }
    uint16_t remaining = 0;
    MemoryPool pool;
};

// Turns a null characters pointer into "<null>", so a test can tell a string never read from an
// empty one.
std::u16string text(const char16_t* p) { return p ? std::u16string(p) : std::u16string(u"<null>"); }

}  // namespace

TEST(RecordString, CountAndFlagsAtRecordEnds) {
    {
        // A zero count fills the whole record, which leaves no byte for the flags.
        Reader r(record(0x0004, bytes({0, 0})) + record(0x003C, bytes({0, 'x'})));
        XLUnicodeString s;
        // The read returns 2, the count alone, and does not look for the flags in the next record.
        EXPECT_EQ(s.read(r.xls, false, false, r.pool, r.remaining), 2u);
        EXPECT_EQ(s.characters, nullptr);  // nothing more read: the CONTINUE is someone else's
        EXPECT_EQ(r.xls.peekRecordId(), 0x003C);
    }
    {
        // Count 0, flags 1, then one trailing byte 9 that belongs to whatever reads next.
        Reader r(record(0x0004, bytes({0, 0, 1, 9})));
        XLUnicodeString s;
        // Count and flags make 3 bytes. Unlike the case above, the characters are an empty string
        // rather than null.
        EXPECT_EQ(s.read(r.xls, false, false, r.pool, r.remaining), 3u);
        EXPECT_EQ(text(s.characters), u"");
        EXPECT_EQ(s.flags, 1);
        EXPECT_EQ(r.remaining, 1);
    }
}

TEST(RecordString, CharactersContinueWithTheirOwnFlags) {
    // Five 16-bit characters, two in the record, three 8-bit ones in the CONTINUE record.
    Reader r(record(0x0004, bytes({5, 0, 1}) + wide("ab")) + record(0x003C, bytes({0}) + "cde"));
    XLUnicodeString s;
    // 3 header bytes, 2 characters at 2 bytes each, the CONTINUE's flags byte 0, then 3 characters
    // at 1 byte each: 11 in all.
    EXPECT_EQ(s.read(r.xls, false, false, r.pool, r.remaining), 3u + 4 + 1 + 3);
    EXPECT_EQ(text(s.characters), u"abcde");
    EXPECT_EQ(r.remaining, 0);

    // The same for a string whose count the record gives.
    Reader n(record(0x01B6, bytes({0}) + "ab") + record(0x003C, bytes({1}) + wide("\xe9z")));
    XLUnicodeStringNoCch t;
    // The caller gives the count 4, so only the flags and characters are read: 1 + 2, then the
    // CONTINUE's flags byte and 2 characters at 2 bytes each.
    EXPECT_EQ(t.read(n.xls, 4, n.pool, false, n.remaining), 1u + 2 + 1 + 4);
    EXPECT_EQ(text(t.characters), u"ab\u00e9z");
    EXPECT_EQ(t.flags & 1, 1);  // written back 16-bit, nothing lost
}

TEST(RecordString, BrokenContinuationsFailCleanly) {
    using Read = std::function<void(Reader&)>;
    Read plain = [](Reader& r) { XLUnicodeString().read(r.xls, false, false, r.pool, r.remaining); };
    Read noCch = [](Reader& r) { XLUnicodeStringNoCch().read(r.xls, 4, r.pool, false, r.remaining); };
    // The shared-string reader takes remaining before the pool, and it fails a BOF with "CONTINUE
    // record not found" where the other two report a record error.
    Read rich = [](Reader& r) { XLUnicodeRichExtendedString().read(r.xls, r.remaining, r.pool); };
    struct Case {
        const char* what;
        std::string stream;
        Read read;
        // Flag 1 makes characters 2 bytes, 8 brings a 16-bit run count and 4 a 32-bit phonetic
        // size. 0xFFFF runs or a 0x40000000-byte phonetic block cannot fit the record. In the
        // truncated case, count 0x0FF8 is one character short, so the reader finds only a CONTINUE
        // id.
        std::string message;
    } cases[] = {
        {"characters run into a BOF", record(0x0004, bytes({4, 0, 0}) + "ab") + record(0x0809, "xxxx"), plain,
         "error in XLUnicodeString record #1"},
        {"CONTINUE with only its flags byte", record(0x0004, bytes({4, 0, 0}) + "ab") + record(0x003C, bytes({0})),
         plain, "XLUnicodeString::read(): data is empty"},
        {"empty CONTINUE", record(0x0004, bytes({4, 0, 0}) + "ab") + record(0x003C, ""), plain,
         "XLUnicodeString::read(): data is empty"},
        {"odd 16-bit chunk", record(0x0004, bytes({4, 0, 1}) + "abc") + record(0x003C, bytes({1}) + "xyzw"), plain,
         "error in XLUnicodeString record #2"},
        {"stream ends in the characters", record(0x0004, bytes({0xFF, 0x7F, 0}) + "ab") + std::string(4080, 'x'),
         plain, "XLUnicodeString::read(): data is empty"},
        {"no-count string into a BOF", record(0x01B6, bytes({0}) + "ab") + record(0x0809, "xxxx"), noCch,
         "error in XLUnicodeString record #1"},
        {"no-count string, 0-byte chunk", record(0x01B6, bytes({0}) + "ab") + record(0x003C, bytes({0})), noCch,
         "XLUnicodeStringNoCch::read(): data is empty"},
        {"shared string into a BOF", record(0x00FC, bytes({4, 0, 0}) + "ab") + record(0x0809, "xxxx"), rich,
         "XLUnicodeRichExtendedString::read(): CONTINUE record not found"},
        {"shared string, 0-byte chunk", record(0x00FC, bytes({4, 0, 0}) + "ab") + record(0x003C, bytes({0})), rich,
         "XLUnicodeRichExtendedString::read(): data is empty"},
        // The stream (4096 bytes) ends inside the CONTINUE header.
        {"shared string, truncated CONTINUE",
         record(0x00FC, bytes({0xF8, 0x0F, 0}) + std::string(4087, 'a')) + bytes({0x3C, 0}), rich,
         "XLUnicodeRichExtendedString::read(): CONTINUE record not found"},
        {"huge run count", record(0x00FC, bytes({1, 0, 8, 0xFF, 0xFF}) + "a"), rich,
         "XLUnicodeRichExtendedString::read(): data is corrupt"},
        {"huge phonetic size", record(0x00FC, bytes({1, 0, 4, 0, 0, 0, 0x40}) + "a"), rich,
         "XLUnicodeRichExtendedString::read(): data is corrupt"},
        {"runs run into a BOF", record(0x00FC, bytes({1, 0, 8, 2, 0}) + "a" + bytes({0, 0, 1, 0})) +
                                    record(0x0809, "xxxxxxxx"),
         rich, "readInt16: CONTINUE record not found"},
    };
    // Each case gets its own stream, so a failed read leaves nothing behind for the next.
    for (const auto& c : cases) {
        Reader r(c.stream);
        EXPECT_EQ(errorOf([&] { c.read(r); }), c.message) << c.what;
    }
}

TEST(RecordString, SizesAndLimits) {
    MemoryPool pool;
    XLUnicodeString s;
    s.assign(u"abc", pool);
    // 9 is the 2-byte count, the flags byte and 3 characters at 2 bytes each.
    EXPECT_EQ(s.size(), 9u);
    XLUnicodeString biff5;
    // shortCount cuts the count to 1 byte and noFlags drops the flags byte, so 3 characters at 1
    // byte each give 4.
    biff5.count = 3, biff5.shortCount = 1, biff5.noFlags = 1;
    EXPECT_EQ(biff5.size(), 4u);

    std::u16string longest(65535, u'x');
    s.assign(longest.c_str(), pool);
    EXPECT_EQ(s.count, 65535);
    // 65535 fits the 2-byte count but not a 1-byte one, so writing with shortCount set fails.
    s.shortCount = 1;
    EXPECT_EQ(errorOf([&] { saveNew("", [&](Xls& x) { s.write(x); }); }), "string is too long");
    std::u16string tooLong(65536, u'x');
    EXPECT_EQ(errorOf([&] { s.assign(tooLong.c_str(), pool); }), "string is too long");
    EXPECT_EQ(s.count, 65535);  // a failed assign leaves the string as it was
    // A null pointer raises no error and leaves the 65535 characters in place.
    s.assign(nullptr, pool);
    EXPECT_EQ(s.count, 65535);

    std::u16string t255(255, u'y'), t256(256, u'y');
    // ShortXLUnicodeString takes at most 255 characters and, unlike XLUnicodeString::assign,
    // rejects a null pointer.
    EXPECT_EQ(ShortXLUnicodeString(t255.c_str(), pool).count, 255);
    EXPECT_EQ(errorOf([&] { ShortXLUnicodeString(t256.c_str(), pool); }), "ShortXLUnicodeString: string is too long");
    EXPECT_EQ(errorOf([&] { ShortXLUnicodeString(nullptr, pool); }), "ShortXLUnicodeString: incorrect string");
    ShortXLUnicodeString name(u"Sheet1", pool);
    // 1 count byte, 1 flags byte and 6 characters at 2 bytes each.
    EXPECT_EQ(name.size(), 14u);
    EXPECT_EQ(errorOf([&] { name.assign(t256.c_str(), pool); }), "ShortXLUnicodeString: string is too long");
    EXPECT_EQ(text(name.characters), u"Sheet1");
}

TEST(RecordString, WrittenStringsReadBack) {
    MemoryPool pool;
    XLUnicodeString label;
    // U+4E2D lies outside the 8-bit range, so the label needs 16-bit characters.
    label.assign(u"caf\u00e9 \u4e2d", pool);
    ShortXLUnicodeString name(u"Sheet \u00c6", pool);
    std::string file = saveNew("", [&](Xls& x) {
        // One record holds both strings. Its size is the sum of their size() values, and each read
        // below must return its own share.
        x.writeRecordHeader(0x0204, uint16_t(label.size() + name.size()));
        label.write(x);
        name.write(x);
    });
    LoadedXls loaded(file);
    loaded.load();
    uint16_t id, remaining;
    loaded.xls.readRaw16(id), loaded.xls.readRaw16(remaining);
    EXPECT_EQ(remaining, label.size() + name.size());
    XLUnicodeString l2;
    ShortXLUnicodeString n2;
    EXPECT_EQ(l2.read(loaded.xls, false, false, pool, remaining), label.size());
    // The short string's read takes no remaining count.
    EXPECT_EQ(n2.read(loaded.xls, false, pool), name.size());
    EXPECT_EQ(text(l2.characters), u"caf\u00e9 \u4e2d");
    EXPECT_EQ(text(n2.characters), u"Sheet \u00c6");
}
