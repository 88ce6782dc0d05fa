// The XF, FONT, STYLE, STYLEEXT and PALETTE records of a binary book: reads
// of every accepted and refused size, the BIFF5 layouts, and write-read
// round trips.
#include "tests/book/BookTestUtil.h"
#include "tests/xls/XlsTestUtil.h"

#include "engine/xls/BookImplT.h"
#include "engine/LittleEndian.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tabulix;
using ledgerline::test::errorOf;
using ledgerline::test::LoadedXls;
using ledgerline::test::newXlsBook;
using ledgerline::test::saveNew;

namespace {

using Bytes = std::vector<uint8_t>;

// One record (id, data) as workbook-stream bytes.
std::string record(uint16_t id, const Bytes& data) {
    // The header is four bytes: the record id, then the data length stored in 16 bits. The data
    // follows it directly.
    std::string out(4, '\0');
    le::store16(reinterpret_cast<uint8_t*>(out.data()), id);
    le::store16(reinterpret_cast<uint8_t*>(out.data()) + 2, uint16_t(data.size()));
    out.append(data.begin(), data.end());
    return out;
}

// A compound file whose workbook stream holds the records, positioned after
// the first record's header; returns that header's size.
struct Stream {
    // The single member loaded is built from the records first, and load() then opens it so that
    // reading can start at the first record.
    explicit Stream(const std::string& records) : loaded(saveNew(records)) { loaded.load(); }
    // Reads the next record's id and size in that order, which advances the stream. It must be
    // called once before each record's read. The id is dropped and only the size is returned.
    uint16_t header() {
        uint16_t id = 0, size = 0;
        loaded.xls.readRaw16(id);
        loaded.xls.readRaw16(size);
        return size;
    }
    Xls& xls() { return loaded.xls; }
    LoadedXls loaded;
};

// Twenty bytes is the longest size the BIFF8 path accepts, and the tests cut this record down to
// each size they try.
Bytes xf20() {
    return {1, 0, 2, 0, 0x01, 0x00, 0x21, 0x5A, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44,
            0x55, 0x66, 0x07, 0x08, 0xC0, 0x20};
}

}  // namespace

TEST(XfRecord, AcceptedAndRefusedSizes) {
    auto book = newXlsBook();
    auto* impl = static_cast<BookImpl*>(book.get());
    // For each accepted size, read returns exactly the number of bytes it consumed, and ifnt is
    // present in all of them.
    for (size_t size : {2, 4, 6, 10, 14, 18, 20}) {
        SCOPED_TRACE(size);
        Bytes data = xf20();
        // resize cuts the record short, or pads it with zeros for sizes above 20.
        data.resize(size);
        Stream s(record(0x00E0, data));
        FormatImpl xf(impl);
        EXPECT_EQ(xf.read(s.xls(), s.header(), false), size);
        EXPECT_EQ(xf.ifnt, 1);
        // Only the full twenty-byte record carries the alignment, border and pattern colour
        // fields, so only that size checks them.
        if (size == 20) {
            EXPECT_EQ(xf.alignment, 0x00005A21u);
            EXPECT_EQ(xf.border, 0x44332211u);
            EXPECT_EQ(xf.patternColors, 0x20C0);
        }
    }
    // The refused sizes fall between the accepted ones (1, 3, 8, 12, 19) or go past 20 (21, 24).
    // Each one raises the same message.
    for (size_t size : {1, 3, 8, 12, 19, 21, 24}) {
        SCOPED_TRACE(size);
        Bytes data = xf20();
        data.resize(size);
        Stream s(record(0x00E0, data));
        FormatImpl xf(impl);
        // errorOf runs the call and gives back the message of the error it raises. The font test
        // below treats an empty result as success.
        EXPECT_EQ(errorOf([&] { xf.read(s.xls(), s.header(), false); }), "XF size is incorrect");
    }
}

