// What the bindings read of parts other programs write, in both editions: one
// small part per case with the code expected and, when it reads, what its
// written form holds (and lacks); whatever reads writes and reads back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ooxml/dml-spreadsheetDrawing.h"
#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-sheet3.h"
#include "ooxml/sml-strict-sharedStringTable.h"
#include "ooxml/sml-strict-sheet3.h"
#include "ooxml/sml-strict-styles.h"
#include "ooxml/sml-strict-table.h"
#include "ooxml/sml-strict-workbook.h"
#include "ooxml/sml-styles.h"
#include "ooxml/sml-table.h"
#include "ooxml/sml-workbook.h"
#include "ooxml/strictDrawing.h"
#include "tests/ooxml/PartCases.h"

using namespace ledgerline::test;

namespace {

// Relationship, spreadsheet-drawing and DrawingML namespaces, each in a transitional and a strict
// form. The builders below pick one by their strict flag.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kStrictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
const std::string kXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string kStrictXdr = "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing";
const std::string kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string kStrictA = "http://purl.oclc.org/ooxml/drawingml/main";

// What reading a part gave: the code and, when it read, the written form.
struct Outcome {
    // The result of readPart. Zero means the part read and written is filled.
    int code = 0;
    // The error report's item, copied whatever the code. Cases compare it only when they name one.
    std::string item;
    std::string written;
};

template <class Root>
Outcome readWrite(const std::string& xml) {
    Root root;
    lmx::c_error_report report;
    // Braced initializers are evaluated left to right, so report.item is copied only after
    // readPart has filled the report.
    Outcome out{readPart(root, xml, &report), report.item, {}};
    if (out.code != 0) return out;
    out.written = written(root);
    // What was written reads back and writes the same.
    Root again;
    std::string first = writePart(root);
    // These are EXPECTs rather than ASSERTs, so a failed round trip is reported and the case's own
    // checks still run.
    EXPECT_EQ(readPart(again, first), 0) << first;
    EXPECT_EQ(writePart(again), first);
    return out;
}

struct Case {
    const char* what;
    // One of the T_ or S_ readers below, which picks the root type the xml is read into.
    Outcome (*run)(const std::string&);
    std::string xml;
    // The code readWrite must return. For nonzero codes the cases give empty kept lists, since
    // nothing is written.
    int code;
    std::string item;                   // checked when not empty
    std::vector<std::string> kept;      // texts the written part holds
    std::vector<std::string> dropped;   // texts it does not hold
};

// Each case is checked independently under its own trace. When reading fails, written is empty, so
// any kept text would fail and every dropped text passes.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome out = c.run(c.xml);
        EXPECT_EQ(out.code, c.code) << c.xml;
        if (!c.item.empty()) {
            EXPECT_EQ(out.item, c.item);
        }
        for (const std::string& text : c.kept) EXPECT_NE(out.written.find(text), std::string::npos) << text << "\n" << out.written;
        for (const std::string& text : c.dropped) EXPECT_EQ(out.written.find(text), std::string::npos) << text;
    }
}

// --- parts of either edition ------------------------------------------------

std::string sheet(bool strict, const std::string& inner) {
    // The inner content follows an empty sheetData. The root declares the r and xdr prefixes in
    // the chosen edition, so inner content can use r:id attributes and xdr markers.
    return part("worksheet", "<sheetData/>" + inner,
                " xmlns:r=\"" + (strict ? kStrictRel : kRel) + "\" xmlns:xdr=\"" + (strict ? kStrictXdr : kXdr) + "\"",
                strict ? kStrictNs : kMainNs);
}

std::string cells(bool strict, const std::string& row) {
    // One row, r 1, holding the given cells. No extra prefixes are declared, so the cells must use
    // only the main namespace.
    return part("worksheet", "<sheetData><row r=\"1\">" + row + "</row></sheetData>", "", strict ? kStrictNs : kMainNs);
}

std::string book(bool strict, const std::string& inner) {
    // A workbook with one sheet named S that refers to rId1, followed by the inner content, with r
    // declared for that reference.
    return part("workbook", "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" + inner,
                " xmlns:r=\"" + (strict ? kStrictRel : kRel) + "\"", strict ? kStrictNs : kMainNs);
}

