// Pictures on Open XML sheets: the drawing part and its relationships made on
// the first picture, placements read back as they were set, offsets kept in
// the anchor cell, merged areas filled, and crafted drawings read safely.
#include "engine/xlsx/Drawing.h"
#include "engine/xlsx/Relationships.h"
#include "tests/xlsxcells/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// A PNG header of the given size (all the book reads of it).
std::string pngOf(uint32_t width, uint32_t height) {
    // The literal contains zero bytes, so its length of 16 is passed explicitly.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Appends width, then height, each as four big-endian bytes; 101 becomes 00 00 00 65.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return png;
}

// A placement compared as a whole through the defaulted ==. The operator<< below prints it when an
// expectation fails.
struct Placed {
    int rowTop, colLeft, rowBottom, colRight, width, height, offsetX, offsetY;
    bool operator==(const Placed&) const = default;
};

// Returns the placement. The picture id goes to `id` when asked for, and `position` is passed
// through as given, null included.
Placed placedAt(ISheet& sheet, int index, int* id = nullptr, PicturePosition* position = nullptr) {
    Placed p{};
    int got = sheet.getPicture(index, &p.rowTop, &p.colLeft, &p.rowBottom, &p.colRight, &p.width, &p.height,
                               &p.offsetX, &p.offsetY, position);
    if (id) *id = got;
    return p;
}

// Drops the position so that drawing-level results compare with the same Placed values as
// sheet-level ones.
Placed placedOf(const PicturePlacement& p) {
    return {p.rowTop, p.colLeft, p.rowBottom, p.colRight, p.width, p.height, p.offsetX, p.offsetY};
}

// Lets gtest print a mismatch as "rowTop,colLeft - rowBottom,colRight WxH +offsetX+offsetY".
std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << p.rowTop << "," << p.colLeft << " - " << p.rowBottom << "," << p.colRight << " " << p.width << "x"
               << p.height << " +" << p.offsetX << "+" << p.offsetY;
}

// Each test gets a fresh book with one sheet, S, and one picture, 101 x 51 pixels. colW and rowH
// are the pixel sizes of the first column and row; the tests compute expected spans from them and
// rely on untouched columns and rows sharing those sizes.
class SheetPictures : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = book.addSheet(u"S", nullptr);
        ASSERT_NE(sheet, nullptr);
        xml = dynamic_cast<XMLSheet*>(sheet);
        ASSERT_NE(xml, nullptr);
        std::string png = pngOf(101, 51);
        picture = book.addPictureRaw(png.data(), unsigned(png.size()));
        // The first picture added to a book has id 0.
        ASSERT_EQ(picture, 0) << book.errorMessage();
        colW = xml->colPixelWidth(0);
        rowH = xml->rowPixelHeight(0);
    }
    XMLBook book;
    ISheet* sheet = nullptr;
    XMLSheet* xml = nullptr;
    int picture = -1, colW = 0, rowH = 0;
};

