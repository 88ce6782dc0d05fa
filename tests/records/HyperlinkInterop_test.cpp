// Hyperlink monikers against independent readers: HLINK records that
// LibreOffice writes read and write back byte for byte, and a small workbook
// whose HLINK records carry our monikers opens in xlrd and LibreOffice with
// every target intact, "#part" of a URL included.
#include "engine/xls/records/CellRange.h"
#include "engine/xls/records/Guid.h"
#include "engine/xls/records/HyperlinkMoniker.h"
#include "tests/records/HyperlinkListing.h"
#include "tests/records/RecordBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Record id of HLINK. The first test collects the bodies that carry it, and every record hlink
// builds uses it. stdHlink is the class-id prefix written after each link's one-cell range.
constexpr uint16_t hlinkId = 0x01B8;
const std::string stdHlink =
    u32(0x79EAC9D0) + u16(0xBAF9) + u16(0x11CE) + std::string("\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 8);

// The hyperlink object of an HLINK as far as these tests need it: display
// name, moniker and location.
struct Link {
    // Bits tested in readLink and hlink decide which strings follow. 0x04 or 0x10 brings the
    // display name, 0x01 the moniker and 0x08 the location.
    uint32_t flags = 0;
    HyperlinkString display;
    HyperlinkMoniker moniker;
    HyperlinkString location;
};

// Reads the object that follows the range and class id of an HLINK.
Link readLink(Xls& xls, uint16_t& remaining) {
    Link link;
    uint32_t version = 0;
    // The version word is read and dropped. Both writers here put 2 in its place, so byte equality
    // in the first test also shows the file carried 2.
    xls.readInt32(version, remaining);
    xls.readInt32(link.flags, remaining);
    // The sections are read in this fixed order because each read consumes from remaining.
    // Skipping one would shift every later section.
    if (link.flags & 0x14) link.display.read(xls, remaining);
    // A frame name is never read here, so a record with that bit set would misread every section
    // after it.
    EXPECT_FALSE(link.flags & 0x80) << "frame names are not expected here";
    if (link.flags & 0x01) link.moniker.read(xls, remaining);
    if (link.flags & 0x08) link.location.read(xls, remaining);
    return link;
}

// Builds a whole HLINK record for cell (row, 0): the one-cell range, the class id, version 2 and
// the flags. The flag-chosen sections follow in the order readLink expects, and the byte counts
// the writes return are summed.
std::string hlink(uint16_t row, const Link& link) {
    std::string data = writtenBy([&](Xls& x) {
        uint64_t n = Ref8(row, 0, row, 0).write(x);
        n += x.write(stdHlink.data(), stdHlink.size()) + x.writeInt32(2) + x.writeInt32(link.flags);
        if (link.flags & 0x14) n += link.display.write(x);
        if (link.flags & 0x01) n += link.moniker.write(x);
        if (link.flags & 0x08) n += link.location.write(x);
        return n;
    });
    return record(hlinkId, data);
}

Link makeLink(const std::u16string& display, const std::u16string& target, const std::u16string& location) {
    Link link;
    link.flags = 0x01 | 0x14 | (location.empty() ? 0 : 0x08) | (target.find(u"://") != std::u16string::npos ? 0x02 : 0);
    link.display.text = display;
    link.moniker.setTarget(target);
    link.location.text = location;
    return link;
}

// A workbook of one sheet whose column A holds texts with hyperlinks.
std::string workbookWithLinks(const std::vector<std::pair<std::string, Link>>& links) {
    const std::string sheetName = "Links";
    std::string globals =
        record(0x0809, u16(0x0600) + u16(0x0005) + u16(0x209A) + u16(0x07CD) + u32(0xC0C9) + u32(0x306)) +
        record(0x0042, u16(1200));
    const std::string eof = record(0x000A, "");
    // BOUNDSHEET: stream offset of the sheet's BOF, visible worksheet, name.
    const size_t boundSheetSize = 4 + 4 + 2 + 2 + sheetName.size();
    // The offset is counted rather than measured, because the record holds the offset it helps
    // compute. BOUNDSHEET takes 4 header bytes, 4 for the offset, 2 zero bytes, a length and a
    // flag, then the name: 17 bytes for "Links". The empty 4-byte end record follows it, and the
    // sheet begins right after.
    const uint32_t sheetOffset = uint32_t(globals.size() + boundSheetSize + eof.size());
    globals +=
        record(0x0085, u32(sheetOffset) + u8(0) + u8(0) + u8(uint8_t(sheetName.size())) + u8(0) + sheetName) + eof;

    std::string sheet =
        record(0x0809, u16(0x0600) + u16(0x0010) + u16(0x209A) + u16(0x07CD) + u32(0xC0C9) + u32(0x306)) +
        record(0x0200, u32(0) + u32(uint32_t(links.size())) + u16(0) + u16(1) + u16(0));
    for (size_t row = 0; row < links.size(); ++row) {
        const std::string& text = links[row].first;
        // Each link's text becomes one record with 8-bit characters at column 0 of its row. Row
        // and length are cast to 16 bits, so both must stay below 65536.
        sheet += record(0x0204, u16(uint16_t(row)) + u16(0) + u16(15) + u16(uint16_t(text.size())) + u8(0) + text);
    }
    sheet += record(0x023E, u16(0x06B6) + u16(0) + u16(0) + u16(0x40) + u16(0) + std::string(8, '\0'));
    // HLINK records come after all cell records, and row n's link targets cell (n, 0).
    for (size_t row = 0; row < links.size(); ++row) sheet += hlink(uint16_t(row), links[row].second);
    return globals + sheet + eof;
}

}  // namespace

