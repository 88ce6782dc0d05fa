// Hyperlink monikers: which moniker a target makes (a URL keeps its "#part"),
// the bytes of each moniker form read and written back, the target text,
// and lengths that cannot be right.
#include "engine/xls/records/HyperlinkMoniker.h"
#include "tests/records/RecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Class-id bytes that open a URL moniker. fileClass opens a file moniker, and serial is the GUID
// that only the long URL form carries.
const std::string urlClass =
    u32(0x79EAC9E0) + u16(0xBAF9) + u16(0x11CE) + std::string("\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 8);
const std::string fileClass = u32(0x00000303) + u16(0) + u16(0) + std::string("\xC0\0\0\0\0\0\0\x46", 8);
const std::string serial = u32(0xF4815879) + u16(0x1D3B) + u16(0x487F) + "\xAF\x2C\x82\x5D\xC4\x85\x27\x63";

// The moniker bytes in a record of their own, the way HLINK carries them.
struct MonikerStream : RecordStream {
    // Wraps the moniker as the body of an HLINK-id record followed by sentinel. A test that finds
    // 0x000A as the next record after a read knows the read stopped exactly at the body's end.
    explicit MonikerStream(const std::string& moniker) : RecordStream(record(0x01B8, moniker) + sentinel) {
        // remaining starts at the body size, the count that read() draws down.
        remaining = header();
    }
    uint16_t remaining;
};

std::string urlMoniker(const std::string& url, bool shortForm) {
    std::string body = wide(url) + u16(0);
    if (!shortForm) body += serial + u32(0) + u32(0xABA5);
    return urlClass + u32(uint32_t(body.size())) + body;
}

std::string fileMoniker(const std::string& ansi, const std::string& unicode) {
    // The ANSI count includes its NUL byte, so an empty ANSI path is a count of 1 and a single
    // zero byte.
    std::string m = fileClass + u16(0) + u32(uint32_t(ansi.size() + 1)) + ansi + u8(0) + u16(0xFFFF) + u16(0xDEAD) +
                    std::string(20, '\0');
    if (unicode.empty()) return m + u32(0);
    // The Unicode block size is the path bytes plus 6, covering the byte count and the u16(3)
    // written before the path. "doc.xls" gives 14 path bytes and a size of 20. An empty Unicode
    // path writes only a zero size.
    return m + u32(uint32_t(unicode.size() * 2 + 6)) + u32(uint32_t(unicode.size() * 2)) + u16(3) + wide(unicode);
}

std::string written(const HyperlinkMoniker& m) {
    return writtenBy([&](Xls& x) { return m.write(x); });
}

}  // namespace

TEST(HyperlinkMoniker, TargetsChooseTheirMoniker) {
    const struct {
        std::u16string target;
        bool url;
        std::u16string text;  // the target text given back
        std::string bytes;
    } cases[] = {
        {u"https://host/page#part", true, u"https://host/page#part", urlMoniker("https://host/page#part", false)},
        {u"http://example.com/", true, u"http://example.com/", urlMoniker("http://example.com/", false)},
        {u"file:///C:/docs/a.xls#Sheet1!A1", true, u"file:///C:/docs/a.xls#Sheet1!A1",
         urlMoniker("file:///C:/docs/a.xls#Sheet1!A1", false)},
        {u"mailto:someone@example.com", true, u"mailto:someone@example.com",
         urlMoniker("mailto:someone@example.com", false)},
        {u"doc.xls#Sheet1!A1", false, u"doc.xls", fileMoniker("", "doc.xls")},
        {u"..\\reports\\q1.xls#Totals", false, u"..\\reports\\q1.xls", fileMoniker("", "..\\reports\\q1.xls")},
    };
    // Targets with a scheme, "mailto:" and "file:" included, become long URL monikers that keep
    // their whole text. Plain paths become file monikers with an empty ANSI path and a Unicode
    // path cut before '#'.
    for (const auto& c : cases) {
        HyperlinkMoniker m;
        m.setTarget(c.target);
        EXPECT_EQ(m.isUrl(), c.url);
        EXPECT_EQ(m.isFile(), !c.url);
        EXPECT_EQ(m.targetText(true), c.text);
        const std::string bytes = written(m);
        EXPECT_EQ(bytes, c.bytes);
        // size() must agree with the number of bytes actually written.
        EXPECT_EQ(m.size(), bytes.size());

        MonikerStream s(bytes);
        HyperlinkMoniker back;
        // read() returns the bytes it consumed and lowers remaining by the same amount.
        EXPECT_EQ(back.read(s.xls, s.remaining), bytes.size());
        EXPECT_EQ(s.remaining, 0);
        EXPECT_EQ(back.targetText(true), c.text);
        EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    }

    HyperlinkMoniker file;
    file.setTarget(u"doc.xls#Sheet1!A1");
    // 7 characters give 14 path bytes, plus 6 gives 20, matching fileMoniker.
    EXPECT_EQ(file.file.cbUnicodePathSize, 20u);
}

