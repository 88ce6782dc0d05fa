// The transitional worksheet binding: compact cells, rows, row ranges, the
// worksheet root's kept markup, and the faults its reading and writing mend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "ooxml/sml-sheet3.h"
#include "platform/lmx/text.h"
#include "tests/sheetbind/row_forms.h"
#include "tests/sheetbind/sheet_text.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace sheet;
namespace fs = std::filesystem;

using namespace sheet_text;

std::string cells(const std::string& row) { return "<sheetData><row r=\"1\">" + row + "</row></sheetData>"; }

// The body reads, and writes back unchanged, from a copy too.
void expectRoundTrip(const std::string& body) {
    c_worksheet sheet;
    Read read = readSheet(sheet, body);
    ASSERT_EQ(read.code, 0) << body << " item " << read.report.item;
    EXPECT_EQ(writtenBody(sheet), body);
    c_worksheet copy(sheet);
    EXPECT_EQ(writtenBody(copy), body);
}

// Parts that read and write back unchanged.
TEST(WorksheetBinding, RoundTripsUnchanged) {
    const char* bodies[] = {
        "<sheetData/>",
        "<sheetData><row r=\"1\"/></sheetData>",
        // Cells: every attribute, kept in the order r, s, t, cm, vm, ph.
        "<sheetData><row r=\"3\"><c r=\"B3\" s=\"5\" t=\"s\"><v>7</v></c></row></sheetData>",
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"n\" cm=\"1\" vm=\"2\" ph=\"false\"><v>1.5</v></c></row></sheetData>",
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-31T00:00:00</v></c></row></sheetData>",
        "<sheetData><row r=\"1\"><c/><c r=\"XFD1048576\"/></row></sheetData>",
        // Cells stay in document order, unsorted, duplicates kept.
        "<sheetData><row r=\"1\"><c r=\"C1\"/><c r=\"A1\"/><c r=\"A1\"/></row></sheetData>",
        // A value longer than the inline room, and one of many characters.
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>a value of more than twenty bytes, kept whole</v></c>"
        "<c r=\"B1\" t=\"e\"><v>#N/A</v></c><c r=\"C1\" t=\"str\"><v>\xc3\xa9\xe2\x82\xac</v></c></row></sheetData>",
        // Formulas: shared master and dependant, an array formula, spaces kept, a foreign attribute kept.
        "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\" xml:space=\"preserve\"> B1*2 </f><v>2</v></c>"
        "<c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>4</v></c>"
        "<c r=\"A3\"><f t=\"array\" aca=\"false\" ref=\"A3\">SUM(B1:B2)</f></c></row></sheetData>",
        // Inline rich strings with xml:space, runs and run properties in document order.
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  lead</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><r><rPr><b/><b val=\"false\"/><sz val=\"11\"/><color rgb=\"FFFF0000\"/>"
        "<rFont val=\"Arial\"/><u val=\"wavy\"/></rPr><t>x</t></r><r><t>y</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>z</t></rPh><phoneticPr fontId=\"1\"/></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is/></c></row></sheetData>",
        // Rows: every attribute, foreign attributes after them, an extension list (even empty).
        "<sheetData><row r=\"2\" spans=\"1:3 5:6\" s=\"1\" customFormat=\"true\" ht=\"20.25\" hidden=\"true\" "
        "customHeight=\"true\" outlineLevel=\"7\" collapsed=\"false\" thickTop=\"true\" thickBot=\"false\" "
        "ph=\"true\" xmlns:x14ac=\"urn:x14ac\" x14ac:dyDescent=\"0.25\"><c r=\"A2\"/><extLst/></row></sheetData>",
        // Known children in schema order with kept sections between them.
        "<sheetPr codeName=\"S\"><tabColor rgb=\"FF00FF00\"/><outlinePr summaryBelow=\"false\"/>"
        "<pageSetUpPr fitToPage=\"true\"/></sheetPr><dimension ref=\"A1:C3\"/>"
        "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" state=\"frozen\"/></sheetView></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\" xmlns:x14ac=\"urn:x14ac\" x14ac:dyDescent=\"0.25\"/>"
        "<cols><col min=\"1\" max=\"2\" width=\"12.5\" customWidth=\"true\"/><col min=\"2\" max=\"2\"/></cols>"
        "<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/><legacyDrawingHF r:id=\"rId3\"/>"
        "<tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>"
        "<extLst><ext uri=\"{1}\"><x14:a xmlns:x14=\"urn:x14\" v=\"1\"/></ext><ext uri=\"{2}\"/></extLst>",
    };
    for (const char* body : bodies) expectRoundTrip(body);
}