TEST(XfRecord, Biff5Layout) {
    auto book = newXlsBook();
    auto* impl = static_cast<BookImpl*>(book.get());
    // alc 3 with wrap, alcV 1; orientation 2; C: icvFore 10, icvBack 9, fls 1,
    // dgBottom 2, icvBottom 12; D: dgTop 1, dgLeft 3, dgRight 5, icvTop 13,
    // icvLeft 14, icvRight 15.
    uint32_t c = 10 | (9 << 7) | (1 << 16) | (2 << 22) | (12u << 25);
    // The shifts place each field at its bit position. In c, icvFore starts at bit 0, icvBack at
    // 7, fls at 16, dgBottom at 22 and icvBottom at 25. In d, dgTop starts at 0, dgLeft at 3,
    // dgRight at 6, icvTop at 9, icvLeft at 16 and icvRight at 23.
    uint32_t d = 1 | (3 << 3) | (5 << 6) | (13 << 9) | (14 << 16) | (15u << 23);
    // The BIFF5 record is 16 bytes. Bytes 8 to 11 and 12 to 15 are then overwritten with c and d.
    Bytes data = {0, 0, 0, 0, 0x01, 0x00, 0x1B, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
    le::store32(data.data() + 8, c);
    le::store32(data.data() + 12, d);
    Stream s(record(0x00E0, data));
    FormatImpl xf(impl);
    xf.read(s.xls(), s.header(), true);
    EXPECT_EQ(xf.alignH(), AlignHRight);
    EXPECT_TRUE(xf.wrap());
    EXPECT_EQ(xf.alignV(), AlignVCenter);
    EXPECT_EQ(xf.rotation(), 90);
    EXPECT_EQ(xf.patternForegroundColor(), ColorRed);
    EXPECT_EQ(xf.patternBackgroundColor(), ColorWhite);
    EXPECT_EQ(xf.fillPattern(), FillPatternSolid);
    EXPECT_EQ(xf.borderBottom(), BorderStyleMedium);
    EXPECT_EQ(xf.borderBottomColor(), ColorBlue);
    EXPECT_EQ(xf.borderTop(), BorderStyleThin);
    EXPECT_EQ(xf.borderLeft(), BorderStyleDashed);
    EXPECT_EQ(xf.borderRight(), BorderStyleThick);
    EXPECT_EQ(xf.borderTopColor(), ColorYellow);
    EXPECT_EQ(xf.borderLeftColor(), ColorPink);
    EXPECT_EQ(xf.borderRightColor(), ColorTurquoise);

    // Eighteen bytes is an accepted size on the BIFF8 path, but the BIFF5 layout refuses it.
    Bytes wrong(18, 0);
    Stream s2(record(0x00E0, wrong));
    FormatImpl xf2(impl);
    EXPECT_EQ(errorOf([&] { xf2.read(s2.xls(), s2.header(), true); }), "XF size is incorrect");
}

TEST(XfRecord, Biff5RecordMayEndAfterItsFirstFields) {
    auto book = newXlsBook();
    auto* impl = static_cast<BookImpl*>(book.get());
    const Bytes full = {0x01, 0x00, 0x05, 0x00, 0x01, 0x00, 0x1B, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
    // BIFF5 takes the record cut after its first, second or third two-byte field, or whole at 16
    // bytes. Fields past the cut are not checked.
    for (size_t size : {2, 4, 6, 16}) {
        SCOPED_TRACE(size);
        Bytes data(full.begin(), full.begin() + ptrdiff_t(size));
        Stream s(record(0x00E0, data));
        FormatImpl xf(impl);
        EXPECT_EQ(xf.read(s.xls(), s.header(), true), size);
        EXPECT_EQ(xf.ifnt, 1);
        if (size >= 4) {
            EXPECT_EQ(xf.ifmt, 5);
        }
        if (size >= 6) {
            EXPECT_EQ(xf.flags, 1);
        }
    }
    // Sizes that end partway through a field (1, 3, 5, 15) or between the allowed cuts (8, 10),
    // and 17, are refused.
    for (size_t size : {1, 3, 5, 8, 10, 15, 17}) {
        SCOPED_TRACE(size);
        Bytes data(size, 0);
        Stream s(record(0x00E0, data));
        FormatImpl xf(impl);
        EXPECT_EQ(errorOf([&] { xf.read(s.xls(), s.header(), true); }), "XF size is incorrect");
    }
}

TEST(FontRecord, Reads) {
    auto book = newXlsBook();
    auto* impl = static_cast<BookImpl*>(book.get());
    // 240 twips, italic, colour 10, bold, no script, single underline, family 2, charset 0.
    Bytes head = {0xF0, 0, 0x02, 0, 10, 0, 0xBC, 0x02, 0, 0, 1, 2, 0, 0};
    struct Case {
        const char* what;
        Bytes name;
        bool biff5;
        const char* error;
        std::u16string expected;
    };
    // The name bytes follow the 14-byte head. Outside BIFF5 a count comes first and then a flags
    // byte, and the 16-bit case uses two bytes per character. The BIFF5 case has no flags byte.
    const Case cases[] = {
        {"8-bit name", {5, 0, 'A', 'r', 'i', 'a', 'l'}, false, "", u"Arial"},
        {"16-bit name", {2, 1, 0xE9, 0, 0x3A, 0x04}, false, "", u"\u00E9\u043A"},
        {"two bytes after the name", {1, 0, 'X', 0xAA, 0xBB}, false, "", u"X"},
        {"BIFF5 name", {3, 'T', 'm', 's'}, true, "", u"Tms"},
        {"name past the record", {9, 0, 'A', 'r'}, false, "error in Font record", u""},
        {"no flags byte", {0}, false, "error in Font record", u""},
        {"16-bit name cut", {2, 1, 0x41, 0, 0x42}, false, "error in Font record", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data = head;
        data.insert(data.end(), c.name.begin(), c.name.end());
        // The empty record after the font lets the test confirm that the reader stops exactly at
        // the font record's end, even when bytes are left over after the name.
        Stream s(record(0x0031, data) + record(0x000A, {}));
        FontImpl font(impl);
        std::string error = errorOf([&] { font.read(s.xls(), s.header(), c.biff5); });
        EXPECT_EQ(error, c.error);
        if (error.empty()) {
            EXPECT_EQ(font.nameText(), c.expected);
            // 240 twips at 20 twips to the point gives a size of 12.
            EXPECT_EQ(font.size(), 12);
            EXPECT_TRUE(font.italic());
            EXPECT_TRUE(font.bold());
            EXPECT_EQ(font.color(), ColorRed);
            EXPECT_EQ(font.underline(), UnderlineSingle);
            EXPECT_EQ(font.bFamily, 2);
            // The next record is where it should be.
            EXPECT_EQ(s.xls().peekRecordId(), 0x000A);
        }
    }
    // Thirteen bytes is shorter than the 14-byte head, so the refusal is a size error rather than
    // a Font record error.
    Stream s(record(0x0031, Bytes(13, 0)));
    FontImpl font(impl);
    EXPECT_EQ(errorOf([&] { font.read(s.xls(), s.header(), false); }), "Font size is incorrect");
}

TEST(StyleRecord, BuiltInUserAndStyleExt) {
    Bytes ext = {0x92, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // Each read is preceded by header() except for the STYLEEXT record: user.read takes it along
    // with its own STYLE record, as hasStyleExt shows, so padded's header lands on the third
    // STYLE.
    std::string records = record(0x0293, {0x10, 0x80, 4, 0xFF}) +
                          record(0x0293, {0x15, 0x00, 3, 0, 1, 'M', 0, 'y', 0, 'S', 0}) + record(0x0892, ext) +
                          record(0x0293, {0x16, 0x00, 2, 0, 0, 'A', 'b', 0}) + record(0x000A, {});
    // This is the padded record without its last byte, which is what writing padded is expected to
    // give.
    const std::string narrowStyle = record(0x0293, {0x16, 0x00, 2, 0, 0, 'A', 'b'});
    Stream s(records);
    MemoryPool pool;
    Style builtIn, user, padded;
    builtIn.read(s.xls(), s.header(), false, pool);
    user.read(s.xls(), s.header(), false, pool);
    padded.read(s.xls(), s.header(), false, pool);
    EXPECT_TRUE(builtIn.isBuiltIn());
    EXPECT_EQ(builtIn.xfIndex(), 16);
    EXPECT_EQ(builtIn.istyBuiltIn, 4);
    EXPECT_FALSE(builtIn.hasStyleExt);
    EXPECT_FALSE(user.isBuiltIn());
    EXPECT_EQ(user.nameText(), u"MyS");
    ASSERT_TRUE(user.hasStyleExt);
    EXPECT_EQ(user.styleExt, ext);
    EXPECT_EQ(padded.nameText(), u"Ab");  // one byte left over is dropped

    // Written and read again.
    std::string again = saveNew("", [&](Xls& xls) {
        builtIn.write(xls);
        user.write(xls);
    });
    // The written records are read back with readRaw16 directly, because Stream takes a records
    // string and not a writer.
    LoadedXls loaded(again);
    loaded.load();
    uint16_t id, size;
    Style b2, u2;
    // The comma keeps the two reads in order, id first and then size.
    loaded.xls.readRaw16(id), loaded.xls.readRaw16(size);
    b2.read(loaded.xls, size, false, pool);
    loaded.xls.readRaw16(id), loaded.xls.readRaw16(size);
    u2.read(loaded.xls, size, false, pool);
    EXPECT_EQ(b2.ixfe, builtIn.ixfe);
    EXPECT_EQ(u2.nameText(), u"MyS");
    EXPECT_EQ(u2.styleExt, ext);

    // An 8-bit name is written back 8-bit (without the dropped byte).
    LoadedXls narrow(saveNew("", [&](Xls& xls) { padded.write(xls); }));
    narrow.load();
    // Only the stream's leading bytes are compared, so anything written after the record does not
    // count.
    EXPECT_EQ(narrow.readAll().substr(0, narrowStyle.size()), narrowStyle);

    // The name is declared as three 16-bit characters but only one is present, so the string
    // reader fails at its first field.
    Stream bad(record(0x0293, {0x15, 0x00, 3, 0, 1, 'M', 0}));
    Style s3;
    EXPECT_EQ(errorOf([&] { s3.read(bad.xls(), bad.header(), false, pool); }), "error in XLUnicodeString record #1");
    // Two bytes past a built-in style's data make the size wrong.
    Stream tooLong(record(0x0293, {0x10, 0x80, 4, 0xFF, 0, 0}));
    EXPECT_EQ(errorOf([&] { s3.read(tooLong.xls(), tooLong.header(), false, pool); }), "Style size is incorrect");
    Stream biff5(record(0x0293, {0x15, 0x00, 2, 'N', 'o'}));
    s3.read(biff5.xls(), biff5.header(), true, pool);
    EXPECT_EQ(s3.nameText(), u"No");
    // 5 is 2 bytes of count, 1 flags byte and 2 characters.
    EXPECT_EQ(s3.name.size(), 5u);  // written back with a 16-bit count and a flags byte
}

TEST(PaletteRecord, SizesAndRoundTrip) {
    auto book = newXlsBook();
    // 226 bytes: a two-byte count of 56, then 56 entries of four bytes each.
    Bytes data(2 + 4 * 56, 0);
    le::store16(data.data(), 56);
    data[2] = 1, data[3] = 2, data[4] = 3;
    {
        Stream s(record(0x0092, data));
        Palette p;
        p.read(s.xls(), s.header());
        // The first entry answers to index 8, and its bytes 1, 2, 3 come back as 0x030201, with
        // the first byte lowest.
        EXPECT_EQ(p.color(8), 0x030201u);
    }
    {
        Bytes short_ = {2, 0, 9, 9, 9, 0, 8, 8, 8, 0};  // two colours: the rest keep their defaults
        Stream s(record(0x0092, short_));
        Palette p;
        p.read(s.xls(), s.header());
        EXPECT_EQ(p.color(9), 0x080808u);
        EXPECT_EQ(p.color(10), 0x0000FFu);
    }
    // Refused cases: a count of 57 over the 56 limit, a count of 56 with one entry, a lone byte,
    // and a count of 1 followed by five bytes instead of four.
    for (Bytes bad : {Bytes{57, 0}, Bytes{56, 0, 1, 2, 3, 4}, Bytes{1}, Bytes{1, 0, 1, 2, 3, 4, 5}}) {
        Stream s(record(0x0092, bad));
        Palette p;
        EXPECT_EQ(errorOf([&] { p.read(s.xls(), s.header()); }), "Palette size is incorrect");
    }
}

TEST(NumFormatRecord, TextsKeepTheirWidth) {
    // Three FORMAT records: one 8-bit text, one 16-bit text and one empty text.
    std::string records = record(0x041E, {0xA4, 0, 4, 0, 0, '0', '.', '0', '0'}) +
                          record(0x041E, {0xA5, 0, 1, 0, 1, 0xAC, 0x20}) + record(0x041E, {0xA6, 0, 0, 0});
    Stream s(records);
    MemoryPool pool;
    NumFormatEntry narrow, wide, empty;
    narrow.read(s.xls(), s.header(), false, pool);
    wide.read(s.xls(), s.header(), false, pool);
    empty.read(s.xls(), s.header(), false, pool);
    EXPECT_EQ(narrow.ifmt, 164);
    EXPECT_EQ(narrow.textView(), u"0.00");
    EXPECT_EQ(wide.textView(), u"\u20AC");
    EXPECT_EQ(empty.textView(), u"");

    std::string again = saveNew("", [&](Xls& xls) {
        narrow.write(xls);
        wide.write(xls);
    });
    LoadedXls loaded(again);
    loaded.load();
    // Each record is its data plus a four-byte header. The 8-bit record has 9 + 4 bytes and the
    // 16-bit one 7 + 4, so the first 24 bytes must match exactly.
    EXPECT_EQ(loaded.readAll().substr(0, 9 + 4 + 7 + 4),
              records.substr(0, 9 + 4 + 7 + 4));  // byte for byte
}

TEST(NumFormatRecord, Refused) {
    // Cases: a one-byte record, a count of 9 with a single character (the string's first field),
    // and a 16-bit count of 2 whose second character is cut (its second field).
    const std::pair<Bytes, const char*> cases[] = {
        {Bytes{0xA4}, "Format size is incorrect"},
        {Bytes{0xA4, 0, 9, 0, 0, 'x'}, "error in XLUnicodeString record #1"},
        {Bytes{0xA4, 0, 2, 0, 1, 'x', 0, 'y'}, "error in XLUnicodeString record #2"},
    };
    MemoryPool pool;
    for (const auto& [bad, error] : cases) {
        Stream s(record(0x041E, bad));
        NumFormatEntry entry;
        EXPECT_EQ(errorOf([&] { entry.read(s.xls(), s.header(), false, pool); }), error);
    }
}
