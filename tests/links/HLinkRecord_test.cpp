// HLINK records: the bytes a new hyperlink writes, every optional part of the
// hyperlink object read and written back unchanged, the tooltip kept with
// its link, truncated records refused, and no record whose length disagrees
// with its content.
#include "engine/xls/links/HLink.h"
#include "tests/records/RecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Two 16-byte class ids, written as a GUID's fields, that differ only in their first 32-bit field.
const std::string stdLinkClass =
    u32(0x79EAC9D0) + u16(0xBAF9) + u16(0x11CE) + std::string("\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 8);
const std::string urlClass =
    u32(0x79EAC9E0) + u16(0xBAF9) + u16(0x11CE) + std::string("\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 8);

// The count includes the terminating zero character, so hstr("") is u32(1) followed by u16(0), six
// bytes.
std::string hstr(const std::string& ascii) { return u32(uint32_t(ascii.size() + 1)) + wide(ascii) + u16(0); }

// Reads an HLINK (and an HLINKTOOLTIP after it) from the stream's bytes.
HLink readLink(const std::string& bytes, uint64_t* consumed = nullptr) {
    // n adds up record data sizes only, never the four-byte headers.
    RecordStream s(bytes);
    HLink link;
    uint16_t size = s.header();
    uint64_t n = link.read(s.xls, size);
    // The read must consume exactly the data length its header gives.
    EXPECT_EQ(n, size);
    uint16_t id = 0;
    // A tooltip is read only when the very next record carries the tooltip id.
    if (s.xls.peekRecordId() == HLink::tooltipId) {
        uint16_t tipSize = s.header(&id);
        n += link.readTooltip(s.xls, tipSize);
    }
    if (consumed) *consumed = n;
    // Every byte before the sentinel must be consumed, with nothing left inside a record.
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A) << "the reader stopped inside a record";
    return link;
}

}  // namespace

TEST(HLinkRecord, NewLinkBytes) {
    HLink link;
    // Ref8(2, 1, 3, 4) is written as the words 2, 3, 1, 4: the first and third arguments lead,
    // then the second and fourth.
    link.range = Ref8(2, 1, 3, 4);
    link.object.setTarget(u"http://a/#x");
    const std::string url = wide("http://a/#x") + u16(0);
    // The URL part's length is the URL bytes plus 24, which are the 16-byte id and two 32-bit
    // words written after it; "#x" stays inside the URL string.
    const std::string expected = record(
        0x01B8, u16(2) + u16(3) + u16(1) + u16(4) + stdLinkClass + u32(2) + u32(0x17) + hstr("") + urlClass +
                    u32(uint32_t(url.size() + 24)) + url + u32(0xF4815879) + u16(0x1D3B) + u16(0x487F) +
                    std::string("\xAF\x2C\x82\x5D\xC4\x85\x27\x63", 8) + u32(0) + u32(0xABA5));
    EXPECT_EQ(writtenBy([&](Xls& x) { return link.write(x); }), expected);
}

TEST(HLinkRecord, EveryPartReadsAndWritesBack) {
    const std::string guid = u32(0x11223344) + u16(0x5566) + u16(0x7788) + std::string("abcdefgh", 8);
    const struct {
        const char* what;
        std::string data;
        std::u16string target;
    } cases[] = {
        {"url with display name",
         u16(0) + u16(0) + u16(0) + u16(0) + stdLinkClass + u32(2) + u32(0x17) + hstr("show") + urlClass +
             u32(uint32_t(wide("http://h/").size() + 2)) + wide("http://h/") + u16(0),
         u"http://h/"},
        {"location only",
         u16(5) + u16(5) + u16(2) + u16(2) + stdLinkClass + u32(2) + u32(0x1C) + hstr("") + hstr("Sheet2!B7"),
         u"Sheet2!B7"},
        {"frame, moniker as string, location, guid and time",
         u16(0) + u16(9) + u16(0) + u16(3) + stdLinkClass + u32(2) + u32(0x1F9) + hstr("d") + hstr("_blank") +
             hstr("ftp://f/") + hstr("here") + guid + u32(0x01020304) + u32(0x05060708),
         u"ftp://f/#here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = record(0x01B8, c.data);
        HLink link = readLink(bytes + sentinel);
        EXPECT_EQ(link.object.target(true), c.target);
        // dataSize must match the bytes read, so a rewritten record keeps its length.
        EXPECT_EQ(link.dataSize(), c.data.size());
        EXPECT_EQ(writtenBy([&](Xls& x) { return link.write(x); }), bytes);
    }
}

TEST(HLinkRecord, TooltipStaysWithItsLink) {
    const std::string hlink = record(0x01B8, u16(0) + u16(0) + u16(0) + u16(0) + stdLinkClass + u32(2) +
                                                 u32(0x1C) + hstr("") + hstr("A!A1"));
    const std::string tip = record(0x0800, u16(0x0800) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) +
                                               wide("tip") + u16(0));
    uint64_t consumed = 0;
    HLink link = readLink(hlink + tip + sentinel, &consumed);
    // Both records' data sizes, without either four-byte header.
    EXPECT_EQ(consumed, hlink.size() - 4 + tip.size() - 4);
    // The tooltip is written right after its link, as it was read.
    EXPECT_EQ(writtenBy([&](Xls& x) { return link.write(x); }), hlink + tip);
}

TEST(HLinkRecord, TruncatedRecordsAreRefused) {
    const std::string full = u16(0) + u16(0) + u16(0) + u16(0) + stdLinkClass + u32(2) + u32(0x7F) + hstr("d") +
                             urlClass + u32(uint32_t(wide("http://h/").size() + 2)) + wide("http://h/") + u16(0) +
                             hstr("loc") + std::string(16, 'g') + u32(1) + u32(2);
    // Every cut, the record's length telling the truth about the cut bytes.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        RecordStream s(record(0x01B8, full.substr(0, cut)) + sentinel);
        HLink link;
        uint16_t size = s.header();
        EXPECT_THROW(link.read(s.xls, size), xlerror);
    }
    // Ten bytes are the eight of the range plus two of the class id, and no sentinel follows.
    RecordStream s(record(0x01B8, full.substr(0, 10)));
    HLink link;
    uint16_t size = s.header();
    try {
        link.read(s.xls, size);
        FAIL() << "a short class id was read";
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "error reading HLink");
    }
}

TEST(HLinkRecord, ALinkTooLongIsNeverWrittenWithAWrongLength) {
    HLink link;
    link.object.setTarget(u"http://h/" + std::u16string(4100, u'a'));
    // A target of 4,109 characters pushes the data past the largest record an Xls can hold.
    ASSERT_GT(link.dataSize(), uint64_t(Xls::maxRecordData));
    std::string message;
    std::string file = saveNew("", [&](Xls& x) {
        try {
            // Write must throw before emitting any byte, so written() stays zero and no record is
            // left with a length that disagrees with its content.
            link.write(x);
        } catch (const xlerror& e) {
            message = e.what();
        }
        EXPECT_EQ(x.written(), 0u) << "part of the record was written";
    });
    EXPECT_EQ(message, "HLink: record is too long");
}