// Rows in every form come back unchanged, from a copy too, and their
// accessors answer what was read.
TEST(WorksheetBinding, RowFormsRoundTrip) {
    for (const std::string& row : row_forms::rowForms()) expectRoundTrip("<sheetData>" + row + "</sheetData>");
    c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, "<sheetData><row r=\"2\" spans=\"1:10\" hidden=\"true\" outlineLevel=\"3\"/>"
                               "<row spans=\"1:2 4:5\" ht=\"20.25\"/></sheetData>")
                  .code,
              0);
    const c_CT_Row& first = std::as_const(sheet).get_sheetData()->get_row(0);
    EXPECT_EQ(first.get_r(), 2u);
    EXPECT_EQ(first.get_spans(), (lmx::c_item_list{u"1:10"}));
    EXPECT_TRUE(first.get_hidden());
    EXPECT_FALSE(first.isset_customHeight());
    EXPECT_EQ(first.get_outlineLevel(), 3);
    EXPECT_FALSE(first.has_extLst());
    const c_CT_Row& second = std::as_const(sheet).get_sheetData()->get_row(1);
    EXPECT_FALSE(second.isset_r());
    EXPECT_EQ(second.get_spans(), (lmx::c_item_list{u"1:2", u"4:5"}));
    EXPECT_EQ(second.get_ht(), 20.25);
}

// Rows that keep the same unknown attributes share one list of them; a change
// to one row's list leaves the others as they were read.
TEST(WorksheetBinding, RowsKeepingTheSameAttributesShareThem) {
    const std::string body =
        "<sheetData xmlns:x14ac=\"urn:x14ac\">"
        "<row r=\"1\" x14ac:dyDescent=\"0.25\"/><row r=\"2\" x14ac:dyDescent=\"0.25\"/>"
        "<row r=\"3\" x14ac:dyDescent=\"0.3\"/><row r=\"4\" x14ac:dyDescent=\"0.25\" x14ac:other=\"1\"/>"
        "<row r=\"5\"/><row r=\"6\" x14ac:dyDescent=\"0.25\"/></sheetData>";
    c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, body).code, 0);
    auto& data = sheet.get_sheetData();
    auto kept = [&](std::size_t i) -> lmx::kept_attributes& { return data.get_row(i).get_foreign_attributes(); };
    ASSERT_EQ(kept(0).size(), 1u);
    EXPECT_EQ(kept(0)[0].name, "x14ac:dyDescent");
    EXPECT_EQ(kept(0)[0].ns, "urn:x14ac");
    EXPECT_EQ(kept(0)[0].text, "0.25");
    // Rows 1, 2 and 6 share, with two other lists read between them.
    EXPECT_TRUE(kept(1).shares(kept(0)));
    EXPECT_TRUE(kept(5).shares(kept(0)));
    EXPECT_FALSE(kept(2).shares(kept(0)));
    EXPECT_EQ(kept(2)[0].text, "0.3");
    ASSERT_EQ(kept(3).size(), 2u);
    EXPECT_EQ(kept(3)[1].name, "x14ac:other");
    EXPECT_TRUE(kept(4).empty());

    // A copy of the sheet shares them too, and writes what was read.
    c_worksheet copy(sheet);
    EXPECT_TRUE(copy.get_sheetData().get_row(1).get_foreign_attributes().shares(kept(0)));
    const std::string written = writtenBody(copy);
    EXPECT_NE(written.find("<row r=\"2\" xmlns:x14ac=\"urn:x14ac\" x14ac:dyDescent=\"0.25\"/>"), std::string::npos) << written;

    // Changing row 2 changes only row 2, in the sheet and not in its copy.
    kept(1).push_back({"", "extra", "x", {}});
    EXPECT_EQ(kept(0).size(), 1u);
    EXPECT_EQ(kept(5).size(), 1u);
    EXPECT_EQ(copy.get_sheetData().get_row(1).get_foreign_attributes().size(), 1u);
    EXPECT_NE(writtenBody(sheet).find("<row r=\"2\" xmlns:x14ac=\"urn:x14ac\" x14ac:dyDescent=\"0.25\" extra=\"x\"/>"), std::string::npos);
    EXPECT_EQ(writtenBody(copy), written);
    kept(5).clear();
    EXPECT_EQ(kept(0).size(), 1u);
}