TEST(HyperlinkMoniker, FileFormsReadAndWrittenBack) {
    const struct {
        const char* what;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"URL moniker in short form", urlMoniker("http://a.b/", true), u"http://a.b/"},
        {"URL moniker with serial GUID", urlMoniker("http://a.b/#x", false), u"http://a.b/#x"},
        {"file moniker with a Unicode path", fileMoniker("REPORT~1.XLS", "report 2024.xls"), u"report 2024.xls"},
        {"file moniker with an ANSI path only", fileMoniker("C:\\data\\old.xls", ""), u"C:\\data\\old.xls"},
        {"file moniker of a parent folder",
         u32(0x303) + u16(0) + u16(0) + std::string("\xC0\0\0\0\0\0\0\x46", 8) + u16(2) + u32(6) + "a.xls" + u8(0) +
             u16(0xFFFF) + u16(0xDEAD) + std::string(20, '\0') + u32(0),
         u"a.xls"},
        {"another moniker kept as bytes",
         u32(0x00000309) + u16(0) + u16(0) + std::string("\xC0\0\0\0\0\0\0\x46", 8) + "item moniker bytes", u""},
    };
    // Each form read from bytes must write back byte for byte. A moniker of another class keeps
    // its bytes untouched and gives an empty target text.
    for (const auto& c : cases) {
        MonikerStream s(c.bytes);
        HyperlinkMoniker m;
        EXPECT_EQ(m.read(s.xls, s.remaining), c.bytes.size()) << c.what;
        EXPECT_EQ(m.targetText(true), c.text) << c.what;
        EXPECT_EQ(s.xls.peekRecordId(), 0x000A) << c.what;
        EXPECT_EQ(written(m), c.bytes) << c.what;
        EXPECT_EQ(m.size(), c.bytes.size()) << c.what;
    }
}

TEST(HyperlinkMoniker, LatinAnsiPathAsUtf8OrLenient) {
    // The ANSI path holds the two UTF-8 bytes of "é", and the target text decodes them to U+00E9.
    MonikerStream s(fileMoniker("caf\xC3\xA9.xls", ""));
    HyperlinkMoniker m;
    m.read(s.xls, s.remaining);
    EXPECT_EQ(m.targetText(true), u"caf\u00E9.xls");
}

TEST(HyperlinkMoniker, LengthsThatCannotBeRight) {
    // The URL length 14 equals the bytes present, but it is neither 6, the short body of "ab", nor
    // 30, its long body. The Unicode sizes are 3, below the fixed 6, and 9, which leaves 3 path
    // bytes.
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"class id cut short", std::string(10, '\0'), "error in reading HyperlinkMoniker"},
        {"URL length beyond the stream", urlClass + u32(0x7FFFFFF0) + wide("http://a"), "error reading URLMoniker"},
        {"URL length of 1", urlClass + u32(1) + wide("x"), "error reading URLMoniker"},
        {"URL length 10 bytes past the URL", urlClass + u32(14) + wide("ab") + u16(0) + std::string(8, 'z'),
         "error reading URLMoniker"},
        {"ANSI length beyond the stream", fileClass + u16(0) + u32(0xFFFFFFF0) + "a.xls", "error reading FileMoniker"},
        {"Unicode path size below its fixed part",
         fileClass + u16(0) + u32(1) + u8(0) + u16(0xFFFF) + u16(0xDEAD) + std::string(20, '\0') + u32(3) +
             std::string(8, 'z'),
         "error reading FileMoniker"},
        {"Unicode path size beyond the stream",
         fileClass + u16(0) + u32(1) + u8(0) + u16(0xFFFF) + u16(0xDEAD) + std::string(20, '\0') + u32(0x10000000) +
             std::string(8, 'z'),
         "error reading FileMoniker"},
        {"odd Unicode path size",
         fileClass + u16(0) + u32(1) + u8(0) + u16(0xFFFF) + u16(0xDEAD) + std::string(20, '\0') + u32(9) +
             std::string(9, 'z'),
         "error reading FileMoniker"},
        {"file moniker cut inside its reserved bytes", fileClass + u16(0) + u32(1) + u8(0) + u16(0xFFFF) + u16(0xDEAD),
         "readWithContinueRecords: CONTINUE record not found"},
    };
    // Each bad length throws with the message of the part being read. The last case runs out of
    // bytes inside the record and fails while looking for a CONTINUE record.
    for (const auto& c : cases) {
        MonikerStream s(c.bytes);
        HyperlinkMoniker m;
        EXPECT_EQ(errorOf([&] { m.read(s.xls, s.remaining); }), c.message) << c.what;
    }
}

TEST(HyperlinkMoniker, HyperlinkStrings) {
    HyperlinkString text;
    text.text = u"Sheet2!B7";
    const std::string bytes = writtenBy([&](Xls& x) { return text.write(x); });
    // The count includes the NUL: the 9 characters of "Sheet2!B7" plus one give 10.
    EXPECT_EQ(bytes, u32(10) + wide("Sheet2!B7") + u16(0));
    EXPECT_EQ(text.size(), bytes.size());

    // A count that runs past the NUL: every counted unit is consumed.
    MonikerStream s(u32(4) + wide("ab") + u16(0) + u16('z') + u32(0) + u32(0xFFFFFFFF));
    HyperlinkString back;
    // Count 4 takes a, b, NUL and z: 8 bytes plus the 4-byte count make 12. The text ends at the
    // NUL, so "z" is consumed but dropped.
    EXPECT_EQ(back.read(s.xls, s.remaining), 12u);
    EXPECT_EQ(back.text, u"ab");
    HyperlinkString empty;
    // A count of 0 reads only the count and gives empty text.
    EXPECT_EQ(empty.read(s.xls, s.remaining), 4u);
    EXPECT_EQ(empty.text, u"");
    HyperlinkString absurd;
    // The third count, 0xFFFFFFFF, is far larger than the bytes left and throws.
    EXPECT_EQ(errorOf([&] { absurd.read(s.xls, s.remaining); }), "error reading HyperlinkString");
}
