// The table binding: its checks, defaults, the filter column's choice, the
// bounded filter and sort lists and the reading rules for content out of place.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/sml-table.h"
#include "tests/ooxml/PartCases.h"

using namespace ledgerline::test;
using table::c_table;

namespace {

// Reads table parts, checks the code and report item each faulty input gives, and compares written
// markup with expected text. tbl wraps content in a table part carrying id, displayName and ref by
// default. kColumns supplies the one-column tableColumns list a valid table needs. filter places a
// filterColumn body inside an autoFilter ahead of those columns, and conditions writes n
// sortCondition elements with refs A2, A3 and onward. Tests then change the read model through
// getters, select_ and append_ calls and write it again.
const std::string kColumns = "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"A\"/></tableColumns>";
const std::string kAttrs = " id=\"1\" displayName=\"T\" ref=\"A1:A3\"";

std::string tbl(const std::string& inner, const std::string& attributes = kAttrs) {
    return part("table", inner, attributes);
}
std::string filter(const std::string& column) {
    return tbl("<autoFilter ref=\"A1:A3\"><filterColumn colId=\"0\">" + column + "</filterColumn></autoFilter>" +
               kColumns);
}
// after is placed inside sortState following the conditions, which lets a test put an extension
// list behind them.
std::string conditions(int n, const std::string& after = "") {
    std::string s = "<sortState ref=\"A2:A3\">";
    for (int i = 0; i < n; ++i) s += "<sortCondition ref=\"A" + std::to_string(i + 2) + "\"/>";
    return tbl(s + after + "</sortState>" + kColumns);
}

// Each row pairs a part with its expected code and report item. A table without displayName names
// CT_Table, a table without children names table, and an autoFilter with no columns after it names
// tableColumns. headerRowCount values -1, 4294967296 and 1.5 fail with three different codes. An
// enumeration with a leading space is refused. The replace row strips the ref from the only sort
// condition.
TEST(Table, ValueAndStructureChecks) {
    expectCodes<c_table>({
        {tbl(kColumns), 0, ""},
        {tbl(kColumns, " id=\"1\" ref=\"A1\""), 25, "CT_Table"},
        {tbl(kColumns, kAttrs + " tableType=\"list\""), 38, "tableType"},
        {tbl(kColumns, kAttrs + " tableType=\" xml\""), 38, "tableType"},
        {tbl(kColumns, kAttrs + " headerRowCount=\"-1\""), 37, "headerRowCount"},
        {tbl(kColumns, kAttrs + " headerRowCount=\"4294967296\""), 36, "headerRowCount"},
        {tbl(kColumns, kAttrs + " headerRowCount=\"1.5\""), 35, "headerRowCount"},
        {tbl(kColumns, kAttrs + " totalsRowShown=\"yes\""), 35, "totalsRowShown"},
        {"<table xmlns=\"" + kMainNs + "\"" + kAttrs + "/>", 32, "table"},
        {tbl("<tableColumns/>"), 32, "tableColumns"},
        {tbl("<tableColumns><x/></tableColumns>"), 21, "tableColumn"},
        {tbl("<autoFilter/>"), 21, "tableColumns"},
        {tbl("<tableColumns><tableColumn id=\"1\"/></tableColumns>"), 25, "CT_TableColumn"},
        {tbl("<tableColumns><tableColumn id=\"1\" name=\"A\" totalsRowFunction=\"total\"/></tableColumns>"), 38,
         "totalsRowFunction"},
        {tbl("<tableColumns><tableColumn id=\"1\" name=\"A\"><xmlColumnPr mapId=\"1\" xpath=\"/a\"/></tableColumn>"
             "</tableColumns>"),
         25, "CT_XmlColumnPr"},
        {tbl("<tableColumns><tableColumn id=\"1\" name=\"A\"><xmlColumnPr mapId=\"1\" xpath=\"/a\" "
             "xmlDataType=\"String\"/></tableColumn></tableColumns>"),
         38, "xmlDataType"},
        {tbl("<tableColumns><tableColumn id=\"1\" name=\"A\"><calculatedColumnFormula xml:space=\"x\">1"
             "</calculatedColumnFormula></tableColumn></tableColumns>"),
         38, "xml:space"},
        {filter("<customFilters></customFilters>"), 32, "customFilters"},
        {filter("<customFilters><x/></customFilters>"), 21, "customFilter"},
        {filter("<customFilters/>"), 32, "customFilters"},
        {filter("<customFilters><customFilter operator=\"between\"/></customFilters>"), 38, "operator"},
        {tbl("<autoFilter><filterColumn/></autoFilter>" + kColumns), 25, "CT_FilterColumn"},
        {filter("<filters><dateGroupItem year=\"70000\" dateTimeGrouping=\"year\"/></filters>"), 36, "year"},
        {filter("<filters><dateGroupItem year=\"2024\"/></filters>"), 25, "CT_DateGroupItem"},
        {filter("<filters><dateGroupItem year=\"2024\" dateTimeGrouping=\"week\"/></filters>"), 38, "dateTimeGrouping"},
        {filter("<filters calendarType=\"mayan\"/>"), 38, "calendarType"},
        {filter("<dynamicFilter type=\"last7Days\"/>"), 38, "type"},
        {filter("<dynamicFilter/>"), 25, "CT_DynamicFilter"},
        // Dates are kept as read in a transitional part.
        {filter("<dynamicFilter type=\"today\" valIso=\"today\"/>"), 0, ""},
        {filter("<top10/>"), 25, "CT_Top10"},
        {filter("<top10 val=\"ten\"/>"), 35, "val"},
        {filter("<iconFilter iconSet=\"3Stars\"/>"), 38, "iconSet"},
        {filter("<iconFilter/>"), 25, "CT_IconFilter"},
        {conditions(1, "").replace(conditions(1, "").find(" ref=\"A2\""), 9, ""), 25, "CT_SortCondition"},
        {tbl("<sortState ref=\"A1\" sortMethod=\"alpha\"/>" + kColumns), 38, "sortMethod"},
        {tbl("<sortState ref=\"A1\"><sortCondition ref=\"A1\" sortBy=\"colour\"/></sortState>" + kColumns), 38,
         "sortBy"},
    });
}

// Each of the 45 type names is read in a fresh table, so a failure reports the name that failed;
// the size check fails if an entry is dropped from the list.
TEST(Table, EveryXmlDataTypeIsAccepted) {
    const char* types[] = {
        "string", "normalizedString", "token", "byte", "unsignedByte", "base64Binary", "hexBinary", "integer",
        "positiveInteger", "negativeInteger", "nonPositiveInteger", "nonNegativeInteger", "int", "unsignedInt",
        "long", "unsignedLong", "short", "unsignedShort", "decimal", "float", "double", "boolean", "time",
        "dateTime", "duration", "date", "gMonth", "gYear", "gYearMonth", "gDay", "gMonthDay", "Name", "QName",
        "NCName", "anyURI", "language", "ID", "IDREF", "IDREFS", "ENTITY", "ENTITIES", "NOTATION", "NMTOKEN",
        "NMTOKENS", "anyType"};
    EXPECT_EQ(std::size(types), 45u);
    for (const char* type : types) {
        c_table root;
        EXPECT_EQ(readPart(root, tbl("<tableColumns><tableColumn id=\"1\" name=\"A\"><xmlColumnPr mapId=\"1\" "
                                     "xpath=\"/a\" xmlDataType=\"" + std::string(type) + "\"/></tableColumn>"
                                     "</tableColumns>")),
                  0)
            << type;
    }
}

TEST(Table, GettersAnswerDefaultsThatAreNotWritten) {
    c_table root;
    // A number with surrounding spaces reads as 2 and is written as 2, and totalsRowShown 1 is
    // written as true. Absent name and totalsRowCount answer an empty string and 0 and are not
    // written.
    ASSERT_EQ(readPart(root, tbl(kColumns, kAttrs + " headerRowCount=\" 2 \" totalsRowShown=\"1\"")), 0);
    EXPECT_EQ(root.get_name(), u"");
    EXPECT_EQ(root.get_headerRowCount(), 2u);
    EXPECT_EQ(root.get_totalsRowCount(), 0u);
    EXPECT_EQ(root.get_ref(), u"A1:A3");
    EXPECT_EQ(written(root), "<table xmlns=\"" + kMainNs + "\" id=\"1\" displayName=\"T\" ref=\"A1:A3\" "
                             "headerRowCount=\"2\" totalsRowShown=\"true\">" + kColumns + "</table>");
    c_table fresh;
    EXPECT_EQ(fresh.get_headerRowCount(), 1u);
    // A fresh table already answers headerRowCount 1 and has a tableColumns element.
    EXPECT_TRUE(fresh.has_tableColumns());
}

TEST(Table, FilterColumnChoiceAndBoundedLists) {
    // Only the first alternative of a column counts; two custom filters at most, 64 sort conditions.
    c_table root;
    ASSERT_EQ(readPart(root, filter("<filters><filter val=\"a\"/></filters><top10 val=\"3\"/>")), 0);
    auto& column = root.get_autoFilter().get_filterColumn(0);
    // Kind 0 is filters; the top10 that follows it is not kept, so the written column holds only
    // the filters.
    EXPECT_EQ(column.get_choice().kind(), 0u);
    EXPECT_NE(written(root).find("<filterColumn colId=\"0\"><filters><filter val=\"a\"/></filters></filterColumn>"),
              std::string::npos);
    // An alternative selected but never made, or none, writes nothing.
    column.get_choice().select_top10();
    EXPECT_NE(written(root).find("<filterColumn colId=\"0\"/>"), std::string::npos);
    column.get_choice().clear_choice();
    // 7 is the kind left after clear_choice.
    EXPECT_EQ(column.get_choice().kind(), 7u);
    EXPECT_NE(written(root).find("<filterColumn colId=\"0\"/>"), std::string::npos);

    // A filter whose list needs an item and has none is not written: a reader would refuse it.
    column.get_choice().get_customFilters();
    EXPECT_NE(written(root).find("<filterColumn colId=\"0\"/>"), std::string::npos);
    column.get_choice().get_customFilters().append_customFilter();
    EXPECT_NE(written(root).find("<filterColumn colId=\"0\"><customFilters><customFilter/></customFilters>"),
              std::string::npos);

    c_table custom;
    ASSERT_EQ(readPart(custom, filter("<customFilters and=\"1\"><customFilter val=\"1\"/><customFilter val=\"2\"/>"
                                      "<customFilter val=\"3\"/></customFilters>")),
              0);
    auto& filters = custom.get_autoFilter().get_filterColumn(0).get_choice().get_customFilters();
    // A third customFilter is dropped during reading without an error, and appending beyond two
    // returns 26.
    EXPECT_EQ(filters.size_customFilter(), 2u);
    EXPECT_EQ(filters.append_customFilter(new table::c_CT_CustomFilter()), 26);

    c_table sorted;
    ASSERT_EQ(readPart(sorted, conditions(65, "<extLst><ext uri=\"u\"><x/></ext></extLst>")), 0);
    // 65 conditions read with code 0 but only 64 are kept; because refs start at A2, the last one
    // kept is A65.
    EXPECT_EQ(sorted.get_sortState().size_sortCondition(), 64u);
    EXPECT_EQ(sorted.get_sortState().get_sortCondition(63).get_ref(), u"A65");
    // The extension list after the dropped condition is read.
    EXPECT_TRUE(sorted.get_sortState().has_extLst());
    // Appending beyond 64 returns 26, as for the custom filter list.
    EXPECT_EQ(sorted.get_sortState().append_sortCondition(new table::c_CT_SortCondition()), 26);
}

TEST(Table, KeptMarkupFormulasAndExtensions) {
    std::string columns = "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"A\" x:c=\"1\">"
                          "<calculatedColumnFormula>  SUM(\n[A])</calculatedColumnFormula>"
                          "<totalsRowFormula array=\"1\" xml:space=\"preserve\"> 1</totalsRowFormula></tableColumn>"
                          "</tableColumns>";
    // Formula text with leading spaces or a newline is written with xml:space="preserve" even when
    // it was read without it, and array 1 is written as true. The unknown children of the ext
    // element are written back in order. Attributes from the x namespace are kept on table,
    // autoFilter and tableColumn.
    std::string in = tbl("<autoFilter ref=\"A1:A3\" x:f=\"1\"><filterColumn colId=\"0\" x:g=\"1\"/></autoFilter>" +
                             columns + "<tableStyleInfo name=\"S\" x:h=\"1\" showRowStripes=\"1\"/><extLst>"
                             "<ext uri=\"u\"><x:one/><x:two/></ext></extLst>",
                         " xmlns:x=\"urn:x\" xmlns:r=\"urn:r\"" + kAttrs + " x:t=\"1\"");
    c_table root;
    ASSERT_EQ(readPart(root, in), 0);
    EXPECT_EQ(written(root),
              "<table xmlns=\"" + kMainNs + "\" xmlns:x=\"urn:x\" xmlns:r=\"urn:r\" id=\"1\" displayName=\"T\" "
              "ref=\"A1:A3\" x:t=\"1\"><autoFilter ref=\"A1:A3\" x:f=\"1\"><filterColumn colId=\"0\"/></autoFilter>"
              "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"A\" x:c=\"1\">"
              "<calculatedColumnFormula xml:space=\"preserve\">  SUM(\n"
              "[A])</calculatedColumnFormula><totalsRowFormula array=\"true\" xml:space=\"preserve\"> 1"
              "</totalsRowFormula></tableColumn></tableColumns><tableStyleInfo name=\"S\" showRowStripes=\"true\"/>"
              "<extLst><ext uri=\"u\"><x:one/><x:two/></ext></extLst></table>");
}

TEST(Table, ChildrenOutOfOrderAreReadAndWrittenInSchemaOrder) {
    c_table root;
    // The order read (tableStyleInfo, columns, autoFilter) is written as autoFilter, columns,
    // tableStyleInfo, and the unknown late element is not written.
    ASSERT_EQ(readPart(root, tbl("<tableStyleInfo name=\"S\"/>" + kColumns + "<autoFilter ref=\"A1:A3\"/><late/>")), 0);
    EXPECT_EQ(written(root), "<table xmlns=\"" + kMainNs + "\" id=\"1\" displayName=\"T\" ref=\"A1:A3\">"
                             "<autoFilter ref=\"A1:A3\"/>" + kColumns + "<tableStyleInfo name=\"S\"/></table>");
}

}  // namespace