// What reading and writing change, on purpose.
TEST(WorksheetBinding, NormalisesAndDrops) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        // "$" references are written relative; a lower-case one upper-case.
        {"<c r=\"$B$3\"/>", "<c r=\"B3\"/>"},
        {"<c r=\"b3\"/>", "<c r=\"B3\"/>"},
        // A ph of 1 is written as true; unknown attributes and extLst of a cell are not kept.
        {"<c r=\"A1\" ph=\"1\" foo=\"x\"><extLst><ext uri=\"u\"/></extLst></c>", "<c r=\"A1\" ph=\"true\"/>"},
        // An unknown type text leaves no type.
        {"<c r=\"A1\" t=\"x\"><v>1</v></c>", "<c r=\"A1\"><v>1</v></c>"},
        // Known children of a cell are read wherever they stand; unknown ones are skipped.
        {"<c r=\"A1\"><v>1</v><x/><f>A2</f></c>", "<c r=\"A1\"><f>A2</f><v>1</v></c>"},
        // An unknown element among a row's cells is skipped and the cells after it read.
        {"<c r=\"A1\"/><foo><c r=\"Z9\"/></foo><c r=\"B1\"/>", "<c r=\"A1\"/><c r=\"B1\"/>"},
        // Attributes in any order are written in the family's order.
        {"<c t=\"s\" s=\"5\" r=\"B3\"><v>7</v></c>", "<c r=\"B3\" s=\"5\" t=\"s\"><v>7</v></c>"},
        {"<c r=\"A1\"><f si=\"0\" ref=\"A1:A2\" t=\"shared\">1</f></c>",
         "<c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">1</f></c>"},
        // Values in every written form read as the plain form does; the last of two counts.
        {"<c r=\"A1\"><v>1&amp;2</v></c>", "<c r=\"A1\"><v>1&amp;2</v></c>"},
        {"<c r=\"A1\"><v >7</v ></c>", "<c r=\"A1\"><v>7</v></c>"},
        {"<c r=\"A1\"><v><![CDATA[7]]></v></c>", "<c r=\"A1\"><v>7</v></c>"},
        {"<c r=\"A1\"><v>a]b</v></c>", "<c r=\"A1\"><v>a]b</v></c>"},
        {"<c r=\"A1\">\n <v>7</v>\n</c>", "<c r=\"A1\"><v>7</v></c>"},
        {"<c r=\"A1\"><v>1</v><v>2</v></c>", "<c r=\"A1\"><v>2</v></c>"},
        {"<c r=\"A1\"><v></v></c>", "<c r=\"A1\"><v/></c>"},
        // A v outside the main namespace is no value.
        {"<x:c xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns=\"urn:o\" r=\"A1\">"
         "<v>7</v></x:c>",
         "<c r=\"A1\"/>"},
        // Style indexes: leading zeros, the largest, whitespace collapsed.
        {"<c r=\"A1\" s=\"007\"/>", "<c r=\"A1\" s=\"7\"/>"},
        {"<c r=\"A1\" s=\"4294967295\"/>", "<c r=\"A1\" s=\"4294967295\"/>"},
        {"<c r=\"A1\" s=\" 5 \"/>", "<c r=\"A1\" s=\"5\"/>"},
    };
    for (const Case& c : cases) {
        c_worksheet sheet;
        Read read = readSheet(sheet, cells(c.in));
        ASSERT_EQ(read.code, 0) << c.in;
        EXPECT_EQ(writtenBody(sheet), cells(c.out)) << c.in;
    }
}

