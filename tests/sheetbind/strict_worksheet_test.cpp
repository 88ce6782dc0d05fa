// The strict worksheet binding: the compact cell template over the strict
// classes (type "d", reference checks, row ranges), the strict-only children
// and forms, and transitional worksheets refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ooxml/sml-strict-sheet3.h"
#include "tests/sheetbind/row_forms.h"

namespace {

// The markup-compatibility namespace, used for mc:Ignorable on the root and for the
// mc:AlternateContent wrappers below.
const std::string kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// The root declares the drawing prefix of the anchors' markers too.
const std::string kOpen =
    "<worksheet xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\" "
    "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\" "
    "xmlns:xdr=\"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing\">";

// Wraps the body in the strict root kOpen and hands the whole part to unmarshal, returning its
// code (0 on success). The report is optional. first and last pass straight through as the row
// range, with -1 leaving that end open.
int readSheet(strict::c_worksheet& sheet, const std::string& body, lmx::c_error_report* report = nullptr,
              int first = -1, int last = -1) {
    std::string xml = kOpen + body + "</worksheet>";
    return sheet.unmarshal(xml.data(), xml.size(), first, last, report);
}

// Marshals the whole part, XML declaration and root included. A failed marshal is only a non-fatal
// expectation, so whatever text was produced is still returned for the caller to compare.
std::string write(const strict::c_worksheet& sheet) {
    std::string out;
    EXPECT_EQ(sheet.marshal(out), 0);
    return out;
}

// Places the given cell markup in row 1 of an otherwise bare sheetData, so the cell cases read the
// same way.
std::string cells(const std::string& c) { return "<sheetData><row r=\"1\">" + c + "</row></sheetData>"; }

// Builds one drawing-namespace marker whose children run col, colOff, row, rowOff. Each value is
// passed as text so cases can feed out-of-range numbers, units or stray spaces, e.g.
// marker("from", "1", "1.5mm", "2", "12700").
std::string marker(const std::string& name, const std::string& col, const std::string& colOff,
                   const std::string& row, const std::string& rowOff) {
    return "<xdr:" + name + "><xdr:col>" + col + "</xdr:col><xdr:colOff>" + colOff + "</xdr:colOff><xdr:row>" + row +
           "</xdr:row><xdr:rowOff>" + rowOff + "</xdr:rowOff></xdr:" + name + ">";
}

// An embedded object with these properties.
std::string object(const std::string& properties) {
    // An empty sheetData comes first because the cases expect a read without it to fail on
    // sheetData; oleObjects then follows it.
    return "<sheetData/><oleObjects><oleObject shapeId=\"1\">" + properties + "</oleObject></oleObjects>";
}

// Puts both markers, in the order given, inside one anchor of an object's properties.
std::string anchored(const std::string& from, const std::string& to) {
    return object("<objectPr><anchor>" + from + to + "</anchor></objectPr>");
}

// Kept attributes whose prefixes the sheet binds to other namespaces than
// ours (r, xdr) go back under prefixes of their own, named in mc:Ignorable in
// their place; read again the part writes the same bytes, and so does a copy.
TEST(StrictWorksheet, KeptAttributesUnderOurPrefixesGetTheirOwn) {
    // The start tag is left unclosed so each case appends its own declarations and attributes.
    const std::string open = "<worksheet xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"";
    const struct {
        std::string xml;
        std::string written;   // the root's start tag after the table's declarations
    } cases[] = {
        {open + " xmlns:mc=\"" + kMc + "\" xmlns:r=\"urn:a\" xmlns:xdr=\"urn:b\" mc:Ignorable=\"r xdr\" r:a=\"1\" "
                "xdr:a=\"2\"><sheetData><row r=\"1\" r:b=\"3\"/></sheetData></worksheet>",
         " xmlns:mc=\"" + kMc + "\" xmlns:r1=\"urn:a\" xmlns:xdr2=\"urn:b\" mc:Ignorable=\"r1 xdr2\" r1:a=\"1\" "
         "xdr2:a=\"2\"><sheetData><row r=\"1\" r1:b=\"3\"/></sheetData>"},
        // What the fuzz target found: r bound to "l", text after the rows.
        {open + " xmlns:r=\"l\" r:id=\"\"><sheetData></sheetData>1</worksheet>",
         " xmlns:r1=\"l\" r1:id=\"\"><sheetData/>"},
    };
    // The expected start tag opens with the binding's own three declarations from kOpen (its
    // closing '>' dropped), followed by each case's written text.
    const std::string table = kOpen.substr(0, kOpen.size() - 1);
    for (const auto& c : cases) {
        strict::c_worksheet sheet;
        lmx::c_error_report report;
        // The report's item is printed with the source, to show which part the read refused.
        ASSERT_EQ(sheet.unmarshal(c.xml.data(), c.xml.size(), -1, -1, &report), 0) << report.item << "\n" << c.xml;
        // In the first case r and xdr arrive bound to urn:a and urn:b. They are expected back as
        // r1 and xdr2 throughout: in the declarations, in mc:Ignorable and on the row. In the
        // second case the stray text after sheetData is dropped and the empty sheetData is written
        // self-closed.
        const std::string once = write(sheet);
        EXPECT_EQ(once, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + table + c.written + "</worksheet>");
        strict::c_worksheet again;
        // Reading the written part again must give the same bytes, so the renaming has settled
        // after one pass.
        ASSERT_EQ(again.unmarshal(once.data(), once.size()), 0) << once;
        EXPECT_EQ(write(again), once);
        // The copy constructor must carry the renamed kept attributes too.
        strict::c_worksheet copy(sheet);
        EXPECT_EQ(write(copy), once);
    }
}

// Rows in every form come back unchanged, from a copy too.
TEST(StrictWorksheet, RowFormsRoundTrip) {
    for (const std::string& row : row_forms::rowForms()) {
        const std::string body = "<sheetData>" + row + "</sheetData>";
        strict::c_worksheet sheet;
        ASSERT_EQ(readSheet(sheet, body), 0) << row;
        // A substring search is used because the output also holds the declaration and the root
        // around the body.
        EXPECT_NE(write(sheet).find(body), std::string::npos) << row << "\n" << write(sheet);
        strict::c_worksheet copy(sheet);
        EXPECT_NE(write(copy).find(body), std::string::npos) << row << "\n" << write(copy);
    }
}

TEST(StrictWorksheet, ReadErrorsAndRefusedRoots) {
    struct Case {
        std::string body;
        int code;
        // The item the report names on failure; an empty string for the cases expected to read
        // with code 0.
        const char* item;
    } cases[] = {
        {cells("<c r=\"A1048577\"/>"), 36, "r"},
        {cells("<c r=\"B\"/>"), 35, "r"},
        {cells("<c r=\"XFD1048576\" t=\"d\"><v>2024-02-29T12:00:00</v></c>"), 0, ""},
        {cells("<c r=\"A1\"><v/></c>"), 0, ""},
        {"<sheetProtection hashValue=\"@@\"/><sheetData/>", 35, "hashValue"},
        {"<sheetData/><drawingHF lho=\"1\"/>", 25, "CT_DrawingHF"},
        {"<sheetData/><drawingHF r:id=\"rId1\" rff=\"-1\"/>", 37, "rff"},
        {"", 21, "sheetData"},
        // Paper measures carry one of the six units, right after the number.
        {"<sheetData/><pageSetup paperHeight=\"297mm\" paperWidth=\"8.5in\"/>", 0, ""},
        {"<sheetData/><pageSetup paperHeight=\"297\"/>", 22, "paperHeight"},
        {"<sheetData/><pageSetup paperWidth=\"297 mm\"/>", 22, "paperWidth"},
        {"<sheetData/><pageSetup paperWidth=\".5in\"/>", 22, "paperWidth"},
        // Enumerations are checked, exactly.
        {"<sheetViews><sheetView view=\"PageLayout\" workbookViewId=\"0\"/></sheetViews><sheetData/>", 38, "view"},
        {"<sheetViews><sheetView workbookViewId=\"0\"><pane activePane=\"bottomRight\" state=\"frozen\"/>"
         "<selection pane=\"bottomright\"/></sheetView></sheetViews><sheetData/>",
         38, "pane"},
        {"<sheetViews><sheetView workbookViewId=\"0\"><pivotSelection><pivotArea type=\"topRight\"/></pivotSelection>"
         "</sheetView></sheetViews><sheetData/>",
         38, "type"},
        {"<sheetData/><pageSetup orientation=\"sideways\"/>", 38, "orientation"},
        {"<sheetData/><dataValidations><dataValidation type=\"List\" sqref=\"A1\"/></dataValidations>", 38, "type"},
        {"<sheetData/><conditionalFormatting><cfRule type=\"cellIs\" operator=\"above\" priority=\"1\"/>"
         "</conditionalFormatting>",
         38, "operator"},
        {"<sheetData/><conditionalFormatting><cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"3arrows\">"
         "<cfvo type=\"min\"/><cfvo type=\"max\"/></iconSet></cfRule></conditionalFormatting>",
         38, "iconSet"},
        {"<sheetData/><dataConsolidate function=\"median\"/>", 38, "function"},
        {"<sheetData/><oleObjects><oleObject shapeId=\"1\" dvAspect=\"DVASPECT_THUMBNAIL\"/></oleObjects>", 38,
         "dvAspect"},
        // Object anchors: markers of the drawing namespace, whose column and row are checked.
        {object("<objectPr><anchor><from/><to/></anchor></objectPr>"), 21, "xdr:from"},
        {anchored(marker("from", "2147483648", "0", "0", "0"), marker("to", "0", "0", "0", "0")), 36, "xdr:col"},
        {anchored(marker("from", "0", "0", "-1", "0"), marker("to", "0", "0", "0", "0")), 37, "xdr:row"},
        {anchored("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row></xdr:from>",
                  marker("to", "0", "0", "0", "0")),
         21, "xdr:rowOff"},
        {object("<objectPr><anchor/></objectPr>"), 32, "anchor"},
        {object("<objectPr><other/></objectPr>"), 21, "anchor"},
        {object("<objectPr/>"), 32, "objectPr"},
    };
    // Each case gets a fresh sheet and report, so nothing from an earlier failure reaches the next
    // one.
    for (const Case& c : cases) {
        strict::c_worksheet sheet;
        lmx::c_error_report report;
        EXPECT_EQ(readSheet(sheet, c.body, &report), c.code) << c.body;
        EXPECT_EQ(report.item, c.item) << c.body;
    }
    // The transitional namespace on a strict sheet is refused with 16, the same code the
    // transitional binding gives a root in a foreign namespace.
    const std::string transitional =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>";
    strict::c_worksheet sheet;
    EXPECT_EQ(sheet.unmarshal(transitional.data(), transitional.size()), 16);
}

// Rows 1 to 8, each holding one cell. The range 2..4 is zero-based and inclusive, so only the rows
// with r 3, 4 and 5 must stay.
TEST(StrictWorksheet, RowRangeKeepsOnlyItsRows) {
    std::string body = "<sheetData>";
    for (int r = 1; r <= 8; ++r) body += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"/></row>";
    body += "</sheetData>";
    strict::c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, body, nullptr, 2, 4), 0);
    std::vector<uint32_t> kept;
    // Collects each kept row's r in document order.
    for (std::size_t i = 0; i < sheet.get_sheetData().size_row(); ++i)
        kept.push_back(sheet.get_sheetData().get_row(i).get_r());
    EXPECT_EQ(kept, (std::vector<uint32_t>{3, 4, 5}));
}