TEST_F(SheetPictures, FirstAndSecondPictureMakeAndReuseTheParts) {
    EXPECT_EQ(sheet->pictureSize(), 0);
    EXPECT_STREQ(book.errorMessage(), "ok");
    // On a sheet without pictures, index 0 gives -1.
    EXPECT_EQ(sheet->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);

    sheet->setPicture2(1, 1, picture, 30, 20, 0, 0, PositionMoveAndSize);
    EXPECT_STREQ(book.errorMessage(), "ok");
    sheet->setPicture2(4, 2, picture, 30, 20, 0, 0, PositionOnlyMove);
    EXPECT_STREQ(book.errorMessage(), "ok");
    EXPECT_EQ(sheet->pictureSize(), 2);

    auto* drawing = book.findPart<Drawing>(u"/xl/drawings/drawing1.xml");
    ASSERT_NE(drawing, nullptr);
    std::string text = savedText(*drawing);
    // Object ids start at 2, and each name's number is one less than its id.
    EXPECT_NE(text.find("<xdr:cNvPr id=\"2\" name=\"Picture 1\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<xdr:cNvPr id=\"3\" name=\"Picture 2\"/>"), std::string::npos) << text;
    // PositionOnlyMove is written as editAs="oneCell".
    EXPECT_NE(text.find("editAs=\"oneCell\""), std::string::npos) << text;
    auto* drawingRels = book.findPart<Relationships>(u"/xl/drawings/_rels/drawing1.xml.rels");
    ASSERT_NE(drawingRels, nullptr);
    // Each placement gets its own relationship, but both point to one media file: the book's
    // picture is stored once.
    EXPECT_EQ(drawingRels->target(u"rId1"), u"/xl/media/image1.png");
    EXPECT_EQ(drawingRels->target(u"rId2"), u"/xl/media/image1.png");
    std::string sheetText = savedText(*xml);
    EXPECT_NE(sheetText.find("<drawing r:id=\"rId1\"/>"), std::string::npos) << sheetText;

    // Saved and read again: the same placements and the book picture.
    auto again = reloaded(book);
    ISheet* back = again->getSheet(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pictureSize(), 2);
    int id = -1;
    PicturePosition position = PositionAbsolute;
    // The 20-pixel height from the top of row 4 ends exactly at the top of row 5. The 30-pixel
    // width stays within column 2.
    EXPECT_EQ(placedAt(*back, 1, &id, &position), (Placed{4, 2, 5, 2, 30, 20, 0, 0}));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(position, PositionOnlyMove);
    EXPECT_EQ(back->getPicture(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_STREQ(again->errorMessage(), "picture index is out of range");
}

// Cases are placed one after another on the same sheet, and `index` reads back the one just added.
TEST_F(SheetPictures, PlacementsReadBack) {
    struct Case {
        const char* what;
        int row, col, width, height, offsetX, offsetY;
        const char* message;
        Placed want;  // width, height -1: the case's own
    } cases[] = {
        {"inside one cell", 0, 0, 10, 5, 3, 2, "ok", {0, 0, 0, 0, 10, 5, 3, 2}},
        {"two columns exactly", 2, 3, 2 * colW, rowH, 0, 0, "ok", {2, 3, 3, 5, 2 * colW, rowH, 0, 0}},
        {"offset past the cell's width", 5, 0, 10, 5, 200, 0, "warning: offset_x exceed cell's width",
         {5, 0, 5, 1, 10, 5, colW, 0}},
        {"offset past the cell's height", 6, 0, 10, 5, 0, 500, "warning: offset_y exceed cell's height",
         {6, 0, 7, 0, 10, 5, 0, rowH}},
        {"both offsets past", 7, 0, 1, 1, 999, 999, "warning: offset_x and offset_y exceed cell's size",
         {7, 0, 8, 1, 1, 1, colW, rowH}},
        {"negative offsets count as 0", 9, 0, 10, 5, -40, -7, "ok", {9, 0, 9, 0, 10, 5, 0, 0}},
        {"offsets far beyond 32 bits in EMU", 10, 0, 10, 5, 2000000000, 0, "warning: offset_x exceed cell's width",
         {10, 0, 10, 1, 10, 5, colW, 0}},
        {"a size running off the sheet", 1048575, 16383, 2000000000, 2000000000, 0, 0, "ok",
         {1048575, 16383, 1048575, 16383, 2000000000, 2000000000, 0, 0}},
    };
    // Each case adds one picture, so its index is the number of cases before it.
    int index = 0;
    for (const auto& c : cases) {
        sheet->setPicture2(c.row, c.col, picture, c.width, c.height, c.offsetX, c.offsetY, PositionMoveAndSize);
        // The warning cases clamp the offset to the cell's size; for example, an offset of 200
        // becomes colW, and the 10-pixel width then ends in column 1. At 2000000000 pixels, the
        // offset times 9525 EMU per pixel exceeds 32 bits and still clamps the same way. At the
        // last cell, XFD1048576, the end stays there while the size is kept.
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
        int id = -1;
        EXPECT_EQ(placedAt(*sheet, index++, &id), c.want) << c.what;
        EXPECT_EQ(id, picture) << c.what;
    }
}

TEST_F(SheetPictures, ScaleFillAndRefusals) {
    // A scale of 0.5 on 101 x 51 gives 50 x 25, the halves truncated.
    sheet->setPicture(0, 0, picture, 0.5, 0, 0, PositionAbsolute);
    EXPECT_STREQ(book.errorMessage(), "ok");
    PicturePosition position = PositionMoveAndSize;
    EXPECT_EQ(placedAt(*sheet, 0, nullptr, &position).width, 50);
    EXPECT_EQ(placedAt(*sheet, 0).height, 25);
    EXPECT_EQ(position, PositionAbsolute);

    // -1 fills the merged area, or the cell, to its far edges.
    ASSERT_TRUE(sheet->setMerge(3, 5, 2, 3)) << book.errorMessage();
    // Cell (4, 3) lies inside the merge spanning rows 3-5 and columns 2-3. The picture starts at
    // the merge's top-left (3, 2) and covers 2 columns and 3 rows, ending at (6, 4) with offset 0.
    sheet->setPicture2(4, 3, picture, -1, -1, 0, 0, PositionMoveAndSize);
    EXPECT_EQ(placedAt(*sheet, 1), (Placed{3, 2, 6, 4, 2 * colW, 3 * rowH, 0, 0}));
    // Only the width is filled, to the cell's edge. The given height of 7 is kept.
    sheet->setPicture2(10, 10, picture, -1, 7, 0, 0, PositionMoveAndSize);
    EXPECT_EQ(placedAt(*sheet, 2), (Placed{10, 10, 10, 11, colW, 7, 0, 0}));

    // Only id 0 exists, so 1 is the first id past the end.
    for (int bad : {-1, 1, 1000}) {
        sheet->setPicture2(0, 0, bad, 1, 1, 0, 0, PositionMoveAndSize);
        EXPECT_STREQ(book.errorMessage(), "pictureId is out of range");
        sheet->setPicture(0, 0, bad, 1.0, 0, 0, PositionMoveAndSize);
        EXPECT_STREQ(book.errorMessage(), "pictureId is out of range");
    }
    // Row 1048576 is one past the last zero-based row. Together with the refusals above, it adds
    // nothing, so the count stays at 3.
    sheet->setPicture2(1048576, 0, picture, 1, 1, 0, 0, PositionMoveAndSize);
    EXPECT_STRNE(book.errorMessage(), "ok");
    EXPECT_EQ(sheet->pictureSize(), 3);
}

// The drawing part in both editions: the same markup read in either edition's
// namespaces, and the same picture written in either edition's form.
template <class Part>
class DrawingPart : public ::testing::Test {
public:
    // Selects the namespace URIs below. The prefixes xdr, a and r are the same in both editions,
    // so the same markup serves either.
    static constexpr bool strict = std::is_same_v<Part, StrictDrawing>;

    static std::string part(const std::string& anchors) {
        return std::string("<xdr:wsDr xmlns:xdr=\"") +
               (strict ? "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing"
                       : "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing") +
               "\" xmlns:a=\"" +
               (strict ? "http://purl.oclc.org/ooxml/drawingml/main"
                       : "http://schemas.openxmlformats.org/drawingml/2006/main") +
               "\" xmlns:r=\"" +
               (strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships"
                       : "http://schemas.openxmlformats.org/officeDocument/2006/relationships") +
               "\">" + anchors + "</xdr:wsDr>";
    }
    // A from or to marker. Its offsets are text so that crafted and unit-bearing values can be
    // passed.
    static std::string marker(const char* name, const char* col, const char* colOff, const char* row = "0",
                              const char* rowOff = "0") {
        return std::string("<xdr:") + name + "><xdr:col>" + col + "</xdr:col><xdr:colOff>" + colOff +
               "</xdr:colOff><xdr:row>" + row + "</xdr:row><xdr:rowOff>" + rowOff + "</xdr:rowOff></xdr:" + name +
               ">";
    }
    static std::string pic(const char* id, const char* blip) {
        return std::string("<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"") + id +
               "\" name=\"p\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>" + blip +
               "</xdr:blipFill><xdr:spPr/></xdr:pic>";
    }
    // An element of the written part: prefixed with xdr: in the transitional
    // edition, unprefixed in the strict one.
    static std::string named(const std::string& text) {
        if (strict) return text;
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            out += text[i];
            // `opens` is '<' not followed by '/', and `closes` is the '/' of "</". The prefix
            // therefore goes after "<" or "</", but never before an a: name.
            bool opens = text[i] == '<' && text[i + 1] != '/';
            bool closes = text[i] == '/' && i > 0 && text[i - 1] == '<';
            if ((opens || closes) && text.compare(i + 1, 2, "a:") != 0) out += "xdr:";
        }
        return out;
    }
};

using Editions = ::testing::Types<Drawing, StrictDrawing>;
TYPED_TEST_SUITE(DrawingPart, Editions);

// Mixes a shape, a picture whose end lies far past the sheet, a linked one-cell picture and an
// absolute anchor whose blip fill is empty. Only the middle two count as pictures.
TYPED_TEST(DrawingPart, CraftedAnchors) {
    using T = TestFixture;
    std::string xml = T::part(
        // A shape first: neither counted nor read.
        "<xdr:twoCellAnchor>" + T::marker("from", "0", "0") + T::marker("to", "1", "0") +
        "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"40\" name=\"s\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>"
        "<xdr:clientData/></xdr:twoCellAnchor>"
        // A picture reaching far past the sheet's last column.
        "<xdr:twoCellAnchor>" + T::marker("from", "2", "95250") + T::marker("to", "2147483647", "27273042316900") +
        T::pic("7", "<a:blip r:embed=\"rId9\"/>") + "<xdr:clientData/></xdr:twoCellAnchor>"
        // A linked picture in a one-cell anchor.
        "<xdr:oneCellAnchor>" + T::marker("from", "3", "0") + "<xdr:ext cx=\"95250\" cy=\"190500\"/>" +
        T::pic("8", "<a:blip r:link=\"rId4\"/>") + "<xdr:clientData/></xdr:oneCellAnchor>"
        "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"1\" cy=\"1\"/>" + T::pic("99", "") +
        "<xdr:clientData/></xdr:absoluteAnchor>");
    TypeParam drawing(xml.data(), xml.size());
    // Neither the shape nor the absolute anchor, which has no blip, is counted.
    EXPECT_EQ(drawing.pictureCount(), 2);
    // Every column and row is 10 pixels.
    auto ten = [](int) { return 10; };
    PicturePlacement p;
    bool isLink = true;
    EXPECT_EQ(drawing.getPicture(0, ten, ten, p, isLink), u"rId9");
    EXPECT_FALSE(isLink);
    // The column offset of 95250 EMU is 95250 / 9525 = 10 pixels. Column 2147483647 is clamped to
    // 16383, the last column.
    EXPECT_EQ(p.colLeft, 2);
    EXPECT_EQ(p.colRight, 16383);
    EXPECT_EQ(p.offsetX, 10);
    EXPECT_GT(p.width, 0);
    EXPECT_EQ(drawing.getPicture(1, ten, ten, p, isLink), u"rId4");
    EXPECT_TRUE(isLink);
    // cx = 95250 and cy = 190500 give 10 x 20 pixels.
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 20);
    // An index past the count throws rather than returning an empty id.
    EXPECT_THROW(drawing.getPicture(2, ten, ten, p, isLink), xlerror);

    // A new picture takes one more than the largest id of any object, the
    // absolute anchor's too.
    drawing.addPicture(0, 0, 1, 1, 0, 0, 0, 0, u"", u"rId77", PositionMoveAndSize);
    std::string out = savedText(drawing);
    EXPECT_NE(out.find(T::named("<cNvPr id=\"100\" name=\"Picture 99\"/>")), std::string::npos) << out;
    EXPECT_NE(out.find("r:link=\"rId77\""), std::string::npos) << out;
}

TYPED_TEST(DrawingPart, PictureWrittenInTheEditionsForm) {
    using T = TestFixture;
    TypeParam drawing;
    // Arguments: top row 3, left column 1, bottom row 6, right column 5, then pixel offsets of 4
    // and 2 for the start and 0 and 7 for the end. At 9525 EMU per pixel, these are written as
    // 38100, 19050, 0 and 66675.
    drawing.addPicture(3, 1, 6, 5, 4, 2, 0, 7, u"rId1", u"", PositionOnlyMove);
    drawing.addPicture(0, 0, 0, 0, -5, -1, 0, 0, u"rId2", u"", PositionAbsolute);
    std::string out = savedText(drawing);
    // The root in the edition's namespace, unprefixed in the strict one.
    EXPECT_EQ(out.find(T::strict ? "<wsDr " : "<xdr:wsDr "), out.find("?>") + 2) << out;
    EXPECT_NE(out.find(T::strict ? "xmlns=\"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing\""
                                 : "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\""),
              std::string::npos);
    EXPECT_NE(out.find(T::strict ? "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\""
                                 : "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""),
              std::string::npos);
    EXPECT_NE(out.find(T::named(
                  "<twoCellAnchor editAs=\"oneCell\"><from><col>1</col><colOff>19050</colOff><row>3</row>"
                  "<rowOff>38100</rowOff></from><to><col>5</col><colOff>66675</colOff><row>6</row><rowOff>0</rowOff>"
                  "</to><pic><nvPicPr><cNvPr id=\"2\" name=\"Picture 1\"/><cNvPicPr><a:picLocks noChangeAspect=\"true\"/>"
                  "</cNvPicPr></nvPicPr><blipFill><a:blip r:embed=\"rId1\"/><a:srcRect/><a:stretch><a:fillRect/>"
                  "</a:stretch></blipFill><spPr><a:xfrm><a:off x=\"685800\" y=\"904875\"/><a:ext cx=\"1219370\" "
                  "cy=\"1219370\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></spPr></pic>"
                  "<clientData/></twoCellAnchor>")),
              std::string::npos)
        << out;
    // Negative offsets are written as 0.
    EXPECT_NE(out.find(T::named("<twoCellAnchor editAs=\"absolute\"><from><col>0</col><colOff>0</colOff><row>0</row>"
                                "<rowOff>0</rowOff></from>")),
              std::string::npos)
        << out;

    // Read back in the same edition: the placement and ids as written.
    TypeParam back(out.data(), out.size());
    ASSERT_EQ(back.pictureCount(), 2);
    // Every column and row is 64 pixels.
    auto wide = [](int) { return 64; };
    PicturePlacement p;
    bool isLink = true;
    EXPECT_EQ(back.getPicture(0, wide, wide, p, isLink), u"rId1");
    EXPECT_FALSE(isLink);
    // Width is columns 1-4 in full, less the start offset, plus the end offset: 256 - 2 + 7 = 261.
    // Height is rows 3-5, less the start offset: 192 - 4 = 188.
    EXPECT_EQ(placedOf(p), (Placed{3, 1, 6, 5, 4 * 64 - 2 + 7, 3 * 64 - 4, 2, 4}));
    EXPECT_EQ(p.position, PositionOnlyMove);
    EXPECT_EQ(back.getPicture(1, wide, wide, p, isLink), u"rId2");
    EXPECT_EQ(p.position, PositionAbsolute);
}

// Strict coordinates are text: a number of EMU or a measure with a unit.
TEST(StrictDrawingPart, Measures) {
    struct Case {
        const char* text;
        long long emu;
    } cases[] = {
        {"19050", 19050},  {"-3", -3},         {" 12 ", 12},         {"0.5in", 457200},    {"-3mm", -108000},
        {"2.5cm", 900000}, {"1pt", 12700},     {"2pc", 304800},      {"1pi", 152400},      {"1.5", 0},
        {"in", 0},         {"", 0},            {"-", 0},             {"12px", 0},          {"1.in", 0},
        {".5in", 0},       {"1e3", 0},         {"--1", 0},           {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},  {"99999999999999999999in", LLONG_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(emuOfMeasure(c.text), c.emu) << '"' << c.text << '"';

    // A picture with such offsets reads them in pixels.
    using T = DrawingPart<StrictDrawing>;
    // The start is column 1 plus 0.5in and row 2 plus 1cm. The end is column 2 with an unreadable
    // offset and row 3 plus 10pt.
    std::string xml = T::part("<xdr:twoCellAnchor>" + T::marker("from", "1", "0.5in", "2", "1cm") +
                              T::marker("to", "2", "junk", "3", "10pt") + T::pic("2", "<a:blip r:embed=\"rId1\"/>") +
                              "<xdr:clientData/></xdr:twoCellAnchor>");
    StrictDrawing drawing(xml.data(), xml.size());
    auto wide = [](int) { return 100; };
    PicturePlacement p;
    bool isLink = false;
    EXPECT_EQ(drawing.getPicture(0, wide, wide, p, isLink), u"rId1");
    // 0.5in is 457200 EMU, which is 48 pixels. 1cm is 360000 EMU, which truncates to 37. 10pt is
    // 127000 EMU, which truncates to 13, and "junk" reads as 0. So the width is 100 - 48 + 0 and
    // the height is 100 - 37 + 13.
    EXPECT_EQ(placedOf(p), (Placed{2, 1, 3, 2, 100 - 48 + 0, 100 - 37 + 13, 48, 37}));
}

}  // namespace