TEST(WorksheetBinding, CellMembers) {
    c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, cells("<c r=\"B3\" s=\"5\" t=\"s\" ph=\"0\"><v>7</v></c><c/><c t=\"d\"/><c t=\"n\"/>"
                                     "<c r=\"A1\"><f>1+1</f><is><t>x</t></is></c>"))
                  .code,
              0);
    auto& row = sheet.get_sheetData().get_row(0);
    ASSERT_EQ(row.size_c(), 5u);
    const c_CT_Cell& a = row.get_c(0);
    EXPECT_EQ(a.packed, 2u | 0x10000000u | 0x08000000u | 0x01000000u | (4u << 29));
    EXPECT_EQ(a.column, 1);
    EXPECT_EQ(a.s, 5u);
    EXPECT_EQ(a.get_t(), u"s");
    EXPECT_EQ(a.get_t_enum(), 23);
    EXPECT_EQ(a.get_v(), u"7");
    EXPECT_FALSE(a.get_ph());
    EXPECT_EQ(row.get_c(1).packed, 0u);
    EXPECT_EQ(row.get_c(1).get_t(), u"n");
    EXPECT_EQ(row.get_c(2).type_code(), 7u);
    EXPECT_EQ(row.get_c(2).get_t(), u"d");
    EXPECT_EQ(row.get_c(3).type_code(), 2u);
    // An empty style, as some writers leave one, is the first format.
    c_worksheet empty;
    ASSERT_EQ(readSheet(empty, cells("<c s=\"\"><v>3</v></c>")).code, 0);
    EXPECT_TRUE(empty.get_sheetData().get_row(0).get_c(0).isset_s());
    EXPECT_EQ(empty.get_sheetData().get_row(0).get_c(0).get_s(), 0u);
    EXPECT_EQ(sizeof(c_CT_Cell), 40u);

    // Copies are deep; reset and the clear operations drop what they name.
    c_CT_Cell copy = row.get_c(4);
    copy.get_f().set_text(u"2+2");
    EXPECT_EQ(row.get_c(4).formula()->get_value(), u"1+1");
    copy.reset();
    EXPECT_EQ(copy.packed, 0u);
    EXPECT_FALSE(copy.has_f());
    EXPECT_FALSE(copy.has_is());
    EXPECT_EQ(copy.get_t(), u"n");

    c_CT_Cell cell;
    cell.set_position(1048575, 16383);
    EXPECT_EQ(cell.set_t(u"inlineStr"), 0);
    EXPECT_EQ(cell.type_code(), 6u);
    EXPECT_EQ(cell.set_t(u""), 0);
    EXPECT_FALSE(cell.has_type());
    EXPECT_TRUE(cell.set_t_enum(26));
    EXPECT_EQ(cell.get_t(), u"d");
    EXPECT_FALSE(cell.setenum_t(27));
    EXPECT_EQ(cell.get_t(), u"d");
    cell.clear_t();
    EXPECT_EQ(cell.packed, 1048575u | 0x10000000u);
    cell.set_s(9);
    cell.clear_s();
    EXPECT_FALSE(cell.isset_s());
    EXPECT_EQ(cell.s, 0u);
    std::u16string longText(100, u'x');
    cell.set_v(longText);
    EXPECT_EQ(cell.get_v(), longText);
    cell.set_v(u"short");
    EXPECT_EQ(cell.get_v(), u"short");
    cell.unset_v();
    EXPECT_FALSE(cell.isset_v());
}