std::string table(bool strict, const std::string& filter, const std::string& column = "") {
    // Table T over A1:A3 with one column named A. filter goes before tableColumns, and column goes
    // inside the single tableColumn; it is empty by default.
    return part("table",
                filter + "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"A\">" + column +
                    "</tableColumn></tableColumns>",
                " id=\"1\" displayName=\"T\" ref=\"A1:A3\"", strict ? kStrictNs : kMainNs);
}

std::string sst(bool strict, const std::string& inner) { return part("sst", inner, "", strict ? kStrictNs : kMainNs); }

std::string marker(const char* name) {
    // An anchor marker at column 1, row 1 with zero offsets. from and to both use it, so every
    // test anchor spans the same cell.
    return std::string("<xdr:") + name +
           "><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name +
           ">";
}

std::string drawing(bool strict, const std::string& anchorContent) {
    // A drawing root with a single twoCellAnchor: from, to, then anchorContent as the anchor's
    // object, then clientData last.
    return "<xdr:wsDr xmlns:xdr=\"" + (strict ? kStrictXdr : kXdr) + "\" xmlns:a=\"" + (strict ? kStrictA : kA) +
           "\"><xdr:twoCellAnchor>" + marker("from") + marker("to") + anchorContent +
           "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
}

std::string shape(const std::string& spPr = "", const std::string& text = "", const std::string& name = "S") {
    // A shape with id 2 and the given name. spPr content goes inside spPr, and a txBody with one
    // paragraph around text is added only when text is not empty.
    return "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"" + name + "\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>" + spPr +
           "</xdr:spPr>" + (text.empty() ? "" : "<xdr:txBody><a:bodyPr/><a:p>" + text + "</a:p></xdr:txBody>") +
           "</xdr:sp>";
}

// A shape whose paragraph has these properties.
std::string paragraph(bool strict, const std::string& pPr) {
    // The properties come before a single run with text x, in a shape with empty spPr.
    return drawing(strict, shape("", "<a:pPr>" + pPr + "</a:pPr><a:r><a:t>x</a:t></a:r>"));
}

// A shape whose run has these properties.
std::string run(bool strict, const std::string& rPr) {
    return drawing(strict, shape("", "<a:r><a:rPr>" + rPr + "</a:rPr><a:t>x</a:t></a:r>"));
}

// An element in an unknown namespace with its own child, so a check for the whole string proves
// the subtree was kept intact.
const std::string kForeign = "<x:keep xmlns:x=\"urn:x\"><x:inner/></x:keep>";

// Readers of each root, T transitional and S strict.
const auto T_sheet = readWrite<sheet::c_worksheet>;
const auto S_sheet = readWrite<strict::c_worksheet>;
const auto T_book = readWrite<workbook::c_workbook>;
const auto S_book = readWrite<strict::c_workbook>;
const auto T_styles = readWrite<styles::c_styleSheet>;
const auto S_styles = readWrite<strict::c_styleSheet>;
const auto T_table = readWrite<table::c_table>;
const auto S_table = readWrite<strict::c_table>;
const auto T_sst = readWrite<sharedStringTable::c_sst>;
const auto S_sst = readWrite<strict::c_sst>;
// Each reader is a readWrite instantiation with the signature Outcome(const std::string&),
// matching Case::run.
const auto T_drawing = readWrite<drawing::c_wsDr>;
const auto S_drawing = readWrite<strictdrawing::c_wsDr>;

