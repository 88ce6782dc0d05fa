// The strict part bindings on hand-written parts: the strict-only forms
// (conformance, hashes as base64 bytes, four-byte colours), the value forms of
// the strict simple types, kept markup, and transitional roots refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ooxml/sml-strict-sharedStringTable.h"
#include "ooxml/sml-strict-styles.h"
#include "ooxml/sml-strict-table.h"
#include "ooxml/sml-strict-workbook.h"
#include "tests/ooxml/PartCases.h"
#include "tests/support/TestSupport.h"

using namespace ledgerline::test;

namespace {

// The strict relationships namespace. book() binds it to the r prefix so that the r:id of each
// sheet in kSheets resolves.
const std::string kStrictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
// A one-sheet list. The marshal case further down returns 21 with item "sheet" for a workbook
// without a sheet, so cases that vary something else add this list to stay otherwise valid.
const std::string kSheets = "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";

// Wraps inner in a strict-namespace workbook root with r bound. Extra attributes are appended as
// given, so each must begin with a space.
std::string book(const std::string& inner, const std::string& attributes = "") {
    return part("workbook", inner, " xmlns:r=\"" + kStrictRel + "\"" + attributes, kStrictNs);
}

std::string styles(const std::string& inner) { return part("styleSheet", inner, "", kStrictNs); }

// A part in the transitional namespace is refused by every strict root, whatever its content.
TEST(StrictParts, TransitionalRootsAreRefused) {
    // Each case expects code 16, with the report naming the root. The second case uses the strict
    // namespace with one character appended, so a namespace that only starts with the strict one
    // is refused as well.
    expectCodes<strict::c_workbook>({{part("workbook", kSheets, " xmlns:r=\"" + kStrictRel + "\""), 16, "workbook"},
                                     {part("workbook", kSheets, "", kStrictNs + "x"), 16, "workbook"}});
    expectCodes<strict::c_styleSheet>({{part("styleSheet", ""), 16, "styleSheet"}});
    expectCodes<strict::c_sst>({{part("sst", "<si><t>a</t></si>"), 16, "sst"}});
    // The table carries its required id, displayName, ref and one column, so that only its
    // namespace can cause the refusal.
    expectCodes<strict::c_table>(
        {{part("table", "<tableColumns><tableColumn id=\"1\" name=\"A\"/></tableColumns>",
               " id=\"1\" displayName=\"T\" ref=\"A1:A2\""),
          16, "table"},
         // The right namespace under another root name is refused too.
         {part("workbook", kSheets, "", kStrictNs), 16, "workbook"}});
}

// Reading the value forms of the strict simple types: codes and items.
TEST(StrictParts, ValueFormsAreCheckedOnReading) {
    // calcPr goes after the sheet list, where the workbook test below expects it to be written.
    auto calc = [](const std::string& attributes) { return book(kSheets + "<calcPr " + attributes + "/>"); };
    auto protection = [](const std::string& attributes) {
        return book("<workbookProtection " + attributes + "/>" + kSheets);
    };
    // The codes by kind: 35 for a malformed lexical form, 36 above the type's range, 37 for a
    // negative unsigned value, 38 for a string outside an enumeration. Enumerations match
    // case-sensitively, so "Auto", "Strict", "Hidden" and "" fail. 4294967295 is the largest
    // unsigned 32-bit value, so one more gives 36. Surrounding spaces are accepted. Base64 ignores
    // inner spaces, accepts an empty salt, and refuses three characters or characters outside its
    // alphabet. A codeName GUID holding a non-hex digit gives 22.
    expectCodes<strict::c_workbook>({
        {calc("iterateCount=\"4294967295\""), 0, ""},
        {calc("iterateCount=\"4294967296\""), 36, "iterateCount"},
        {calc("iterateCount=\"-1\""), 37, "iterateCount"},
        {calc("iterateCount=\"12a\""), 35, "iterateCount"},
        {calc("iterateCount=\" 12 \""), 0, ""},
        {calc("iterateDelta=\"INF\""), 0, ""},
        {calc("iterateDelta=\"1e5\""), 0, ""},
        {calc("iterateDelta=\".\""), 35, "iterateDelta"},
        {calc("fullPrecision=\"TRUE\""), 35, "fullPrecision"},
        {calc("calcMode=\"Auto\""), 38, "calcMode"},
        {calc("refMode=\"\""), 38, "refMode"},
        {book(kSheets, " conformance=\"Strict\""), 38, "conformance"},
        {protection("workbookHashValue=\"QUJD\" workbookSaltValue=\"\""), 0, ""},
        {protection("workbookHashValue=\"QU JD\""), 0, ""},
        {protection("workbookHashValue=\"QUJ\""), 35, "workbookHashValue"},
        {protection("workbookHashValue=\"!!!!\""), 35, "workbookHashValue"},
        {book("<fileVersion codeName=\"{00000000-0000-0000-0000-00000000000g}\"/>" + kSheets), 22, "codeName"},
        {book("<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r\" state=\"Hidden\"/></sheets>"), 38, "state"},
    });
    // Dates of a dynamic filter: xsd:dateTime, read and written in the same form.
    auto dynamic = [](const std::string& attributes) {
        // Builds a table whose autoFilter covers the table's own range, A1:A3. The dynamicFilter's
        // attributes are the only part that varies.
        return part("table",
                    "<autoFilter ref=\"A1:A3\"><filterColumn colId=\"0\"><dynamicFilter type=\"today\" " +
                        attributes + "/></filterColumn></autoFilter><tableColumns><tableColumn id=\"1\" name=\"A\"/>"
                        "</tableColumns>",
                    " id=\"1\" displayName=\"T\" ref=\"A1:A3\"", kStrictNs);
    };
    // Accepted forms include a five-digit negative year with fractional seconds and an offset, and
    // surrounding spaces. A date without a time, a one-digit month, a one-digit offset hour, and
    // text after the Z give 35.
    expectCodes<strict::c_table>({
        {dynamic("valIso=\"2024-02-29T00:00:00\" maxValIso=\"2024-03-01T00:00:00\""), 0, ""},
        {dynamic("valIso=\"-12024-02-29T23:59:59.125+05:30\""), 0, ""},
        {dynamic("valIso=\" 2024-02-29T00:00:00Z \""), 0, ""},
        {dynamic("valIso=\"2024-02-29T00:00:00.\""), 0, ""},
        {dynamic("valIso=\"2024-02-29\""), 35, "valIso"},
        {dynamic("valIso=\"2024-2-29T00:00:00\""), 35, "valIso"},
        {dynamic("maxValIso=\"2024-02-29T00:00:00+5:30\""), 35, "maxValIso"},
        {dynamic("valIso=\"2024-02-29T00:00:00Zx\""), 35, "valIso"},
    });
    strict::c_table dated;
    // The leading space in valIso is trimmed on reading. The search below therefore expects it
    // gone, with val and maxVal written around it unchanged and in that order.
    ASSERT_EQ(readPart(dated, dynamic("val=\"45351\" valIso=\" 2024-02-29T00:00:00Z\" maxVal=\"45352\"")), 0);
    EXPECT_NE(written(dated).find("val=\"45351\" valIso=\"2024-02-29T00:00:00Z\" maxVal=\"45352\""),
              std::string::npos)
        << written(dated);

    // rgb is four bytes written as eight hex digits. Six digits give 20 and ten give 19. Seven
    // digits cannot form whole bytes, so they give 35.
    auto colour = [](const std::string& rgb) {
        return styles("<fonts><font><color rgb=\"" + rgb + "\"/></font></fonts>");
    };
    expectCodes<strict::c_styleSheet>({
        {colour("FF00FF00"), 0, ""},
        {colour("FF00FF"), 20, "rgb"},
        {colour("FF00FF0000"), 19, "rgb"},
        {colour("FF00FF0"), 35, "rgb"},
    });
}

// A font's family is one of the fifteen families (0-14); a run's is any int.
TEST(StrictParts, FontFamilyIsCheckedInFontsOnly) {
    auto font = [](const std::string& family) {
        return styles("<fonts><font><sz val=\"11\"/><family val=\"" + family + "\"/></font></fonts>");
    };
    // In a rich run's properties, family is a plain int. Only the int range limits it: 2147483648
    // is one past the largest int and gives 36.
    auto run = [](const std::string& family) {
        return part("sst", "<si><r><rPr><family val=\"" + family + "\"/></rPr><t>x</t></r></si>", "", kStrictNs);
    };
    // A family element without val gives 25, and the report names the type CT_FontFamily rather
    // than the attribute.
    expectCodes<strict::c_styleSheet>({
        {font("0"), 0, ""},
        {font(" 14 "), 0, ""},
        {font("15"), 36, "val"},
        {font("256"), 36, "val"},
        {font("-1"), 37, "val"},
        {font("x"), 35, "val"},
        {styles("<fonts><font><family/></font></fonts>"), 25, "CT_FontFamily"},
    });
    expectCodes<strict::c_sst>({
        {run("15"), 0, ""},
        {run("-1"), 0, ""},
        {run("2147483648"), 36, "val"},
    });
    strict::c_styleSheet sheet;
    ASSERT_EQ(readPart(sheet, font("14")), 0);
    // The font's children are kept as one choice list in document order. sz is entry 0, so family
    // is entry 1.
    EXPECT_EQ(sheet.get_fonts().get_font(0).get_choice_entry(1).get_family().get_val(), 14);
    EXPECT_NE(written(sheet).find("<family val=\"14\"/>"), std::string::npos) << written(sheet);
}

// Writing: doubles in the 14-digit form, bytes as one base64 line, hexadecimal in upper case.
TEST(StrictParts, ValueFormsAreWrittenInTheirCanonicalForm) {
    // One case gives the attribute, the text read, and the text expected in the output.
    struct Case {
        std::string attribute, read, written;
    };
    // Doubles are written with fourteen significant digits. The eighteen-digit input rounds to
    // 1.2345678901235, and 1e-5 comes out in exponent form as 1e-05. Zero keeps a decimal point
    // and its sign. The unsigned iterateCount loses its leading zeros, so 007 becomes 7.
    const std::vector<Case> doubles = {
        {"iterateDelta", "0", "0.0"},        {"iterateDelta", "-0", "-0.0"},
        {"iterateDelta", "1e5", "100000"},   {"iterateDelta", "INF", "INF"},
        {"iterateDelta", "0.1", "0.1"},      {"iterateDelta", "1.23456789012345678", "1.2345678901235"},
        {"iterateDelta", "1e-5", "1e-05"},   {"iterateCount", "007", "7"},
    };
    for (const Case& c : doubles) {
        strict::c_workbook root;
        ASSERT_EQ(readPart(root, book(kSheets + "<calcPr " + c.attribute + "=\"" + c.read + "\"/>")), 0) << c.read;
        EXPECT_NE(written(root).find(c.attribute + "=\"" + c.written + "\""), std::string::npos)
            << c.read << " -> " << written(root);
    }

    // Each 'A' carries six zero bits, so 300 characters make 75 groups of four, which decode to
    // 225 bytes.
    std::string hash(300, 'A');  // 225 zero bytes
    strict::c_workbook root;
    // The value is split by a newline after 100 characters. Reading ignores it, and the search
    // below expects all 300 characters back on one line.
    ASSERT_EQ(readPart(root, book("<workbookProtection workbookHashValue=\"" + hash.substr(0, 100) + "\n" +
                                  hash.substr(100) + "\" lockStructure=\"1\"/>" + kSheets)),
              0);
    EXPECT_EQ(root.get_workbookProtection().get_workbookHashValue().size(), 225u);
    EXPECT_NE(written(root).find("workbookHashValue=\"" + hash + "\""), std::string::npos) << written(root);
    // A boolean read as "1" is written as "true".
    EXPECT_NE(written(root).find("lockStructure=\"true\""), std::string::npos);

    strict::c_styleSheet sheet;
    ASSERT_EQ(readPart(sheet, styles("<fonts><font><color rgb=\"ff00aa11\"/></font></fonts>")), 0);
    // Lower-case hex is accepted on reading and written in upper case.
    EXPECT_NE(written(sheet).find("rgb=\"FF00AA11\""), std::string::npos) << written(sheet);
}

// A strict workbook with the strict-only forms, kept markup and a calcPr before
// the sheet list writes back in schema order, each element once.
TEST(StrictParts, WorkbookKeepsItsFormsAndMarkup) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    // The part holds an attribute in the ignorable x namespace, and an unknown element that
    // rebinds x to another namespace. calcPr sits before workbookProtection and the sheets, out of
    // the order it is written in. conformance is in lower case, the form the value-form test
    // accepts where "Strict" gave 38.
    std::string xml = book(
        "<fileVersion appName=\"xl\"/><workbookPr date1904=\"1\" x:extra=\"kept\"/>"
        "<x:later xmlns:x=\"urn:later\"><x:inner/></x:later>"
        "<calcPr calcId=\"191029\"/>"
        "<workbookProtection workbookAlgorithmName=\"SHA-512\" workbookHashValue=\"AAECAw==\" "
        "workbookSaltValue=\"/w==\" workbookSpinCount=\"100000\" lockStructure=\"1\"/>" +
            kSheets +
            "<definedNames><definedName name=\"n\" localSheetId=\"0\">S!$A$1</definedName></definedNames>"
            "<extLst><ext uri=\"{X}\"><y:data xmlns:y=\"urn:y\" y:v=\"1\"/></ext></extLst>",
        " conformance=\"strict\" xmlns:mc=\"" + mc + "\" xmlns:x=\"urn:x\" mc:Ignorable=\"x\"");
    strict::c_workbook root;
    lmx::c_error_report report;
    // report.item names what failed, which makes an unexpected code easier to trace.
    ASSERT_EQ(readPart(root, xml, &report), 0) << report.item;
    EXPECT_EQ(root.get_conformance(), u"strict");
    EXPECT_EQ(root.get_calcPr().get_calcId(), 191029u);
    // The hash and salt are held as bytes, not as their base64 text.
    EXPECT_EQ(root.get_workbookProtection().get_workbookHashValue(), (lmx::c_binary{0, 1, 2, 3}));
    EXPECT_EQ(root.get_workbookProtection().get_workbookSaltValue(), (lmx::c_binary{0xff}));
    EXPECT_EQ(root.get_definedNames().get_definedName(0).get_value(), u"S!$A$1");