// The strict-only forms come back as they were read, in schema order.
TEST(StrictWorksheet, StrictFormsRoundTrip) {
    // Every child here stands in schema order, so each piece is expected to appear in the output
    // exactly as written.
    const std::string body =
        "<sheetPr><tabColor rgb=\"FF00AA00\"/></sheetPr>"
        "<sheetData><row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
        "<c r=\"A1\" t=\"d\"><v>2024-02-29T12:00:00</v></c><c r=\"B1\" s=\"2\"><f>A1+1</f><v>45351.5</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c></row></sheetData>"
        "<sheetProtection algorithmName=\"SHA-512\" hashValue=\"AAECAw==\" saltValue=\"/w==\" spinCount=\"100000\" "
        "sheet=\"true\"/>"
        "<protectedRanges><protectedRange sqref=\"A1:B2 D4\" name=\"edit\">"
        "<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor><securityDescriptor>second</securityDescriptor>"
        "</protectedRange></protectedRanges>"
        "<pageSetup paperHeight=\"29.7cm\" paperWidth=\"21cm\" orientation=\"portrait\"/>"
        "<drawing r:id=\"rId2\"/><drawingHF r:id=\"rId3\" lho=\"1\" rff=\"4294967295\"/>";
    strict::c_worksheet sheet;
    lmx::c_error_report report;
    // Read with a report so a failure names the refused item.
    ASSERT_EQ(readSheet(sheet, body, &report), 0) << report.item;
    const auto& row = sheet.get_sheetData().get_row(0);
    // Type "d" is read and answered as its text, with the ISO date value kept as is.
    EXPECT_EQ(row.get_c(0).get_t(), u"d");
    EXPECT_EQ(row.get_c(0).get_v(), u"2024-02-29T12:00:00");
    EXPECT_EQ(row.get_c(1).formula()->get_value(), u"A1+1");
    // The base64 hashValue is expected to read as the four bytes listed here; it is checked again
    // as text after writing.
    EXPECT_EQ(sheet.get_sheetProtection().get_hashValue(), (lmx::c_binary{0, 1, 2, 3}));
    // rff at 4294967295, the largest unsigned 32-bit value, is accepted, whereas "-1" fails in the
    // read-error cases.
    EXPECT_EQ(sheet.get_drawingHF().get_rff(), 4294967295u);

    std::string out = write(sheet);
    // Cuts the body from the first cell up to the row's end tag, so the three cells must be
    // written byte for byte, the shared-formula cell and the inline string included.
    EXPECT_NE(out.find(body.substr(body.find("<c r=\"A1\""), body.find("</row>") - body.find("<c r=\"A1\""))),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("x14ac:dyDescent=\"0.25\""), std::string::npos) << out;
    EXPECT_NE(out.find("<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>"
                       "<securityDescriptor>second</securityDescriptor>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<pageSetup paperHeight=\"29.7cm\" paperWidth=\"21cm\" orientation=\"portrait\"/>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<drawing r:id=\"rId2\"/><drawingHF r:id=\"rId3\" lho=\"1\" rff=\"4294967295\"/>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("hashValue=\"AAECAw==\""), std::string::npos);

    // Reading the output again and writing it must reproduce it exactly.
    strict::c_worksheet again;
    ASSERT_EQ(again.unmarshal(out.data(), out.size()), 0);
    EXPECT_EQ(write(again), out);
}

