// What a binary book writes, read by LibreOffice: the book's globals (fonts,
// number formats, cell formats, styles, palette) with a one-cell sheet
// appended by hand, converted to .xlsx and inspected with openpyxl.
#include "tests/book/BookTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/xls/CfbBuilder.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace tabulix;
namespace fs = std::filesystem;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

namespace {

// Builds a BIFF record from an id and its data: a four-byte header of two 16-bit fields, the id
// and then the data length, followed by the data. The length is cast to 16 bits, so the data must
// stay under 65536 bytes.
std::string record(uint16_t id, const std::string& data) {
    std::string out(4, '\0');
    ledgerline::test::put16(out, 0, id);
    ledgerline::test::put16(out, 2, uint16_t(data.size()));
    return out + data;
}

std::string u16(uint16_t v) {
    std::string s(2, '\0');
    ledgerline::test::put16(s, 0, v);
    return s;
}

std::string u32(uint32_t v) {
    std::string s(4, '\0');
    ledgerline::test::put32(s, 0, v);
    return s;
}

// The globals the book wrote, up to (not including) their EOF record.
std::string globalsOf(const std::string& stream) {
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        // Both header fields are little-endian: the byte at at+1 is the high byte of the id, and
        // the byte at at+3 is the high byte of the length.
        uint16_t id = uint16_t(uint8_t(stream[at]) | uint8_t(stream[at + 1]) << 8);
        uint16_t size = uint16_t(uint8_t(stream[at + 2]) | uint8_t(stream[at + 3]) << 8);
        // The first record with the EOF id ends the globals. If the walk runs off the end without
        // finding one, the empty result makes the test's ASSERT_FALSE fail.
        if (id == 0x000A)
            return stream.substr(0, at);
        at += 4 + size;
    }
    return {};
}

// A worksheet substream holding one number in A1 with the given cell format.
std::string oneCellSheet(uint16_t xf, double value) {
    std::string number(8, '\0');
    // The double's bytes are copied in host order, which matches the file's little-endian layout
    // only on a little-endian machine.
    std::memcpy(number.data(), &value, 8);
    // Five records in order, the last being the EOF that closes the substream. The third holds row
    // 0, column 0, the cell format index and the eight value bytes.
    return record(0x0809, u16(0x0600) + u16(0x0010) + u16(0x209A) + u16(0x07CD) + u32(0xC0C9) + u32(0x0306)) +
           record(0x0200, u32(0) + u32(1) + u16(0) + u16(1) + u16(0)) +
           record(0x0203, u16(0) + u16(0) + u16(xf) + number) +
           record(0x023E, u16(0x06B6) + u16(0) + u16(0) + u16(64) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0)) +
           record(0x000A, "");
}

}  // namespace

TEST(BookInterop, LibreOfficeReadsTheFormatsTheBookWrites) {
    if (!ledgerline::test::haveProgram("soffice"))
        GTEST_SKIP() << "LibreOffice is not installed";
    auto book = newXlsBook();
    IFont* font = book->addFont(nullptr);
    font->setName(u"Courier New");
    font->setSize(14);
    font->setBold(true);
    font->setItalic(true);
    font->setColor(book->colorPack(0x12, 0x34, 0x56));
    IFormat* f = book->addFormat(nullptr);
    f->setFont(font);
    f->setNumFormat(book->addCustomNumFormat(u"0.000\" kg\""));
    f->setBorderBottom(BorderStyleDouble);
    f->setBorderBottomColor(ColorRed);
    f->setFillPattern(FillPatternSolid);
    f->setPatternForegroundColor(ColorLime);
    f->setAlignH(AlignHCenter);
    f->setRotation(30);
    // A new book has 21 cell formats, so the format added here gets index 21, which is the index
    // the sheet's one cell uses below.
    ASSERT_EQ(book->formatSize(), 22);

    const char* data = nullptr;
    unsigned size = 0;
    // The saved bytes are copied into a string straight away, so nothing later depends on the
    // buffer saveRaw pointed at.
    ASSERT_TRUE(book->saveRaw(&data, &size)) << messageOf(*book);
    ledgerline::test::LoadedXls saved(std::string(data, size));
    saved.load();
    std::string globals = globalsOf(saved.readAll());
    ASSERT_FALSE(globals.empty());

    // BOUNDSHEET for the sheet appended after the globals' EOF.
    std::string boundSheet = record(0x0085, u32(0) + std::string("\0\0", 2) + std::string("\x01\x00S", 3));
    std::string stream = globals + boundSheet + record(0x000A, "");
    // The first four data bytes of the BOUNDSHEET record, just after its four-byte header, get the
    // length of the stream so far. That is where the sheet substream appended next begins: for
    // globals of 1000 bytes it is 1000 + 13 + 4 = 1017.
    ledgerline::test::put32(stream, globals.size() + 4, uint32_t(stream.size()));
    stream += oneCellSheet(21, 1234.5);

    fs::path dir = ledgerline::test::scratchDir();
    fs::path xls = dir / "formats.xls";
    ledgerline::test::writeFile(xls, ledgerline::test::buildCfb({{u"Workbook", stream}}));
    // An empty path means the conversion produced no file.
    fs::path xlsx = ledgerline::test::sofficeConvert(xls, "xlsx", dir);
    ASSERT_FALSE(xlsx.empty()) << "LibreOffice could not read the file";

    auto result = ledgerline::test::runPython(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
c = ws["A1"]
print(c.value, c.number_format)
print(c.font.name, c.font.sz, c.font.b, c.font.i, c.font.color.rgb)
print(c.fill.fill_type, c.fill.fgColor.rgb)
print(c.border.bottom.style, c.border.bottom.color.rgb)
print(c.alignment.horizontal, c.alignment.textRotation)
)",
                                              {xlsx.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    // The comparison is on exact printed text, so colours appear as ARGB hex and the font size as
    // a float. FF123456 shows that the colour packed from 0x12, 0x34 and 0x56 came through.
    EXPECT_EQ(result.output,
              "1234.5 0.000\" kg\"\n"
              "Courier New 14.0 True True FF123456\n"
              "solid FF99CC00\n"
              "double FFFF0000\n"
              "center 30\n");
}