// An inline string of one plain "t" is kept as its text; any other form as
// its rich-text object. Both write back what was read, before and after the
// rich object is asked for.
TEST(WorksheetBinding, PlainInlineStrings) {
    struct Case {
        const char* in;
        const char* plain;  // the text kept plainly, or nullptr
        const char* out;    // what is written, when it differs from in
    } cases[] = {
        {"<c r=\"A1\" t=\"inlineStr\"><is><t>text7</t></is></c>", "text7", nullptr},
        {"<c r=\"A1\" s=\"2\" t=\"inlineStr\"><is><t>a text of more than twenty bytes \xc3\xa9\xe2\x82\xac</t></is></c>",
         "a text of more than twenty bytes \xc3\xa9\xe2\x82\xac", nullptr},
        {"<c t=\"inlineStr\"><is><t></t></is></c>", "", nullptr},
        {"<c r=\"A1\"><f>1+1</f><is><t>x</t></is></c>", "x", nullptr},
        // A value read after the string: both kept.
        {"<c r=\"A1\"><is><t>x</t></is><v>1</v></c>", nullptr, "<c r=\"A1\"><v>1</v><is><t>x</t></is></c>"},
        {"<c r=\"A1\"><v>1</v><is><t>x</t></is></c>", nullptr, nullptr},
        {"<c t=\"inlineStr\"><is><t>a&amp;b</t></is></c>", nullptr, nullptr},
        {"<c t=\"inlineStr\"><is><t xml:space=\"preserve\"> a</t></is></c>", nullptr, nullptr},
        {"<c t=\"inlineStr\"><is><t>a</t><r><t>b</t></r></is></c>", nullptr, nullptr},
        {"<c t=\"inlineStr\"><is> <t>a</t></is></c>", nullptr, "<c t=\"inlineStr\"><is><t>a</t></is></c>"},
        {"<c t=\"inlineStr\"><is><t>a</t> </is></c>", nullptr, "<c t=\"inlineStr\"><is><t>a</t></is></c>"},
        {"<c t=\"inlineStr\"><is><t>a</t></is><is><t>b</t></is></c>", nullptr,
         "<c t=\"inlineStr\"><is><t>b</t></is></c>"},
    };
    for (const Case& c : cases) {
        c_worksheet sheet;
        ASSERT_EQ(readSheet(sheet, cells(c.in)).code, 0) << c.in;
        const std::string out = cells(c.out ? c.out : c.in);
        EXPECT_EQ(writtenBody(sheet), out) << c.in;
        c_CT_Cell& cell = sheet.get_sheetData().get_row(0).get_c(0);
        std::string_view text;
        EXPECT_EQ(cell.plain_inline_text(text), c.plain != nullptr) << c.in;
        if (c.plain) {
            EXPECT_EQ(text, c.plain);
        }
        EXPECT_TRUE(cell.has_is());
        c_worksheet copy(sheet);
        EXPECT_EQ(writtenBody(copy), out) << c.in;
        const c_CT_Rst* is = cell.inline_string();
        ASSERT_NE(is, nullptr);
        EXPECT_FALSE(cell.plain_inline_text(text));
        if (c.plain) {
            EXPECT_EQ(is->get_t()->get_value(), lmx::utf8_to_utf16(c.plain));
        }
        EXPECT_EQ(writtenBody(sheet), out) << c.in;
    }

    // Changing a plain string's cell.
    c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, cells("<c t=\"inlineStr\"><is><t>x</t></is></c>")).code, 0);
    c_CT_Cell& cell = sheet.get_sheetData().get_row(0).get_c(0);
    EXPECT_FALSE(cell.isset_v());
    EXPECT_EQ(cell.get_v_utf8(), "");
    c_CT_Cell valued = cell;
    valued.set_v(u"2");
    EXPECT_EQ(valued.get_v(), u"2");
    EXPECT_EQ(valued.inline_string()->get_t()->get_value(), u"x");
    c_CT_Cell edited = cell;
    edited.get_is().get_t().set_value(u"y");
    EXPECT_EQ(edited.inline_string()->get_t()->get_value(), u"y");
    cell.unset_v();
    std::string_view text;
    EXPECT_TRUE(cell.plain_inline_text(text));
    EXPECT_EQ(text, "x");
    cell.unset_is();
    EXPECT_FALSE(cell.has_is());
    EXPECT_EQ(writtenBody(sheet), cells("<c t=\"inlineStr\"/>"));
}