// The strict data consolidation names its first-column labels "startLabels";
// the transitional "leftLabels" is no strict attribute.
TEST(StrictWorksheet, DataConsolidationLabels) {
    // Both label attributes are given. Only startLabels is bound, and leftLabels must not reach
    // the output.
    strict::c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, "<sheetData/><dataConsolidate startLabels=\"true\" leftLabels=\"true\" topLabels=\"1\"/>"),
              0);
    // topLabels="1" is read as true and later written as "true". function was never given yet
    // answers "sum", and the expected tag shows it is not written.
    EXPECT_TRUE(sheet.get_dataConsolidate().get_startLabels());
    EXPECT_EQ(sheet.get_dataConsolidate().get_function(), u"sum");
    EXPECT_NE(write(sheet).find("<dataConsolidate startLabels=\"true\" topLabels=\"true\"/>"), std::string::npos)
        << write(sheet);
}

// A legacy drawing is no strict child: it is kept whole where it stood.
TEST(StrictWorksheet, LegacyDrawingIsKeptAsUnknownMarkup) {
    strict::c_worksheet sheet;
    // legacyDrawing sits between two bound children and must come back in the same place.
    ASSERT_EQ(readSheet(sheet, "<sheetData/><legacyDrawing r:id=\"rId1\"/><tableParts count=\"0\"/>"), 0);
    std::string out = write(sheet);
    EXPECT_NE(out.find("<sheetData/><legacyDrawing r:id=\"rId1\"/><tableParts count=\"0\"/>"), std::string::npos)
        << out;
}

