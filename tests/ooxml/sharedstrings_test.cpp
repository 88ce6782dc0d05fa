// The shared-strings binding: rich text, run properties, value checks, kept
// markup of the root and the reading rules for content out of place.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/sml-sharedStringTable.h"
#include "tests/ooxml/PartCases.h"

using namespace ledgerline::test;
using sharedStringTable::c_sst;

namespace {

// Wraps the given content in an sst root through part, so each table row spells out only what lies
// between the root tags. The attributes string goes onto the root and needs its own leading blank,
// as in " count=\"-1\"".
std::string sst(const std::string& inner, const std::string& attributes = "") { return part("sst", inner, attributes); }
// Builds a table of one item holding one run whose rPr holds the given properties. The text
// defaults to a t of "x", so the run always has its text and only the properties vary between
// rows.
std::string run(const std::string& properties, const std::string& text = "<t>x</t>") {
    return sst("<si><r><rPr>" + properties + "</rPr>" + text + "</r></si>");
}

// Each row gives a part, the code reading it must return and the item the report must name; 0 with
// an empty item means the part reads. The rgb rows show the length checks: 6 or 8 hex characters
// read, 4 characters or an empty value give 20, 10 give 19 and an odd 5 gives 35. A lone unknown
// property gives 21, yet after a known b it reads. Enumerated values such as "Single" and "Minor"
// are refused by case.
TEST(SharedStrings, ValueAndStructureChecks) {
    expectCodes<c_sst>({
        {sst("<si><t>a</t></si>"), 0, ""},
        {sst(""), 0, ""},
        {"<sst xmlns=\"" + kMainNs + "\"/>", 0, ""},
        {part("SST", ""), 16, "SST"},
        {part("sst", "", "", kStrictNs), 16, "sst"},
        {sst("<si><t xml:space=\"keep\">a</t></si>"), 38, "xml:space"},
        {sst("<si><r/></si>"), 32, "r"},
        {sst("<si><r><rPr/></r></si>"), 21, "t"},
        {run(""), 0, ""},
        {run("<bogus/>"), 21, ""},
        {run("<b/><bogus/>"), 0, ""},
        {run("<color rgb=\"FF0000\"/>"), 0, ""},
        {run("<color rgb=\"FFFF0000\"/>"), 0, ""},
        {run("<color rgb=\"\"/>"), 20, "rgb"},
        {run("<color rgb=\"FF00\"/>"), 20, "rgb"},
        {run("<color rgb=\"FF00FF00FF\"/>"), 19, "rgb"},
        {run("<color rgb=\"FF000\"/>"), 35, "rgb"},
        {run("<u val=\"triple\"/>"), 38, "val"},
        {run("<u val=\"Single\"/>"), 38, "val"},
        {run("<vertAlign val=\"super\"/>"), 38, "val"},
        {run("<vertAlign/>"), 25, "CT_VerticalAlignFontProperty"},
        {run("<scheme val=\"Minor\"/>"), 38, "val"},
        {run("<sz/>"), 25, "CT_FontSize"},
        {run("<rFont/>"), 25, "CT_FontName"},
        {run("<family val=\"2147483648\"/>"), 36, "val"},
        {run("<b val=\"yes\"/>"), 35, "val"},
        {sst("<si><rPh sb=\"0\"><t>k</t></rPh></si>"), 25, "CT_PhoneticRun"},
        {sst("<si><rPh sb=\"0\" eb=\"1\"/></si>"), 32, "rPh"},
        {sst("<si><rPh sb=\"0\" eb=\"1\"><x/></rPh></si>"), 21, "t"},
        {sst("<si><phoneticPr fontId=\"1\" type=\"katakana\"/></si>"), 38, "type"},
        {sst("<si><phoneticPr fontId=\"1\" alignment=\"right\"/></si>"), 38, "alignment"},
        {sst("<si><phoneticPr/></si>"), 25, "CT_PhoneticPr"},
        {sst("", " count=\"-1\""), 37, "count"},
        {sst("", " count=\"4294967296\""), 36, "count"},
        {sst("", " uniqueCount=\"x\""), 35, "uniqueCount"},
    });
}

// Four items: plain text, text with xml:space="preserve", the same spaced text without it, and an
// empty t.
TEST(SharedStrings, TextKeepsItsSpacesAndXmlSpace) {
    c_sst root;
    ASSERT_EQ(readPart(root, sst("<si><t>short</t></si><si><t xml:space=\"preserve\"> a </t></si><si><t> a </t></si>"
                                 "<si><t/></si>")),
              0);
    ASSERT_EQ(root.size_si(), 4u);
    // isset_space answers only whether the source carried the attribute. Item 2 keeps " a "
    // without it, and item 1's attribute is recorded.
    EXPECT_FALSE(root.get_si(0).get_t().isset_space());
    EXPECT_EQ(root.get_si(1).get_t().get_value(), u" a ");
    EXPECT_TRUE(root.get_si(1).get_t().isset_space());
    EXPECT_EQ(root.get_si(2).get_t().get_value(), u" a ");
    // An empty t reads as an empty string. It is written back as <t></t>, not self-closed.
    EXPECT_EQ(root.get_si(3).get_t().get_value(), u"");
    // A text with spaces at its ends is written to keep them, also where it was read without xml:space.
    EXPECT_NE(written(root).find("<si><t>short</t></si><si><t xml:space=\"preserve\"> a </t></si>"
                                 "<si><t xml:space=\"preserve\"> a </t></si><si><t></t></si>"),
              std::string::npos);
}

// Properties become choice entries in source order with repeats kept, so the two b elements are
// entries 0 and 2. kind() tells which element an entry holds: here b gives 3, sz 11, color 10 and
// rFont 0.
TEST(SharedStrings, RunPropertiesKeepTheirKindsOrderAndRepeats) {
    c_sst root;
    ASSERT_EQ(readPart(root, run("<b/><sz val=\"11\"/><b val=\"0\"/><color theme=\"1\"/><rFont val=\"Arial\"/>")), 0);
    const auto& properties = root.get_si(0).get_r(0).get_rPr();
    ASSERT_EQ(properties.size_choice_entry(), 5u);
    const auto& bold = properties.get_choice_entry(0);
    EXPECT_EQ(bold.kind(), 3u);
    EXPECT_TRUE(bold.get_b()->get_val());
    EXPECT_FALSE(bold.get_b()->isset_val());
    EXPECT_EQ(properties.get_choice_entry(1).kind(), 11u);
    EXPECT_EQ(properties.get_choice_entry(1).get_sz()->get_val(), 11.0);
    EXPECT_EQ(properties.get_choice_entry(2).kind(), 3u);
    EXPECT_EQ(properties.get_choice_entry(3).kind(), 10u);
    EXPECT_EQ(properties.get_choice_entry(4).kind(), 0u);
    EXPECT_NE(written(root).find("<rPr><b/><sz val=\"11\"/><b val=\"false\"/><color theme=\"1\"/><rFont val=\"Arial\"/>"
                                 "</rPr><t>x</t>"),
              std::string::npos);
}

// Builds the table in code instead of reading it. set_space takes a number: 3 is refused and
// leaves the attribute unset, 2 gives "preserve" and 1 gives "default".
TEST(SharedStrings, EngineAddsStringsThroughTheTextClass) {
    c_sst root;
    root.append_si();
    sharedStringTable::c_ST_Xstring_space text;
    text.set_value(u" padded ");
    EXPECT_FALSE(text.set_space(3));
    EXPECT_FALSE(text.isset_space());
    EXPECT_TRUE(text.set_space(2));
    EXPECT_EQ(text.get_space(), u"preserve");
    EXPECT_TRUE(text.set_space(1));
    EXPECT_EQ(text.get_space(), u"default");
    text.set_space(2);
    // Copies the prepared text into the last item's t. The space was set back to 2, so the item
    // writes with xml:space="preserve".
    root.back_si().get_t() = text;
    // A new run already has its text.
    auto& item = *new sharedStringTable::c_CT_Rst();
    root.append_si(&item);
    // append_r adds a run; setting its t is all the run needs to write as <r><t>r</t></r>.
    item.append_r();
    item.get_r(0).get_t().set_value(u"r");
    EXPECT_EQ(written(root), "<sst xmlns=\"" + kMainNs + "\"><si><t xml:space=\"preserve\"> padded </t></si>"
                             "<si><r><t>r</t></r></si></sst>");
}

// Each case puts content where the schema does not expect it and gives the exact output. An
// unknown foo is dropped, a late t is written before the runs, rPh is written after r, and an
// extLst that came first is written after the items.
TEST(SharedStrings, ElementsOutOfPlaceAreReadOrSkippedAndReadingGoesOn) {
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        // An unknown element among the items loses no item after it.
        {"<si><t>a</t></si><foo/><si><t>b</t></si>", "<si><t>a</t></si><si><t>b</t></si>"},
        // A t after the runs is read and written back first.
        {"<si><r><t>x</t></r><t>late</t></si>", "<si><t>late</t><r><t>x</t></r></si>"},
        {"<si><rPh sb=\"0\" eb=\"1\"><t>k</t></rPh><r><t>x</t></r></si>",
         "<si><r><t>x</t></r><rPh sb=\"0\" eb=\"1\"><t>k</t></rPh></si>"},
        {"<extLst/><si><t>a</t></si>", "<si><t>a</t></si><extLst/>"},
    };
    for (const Case& c : cases) {
        c_sst root;
        // Streaming c.in names the failing case in the test output.
        ASSERT_EQ(readPart(root, sst(c.in)), 0) << c.in;
        EXPECT_EQ(written(root), "<sst xmlns=\"" + kMainNs + "\">" + c.out + "</sst>") << c.in;
    }
}

