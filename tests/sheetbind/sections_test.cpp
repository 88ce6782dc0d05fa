// The worksheet's typed sections: printing, validation, links, merges,
// protection, filters and sorting, views, custom views and conditional
// formats, read, checked, changed and written back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ooxml/sml-sheet3.h"
#include "tests/sheetbind/sheet_text.h"

namespace {

using namespace sheet;

using namespace sheet_text;

// What one object writes on its own, as the element name given.
template <class T>
std::string written(const T& object, const char* name) {
    // The writer fills this string; it is returned whatever marshal reports, so a failing write
    // still shows its partial output next to the failed expectation.
    std::string out;
    lmx::c_xml_writer writer(out, false);
    // The element name is passed in because the object itself holds no name: the same object can
    // be written as pageSetup, sheetView or any name the caller chooses.
    EXPECT_EQ(object.marshal(writer, name), 0);
    // The writer is flushed before the string is returned, so the comparison sees every piece of
    // text it has produced.
    writer.flush();
    return out;
}

// Every section in its place, read into its member and written back exactly,
// with the content the producers write and the edges of each class.
TEST(WorksheetSections, RoundTripUnchanged) {
    // Each alternate-content element in the bodies below declares this prefix itself, because the
    // body strings carry no enclosing element that could declare it once.
    const std::string mc = "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
    // Each string must come back byte for byte from writtenBody, so it is already in schema order
    // with the forms the writer produces. Most bodies start with sheetData; only the views body
    // starts before it, because views precede the sheet data.
    const std::vector<std::string> bodies = {
        // Views: a frozen pane with its selections, a split one, a pivot selection with its area.
        "<sheetViews><sheetView tabSelected=\"true\" zoomScale=\"100\" workbookViewId=\"0\">"
        "<pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/>"
        "<selection pane=\"topRight\" activeCell=\"B1\" sqref=\"B1\"/>"
        "<selection pane=\"bottomRight\" activeCell=\"B2\" sqref=\"B2 C3:D4\"/></sheetView>"
        "<sheetView workbookViewId=\"1\"><pane xSplit=\"2400\" ySplit=\"1200\" topLeftCell=\"C5\"/>"
        "<pivotSelection pane=\"bottomRight\" count=\"1\" r:id=\"rId3\"><pivotArea field=\"-2\" dataOnly=\"false\">"
        "<references count=\"1\"><reference field=\"4294967294\" selected=\"false\"><x v=\"0\"/><x v=\"3\"/>"
        "</reference></references></pivotArea></pivotSelection><extLst/></sheetView><extLst/></sheetViews>"
        "<sheetData/>",
        // Protection with both the legacy hash and the hashed password.
        "<sheetData/><sheetProtection password=\"CC3D\" algorithmName=\"SHA-512\" hashValue=\"q83v\" saltValue=\"AAEC\" "
        "spinCount=\"100000\" sheet=\"true\" objects=\"true\" scenarios=\"true\" formatCells=\"false\"/>"
        "<protectedRanges><protectedRange password=\"83AF\" sqref=\"A1:B2 D4\" name=\"Edit\" "
        "algorithmName=\"SHA-512\" hashValue=\"3q2+7w==\" saltValue=\"AQ==\" spinCount=\"1\"/></protectedRanges>",
        // Scenarios, a filter of each kind (a dynamic one with its dates) with a sort state, and a sheet-level
        // sort state.
        "<sheetData/><scenarios current=\"0\" sqref=\"A1 B2\"><scenario name=\"best\" locked=\"true\" count=\"1\">"
        "<inputCells r=\"A1\" val=\"5\"/></scenario></scenarios>"
        "<autoFilter ref=\"A1:G9\"><filterColumn colId=\"0\"><filters blank=\"true\"><filter val=\"a\"/>"
        "<dateGroupItem year=\"2024\" month=\"1\" dateTimeGrouping=\"month\"/></filters></filterColumn>"
        "<filterColumn colId=\"1\"><top10 percent=\"true\" val=\"10\" filterVal=\"3.5\"/></filterColumn>"
        "<filterColumn colId=\"2\"><customFilters and=\"true\"><customFilter operator=\"greaterThan\" val=\"1\"/>"
        "<customFilter val=\"9\"/></customFilters></filterColumn>"
        "<filterColumn colId=\"3\"><dynamicFilter type=\"aboveAverage\" val=\"4.5\"/></filterColumn>"
        "<filterColumn colId=\"4\" showButton=\"false\"><colorFilter dxfId=\"1\"/></filterColumn>"
        "<filterColumn colId=\"5\"><iconFilter iconSet=\"3Arrows\" iconId=\"2\"/></filterColumn>"
        "<filterColumn colId=\"6\"/>"
        "<filterColumn colId=\"7\"><dynamicFilter type=\"thisMonth\" val=\"45292\" valIso=\"2024-01-01T00:00:00\" "
        "maxVal=\"45323\" maxValIso=\"2024-02-01T00:00:00\"/></filterColumn>"
        "<sortState sortMethod=\"anything\" ref=\"A2:G9\"><sortCondition descending=\"true\" ref=\"B2:B9\"/>"
        "</sortState></autoFilter><sortState ref=\"A1:A3\"/>",
        "<sheetData/><dataConsolidate function=\"sum of anything\" link=\"true\"><dataRefs count=\"1\"><dataRef ref=\"A1:B2\" "
        "sheet=\"S\"/></dataRefs></dataConsolidate>",
        // A custom view holding its own print settings and filter.
        "<sheetData/><customSheetViews><customSheetView guid=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\" scale=\"90\" "
        "state=\"hidden\" topLeftCell=\"A3\"><pane ySplit=\"2\" state=\"frozen\"/><selection sqref=\"A3\"/>"
        "<rowBreaks count=\"1\"><brk id=\"4\" max=\"16383\" man=\"true\"/></rowBreaks>"
        "<pageMargins left=\"0.5\" right=\"0.5\" top=\"1\" bottom=\"1\" header=\"0.25\" footer=\"0.25\"/>"
        "<printOptions gridLines=\"true\"/><pageSetup orientation=\"landscape\"/>"
        "<headerFooter><oddHeader>&amp;C&amp;A</oddHeader></headerFooter><autoFilter ref=\"A1:B2\"/>"
        "</customSheetView></customSheetViews>",
        // Merges: count kept as read, not the number of children.
        "<sheetData/><mergeCells count=\"5\"><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"C3:D3\"/></mergeCells>",
        // Conditional formats: an expression with a negative priority, colour scales of three and four
        // stops, a data bar, an icon set without attributes, two ranges.
        "<sheetData/><conditionalFormatting sqref=\"A1:A9 C1:C9\"><cfRule type=\"expression\" dxfId=\"0\" priority=\"-3\">"
        "<formula>MOD(ROW(),2)=0</formula></cfRule><cfRule type=\"cellIs\" priority=\"2\" operator=\"between\">"
        "<formula>1</formula><formula xml:space=\"preserve\"> 10 </formula></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"B1:B9\"><cfRule type=\"colorScale\" priority=\"3\"><colorScale>"
        "<cfvo type=\"min\"/><cfvo type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/>"
        "<color rgb=\"FFF8696B\"/><color rgb=\"FFFFEB84\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>"
        "<cfRule type=\"colorScale\" priority=\"4\"><colorScale><cfvo type=\"min\"/><cfvo type=\"num\" val=\"1\"/>"
        "<cfvo type=\"num\" val=\"2\" gte=\"false\"/><cfvo type=\"max\"/><color theme=\"1\"/><color theme=\"2\"/>"
        "<color theme=\"3\"/><color theme=\"4\"/></colorScale></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"D1:D9\"><cfRule type=\"dataBar\" priority=\"5\"><dataBar minLength=\"0\" "
        "showValue=\"false\"><cfvo type=\"min\"/><cfvo type=\"max\"><extLst/></cfvo><color rgb=\"FF638EC6\"/>"
        "</dataBar><extLst><ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\">"
        "<x14:id xmlns:x14=\"urn:x14\">{00000000-0001-0000-0000-000000000000}</x14:id></ext></extLst></cfRule>"
        "<cfRule type=\"iconSet\" priority=\"6\"><iconSet><cfvo type=\"percent\" val=\"0\"/>"
        "<cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/></iconSet></cfRule>"
        "<cfRule type=\"top10\" priority=\"7\" percent=\"true\" bottom=\"true\" rank=\"10\"/>"
        "<cfRule type=\"aboveAverage\" priority=\"8\" aboveAverage=\"false\" stdDev=\"-1\" equalAverage=\"true\"/>"
        "</conditionalFormatting>",
        // Validation with two formulas (spaces kept) and a list over two ranges; links out and in.
        "<sheetData/><dataValidations disablePrompts=\"true\" count=\"7\"><dataValidation type=\"whole\" operator=\"between\" "
        "allowBlank=\"true\" showErrorMessage=\"true\" errorTitle=\"No\" error=\"1 to 10\" sqref=\"B6\">"
        "<formula1>1</formula1><formula2 xml:space=\"preserve\"> 10 </formula2></dataValidation>"
        "<dataValidation type=\"list\" sqref=\"A1:A3 C1\"><formula1>&quot;a,b&quot;</formula1></dataValidation>"
        "</dataValidations><hyperlinks><hyperlink ref=\"A6\" r:id=\"rId1\" tooltip=\"out\"/>"
        "<hyperlink ref=\"A7\" location=\"&apos;Second&apos;!A1\" display=\"in\"/>"
        "<hyperlink ref=\"A8\" r:id=\"rId2\" location=\"part\"/></hyperlinks>",
        // Printing: options, margins, a page setup with only its printer settings, header and footer texts
        // with leading spaces and line breaks, breaks whose count is not the number of children.
        "<sheetData/><printOptions headings=\"true\" gridLinesSet=\"false\"/>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "<pageSetup r:id=\"rId4\"/><headerFooter differentFirst=\"true\" alignWithMargins=\"false\">"
        "<oddHeader xml:space=\"preserve\">  &amp;L&amp;&quot;Arial,Bold&quot;Left\n&amp;RRight</oddHeader><oddFooter>Page &amp;P of &amp;N</oddFooter>"
        "<firstHeader/></headerFooter>"
        "<rowBreaks count=\"3\" manualBreakCount=\"3\"><brk id=\"10\" max=\"16383\" man=\"true\"/></rowBreaks>"
        "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"3\" max=\"1048575\" man=\"true\" pt=\"true\"/>"
        "</colBreaks>",
        // A paper of its own size (its measures kept as text).
        "<sheetData/><pageSetup paperHeight=\"297mm\" paperWidth=\"8.5 in\"/>",
        "<sheetData/><pageSetup paperSize=\"9\" scale=\"80\" fitToWidth=\"2\" fitToHeight=\"0\" pageOrder=\"overThenDown\" "
        "orientation=\"sideways\" usePrinterDefaults=\"false\" blackAndWhite=\"true\" draft=\"true\" "
        "cellComments=\"atEnd\" useFirstPageNumber=\"true\" errors=\"NA\" horizontalDpi=\"300\" "
        "verticalDpi=\"300\" copies=\"2\"/>",
        // The small lists, smart tags, ignored errors with their extension list.
        "<sheetData/><customProperties><customPr name=\"p\" r:id=\"rId5\"/></customProperties>"
        "<cellWatches><cellWatch r=\"A1\"/></cellWatches>"
        "<ignoredErrors><ignoredError sqref=\"A1:A9 B2\" numberStoredAsText=\"true\"/><extLst/></ignoredErrors>"
        "<smartTags><cellSmartTags r=\"A1\"><cellSmartTag type=\"0\"><cellSmartTagPr key=\"k\" val=\"v\"/>"
        "</cellSmartTag></cellSmartTags></smartTags>",
        // Every embedded object and control wrapped in alternate content is kept, in order.
        "<sheetData/><oleObjects><oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rId6\"/>"
        "<mc:AlternateContent " + mc + "><mc:Choice Requires=\"x14\"><oleObject shapeId=\"1026\" r:id=\"rId7\"/>"
        "</mc:Choice></mc:AlternateContent><mc:AlternateContent " + mc + "><mc:Choice Requires=\"x14\">"
        "<oleObject shapeId=\"1027\" r:id=\"rId8\"/></mc:Choice></mc:AlternateContent></oleObjects>"
        "<controls><mc:AlternateContent " + mc + "><mc:Choice Requires=\"x14\"><control shapeId=\"1028\" "
        "r:id=\"rId9\"/></mc:Choice></mc:AlternateContent><mc:AlternateContent " + mc + "/></controls>"
        "<webPublishItems count=\"1\"><webPublishItem id=\"1\" divId=\"d\" sourceType=\"sheet\" "
        "destinationFile=\"f.htm\"/></webPublishItems><tableParts count=\"2\"><tablePart r:id=\"rId10\"/>"
        "</tableParts>",
        // Self-closed wrappers whose items are optional.
        "<sheetData/><oleObjects/><controls/><tableParts/>",
    };
    // Every body gets a fresh worksheet, so no section read from one body can leak into the next
    // body's comparison.
    for (const std::string& body : bodies) {
        c_worksheet sheet;
        Read read = readSheet(sheet, body);
        // The item from the read report is printed so a failure names the element or type that
        // stopped the read.
        ASSERT_EQ(read.code, 0) << body << "\nitem " << read.report.item;
        // Apart from the exact round trip, the test also requires m_placed to be empty after each
        // of these reads.
        EXPECT_TRUE(sheet.m_placed.empty()) << body;
        // The comparison is exact, so nothing may be normalised, defaulted or counted. For
        // example, mergeCells count="5" with two children must still be written with count="5".
        EXPECT_EQ(writtenBody(sheet), body);
    }
}

// Reading normalises what it reads, or stops a list at its limit and skips the rest.
TEST(WorksheetSections, ReadNormalisedOrLimited) {
    // in is the body as read; out is what writtenBody must produce for it. Both are passed through
    // whole() before use.
    struct Case {
        std::string in, out;
    };
    // The rule carries a type and a priority so that it reads without error. ReadErrors shows a
    // cfRule without priority failing with 25 on CT_CfRule.
    auto cf = [](const std::string& formulas) {
        return "<conditionalFormatting><cfRule type=\"expression\" priority=\"1\">" + formulas +
               "</cfRule></conditionalFormatting>";
    };
    // A wrapper around n numbered items ("#" stands for the item's number).
    auto repeated = [](const std::string& open, const std::string& item, int n, const std::string& close) {
        // Only the first '#' in item is replaced. Each item given here contains exactly one.
        std::size_t mark = item.find('#');
        std::string s = open;
        // Numbering starts at 1. For example, item "<selection sqref=\"A#\"/>" with n=2 gives
        // sqref="A1" and then sqref="A2" between open and close.
        for (int i = 0; i < n; ++i) s += item.substr(0, mark) + std::to_string(i + 1) + item.substr(mark + 1);
        return s + close;
    };
    // Views come before the sheet data: a body starting with them has its own.
    const std::string view = "<sheetViews><sheetView workbookViewId=\"0\">";
    // The closing part also adds sheetData, so these bodies already start with sheetViews and are
    // complete; whole() leaves them as they are.
    const std::string viewEnd = "</sheetView></sheetViews><sheetData/>";
    // Five selections are read and only the first four are kept: A1 to A4. The result therefore
    // equals selections(4) exactly, because excess items are dropped from the end.
    auto selections = [&](int n) { return repeated(view, "<selection sqref=\"A#\"/>", n, viewEnd); };
    // Each pivot selection gets a pivotArea because one is required. ReadErrors shows an empty
    // pivotSelection failing with 21 on pivotArea.
    auto pivots = [&](int n) {
        return repeated(view, "<pivotSelection count=\"#\"><pivotArea/></pivotSelection>", n, viewEnd);
    };
    // The sortState carries ref because ReadErrors shows a sortState without it failing with 25 on
    // CT_SortState. sort(65) read back as sort(64) shows the sixty-fifth condition being dropped.
    auto sort = [&](int n) {
        return repeated("<sortState ref=\"A1:A9\">", "<sortCondition ref=\"A#\"/>", n, "</sortState>");
    };
    // All items sit in column 0 of one autoFilter, so only the customFilter count varies between
    // custom(3) and custom(2).
    auto custom = [&](int n) {
        return repeated("<autoFilter><filterColumn colId=\"0\"><customFilters>", "<customFilter val=\"#\"/>", n,
                        "</customFilters></filterColumn></autoFilter>");
    };
    // Each pair shows one kind of normalisation or limit. The output is the only form the writer
    // gives for that input, so both sides are compared exactly.
    const std::vector<Case> cases = {
        // Booleans written as words, hex digits upper-case, base64 on one line, ranges joined by one space.
        {"<sheetProtection password=\"cc3d\" hashValue=\"q8\n3v\" sheet=\"1\" sort=\"0\"/>",
         "<sheetProtection password=\"CC3D\" hashValue=\"q83v\" sheet=\"true\" sort=\"false\"/>"},
        {"<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells><dataValidations><dataValidation sqref=\" A1 \tB2\n\"/>"
         "</dataValidations>",
         "<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells><dataValidations><dataValidation sqref=\"A1 B2\"/>"
         "</dataValidations>"},
        // Limits: 3 formulas, 4 selections, 4 pivot selections, 64 sort conditions, 2 custom filters.
        {cf("<formula>1</formula><formula>2</formula><formula>3</formula><formula>4</formula>"),
         cf("<formula>1</formula><formula>2</formula><formula>3</formula>")},
        {selections(5), selections(4)},
        {pivots(5), pivots(4)},
        {sort(65), sort(64)},
        {custom(3), custom(2)},
        // Only the first filter of a column is read; a data bar reads two value objects.
        {"<autoFilter><filterColumn colId=\"0\"><filters><filter val=\"x\"/></filters><top10 val=\"1\"/>"
         "</filterColumn></autoFilter>",
         "<autoFilter><filterColumn colId=\"0\"><filters><filter val=\"x\"/></filters></filterColumn></autoFilter>"},
        {"<conditionalFormatting><cfRule priority=\"1\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>"
         "<cfvo type=\"num\" val=\"3\"/><color rgb=\"FF000000\"/></dataBar></cfRule></conditionalFormatting>",
         "<conditionalFormatting><cfRule priority=\"1\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>"
         "<color rgb=\"FF000000\"/></dataBar></cfRule></conditionalFormatting>"},
        // Children out of schema order are read into their members and written in order.
        {"<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"
         "<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells><sheetViews><sheetView workbookViewId=\"0\"/>"
         "</sheetViews>",
         "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData/>"
         "<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells>"
         "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"},
        {"<headerFooter><oddFooter>f</oddFooter><oddHeader>h</oddHeader></headerFooter>",
         "<headerFooter><oddHeader>h</oddHeader><oddFooter>f</oddFooter></headerFooter>"},
        // Attributes of other producers on these classes are kept, with the declarations they need.
        {"<hyperlinks><hyperlink xmlns:xr=\"urn:xr\" ref=\"A1\" xr:uid=\"{1}\"/></hyperlinks>"
         "<autoFilter xmlns:xr=\"urn:xr\" ref=\"A1:B2\" xr:uid=\"{2}\"/>",
         "<autoFilter ref=\"A1:B2\" xmlns:xr=\"urn:xr\" xr:uid=\"{2}\"/>"
         "<hyperlinks><hyperlink ref=\"A1\" xmlns:xr=\"urn:xr\" xr:uid=\"{1}\"/></hyperlinks>"},
    };
    // "<sheetViews>" is 12 characters long. A body starting with it already holds its own
    // sheetData. For example, the out-of-order input starts with pageMargins and gets sheetData
    // prepended, which puts sheetViews last. Its expected output starts with sheetViews and is
    // left unchanged.
    auto whole = [](const std::string& body) {
        return body.compare(0, 12, "<sheetViews>") == 0 ? body : "<sheetData/>" + body;
    };
    // Each case reads into a fresh worksheet and compares the whole written body, so a dropped or
    // reordered section anywhere fails the case.
    for (const Case& c : cases) {
        c_worksheet sheet;
        Read read = readSheet(sheet, whole(c.in));
        // ASSERT stops the test at the first unreadable input, because its written body would mean
        // nothing.
        ASSERT_EQ(read.code, 0) << c.in << "\nitem " << read.report.item;
        EXPECT_EQ(writtenBody(sheet), whole(c.out)) << c.in;
    }
}

// Required attributes and items, self-closed versus empty wrappers, value checks.
TEST(WorksheetSections, ReadErrors) {
    // item is the name the read report must give. It is left empty where the expected failure
    // carries no name: all the cases with code 32 here.
    struct Case {
        std::string body;
        int code;
        std::string item;
    };
    // This prefix opens a valid sheetView, with workbookViewId present, so only the child under
    // test can cause the failure.
    const std::string view = "<sheetViews><sheetView workbookViewId=\"0\">";
    // The cases show a pattern. A self-closed wrapper that needs items gives 32, while an
    // open-and-close empty one gives 21 and names the missing child. A missing required attribute
    // gives 25 with the type name. An out-of-range number gives 36, a malformed value 35, and a
    // negative value for a count or id 37. A too-long or too-short legacy password gives 19 or 20,
    // and a malformed guid gives 22.
    const std::vector<Case> cases = {
        {"<sheetViews/>", 32, ""},
        {"<sheetViews></sheetViews>", 21, "sheetView"},
        {"<sheetViews><sheetView/></sheetViews>", 25, "CT_SheetView"},
        {view + "<pivotSelection></pivotSelection></sheetView></sheetViews>", 21, "pivotArea"},
        {view + "<pivotSelection/></sheetView></sheetViews>", 32, ""},
        {view + "<pivotSelection><pivotArea><references/></pivotArea></pivotSelection></sheetView></sheetViews>",
         32, ""},
        {view + "<pivotSelection><pivotArea><references></references></pivotArea></pivotSelection></sheetView>"
                "</sheetViews>",
         21, "reference"},
        {"<conditionalFormatting><cfRule type=\"expression\"/></conditionalFormatting>", 25, "CT_CfRule"},
        {"<conditionalFormatting><cfRule priority=\"2147483648\"/></conditionalFormatting>", 36, "priority"},
        {"<conditionalFormatting><cfRule priority=\"1.5\"/></conditionalFormatting>", 35, "priority"},
        {"<conditionalFormatting/>", 32, ""},
        {"<conditionalFormatting></conditionalFormatting>", 21, "cfRule"},
        {"<customSheetViews><customSheetView guid=\"{01234567-89ab-CDEF-0123-456789ABCDEF}\"/></customSheetViews>",
         22, "guid"},
        {"<customSheetViews><customSheetView guid=\"01234567-89AB-CDEF-0123-456789ABCDEF\"/></customSheetViews>",
         22, "guid"},
        {"<customSheetViews><customSheetView/></customSheetViews>", 25, "CT_CustomSheetView"},
        {"<customSheetViews></customSheetViews>", 21, "customSheetView"},
        {"<mergeCells/>", 32, ""},
        {"<mergeCells count=\"1\"></mergeCells>", 21, "mergeCell"},
        {"<mergeCells><mergeCell/></mergeCells>", 25, "CT_MergeCell"},
        {"<dataValidations><dataValidation type=\"list\"/></dataValidations>", 25, "CT_DataValidation"},
        {"<dataValidations/>", 32, ""},
        {"<hyperlinks/>", 32, ""},
        {"<hyperlinks><hyperlink r:id=\"rId1\"/></hyperlinks>", 25, "CT_Hyperlink"},
        {"<ignoredErrors><ignoredError/></ignoredErrors>", 25, "CT_IgnoredError"},
        {"<protectedRanges><protectedRange sqref=\"A1\"/></protectedRanges>", 25, "CT_ProtectedRange"},
        {"<protectedRanges><protectedRange name=\"n\"/></protectedRanges>", 25, "CT_ProtectedRange"},
        // The legacy password is exactly two bytes; the hash and salt are base64.
        {"<sheetProtection password=\"CC3D11\"/>", 19, "password"},
        {"<sheetProtection password=\"CC\"/>", 20, "password"},
        {"<sheetProtection password=\"CC3\"/>", 35, "password"},
        {"<sheetProtection password=\"CG3D\"/>", 35, "password"},
        {"<sheetProtection hashValue=\"q83\"/>", 35, "hashValue"},
        {"<sheetProtection spinCount=\"-1\"/>", 37, "spinCount"},
        {"<sheetProtection sheet=\"yes\"/>", 35, "sheet"},
        {"<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" footer=\"1\"/>", 25, "CT_PageMargins"},
        {"<pageMargins left=\"wide\" right=\"1\" top=\"1\" bottom=\"1\" header=\"1\" footer=\"1\"/>", 35, "left"},
        {"<pageSetup scale=\"4294967296\"/>", 36, "scale"},
        {"<rowBreaks><brk id=\"-1\"/></rowBreaks>", 37, "id"},
        // Filters and sorting.
        {"<autoFilter><filterColumn/></autoFilter>", 25, "CT_FilterColumn"},
        {"<autoFilter><filterColumn colId=\"0\"><customFilters/></filterColumn></autoFilter>", 32, ""},
        {"<autoFilter><filterColumn colId=\"0\"><customFilters></customFilters></filterColumn></autoFilter>", 21,
         "customFilter"},
        {"<autoFilter><filterColumn colId=\"0\"><top10/></filterColumn></autoFilter>", 25, "CT_Top10"},
        {"<autoFilter><filterColumn colId=\"0\"><dynamicFilter/></filterColumn></autoFilter>", 25,
         "CT_DynamicFilter"},
        {"<autoFilter><filterColumn colId=\"0\"><iconFilter/></filterColumn></autoFilter>", 25, "CT_IconFilter"},
        {"<autoFilter><filterColumn colId=\"0\"><filters><dateGroupItem year=\"65536\" dateTimeGrouping=\"year\"/>"
         "</filters></filterColumn></autoFilter>",
         36, "year"},
        {"<autoFilter><filterColumn colId=\"0\"><filters><dateGroupItem year=\"2024\"/></filters></filterColumn>"
         "</autoFilter>",
         25, "CT_DateGroupItem"},
        {"<autoFilter><sortState/></autoFilter>", 25, "CT_SortState"},
        {"<autoFilter ref=\"A1:B2\"><sortState ref=\"A1:B2\"><sortCondition/></sortState></autoFilter>", 25,
         "CT_SortCondition"},
        // Conditional-format pieces.
        {"<conditionalFormatting><cfRule priority=\"1\"><colorScale><cfvo/><cfvo type=\"max\"/><color/><color/>"
         "</colorScale></cfRule></conditionalFormatting>",
         25, "CT_Cfvo"},
        {"<conditionalFormatting><cfRule priority=\"1\"><colorScale><cfvo type=\"min\"/><color/><color/>"
         "</colorScale></cfRule></conditionalFormatting>",
         21, "cfvo"},
        {"<conditionalFormatting><cfRule priority=\"1\"><colorScale/></cfRule></conditionalFormatting>", 32, ""},
        {"<conditionalFormatting><cfRule priority=\"1\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/></dataBar>"
         "</cfRule></conditionalFormatting>",
         21, "color"},
        {"<conditionalFormatting><cfRule priority=\"1\"><iconSet><cfvo type=\"min\"/></iconSet></cfRule>"
         "</conditionalFormatting>",
         21, "cfvo"},
        // The small lists.
        {"<smartTags><cellSmartTags><cellSmartTag type=\"0\"/></cellSmartTags></smartTags>", 25,
         "CT_CellSmartTags"},
        {"<scenarios><scenario><inputCells r=\"A1\" val=\"1\"/></scenario></scenarios>", 25, "CT_Scenario"},
        {"<cellWatches/>", 32, ""},
        {"<webPublishItems count=\"0\"></webPublishItems>", 21, "webPublishItem"},
    };
    // Every body is placed after sheetData, including the views bodies. That order is out of
    // schema order, which ReadNormalisedOrLimited shows is accepted, so only the listed fault
    // decides the code.
    for (const Case& c : cases) {
        c_worksheet sheet;
        Read read = readSheet(sheet, "<sheetData/>" + c.body);
        // EXPECT rather than ASSERT lets every case run and report, even after an earlier case
        // returns the wrong code.
        EXPECT_EQ(read.code, c.code) << c.body;
        if (!c.item.empty()) {
            EXPECT_EQ(read.report.item, c.item) << c.body;
        }
    }
}

// Getters answer the defaults while attributes are absent; setters write their
// attribute even at its default; unset_ operations store the default and stop
// writing it.
TEST(WorksheetSections, DefaultsSettersAndUnset) {
    // A page setup with nothing set answers each getter with its default and writes no attributes
    // at all.
    c_CT_PageSetup setup;
    EXPECT_EQ(setup.get_paperSize(), 1u);
    EXPECT_EQ(setup.get_scale(), 100u);
    EXPECT_EQ(setup.get_fitToHeight(), 1u);
    EXPECT_EQ(setup.get_pageOrder(), u"downThenOver");
    EXPECT_EQ(setup.get_orientation(), u"default");
    EXPECT_TRUE(setup.get_usePrinterDefaults());
    EXPECT_EQ(setup.get_cellComments(), u"none");
    EXPECT_EQ(setup.get_errors(), u"displayed");
    EXPECT_EQ(setup.get_horizontalDpi(), 600u);
    EXPECT_EQ(setup.get_copies(), 1u);
    // No attribute is written while the members are unset, even though every getter above returns
    // a value.
    EXPECT_EQ(written(setup, "pageSetup"), "<pageSetup/>");
    c_worksheet sheet;
    // The setup is handed to the worksheet before the edits below, which are all made through
    // get_pageSetup on the worksheet's own member.
    sheet.set_pageSetup(setup);
    sheet.get_pageSetup().set_id(u"rId1");
    sheet.get_pageSetup().set_orientation(u"landscape");
    sheet.get_pageSetup().set_fitToHeight(0);
    // Setting scale to 100, its default, still makes it written, as the expected scale="100"
    // shows.
    sheet.get_pageSetup().set_scale(100);
    // Attributes come out in schema order, not call order: r:id was set first but is written last.
    EXPECT_EQ(writtenBody(sheet),
              "<sheetData/><pageSetup scale=\"100\" fitToHeight=\"0\" orientation=\"landscape\" r:id=\"rId1\"/>");

    // Margins are never set here, so all six required margins are written as 0.0.
    c_CT_PageMargins margins;
    EXPECT_EQ(written(margins, "pageMargins"),
              "<pageMargins left=\"0.0\" right=\"0.0\" top=\"0.0\" bottom=\"0.0\" header=\"0.0\" footer=\"0.0\"/>");

    c_CT_PrintOptions print;
    print.set_gridLines(true);
    print.set_headings(false);
    print.set_gridLinesSet(true);
    // Unsetting after a set restores the default false and stops gridLines being written. headings
    // stays written at false because it was set explicitly.
    print.unset_gridLines();
    EXPECT_FALSE(print.get_gridLines());
    EXPECT_EQ(written(print, "printOptions"), "<printOptions headings=\"false\" gridLinesSet=\"true\"/>");

    c_CT_SheetProtection protection;
    EXPECT_TRUE(protection.get_formatCells());
    EXPECT_FALSE(protection.get_sheet());
    protection.set_sheet(true);
    protection.set_sort(false);
    // After unset, sort answers its default true again and is left out of the output; sheet was
    // set, so it stays written.
    protection.unset_sort();
    EXPECT_TRUE(protection.get_sort());
    // The two bytes are written as four upper-case hex digits, CC3D, matching the two-byte rule
    // ReadErrors checks.
    protection.set_password({0xCC, 0x3D});
    EXPECT_EQ(written(protection, "sheetProtection"), "<sheetProtection password=\"CC3D\" sheet=\"true\"/>");

    c_CT_IgnoredError ignored;
    // The range list is joined with one space when written, giving sqref="A1 B2:C3".
    ignored.set_sqref({u"A1", u"B2:C3"});
    ignored.set_evalError(true);
    // Only numberStoredAsText, set after this unset, appears in the output.
    ignored.unset_evalError();
    ignored.set_numberStoredAsText(true);
    EXPECT_EQ(written(ignored, "ignoredError"), "<ignoredError sqref=\"A1 B2:C3\" numberStoredAsText=\"true\"/>");

    // Required attributes never set are written with their empty or zero value.
    c_CT_MergeCell merge;
    // ref is required, so it is written even though it is empty.
    EXPECT_EQ(written(merge, "mergeCell"), "<mergeCell ref=\"\"/>");

    c_CT_SheetView view;
    EXPECT_TRUE(view.get_showGridLines());
    EXPECT_EQ(view.get_zoomScale(), 100u);
    EXPECT_EQ(view.get_colorId(), 64u);
    EXPECT_EQ(view.get_view(), u"normal");
    // workbookViewId is unset, yet the next write gives it as 0, because it is required.
    EXPECT_FALSE(view.isset_workbookViewId());
    EXPECT_EQ(written(view, "sheetView"), "<sheetView workbookViewId=\"0\"/>");
    // A return of 0 from this setter is treated as success.
    EXPECT_EQ(view.set_workbookViewId(0), 0);
    view.set_tabSelected(true);
    view.set_zoomScale(100);
    // tabSelected and zoomScale are written because they were set, even though zoomScale equals
    // its default.
    EXPECT_EQ(written(view, "sheetView"), "<sheetView tabSelected=\"true\" zoomScale=\"100\" workbookViewId=\"0\"/>");

    c_CT_CfRule rule;
    EXPECT_TRUE(rule.get_aboveAverage());
    // A rule never given a priority writes only priority="0". The boolean defaults, such as
    // aboveAverage, are answered by getters but not written.
    EXPECT_EQ(written(rule, "cfRule"), "<cfRule priority=\"0\"/>");

    c_CT_IconSet icons;
    EXPECT_EQ(icons.get_iconSet(), u"3TrafficLights1");
    EXPECT_TRUE(icons.get_showValue());
    EXPECT_TRUE(icons.get_percent());
    EXPECT_FALSE(icons.get_reverse());

    c_CT_CustomSheetView custom;
    EXPECT_EQ(custom.get_scale(), 100u);
    EXPECT_EQ(custom.get_colorId(), 64u);
    EXPECT_EQ(custom.get_state(), u"visible");
    EXPECT_EQ(custom.get_view(), u"normal");

    // Made with their required child.
    c_CT_DataBar bar;
    // A data bar is constructed with its color child present. ReadErrors shows a dataBar read
    // without color failing with 21.
    EXPECT_TRUE(bar.has_color());
    // A minLength of 10 is answered while the attribute is absent.
    EXPECT_EQ(bar.get_minLength(), 10u);
    c_CT_PivotSelection pivot;
    // A new pivot selection already holds its pivotArea, whose dataOnly answers true.
    EXPECT_TRUE(pivot.has_pivotArea());
    EXPECT_EQ(pivot.get_pane(), u"topLeft");
    EXPECT_TRUE(pivot.get_pivotArea().get_dataOnly());

    c_CT_CustomFilter filter;
    EXPECT_EQ(filter.get_operator(), u"equal");
    // The filter answers operator "equal" but writes no attributes while none is set.
    EXPECT_EQ(written(filter, "customFilter"), "<customFilter/>");
}

// Appends refuse a full list with 26 and free the object; the list stays.
TEST(WorksheetSections, AppendsAtTheLimit) {
    c_CT_CustomFilters custom;
    // The list accepts two filters. The third append returns 26 and the size stays at 2.
    EXPECT_EQ(custom.append_customFilter(new c_CT_CustomFilter()), 0);
    EXPECT_EQ(custom.append_customFilter(new c_CT_CustomFilter()), 0);
    EXPECT_EQ(custom.append_customFilter(new c_CT_CustomFilter()), 26);
    EXPECT_EQ(custom.size_customFilter(), 2u);

    c_CT_SortState state;
    // Each of the first 64 appends must succeed; the index is printed so a failure shows which
    // append was refused.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(state.append_sortCondition(new c_CT_SortCondition()), 0) << i;
    // The sixty-fifth condition is refused with 26, and the list keeps 64, the same limit the read
    // test shows.
    EXPECT_EQ(state.append_sortCondition(new c_CT_SortCondition()), 26);
    EXPECT_EQ(state.size_sortCondition(), 64u);

    c_CT_SheetView view;
    // After four selections the fifth is refused with 26.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(view.append_selection(new c_CT_Selection()), 0);
    EXPECT_EQ(view.append_selection(new c_CT_Selection()), 26);
    // A pivot selection is still accepted after the selection list is full, so the two lists keep
    // separate limits.
    EXPECT_EQ(view.append_pivotSelection(new c_CT_PivotSelection()), 0);
}

// The filter column's choice: switching kinds, copies, clearing, an empty or
// never-filled alternative, a kind out of range.
TEST(WorksheetSections, FilterColumnChoice) {
    // A new column holds no filter, and its choice reports kind 7.
    c_CT_FilterColumn column;
    EXPECT_FALSE(column.has_choice());
    EXPECT_EQ(column.get_inner().kind(), 7u);
    column.set_colId(2);
    // Asking for filters selects that alternative and creates it, so the append below lands in it.
    column.get_inner().get_filters().append_filter();
    column.get_inner().get_filters().get_filter(0).set_val(u"a");
    // Selecting the current kind keeps its content.
    EXPECT_EQ(column.get_inner().get_filters().size_filter(), 1u);

    // A deep copy.
    c_CT_FilterColumn copy(column);
    // Changing the copy's value leaves the original's "a" in place, which shows the copy did not
    // share the filter object.
    copy.get_inner().get_filters().get_filter(0).set_val(u"b");
    EXPECT_EQ(column.get_inner().get_filters().get_filter(0).get_val(), u"a");
    // clone returns a new object; the unique_ptr owns and frees it. Its output must match the
    // original's exactly.
    std::unique_ptr<c_CT_FilterColumn> cloned(column.clone());
    EXPECT_EQ(written(*cloned, "filterColumn"), written(column, "filterColumn"));

    // Switching deletes the old alternative.
    column.get_inner().get_top10().set_val(10);
    EXPECT_EQ(column.get_inner().kind(), 1u);
    EXPECT_EQ(written(column, "filterColumn"), "<filterColumn colId=\"2\"><top10 val=\"10\"/></filterColumn>");
    // Calling get_filters here switches back to filters. Its empty list shows the filter holding
    // "a" was deleted by the earlier switch rather than kept.
    EXPECT_EQ(column.get_inner().get_filters().size_filter(), 0u);
    // Asking for customFilters switches again, this time to kind 2.
    column.get_inner().get_customFilters().append_customFilter(new c_CT_CustomFilter());
    EXPECT_EQ(column.get_inner().kind(), 2u);

    // Clearing, either way.
    column.get_inner().drop_choice();
    EXPECT_EQ(column.get_inner().kind(), 7u);
    EXPECT_EQ(written(column, "filterColumn"), "<filterColumn colId=\"2\"/>");
    // This call selects top10 again, so clear_choice has a choice to remove.
    column.get_inner().get_top10();
    column.get_inner().clear_choice();
    EXPECT_EQ(column.get_inner().kind(), 7u);

    // An alternative selected but never created writes nothing.
    column.get_inner().select_dynamicFilter();
    EXPECT_EQ(column.get_inner().kind(), 3u);
    EXPECT_EQ(written(column, "filterColumn"), "<filterColumn colId=\"2\"/>");

    // An empty choice given to a column leaves it with kind 7.
    c_CT_FilterColumn::c_inner_CT_FilterColumn empty;
    // An empty choice is accepted with 0 and replaces the copy's filters, leaving kind 7 and only
    // colId.
    EXPECT_EQ(copy.set_inner(empty), 0);
    EXPECT_EQ(copy.get_inner().kind(), 7u);
    EXPECT_EQ(written(copy, "filterColumn"), "<filterColumn colId=\"2\"/>");

    // A kind beyond none: writing fails with 7 and the anonymous compositor; a copy holds none.
    c_CT_FilterColumn odd;
    // Kind 9 lies past 7, the kind that means none.
    odd.get_inner().m_choice.select(9);
    std::string out;
    lmx::c_xml_writer writer(out, false);
    // Writing such a column returns 7, and the writer's error record names the anonymous
    // compositor.
    EXPECT_EQ(odd.marshal(writer, "filterColumn"), 7);
    EXPECT_EQ(writer.error_record().item, "{anonymous compositor}");
    // Copy construction and assignment both turn the out-of-range kind into 7 instead of carrying
    // 9 over.
    c_CT_FilterColumn::c_inner_CT_FilterColumn fixed(odd.get_inner());
    EXPECT_EQ(fixed.kind(), 7u);
    c_CT_FilterColumn assigned;
    assigned = odd;
    EXPECT_EQ(assigned.get_inner().kind(), 7u);
}

// The worksheet's wrappers that need items are left out while empty, however
// they came to be: made by a get-or-create lookup, or emptied by removing
// the last item.
TEST(WorksheetSections, EmptyWrappersNotWritten) {
    // Each call below creates a wrapper, or a piece inside one, without giving it items. The
    // expected body shows none of them written except the rule that has a priority.
    c_worksheet sheet;
    sheet.get_sheetViews();
    sheet.get_customSheetViews();
    // An explicit count of 0 does not make an item-less wrapper written.
    sheet.get_mergeCells().set_count(0);
    sheet.get_hyperlinks();
    sheet.get_dataValidations().set_count(0);
    // Even an extension list created inside ignoredErrors does not make that wrapper written.
    sheet.get_ignoredErrors().get_extLst();
    sheet.get_protectedRanges();
    sheet.get_scenarios();
    sheet.get_customProperties();
    sheet.get_cellWatches();
    sheet.get_smartTags();
    sheet.get_webPublishItems();
    // Two formattings are appended, but only the second receives a rule; the first is left out.
    sheet.append_conditionalFormatting();
    sheet.append_conditionalFormatting();
    sheet.get_conditionalFormatting(1).append_cfRule();
    auto& rule = sheet.get_conditionalFormatting(1).get_cfRule(0);
    rule.set_priority(1);
    // The colour scale, icon set and data bar are created but left unfilled, and none of them
    // appears in the output. ReadErrors shows these pieces failing to read when their required
    // items are missing.
    rule.get_colorScale();
    rule.get_iconSet();
    rule.get_dataBar();
    EXPECT_EQ(writtenBody(sheet), "<sheetData/><conditionalFormatting><cfRule priority=\"1\"/></conditionalFormatting>");

    // Removing the last merge or link leaves nothing behind.
    c_worksheet edited;
    // A merge and a link are read in, so the next step deletes items that came from a read rather
    // than from appends.
    ASSERT_EQ(readSheet(edited, "<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>"
                                "<hyperlinks><hyperlink ref=\"A1\" location=\"B1\"/></hyperlinks>")
                  .code,
              0);
    edited.get_mergeCells().delete_mergeCell(0);
    edited.get_hyperlinks().delete_hyperlink(0);
    std::string body = writtenBody(edited);
    // With its last item gone, each wrapper is left out, since an empty wrapper is not written at
    // all.
    EXPECT_EQ(body, "<sheetData/>");

    // What is written reads back.
    std::string out;
    // The whole document is written, not just the body, so it can be read back by unmarshal.
    ASSERT_EQ(sheet.marshal(out), 0);
    c_worksheet again;
    // This read succeeding shows the item-less wrappers were left out; ReadErrors shows
    // self-closed wrappers like these failing with 32.
    EXPECT_EQ(again.unmarshal(out.data(), out.size()), 0);
}

// The hashed password survives reading and writing; the engine can drop it
// when it sets a legacy password.
TEST(WorksheetSections, HashedPasswordKept) {
    // The body holds the hashed members without a legacy password; it must read and come back
    // unchanged.
    const std::string body =
        "<sheetData/><sheetProtection algorithmName=\"SHA-512\" hashValue=\"3q2+7w==\" saltValue=\"AAECAw==\" "
        "spinCount=\"100000\" sheet=\"true\" objects=\"true\" scenarios=\"true\"/>";
    c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, body).code, 0);
    auto& protection = sheet.get_sheetProtection();
    EXPECT_EQ(protection.get_algorithmName(), u"SHA-512");
    EXPECT_EQ(protection.get_hashValue(), (lmx::c_binary{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(protection.get_saltValue(), (lmx::c_binary{0, 1, 2, 3}));
    EXPECT_EQ(protection.get_spinCount(), 100000u);
    EXPECT_EQ(writtenBody(sheet), body);

    // With all four hash members unset and the legacy password set, only password and the three
    // flags remain in the output.
    protection.unset_algorithmName();
    protection.unset_hashValue();
    protection.unset_saltValue();
    protection.unset_spinCount();
    protection.set_password({0x83, 0xAF});
    // password comes before the flags in the output, in schema order.
    EXPECT_EQ(writtenBody(sheet),
              "<sheetData/><sheetProtection password=\"83AF\" sheet=\"true\" objects=\"true\" scenarios=\"true\"/>");

    // The same members on a protected range.
    c_worksheet ranges;
    // The range carries its required sqref and name, which ReadErrors shows failing with 25 when
    // either is absent.
    const std::string range =
        "<sheetData/><protectedRanges><protectedRange sqref=\"A1\" name=\"r\" algorithmName=\"SHA-512\" "
        "hashValue=\"AA==\" saltValue=\"AQ==\" spinCount=\"7\"/></protectedRanges>";
    ASSERT_EQ(readSheet(ranges, range).code, 0);
    // spinCount reads as the number 7 and is written back exactly.
    EXPECT_EQ(ranges.get_protectedRanges().get_protectedRange(0).get_spinCount(), 7u);
    EXPECT_EQ(writtenBody(ranges), range);
}

// Whole sections assigned and copied are deep copies.
TEST(WorksheetSections, CopiesAreDeep) {
    c_CT_SheetViews views;
    views.append_sheetView();
    views.get_sheetView(0).set_workbookViewId(0);
    views.get_sheetView(0).get_pane().set_topLeftCell(u"B2");
    c_worksheet sheet;
    // The worksheet takes its own copy of the views: the change on the next line to the local
    // views does not reach it, so B2 remains.
    sheet.set_sheetViews(views);
    views.get_sheetView(0).get_pane().set_topLeftCell(u"C3");
    EXPECT_EQ(sheet.get_sheetViews().get_sheetView(0).get_pane().get_topLeftCell(), u"B2");

    c_CT_MergeCells merges;
    merges.append_mergeCell();
    merges.get_mergeCell(0).set_ref(u"A1:B2");
    sheet.set_mergeCells(merges);
    // Copying the worksheet copies its merges as well, so editing the copy's range leaves the
    // original at A1:B2.
    c_worksheet copy(sheet);
    copy.get_mergeCells().get_mergeCell(0).set_ref(u"C1:D2");
    EXPECT_EQ(sheet.get_mergeCells().get_mergeCell(0).get_ref(), u"A1:B2");
    // The output keeps the pane's B2 and the merge's A1:B2, with views placed before sheetData and
    // merges after it.
    EXPECT_EQ(writtenBody(sheet),
              "<sheetViews><sheetView workbookViewId=\"0\"><pane topLeftCell=\"B2\"/></sheetView></sheetViews>"
              "<sheetData/><mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>");
}

}  // namespace