// Elements bound with attributes only may hold children: they are skipped,
// or kept where other programs write them (object and control properties,
// security descriptors).
TEST(ReadingCases, ChildrenOfAttributeOnlyElements) {
    // from and to markers inside an anchor. It is nested into both objectPr and controlPr below,
    // and the marker text must survive writing.
    const std::string anchor = "<anchor moveWithCells=\"1\">" + marker("from") + marker("to") + "</anchor>";
    const std::string object = "<oleObjects><oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rId1\">"
                               "<objectPr defaultSize=\"0\" r:id=\"rId2\">" + anchor +
                               "</objectPr></oleObject></oleObjects>";
    const std::string control = "<controls><control shapeId=\"1026\" r:id=\"rId3\" name=\"Button 1\">"
                                "<controlPr defaultSize=\"0\" print=\"0\">" + anchor +
                                "</controlPr></control></controls>";
    // The descriptor's text must come back unchanged in either edition.
    const std::string ranges = "<protectedRanges><protectedRange sqref=\"A1:B2\" name=\"R\">"
                               "<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>"
                               "</protectedRange></protectedRanges>";
    // A foreign child in an attribute-only element: the element is written, but the child is
    // expected to be gone.
    const std::string format = "<sheetFormatPr defaultRowHeight=\"15\"><x:unknown xmlns:x=\"urn:x\"/></sheetFormatPr>";
    // Only the transitional edition is tried with text content; it expects code 10, naming
    // sheetFormatPr. In the last case noFill is rewritten as an empty element and its foreign
    // child disappears.
    check({
        {"object properties (T)", T_sheet, sheet(false, object), 0, "", {"<objectPr", "<xdr:col>1</xdr:col>"}, {}},
        {"object properties (S)", S_sheet, sheet(true, object), 0, "", {"<objectPr", "<xdr:col>1</xdr:col>"}, {}},
        {"control properties (T)", T_sheet, sheet(false, control), 0, "", {"<controlPr", "</anchor>"}, {}},
        {"control properties (S)", S_sheet, sheet(true, control), 0, "", {"<controlPr", "</anchor>"}, {}},
        {"security descriptor (T)", T_sheet, sheet(false, ranges), 0, "",
         {"<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>"}, {}},
        {"security descriptor (S)", S_sheet, sheet(true, ranges), 0, "",
         {"<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>"}, {}},
        {"unknown child skipped (T)", T_sheet, sheet(false, format), 0, "", {"<sheetFormatPr"}, {"unknown"}},
        {"unknown child skipped (S)", S_sheet, sheet(true, format), 0, "", {"<sheetFormatPr"}, {"unknown"}},
        // Text is no content of such an element.
        {"text refused (T)", T_sheet, sheet(false, "<sheetFormatPr defaultRowHeight=\"15\">x</sheetFormatPr>"), 10,
         "sheetFormatPr", {}, {}},
        {"empty alternative with a child (T)", T_drawing,
         drawing(false, shape("<a:noFill><x:u xmlns:x=\"urn:x\"/></a:noFill>")), 0, "", {"<a:noFill/>"}, {"x:u"}},
    });
}

// Enumerations and types the strict edition checks take every text its
// schema allows; the strict cell type is checked.
TEST(ReadingCases, StrictChecksTakeWhatTheSchemaAllows) {
    // A date-group filter with calendarType saka. Both editions must read it and write the
    // attribute back.
    const std::string saka = "<autoFilter ref=\"A1:A3\"><filterColumn colId=\"0\"><filters calendarType=\"saka\">"
                             "<dateGroupItem year=\"2024\" dateTimeGrouping=\"year\"/></filters></filterColumn></autoFilter>";
    // A column mapping with xmlDataType dayTimeDuration. Strict reads it, while transitional
    // expects code 38 naming xmlDataType.
    const std::string xml = "<xmlColumnPr mapId=\"1\" xpath=\"/r/d\" xmlDataType=\"dayTimeDuration\"/>";
    // Strict cells with type S or an empty type expect 38 naming t, and type d reads. The
    // transitional cell with type S reads, but it is written without any t attribute and keeps its
    // value.
    check({
        {"saka calendar (T)", T_table, table(false, saka), 0, "", {"calendarType=\"saka\""}, {}},
        {"saka calendar (S)", S_table, table(true, saka), 0, "", {"calendarType=\"saka\""}, {}},
        {"any data type (S)", S_table, table(true, "", xml), 0, "", {"xmlDataType=\"dayTimeDuration\""}, {}},
        // The transitional edition keeps its list of XML Schema type names.
        {"data type outside the list (T)", T_table, table(false, "", xml), 38, "xmlDataType", {}, {}},
        {"cell type S (S)", S_sheet, cells(true, "<c r=\"A1\" t=\"S\"><v>0</v></c>"), 38, "t", {}, {}},
        {"empty cell type (S)", S_sheet, cells(true, "<c r=\"A1\" t=\"\"><v>0</v></c>"), 38, "t", {}, {}},
        {"cell type d (S)", S_sheet, cells(true, "<c r=\"A1\" t=\"d\"><v>2024-01-01</v></c>"), 0, "", {"t=\"d\""}, {}},
        // Transitional cells keep reading an unknown type as none.
        {"cell type S (T)", T_sheet, cells(false, "<c r=\"A1\" t=\"S\"><v>0</v></c>"), 0, "", {"<v>0</v>"}, {"t="}},
    });
}