TEST(HyperlinkInterop, LibreOfficeHlinksReadAndWriteBack) {
    // Each external program is required; a missing one skips the test rather than failing it.
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    const fs::path dir = scratchDir();
    // openpyxl writes the three links to an .xlsx. LibreOffice then converts it to .xls, so the
    // HLINK bytes come from an independent writer.
    auto made = runPython(
        "import openpyxl,sys\n"
        "wb=openpyxl.Workbook(); ws=wb.active\n"
        "ws['A1']='web'; ws['A1'].hyperlink='https://host/page#part'\n"
        "ws['A2']='file'; ws['A2'].hyperlink='doc.xls#Sheet1!A1'\n"
        "ws['A3']='plain'; ws['A3'].hyperlink='http://example.com/a?b=c'\n"
        "wb.save(sys.argv[1])\n",
        {(dir / "links.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    const fs::path xls = sofficeConvert(dir / "links.xlsx", "xls", dir);
    ASSERT_FALSE(xls.empty()) << "conversion failed";

    LoadedXls loaded(readFile(xls));
    loaded.load();
    std::vector<std::string> hlinks;
    // Walks raw record headers through the rest of the stream after load(), keeping only HLINK
    // bodies. A short header read ends the walk.
    while (!loaded.xls.eof()) {
        uint16_t id = 0, size = 0;
        if (loaded.xls.readRaw16(id) != 2 || loaded.xls.readRaw16(size) != 2) break;
        std::string data(size, '\0');
        ASSERT_EQ(loaded.xls.readRaw(data.data(), size), size);
        if (id == hlinkId) hlinks.push_back(data);
    }
    ASSERT_EQ(hlinks.size(), 3u);

    const struct {
        bool url;
        std::u16string target;
        std::u16string location;
    } expected[] = {
        {true, u"https://host/page", u"part"},  // the fragment lies in the location
        {false, u"doc.xls#Sheet1!A1", u"Sheet1!A1"},
        {true, u"http://example.com/a?b=c", u""},
    };
    for (size_t i = 0; i < hlinks.size(); ++i) {
        // Each body is wrapped in a record again so the record-stream helpers can read it.
        // header() gives the body size as the count still remaining.
        RecordStream s(record(hlinkId, hlinks[i]));
        uint16_t remaining = s.header();
        Ref8 range;
        range.read(s.xls, remaining);
        Guid clsid;
        // Guid::read takes no count and returns the bytes it consumed, so remaining is lowered by
        // hand.
        remaining = uint16_t(remaining - clsid.read(s.xls));
        Link link = readLink(s.xls, remaining);
        // Zero left means the flag-chosen sections account for every byte LibreOffice wrote.
        EXPECT_EQ(remaining, 0) << i;
        EXPECT_EQ(link.moniker.isUrl(), expected[i].url) << i;
        EXPECT_EQ(link.moniker.targetText(true), expected[i].target) << i;
        EXPECT_EQ(link.location.text, expected[i].location) << i;

        // Written again with our structures: the same bytes.
        EXPECT_EQ(writtenBy([&](Xls& out) {
                      // range and clsid are the values just read, so only the link's own fields
                      // are rebuilt from parsed structures.
                      uint64_t n = range.write(out) + clsid.write(out) + out.writeInt32(2) + out.writeInt32(link.flags);
                      if (link.flags & 0x14) n += link.display.write(out);
                      if (link.flags & 0x01) n += link.moniker.write(out);
                      if (link.flags & 0x08) n += link.location.write(out);
                      return n;
                  }),
                  hlinks[i])
            << i;
    }
}

// xlrd needs only Python, so its half runs first. The LibreOffice half further down can skip on
// its own.
TEST(HyperlinkInterop, OurMonikersOpenInXlrdAndLibreOffice) {
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    const fs::path dir = scratchDir();
    const fs::path file = dir / "links.xls";
    writeFile(file, saveNew(workbookWithLinks({
                        {"web", makeLink(u"web", u"https://host/page#part", u"")},
                        {"file", makeLink(u"file", u"doc.xls#Sheet1!A1", u"Sheet1!A1")},
                        {"split", makeLink(u"split", u"https://host/page", u"part")},
                    })));

    auto xlrd = xlrdHyperlinks(file);
    ASSERT_EQ(xlrd.status, 0) << xlrd.output;
    // xlrd sees the first link's fragment inside the URL with no textmark, and the third link's
    // "part" only as a textmark. This shows both placements of a fragment reach it.
    EXPECT_EQ(xlrd.output,
              "0 url https://host/page#part None\n"
              "1 local file doc.xls Sheet1!A1\n"
              "2 url https://host/page part\n");

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    // Converting to .xlsx and reading the result with openpyxl shows what LibreOffice made of each
    // link.
    const fs::path xlsx = sofficeConvert(file, "xlsx", dir);
    ASSERT_FALSE(xlsx.empty()) << "LibreOffice did not open the workbook";
    auto links = openpyxlHyperlinks(xlsx);
    ASSERT_EQ(links.status, 0) << links.output;
    // LibreOffice keeps the fragment as the link's location, whichever way
    // the file carried it.
    EXPECT_EQ(links.output,
              "web https://host/page part\n"
              "file doc.xls Sheet1!A1\n"
              "split https://host/page part\n");
}