// Embedded objects and form controls keep their properties and their place on
// the sheet; marker offsets stay the text they were (a measure keeps its unit).
TEST(StrictWorksheet, ObjectsAndControlsKeepTheirAnchors) {
    // The same anchor serves the object and the control. Its offsets mix a unit ("1.5mm"), a bare
    // negative number and a spaced " 0 ", all of which must survive as text.
    const std::string anchor = "<anchor moveWithCells=\"true\">" + marker("from", "1", "1.5mm", "2", "12700") +
                               marker("to", "4", "-3", "9", " 0 ") + "</anchor>";
    const std::string objects =
        "<oleObjects><oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rId4\">"
        "<objectPr defaultSize=\"false\" altText=\"a &amp; b\" r:id=\"rId5\">" + anchor +
        "</objectPr></oleObject></oleObjects>"
        "<controls><control shapeId=\"1026\" r:id=\"rId6\" name=\"Button 1\">"
        "<controlPr locked=\"false\" cf=\"emf\" r:id=\"rId7\">" + anchor + "</controlPr></control></controls>";
    strict::c_worksheet sheet;
    lmx::c_error_report report;
    ASSERT_EQ(readSheet(sheet, "<sheetData/>" + objects, &report), 0) << report.item;
    const auto& ole = sheet.get_oleObjects().get_oleObject(0);
    EXPECT_FALSE(ole.get_objectPr()->get_defaultSize());
    // colOff is returned as its text, unit and all, while row is answered as a number.
    EXPECT_EQ(ole.get_objectPr()->get_anchor()->get_from()->get_colOff(), "1.5mm");
    EXPECT_EQ(ole.get_objectPr()->get_anchor()->get_to()->get_row(), 9u);
    EXPECT_EQ(sheet.get_controls().get_control(0).get_controlPr().get_cf(), u"emf");
    std::string out = write(sheet);
    // The offset kept as text, spaces and all, is marked to keep them.
    std::string marked = objects;
    // Only the " 0 " offset needs marking. The loop turns its 12-character start tag into one with
    // xml:space="preserve"; once marked, the text no longer matches, so the loop stops after the
    // anchor's two copies.
    for (size_t at; (at = marked.find("<xdr:rowOff> 0 ")) != std::string::npos;)
        marked.replace(at, 12, "<xdr:rowOff xml:space=\"preserve\">");
    EXPECT_NE(out.find("<sheetData/>" + marked), std::string::npos) << out;

    // A new control's properties write no attribute (the "cf" default
    // included) and an anchor of two zero markers.
    strict::c_worksheet fresh;
    fresh.get_controls().append_control();
    // cf answers its default "pict" but is not written.
    EXPECT_EQ(fresh.get_controls().get_control(0).get_controlPr().get_cf(), u"pict");
    // A default marker writes zero for col and row and empty elements for both offsets.
    const std::string zero = "<xdr:col>0</xdr:col><xdr:colOff/><xdr:row>0</xdr:row><xdr:rowOff/>";
    // shapeId and r:id are still written, as 0 and empty, even though never set.
    EXPECT_NE(write(fresh).find("<controls><control shapeId=\"0\" r:id=\"\"><controlPr><anchor><xdr:from>" + zero +
                                "</xdr:from><xdr:to>" + zero + "</xdr:to></anchor></controlPr></control></controls>"),
              std::string::npos)
        << write(fresh);
}