// An extension keeps every element it holds, in every root with an extension list.
TEST(ReadingCases, ExtensionsKeepAllTheirElements) {
    // Two ext entries: the first holds two foreign elements, one with text, and the second holds
    // one.
    const std::string ext = "<extLst><ext uri=\"{A}\"><x:one xmlns:x=\"urn:x\"/><x:two xmlns:x=\"urn:x\">2</x:two>"
                            "</ext><ext uri=\"{B}\"><y:three xmlns:y=\"urn:y\"/></ext></extLst>";
    // The texts every root must write back, including x:two's text content.
    const std::vector<std::string> all = {"<x:one", "<x:two xmlns:x=\"urn:x\">2</x:two>", "<y:three"};
    // The last case, an ext with no content, expects code 32 with no item checked.
    check({
        {"worksheet (T)", T_sheet, sheet(false, ext), 0, "", all, {}},
        {"worksheet (S)", S_sheet, sheet(true, ext), 0, "", all, {}},
        {"workbook (T)", T_book, book(false, ext), 0, "", all, {}},
        {"workbook (S)", S_book, book(true, ext), 0, "", all, {}},
        {"styles (T)", T_styles, part("styleSheet", ext), 0, "", all, {}},
        {"styles (S)", S_styles, part("styleSheet", ext, "", kStrictNs), 0, "", all, {}},
        {"shared strings (T)", T_sst, sst(false, ext), 0, "", all, {}},
        {"shared strings (S)", S_sst, sst(true, ext), 0, "", all, {}},
        {"table (T)", T_table, table(false, ext), 0, "", all, {}},
        {"table (S)", S_table, table(true, ext), 0, "", all, {}},
        {"drawing extension (T)", T_drawing,
         drawing(false, shape("<a:extLst><a:ext uri=\"{C}\"><x:one xmlns:x=\"urn:x\"/><x:two xmlns:x=\"urn:x\"/>"
                              "</a:ext></a:extLst>")),
         0, "", {"<x:one", "<x:two"}, {}},
        {"drawing extension without content (T)", T_drawing,
         drawing(false, shape("<a:extLst><a:ext uri=\"{C}\"/></a:extLst>")), 32, "", {}, {}},
    });
}

// Spacing and underline fills need their one alternative: refused on reading
// rather than read and then refused on writing.
TEST(ReadingCases, ChoicesThatWritingNeedsAreRefusedOnReading) {
    // A foreign element, used as the lone child of a spacing or uFill element.
    const std::string unknown = "<x:u xmlns:x=\"urn:x\"/>";
    std::vector<Case> cases;
    // The same cases are built for both editions with that edition's drawing reader.
    for (bool strict : {false, true}) {
        auto read = strict ? S_drawing : T_drawing;
        for (const char* spacing : {"a:lnSpc", "a:spcBef", "a:spcAft"}) {
            std::string open = std::string("<") + spacing + ">", close = std::string("</") + spacing + ">";
            // An empty spacing element expects 32 naming itself. With no children written out as a
            // start and end tag it expects 21. A foreign child expects 31 naming x:u. Only spcPts
            // reads and is written back whole.
            cases.push_back({spacing, read, paragraph(strict, std::string("<") + spacing + "/>"), 32, spacing, {}, {}});
            cases.push_back({spacing, read, paragraph(strict, open + close), 21, "", {}, {}});
            cases.push_back({spacing, read, paragraph(strict, open + unknown + close), 31, "x:u", {}, {}});
            cases.push_back({spacing, read, paragraph(strict, open + "<a:spcPts val=\"600\"/>" + close), 0, "",
                             {open + "<a:spcPts val=\"600\"/>" + close}, {}});
        }
        // The same pattern as spacing, with noFill as the alternative that reads and is kept.
        cases.push_back({"a:uFill", read, run(strict, "<a:uFill/>"), 32, "a:uFill", {}, {}});
        cases.push_back({"a:uFill", read, run(strict, "<a:uFill>" + unknown + "</a:uFill>"), 31, "x:u", {}, {}});
        cases.push_back({"a:uFill", read, run(strict, "<a:uFill><a:noFill/></a:uFill>"), 0, "",
                         {"<a:uFill><a:noFill/></a:uFill>"}, {}});
    }
    check(cases);
}