// Failures of reading: the code and the item reported.
TEST(WorksheetBinding, ReadErrors) {
    struct Case {
        std::string body;
        int code;
        const char* item;
    } cases[] = {
        // References outside A1:XFD1048576 and malformed ones.
        {cells("<c r=\"A1048577\"/>"), 36, "r"},
        {cells("<c r=\"XFE1\"/>"), 36, "r"},
        {cells("<c r=\"AAAAAAAAAAAAAA1\"/>"), 36, "r"},
        {cells("<c r=\"A99999999999999999999\"/>"), 36, "r"},
        {cells("<c r=\"A0\"/>"), 36, "r"},
        {cells("<c r=\"B\"/>"), 35, "r"},
        {cells("<c r=\"12\"/>"), 35, "r"},
        {cells("<c r=\"A1B\"/>"), 35, "r"},
        {cells("<c r=\" A1\"/>"), 35, "r"},
        {cells("<c r=\"\"/>"), 35, "r"},
        // Numbers and booleans of cells and rows.
        {cells("<c s=\"x\"/>"), 35, "s"},
        {cells("<c s=\"-1\"/>"), 37, "s"},
        {cells("<c s=\"4294967296\"/>"), 36, "s"},
        {cells("<c s=\"1x\"/>"), 35, "s"},
        {cells("<c cm=\"4294967296\"/>"), 36, "cm"},
        {cells("<c ph=\"yes\"/>"), 35, "ph"},
        {"<sheetData><row outlineLevel=\"256\"/></sheetData>", 36, "outlineLevel"},
        {"<sheetData><row r=\"x\"/></sheetData>", 35, "r"},
        // Formula, rich text and column records.
        {cells("<c><f si=\"-1\"/></c>"), 37, "si"},
        {cells("<c><f aca=\"maybe\"/></c>"), 35, "aca"},
        {cells("<c><is><r/></is></c>"), 32, "r"},
        {cells("<c><is><r><rPr/></r></is></c>"), 21, "t"},
        {cells("<c><is><rPh sb=\"0\"><t/></rPh></is></c>"), 25, "CT_PhoneticRun"},
        {"<cols><x/></cols><sheetData/>", 21, "col"},
        {"<cols/><sheetData/>", 32, "cols"},
        {"<cols><col max=\"1\"/></cols><sheetData/>", 25, "CT_Col"},
        {"<sheetFormatPr/><sheetData/>", 25, "CT_SheetFormatPr"},
        // sheetData is required.
        {"", 21, "sheetData"},
        {"<dimension ref=\"A1\"/>", 21, "sheetData"},
    };
    for (const Case& c : cases) {
        c_worksheet sheet;
        Read read = readSheet(sheet, c.body);
        EXPECT_EQ(read.code, c.code) << c.body;
        EXPECT_EQ(read.report.item, c.item) << c.body;
    }
}

TEST(WorksheetBinding, RootElementChecked) {
    const char* docs[] = {
        "<worksheet xmlns=\"urn:other\"><sheetData/></worksheet>",
        "<sheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></sheet>",
    };
    for (const char* doc : docs) {
        c_worksheet sheet;
        EXPECT_EQ(sheet.unmarshal(doc, std::strlen(doc)), 16) << doc;
    }
}