// Excel wraps each object and control of a later version in alternate
// content after (or instead of) the plain ones: every such element is kept, in
// order, so a sheet with two objects keeps both.
TEST(StrictWorksheet, WrappedObjectsAndControlsAreAllKept) {
    // Declares mc on the wrapper itself; the Choice requires x14.
    auto wrapped = [](const std::string& inner) {
        return "<mc:AlternateContent xmlns:mc=\"" + kMc + "\"><mc:Choice Requires=\"x14\">" + inner +
               "</mc:Choice></mc:AlternateContent>";
    };
    const std::string body = "<sheetData/><oleObjects>" + wrapped("<oleObject shapeId=\"1\"/>") +
                             wrapped("<oleObject shapeId=\"2\"/>") + "</oleObjects><controls><control shapeId=\"3\" "
                             "r:id=\"rId3\"/>" + wrapped("<control shapeId=\"4\" r:id=\"rId4\"/>") +
                             wrapped("<control shapeId=\"5\" r:id=\"rId5\"/>") + "</controls>";
    strict::c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, body), 0);
    // Wrapped objects and controls are not counted as bound items: no oleObject, and only the
    // plain control, shapeId 3.
    EXPECT_EQ(sheet.get_oleObjects().size_oleObject(), 0u);
    EXPECT_EQ(sheet.get_controls().size_control(), 1u);
    std::string out = write(sheet);
    // The whole body must come back, so the wrapped elements keep their order and place among the
    // plain ones.
    EXPECT_NE(out.find(body), std::string::npos) << out;
}