// Attributes the strict schema requires are required on reading.
TEST(ReadingCases, StrictRequiredAttributes) {
    // effectDag holding an effect with no attributes. Strict expects 25 naming CT_EffectReference,
    // and transitional keeps it.
    const std::string effect = "<a:effectDag><a:effect/></a:effectDag>";
    // Only the last strict case gives buSzPts a val, and only that strict case reads.
    check({
        {"effect reference (S)", S_drawing, drawing(true, shape(effect)), 25, "CT_EffectReference", {}, {}},
        {"effect reference (T)", T_drawing, drawing(false, shape(effect)), 0, "", {"<a:effect/>"}, {}},
        {"bullet size percent (S)", S_drawing, paragraph(true, "<a:buSzPct/>"), 25, "CT_TextBulletSizePercent", {}, {}},
        {"bullet size percent (T)", T_drawing, paragraph(false, "<a:buSzPct/>"), 0, "", {"<a:buSzPct/>"}, {}},
        {"bullet size points (S)", S_drawing, paragraph(true, "<a:buSzPts/>"), 25, "CT_TextBulletSizePoint", {}, {}},
        {"bullet size points (T)", T_drawing, paragraph(false, "<a:buSzPts/>"), 0, "", {"<a:buSzPts/>"}, {}},
        {"bullet size points given (S)", S_drawing, paragraph(true, "<a:buSzPts val=\"1200\"/>"), 0, "",
         {"<a:buSzPts val=\"1200\"/>"}, {}},
    });
}

// An anchor keeps what stands between its object and its client data.
TEST(ReadingCases, AnchorKeepsTheShapeBehindAForeignElement) {
    // For each edition: a foreign element before a shape, one after it, and two shapes. Every case
    // must keep both objects.
    std::vector<Case> cases;
    for (bool strict : {false, true}) {
        auto read = strict ? S_drawing : T_drawing;
        cases.push_back({"foreign, then shape", read, drawing(strict, kForeign + shape()), 0, "", {kForeign, "name=\"S\""}, {}});
        cases.push_back({"shape, then foreign", read, drawing(strict, shape() + kForeign), 0, "", {kForeign, "name=\"S\""}, {}});
        cases.push_back({"two shapes", read, drawing(strict, shape() + shape("", "", "S2")), 0, "",
                         {"name=\"S\"", "name=\"S2\""}, {}});
    }
    check(cases);
    // The order is kept.
    std::string out = T_drawing(drawing(false, kForeign + shape())).written;
    EXPECT_LT(out.find(kForeign), out.find("<xdr:sp>"));
    // A lone foreign element is still the anchor's object.
    drawing::c_wsDr root;
    // Read without a report; a lone foreign element still reads.
    ASSERT_EQ(readPart(root, drawing(false, kForeign)), 0);
    // The foreign element fills the anchor's object slot, whose choice is the other kind.
    EXPECT_EQ(root.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().kind(),
              drawing::c_EG_ObjectChoices::c_EG_ObjectChoices_anon_sp::k_other);
}

// Shared-string items may hold a text and runs; phonetic readings may be runs.
TEST(ReadingCases, SharedStringItems) {
    // A plain t followed by a run in one item. Both must be written, in this order.
    const std::string both = "<si><t>a</t><r><t>b</t></r></si>";
    // A phonetic reading whose content is a run rather than a plain t.
    const std::string reading = "<si><t>k</t><rPh sb=\"0\" eb=\"1\"><r><t>K</t></r></rPh></si>";
    // Transitional also takes a phonetic text as plain t. A reading holding only an unknown
    // element expects 21.
    check({
        {"text and runs (T)", T_sst, sst(false, both), 0, "", {"<t>a</t><r><t>b</t></r>"}, {}},
        {"text and runs (S)", S_sst, sst(true, both), 0, "", {"<t>a</t><r><t>b</t></r>"}, {}},
        {"phonetic runs (T)", T_sst, sst(false, reading), 0, "", {"<rPh sb=\"0\" eb=\"1\"><r><t>K</t></r></rPh>"}, {}},
        {"phonetic runs (S)", S_sst, sst(true, reading), 0, "", {"<rPh sb=\"0\" eb=\"1\"><r><t>K</t></r></rPh>"}, {}},
        {"phonetic text (T)", T_sst, sst(false, "<si><t>k</t><rPh sb=\"0\" eb=\"1\"><t>K</t></rPh></si>"), 0, "",
         {"<rPh sb=\"0\" eb=\"1\"><t>K</t></rPh>"}, {}},
        {"phonetic reading without text (T)", T_sst, sst(false, "<si><rPh sb=\"0\" eb=\"1\"><x/></rPh></si>"), 21, "", {}, {}},
    });
}

}  // namespace