// Rows kept by a range: r is one-based, the range zero-based; rows without r
// count on from the row before; only kept rows stay.
TEST(WorksheetBinding, RowRanges) {
    std::string rows30 = "<sheetData>";
    for (int r = 1; r <= 30; ++r) rows30 += "<row r=\"" + std::to_string(r) + "\"/>";
    rows30 += "</sheetData>";
    const std::string unnumbered = "<sheetData><row/><row r=\"5\"/><row/><row/><row r=\"0\"/></sheetData>";
    struct Case {
        const std::string& body;
        int first, last;
        std::vector<uint32_t> kept;  // their r, 0 for none
    } cases[] = {
        {rows30, 10, 19, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {rows30, 28, -1, {29, 30}},
        {rows30, -1, 1, {1, 2}},
        {rows30, 30, 40, {}},
        {rows30, 0, 0, {1}},
        {unnumbered, 5, 6, {0, 0}},
        {unnumbered, 0, 0, {0}},
        {unnumbered, -1, -1, {0, 5, 0, 0, 0}},
        {unnumbered, 0, -1, {0, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        c_worksheet sheet;
        ASSERT_EQ(readSheet(sheet, c.body, c.first, c.last).code, 0);
        auto& data = sheet.get_sheetData();
        std::vector<uint32_t> kept;
        for (std::size_t i = 0; i < data.size_row(); ++i)
            kept.push_back(data.get_row(i).isset_r() ? data.get_row(i).get_r() : 0);
        EXPECT_EQ(kept, c.kept) << c.first << ".." << c.last;
        // The range applies to one read only.
        EXPECT_EQ(data.m_first_row, -1);
    }
    // A kept row owes nothing to the dropped row read before it.
    c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet,
                        "<sheetData><row r=\"1\" spans=\"1:2\" ht=\"20\" xmlns:x=\"urn:x\" x:a=\"1\">"
                        "<c r=\"A1\"><v>1</v></c><extLst/></row><row><c r=\"A2\"/></row></sheetData>",
                        1, 1)
                  .code,
              0);
    EXPECT_EQ(writtenBody(sheet), "<sheetData><row><c r=\"A2\"/></row></sheetData>");
}

// Kept markup: the root's declarations and attributes, and elements the
// worksheet does not bind, each after the bound child it followed.
TEST(WorksheetBinding, KeepsMarkupInPlace) {
    const std::string doc =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" xmlns:x14ac=\"urn:x14ac\" "
        "mc:Ignorable=\"x14ac\"><foo:early xmlns:foo=\"urn:foo\"/><dimension ref=\"A1\"/><sheetData/>"
        "<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/></hyperlinks><x14ac:between/>"
        "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.3\" footer=\"0.3\"/>"
        "<drawing r:id=\"rId2\"/><late/></worksheet>";
    c_worksheet sheet;
    ASSERT_EQ(sheet.unmarshal(doc.data(), doc.size()), 0);
    EXPECT_TRUE(sheet.has_drawing());
    EXPECT_EQ(sheet.get_hyperlinks().get_hyperlink(0).get_id(), u"rId1");
    EXPECT_EQ(sheet.get_pageMargins().get_left(), 1.0);
    ASSERT_EQ(sheet.m_placed.size(), 3u);
    std::string out;
    ASSERT_EQ(sheet.marshal(out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + doc);

    // A bound child the engine creates later is written once, at its place.
    sheet.get_sheetFormatPr().set_defaultRowHeight(15);
    ASSERT_EQ(sheet.marshal(out), 0);
    EXPECT_NE(out.find("<dimension ref=\"A1\"/><sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"),
              std::string::npos)
        << out;

    // A default worksheet: the two declarations and an empty sheetData.
    c_worksheet fresh;
    ASSERT_EQ(fresh.marshal(out), 0);
    EXPECT_EQ(out, k_written_open + "<sheetData/></worksheet>");
}

// A root that binds r, our relationships prefix, to a namespace of its own:
// the attributes in it (the root's, a row's, a hyperlink's) go back under a
// prefix of their own, which mc:Ignorable names in its place, and no
// attribute moves into the relationships namespace. Markup kept whole whose
// mc:Choice requires r declares r as the source bound it, so that Requires
// still names that namespace.
TEST(WorksheetBinding, KeptAttributesUnderOurPrefixGetOneOfTheirOwn) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string doc = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:mc=\"" + mc + "\" xmlns:r=\"urn:example:x\" xmlns:q=\"urn:q\" mc:Ignorable=\"r\" r:a=\"1\">"
                            "<sheetData><row r=\"1\" r:b=\"2\"/></sheetData>"
                            "<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/></hyperlinks>"
                            "<mc:AlternateContent><mc:Choice Requires=\"r\"><q:thing/></mc:Choice><mc:Fallback/>"
                            "</mc:AlternateContent></worksheet>";
    c_worksheet sheet;
    ASSERT_EQ(sheet.unmarshal(doc.data(), doc.size()), 0);
    EXPECT_EQ(sheet.get_hyperlinks().get_hyperlink(0).get_id(), u"");
    std::string out;
    ASSERT_EQ(sheet.marshal(out), 0);
    const std::string open = k_written_open.substr(0, k_written_open.size() - 1);
    EXPECT_EQ(out, open + " xmlns:mc=\"" + mc + "\" xmlns:q=\"urn:q\" xmlns:r1=\"urn:example:x\" mc:Ignorable=\"r1\" "
                   "r1:a=\"1\"><sheetData><row r=\"1\" r1:b=\"2\"/></sheetData>"
                   "<hyperlinks><hyperlink ref=\"A1\" r1:id=\"rId1\"/></hyperlinks>"
                   "<mc:AlternateContent xmlns:r=\"urn:example:x\"><mc:Choice Requires=\"r\"><q:thing/></mc:Choice>"
                   "<mc:Fallback/></mc:AlternateContent></worksheet>");
    c_worksheet again;
    ASSERT_EQ(again.unmarshal(out.data(), out.size()), 0);
    EXPECT_EQ(again.get_hyperlinks().get_hyperlink(0).get_id(), u"");
    std::string twice;
    ASSERT_EQ(again.marshal(twice), 0);
    EXPECT_EQ(twice, out);
    c_worksheet copy(sheet);
    ASSERT_EQ(copy.marshal(twice), 0);
    EXPECT_EQ(twice, out);
}

// Writing: an empty column list is left out; a position no sheet holds fails
// the write with 36 without an exception; a failed write to a file leaves the
// old file; growing getters stop at the sheet's limits.
TEST(WorksheetBinding, WritingFaultsMended) {
    c_worksheet sheet;
    sheet.append_cols();
    std::string out;
    ASSERT_EQ(sheet.marshal(out), 0);
    EXPECT_EQ(out, k_written_open + "<sheetData/></worksheet>");

    fs::path dir = ledgerline::test::scratchDir();
    std::string path = (dir / "sheet.xml").string();
    ledgerline::test::writeFile(path, "old");
    auto& cell = sheet.get_sheetData().get_row(0).append_c();
    cell.packed = 0x1FFFFF | 0x10000000;
    lmx::c_error_report report;
    EXPECT_EQ(sheet.marshal(path.c_str(), &report), 36);
    EXPECT_EQ(report.item, "r");
    EXPECT_EQ(ledgerline::test::readFile(path), "old");
    cell.set_position(0, 16384);
    EXPECT_EQ(marshal_to_file(sheet, path.c_str()), 36);
    cell.set_position(0, 0);
    EXPECT_EQ(marshal_to_file(sheet, path.c_str()), 0);
    EXPECT_NE(ledgerline::test::readFile(path).find("<c r=\"A1\"/>"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(marshal_to_file(sheet, (dir / "missing" / "x.xml").string().c_str()), 1);

    auto& row = sheet.get_sheetData().get_row(0);
    EXPECT_NO_THROW(row.get_c(16383));
    EXPECT_THROW(row.get_c(16384), tabulix::xlerror);
    EXPECT_THROW(sheet.get_sheetData().get_row(1048576), tabulix::xlerror);
    EXPECT_THROW(sheet.get_cols(0).get_col(16384), tabulix::xlerror);
}

}  // namespace