// Lists with a maximum read that many and go on with what follows them; a full
// list refuses one more item (26), appended or given.
TEST(StrictWorksheet, ListLimitsOnReadingAndAppending) {
    // Sixty-five sort conditions, one more than the list keeps.
    std::string conditions;
    for (int i = 0; i < 65; ++i) conditions += "<sortCondition ref=\"A" + std::to_string(i + 1) + "\"/>";
    const std::string body =
        "<sheetData/><autoFilter ref=\"A1:B9\"><filterColumn colId=\"0\"><customFilters and=\"true\">"
        "<customFilter val=\"1\"/><customFilter val=\"2\"/><customFilter val=\"3\"/></customFilters>"
        "</filterColumn></autoFilter>"
        "<sortState ref=\"A1:A65\">" + conditions + "<extLst><ext uri=\"{S}\"/></extLst></sortState>"
        "<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\" priority=\"1\">"
        "<formula>1</formula><formula>2</formula><formula>3</formula><formula>4</formula>"
        "<dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"
        "</conditionalFormatting>";
    strict::c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, body), 0);
    auto& custom = sheet.get_autoFilter().get_filterColumn(0).get_choice().get_customFilters();
    // Only two of the three custom filters read are kept.
    EXPECT_EQ(custom.size_customFilter(), 2u);
    // Appending to a full list, with or without a new item, returns 26 and leaves the size at two.
    EXPECT_EQ(custom.append_customFilter(), 26);
    EXPECT_EQ(custom.append_customFilter(new strict::c_CT_CustomFilter()), 26);
    EXPECT_EQ(custom.size_customFilter(), 2u);

    auto& sort = sheet.get_sortState();
    // The 64 kept conditions do not stop the read: the extLst after the sixty-fifth is still
    // bound.
    EXPECT_EQ(sort.size_sortCondition(), 64u);
    EXPECT_TRUE(sort.has_extLst());
    EXPECT_EQ(sort.append_sortCondition(), 26);
    EXPECT_EQ(sort.append_sortCondition(new strict::c_CT_SortCondition()), 26);
    EXPECT_EQ(sort.size_sortCondition(), 64u);
    // An index past the kept items throws rather than growing the list.
    EXPECT_THROW(sort.get_sortCondition(70), std::exception);
    // Clearing makes room again, so the next append succeeds with 0.
    sort.clear_sortCondition();
    EXPECT_EQ(sort.append_sortCondition(), 0);

    const auto& rule = sheet.get_conditionalFormatting(0).get_cfRule(0);
    // Three of the four formulas are kept, and the dataBar after them is still read.
    EXPECT_EQ(rule.size_formula(), 3u);
    EXPECT_TRUE(rule.has_dataBar());
    std::string out = write(sheet);
    // The dropped fourth formula and the dropped third custom filter must not be written, and the
    // dataBar follows the third formula.
    EXPECT_EQ(out.find("<formula>4</formula>"), std::string::npos) << out;
    EXPECT_NE(out.find("<formula>3</formula><dataBar>"), std::string::npos) << out;
    EXPECT_EQ(out.find("val=\"3\""), std::string::npos) << out;
}

}  // namespace