    std::string out = written(root);
    // Equal first and last positions mean at most one calcPr. The next check places it after the
    // sheet list.
    EXPECT_EQ(out.find("<calcPr"), out.rfind("<calcPr")) << out;
    EXPECT_LT(out.find("</sheets>"), out.find("<calcPr")) << out;
    EXPECT_NE(out.find("conformance=\"strict\""), std::string::npos);
    EXPECT_NE(out.find("xmlns:mc=\"" + mc + "\""), std::string::npos) << out;
    EXPECT_NE(out.find("mc:Ignorable=\"x\""), std::string::npos);
    EXPECT_NE(out.find("x:extra=\"kept\""), std::string::npos);
    EXPECT_NE(out.find("workbookHashValue=\"AAECAw==\""), std::string::npos);
    // The unknown element comes back with its own inner declaration of x, unchanged.
    EXPECT_NE(out.find("<x:later xmlns:x=\"urn:later\"><x:inner/></x:later>"), std::string::npos) << out;
    EXPECT_NE(out.find("<y:data xmlns:y=\"urn:y\" y:v=\"1\"/>"), std::string::npos) << out;

    // Written twice, the same bytes; a copy keeps the kept declarations.
    strict::c_workbook again;
    // Reading the written text again and writing it gives identical bytes. The copy constructor is
    // checked the same way, since it must carry the kept declarations along.
    ASSERT_EQ(readPart(again, writePart(root)), 0);
    EXPECT_EQ(written(again), out);
    strict::c_workbook copy(root);
    EXPECT_EQ(written(copy), out);
}