// The root's own declarations and attributes survive. Declarations are written first, then count
// and uniqueCount, then the foreign ones. The x14 declaration made on ext moves down onto
// x14:thing, which is the element that uses it.
TEST(SharedStrings, RootKeepsItsDeclarationsAndAttributesAndExtensionsTheirs) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string x14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
    const std::string x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
    std::string in = sst("<si><t>a</t></si><extLst><ext uri=\"{1}\" xmlns:x14=\"" + x14 +
                             "\"><x14:thing x14ac:flag=\"1\"/></ext></extLst>",
                         " xmlns:mc=\"" + mc + "\" mc:Ignorable=\"x14ac\" xmlns:x14ac=\"" + x14ac +
                             "\" count=\"1\" uniqueCount=\"1\" x14ac:extra=\"2\"");
    c_sst root;
    ASSERT_EQ(readPart(root, in), 0);
    // The two foreign attributes are mc:Ignorable and x14ac:extra; the xmlns declarations, count
    // and uniqueCount are not counted among them.
    EXPECT_EQ(root.get_foreign_attributes().size(), 2u);
    std::string out = written(root);
    EXPECT_EQ(out, "<sst xmlns=\"" + kMainNs + "\" xmlns:mc=\"" + mc + "\" xmlns:x14ac=\"" + x14ac +
                       "\" count=\"1\" uniqueCount=\"1\" mc:Ignorable=\"x14ac\" x14ac:extra=\"2\"><si><t>a</t></si>"
                       "<extLst><ext uri=\"{1}\"><x14:thing xmlns:x14=\"" + x14 +
                       "\" x14ac:flag=\"1\"/></ext></extLst></sst>");
    // What is written reads back the same.
    c_sst again;
    // writePart's output reads into a second root that writes the same bytes, so the written form
    // is stable.
    ASSERT_EQ(readPart(again, writePart(root)), 0);
    EXPECT_EQ(written(again), out);
}

}  // namespace