// Styles, shared strings and a table in the strict namespace write back what they read.
TEST(StrictParts, StylesStringsAndTablesRoundTrip) {
    // root arrives by value as a fresh model. The re-read uses another fresh object of the same
    // type, so nothing left over from the first read can hide a loss.
    auto same = [](auto root, const std::string& inner) {
        const std::string xml = inner;
        ASSERT_EQ(readPart(root, xml), 0) << xml;
        std::string once = written(root);
        decltype(root) again;
        ASSERT_EQ(readPart(again, writePart(root)), 0) << once;
        EXPECT_EQ(written(again), once);
        return;
    };
    // The font repeats b, once with val="0", and fonts declares a count of seven for one font.
    // Both must survive the round trip as read.
    same(strict::c_styleSheet{},
         styles("<fonts count=\"7\"><font><b/><b val=\"0\"/><sz val=\"11\"/><name val=\"Aptos\"/>"
                "<family val=\"2\"/></font></fonts>"
                "<fills count=\"1\"><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF112233\"/>"
                "</patternFill></fill></fills>"
                "<borders count=\"1\"><border><start style=\"thin\"/><end style=\"thick\"/><top/><bottom/>"
                "<diagonal/></border></borders>"
                "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\"/></cellXfs>"));
    // The spaces around " a " are under xml:space="preserve" and must not be trimmed.
    same(strict::c_sst{},
         part("sst", "<si><t xml:space=\"preserve\"> a </t></si><si><r><rPr><b/><color theme=\"1\"/></rPr>"
                     "<t>rich</t></r></si>",
              " count=\"2\" uniqueCount=\"2\"", kStrictNs));
    same(strict::c_table{},
         part("table",
              "<autoFilter ref=\"A1:B3\"><filterColumn colId=\"0\"><customFilters and=\"1\">"
              "<customFilter operator=\"greaterThan\" val=\"1\"/></customFilters></filterColumn></autoFilter>"
              "<tableColumns count=\"2\"><tableColumn id=\"1\" name=\"A\"/><tableColumn id=\"2\" name=\"B\">"
              "<calculatedColumnFormula>A2*2</calculatedColumnFormula></tableColumn></tableColumns>",
              " id=\"1\" displayName=\"T\" ref=\"A1:B3\"", kStrictNs));

    // The counts stay as read (seven above, one font).
    strict::c_styleSheet sheet;
    // The count is written as read and is not recomputed from the one font.
    ASSERT_EQ(readPart(sheet, styles("<fonts count=\"7\"><font/></fonts>")), 0);
    EXPECT_NE(written(sheet).find("<fonts count=\"7\"><font/></fonts>"), std::string::npos) << written(sheet);
}

// Kept attributes whose prefixes a strict part binds to other namespaces than
// ours (r, xdr) go back under prefixes of their own, which the root's
// mc:Ignorable names in their place; read again they write the same bytes.
TEST(StrictParts, KeptAttributesUnderOurPrefixesGetTheirOwn) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    // The root binds r and xdr to foreign namespaces, marks them ignorable and puts an attribute
    // under each, while strict parts use those prefixes for their own namespaces.
    const std::string foreign =
        " xmlns:mc=\"" + mc + "\" xmlns:r=\"urn:a\" xmlns:xdr=\"urn:b\" mc:Ignorable=\"r xdr\" r:a=\"1\" xdr:a=\"2\"";
    // The r prefix goes back to the strict relationships namespace. The kept attributes move to
    // new prefixes, and mc:Ignorable is rewritten to list those new prefixes, so it still names
    // the same foreign namespaces.
    const std::vector<std::string> expected = {
        " xmlns:r=\"" + kStrictRel + "\"",
        " xmlns:mc=\"" + mc + "\" xmlns:r1=\"urn:a\" xmlns:xdr2=\"urn:b\"",
        " mc:Ignorable=\"r1 xdr2\" r1:a=\"1\" xdr2:a=\"2\"",
    };
    // Each root must write every expected piece, write the same bytes when read again, and write
    // them again from a copy.
    auto check = [&](auto root, const std::string& xml) {
        lmx::c_error_report report;
        ASSERT_EQ(readPart(root, xml, &report), 0) << report.item << "\n" << xml;
        const std::string once = written(root);
        for (const std::string& piece : expected) EXPECT_NE(once.find(piece), std::string::npos) << piece << "\n" << once;
        decltype(root) again;
        ASSERT_EQ(readPart(again, writePart(root)), 0) << once;
        EXPECT_EQ(written(again), once);
        decltype(root) copy(root);
        EXPECT_EQ(written(copy), once);
    };
    check(strict::c_styleSheet{}, part("styleSheet", "", foreign, kStrictNs));
    check(strict::c_table{},
          part("table", "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"A\"/></tableColumns>",
               " id=\"1\" displayName=\"T\" ref=\"A1:A2\"" + foreign, kStrictNs));
    check(strict::c_sst{}, part("sst", "<si><t>a</t></si>", foreign, kStrictNs));
}

}  // namespace

namespace {

// Sound writing: lists grow never past their cap, control characters of
// attributes survive as references, a failed file write keeps the old file.
TEST(StrictParts, WritingAndLookupsStaySafe) {
    strict::c_styleSheet sheet;
    // Indices far past the list's end throw rather than grow the list.
    EXPECT_THROW(sheet.get_fills().get_fill(4000000000u), std::exception);
    EXPECT_THROW(sheet.get_cellXfs().get_xf(70000), std::exception);
    // On the default, empty list, index 3 is accepted, and the list grows to hold it. That leaves
    // four entries, as checked next.
    EXPECT_NO_THROW(sheet.get_cellXfs().get_xf(3));
    EXPECT_EQ(sheet.get_cellXfs().size_xf(), 4u);

    strict::c_workbook book;
    // No sheet: the save is refused and leaves the file that was there.
    std::string probe = "old";
    lmx::c_error_report report;
    // Marshalling fails with 21 because the required sheet is missing, and the string target keeps
    // its earlier content.
    EXPECT_EQ(book.marshal(probe, &report), 21);
    EXPECT_EQ(report.item, "sheet");
    EXPECT_EQ(probe, "old");
    const std::filesystem::path path = scratchDir() / "book.xml";
    writeFile(path, "previous");
    // The file target also keeps its earlier content.
    EXPECT_EQ(book.marshal(path.string().c_str()), 21);
    EXPECT_EQ(readFile(path), "previous");
    // Tab, line feed and carriage return appear as character references. Written literally in an
    // attribute, XML reading would turn each into a space, so the written form must keep them as
    // references, which the search below checks.
    ASSERT_EQ(readPart(book, part("workbook", "<sheets><sheet name=\"a&#9;b&#10;c&#13;\" sheetId=\"1\" r:id=\"r\"/></sheets>",
                                  " xmlns:r=\"" + kStrictRel + "\"", kStrictNs)),
              0);
    EXPECT_NE(written(book).find("name=\"a&#9;b&#10;c&#13;\""), std::string::npos) << written(book);
}

}  // namespace
