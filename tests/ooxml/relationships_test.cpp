// The relationships binding: reading, writing and its error cases.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/opc-relationships.h"
#include "tests/support/TestSupport.h"

namespace {

// The namespace the Relationships root must be in; a root without it or in another namespace
// expects 16.
const std::string kNs = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string rels(const std::string& inner) {
    // Input wrapper with an XML declaration carrying standalone, which the writer does not
    // reproduce.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"" + kNs + "\">" +
           inner + "</Relationships>";
}

// The second relationship lists its attributes in another order. The writer puts TargetMode first
// and then Target, Type and Id. It writes each element as a start and end tag pair and omits an
// unset TargetMode.
TEST(Relationships, ReadsAndWritesBackInSchemaOrder) {
    relationships::c_Relationships root;
    std::string in = rels("<Relationship Id=\"rId1\" Type=\"t\" Target=\"xl/workbook.xml\"/>"
                          "<Relationship TargetMode=\"External\" Id=\"rId2\" Type=\"u\" Target=\"http://x/\"/>");
    ASSERT_EQ(root.unmarshal(in.data(), in.size()), 0);
    ASSERT_EQ(root.size_Relationship(), 2u);
    EXPECT_FALSE(root.get_Relationship(0).isset_TargetMode());
    // A Relationship has no content, so its value is empty.
    EXPECT_TRUE(root.get_Relationship(0).get_value().empty());
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + kNs +
                       "\"><Relationship Target=\"xl/workbook.xml\" Type=\"t\" Id=\"rId1\"></Relationship>"
                       "<Relationship TargetMode=\"External\" Target=\"http://x/\" Type=\"u\" Id=\"rId2\">"
                       "</Relationship></Relationships>");
}

TEST(Relationships, ErrorCases) {
    // A null item means the report's item is not compared.
    struct Case { std::string xml; int code; const char* item; };
    // A missing Id, Type or Target each expects 25 naming CT_Relationship. Lowercase external
    // expects 38 on TargetMode, and a repeated Id expects 3. A bad root name or namespace expects
    // 16. An unsupported encoding expects 6, an unclosed element is marked 5, and empty input
    // expects 34.
    const Case cases[] = {
        {rels("<Relationship Type=\"t\" Target=\"x\"/>"), 25, "CT_Relationship"},
        {rels("<Relationship Id=\"a\" Target=\"x\"/>"), 25, "CT_Relationship"},
        {rels("<Relationship Id=\"a\" Type=\"t\"/>"), 25, "CT_Relationship"},
        {rels("<Relationship Id=\"a\" Type=\"t\" Target=\"x\" TargetMode=\"external\"/>"), 38, "TargetMode"},
        {rels("<Relationship Id=\"a\" Id=\"b\" Type=\"t\" Target=\"x\"/>"), 3, nullptr},
        {"<Relationships/>", 16, "Relationships"},
        {"<Relationships xmlns=\"urn:other\"/>", 16, "Relationships"},
        {"<Types xmlns=\"" + kNs + "\"/>", 16, "Types"},
        {"<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><Relationships xmlns=\"" + kNs + "\"/>", 6, nullptr},
        {rels("<Relationship Id=\"a\" Type=\"t\" Target=\"x\">"), 5, nullptr},
        {"", 34, nullptr},
    };
    for (const Case& c : cases) {
        relationships::c_Relationships root;
        lmx::c_error_report report;
        int code = root.unmarshal(c.xml.data(), c.xml.size(), &report);
        // The 5 in the table is only a marker: any nonzero code passes, and the report is not
        // looked at.
        if (c.code == 5) {
            EXPECT_NE(code, 0) << c.xml;  // a well-formedness error of the reader
            continue;
        }
        // The returned code and the report's code must both match the case.
        EXPECT_EQ(code, c.code) << c.xml;
        EXPECT_EQ(report.code, c.code) << c.xml;
        if (c.item) {
            EXPECT_EQ(report.item, c.item) << c.xml;
        }
    }
}

// Target's whitespace is collapsed and trimmed, so "  a   b  " becomes "a b". Id keeps its value
// exactly, so " r 1 " stays with all three spaces.
TEST(Relationships, WhitespaceOfTargetCollapsesAndOfIdStays) {
    relationships::c_Relationships root;
    std::string in = rels("<Relationship Id=\" r 1 \" Type=\"t\" Target=\"  a   b  \"/>");
    ASSERT_EQ(root.unmarshal(in.data(), in.size()), 0);
    EXPECT_EQ(root.get_Relationship(0).get_Target(), u"a b");
    EXPECT_EQ(root.get_Relationship(0).get_Id(), u" r 1 ");
}

// The Extra attribute is accepted but not written, and the Other element is skipped. The
// relationship b after it is still read as the second entry.
TEST(Relationships, UnknownElementIsSkippedAndUnknownAttributesGo) {
    // A stray element among the relationships loses none after it.
    relationships::c_Relationships root;
    std::string in = rels("<Relationship Id=\"a\" Type=\"t\" Target=\"x\" Extra=\"1\"/><Other/>"
                          "<Relationship Id=\"b\" Type=\"t\" Target=\"y\"/>");
    ASSERT_EQ(root.unmarshal(in.data(), in.size()), 0);
    ASSERT_EQ(root.size_Relationship(), 2u);
    EXPECT_EQ(root.get_Relationship(1).get_Id(), u"b");
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_EQ(out.find("Extra"), std::string::npos);
}

// With no relationships the root is written self-closed, with no standalone in the declaration.
TEST(Relationships, EmptyListWritesAnEmptyRoot) {
    relationships::c_Relationships root;
    std::string in = "<Relationships xmlns=\"" + kNs + "\"></Relationships>";
    ASSERT_EQ(root.unmarshal(in.data(), in.size()), 0);
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + kNs + "\"/>");
}

TEST(Relationships, IndexedGetterIsBoundsChecked) {
    // Reading past the end must not grow the list (the engine only asks for existing entries).
    relationships::c_Relationships root;
    // One entry, so index 3 lies past the end.
    root.append_Relationship();
    EXPECT_THROW(root.get_Relationship(3), tabulix::xlerror);
    EXPECT_EQ(root.size_Relationship(), 1u);
}

// Tab, newline and carriage return in an attribute are written as character references. XML
// attribute normalization would otherwise turn them into spaces, and they would not read back the
// same.
TEST(Relationships, AttributeLineBreaksAndForbiddenCharacters) {
    relationships::c_Relationships root;
    root.append_Relationship();
    auto& r = root.back_Relationship();
    r.set_Id(u"a\tb\nc\rd");
    r.set_Type(u"t");
    r.set_Target(u"x");
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_NE(out.find("Id=\"a&#9;b&#10;c&#13;d\""), std::string::npos) << out;
    relationships::c_Relationships again;
    ASSERT_EQ(again.unmarshal(out.data(), out.size()), 0);
    EXPECT_EQ(again.get_Relationship(0).get_Id(), u"a\tb\nc\rd");

    // A character XML cannot carry is refused, and the output string stays as it was.
    r.set_Id(std::u16string(u"a") + char16_t(1));
    std::string kept = "old";
    lmx::c_error_report report;
    EXPECT_EQ(root.marshal(kept, &report), 23);
    EXPECT_EQ(kept, "old");
}

// A non-ASCII target goes through a file. The path is passed narrow for writing and widened one
// char16_t per char for reading.
TEST(Relationships, FilesRoundTrip) {
    relationships::c_Relationships root;
    root.append_Relationship();
    root.back_Relationship().set_Id(u"rId1");
    root.back_Relationship().set_Type(u"t");
    root.back_Relationship().set_Target(u"\u00e9.xml");
    std::string path = (ledgerline::test::scratchDir() / "x.rels").string();
    ASSERT_EQ(relationships::marshal_to_file(root, path.c_str()), 0);
    relationships::c_Relationships again;
    std::u16string wide(path.begin(), path.end());
    ASSERT_EQ(relationships::unmarshal_from_file(again, wide), 0);
    EXPECT_EQ(again.get_Relationship(0).get_Target(), u"\u00e9.xml");
}

// A missing directory makes both reading and writing return 1, and the failed read leaves the list
// empty.
TEST(Relationships, UnreadableAndUnwritableFiles) {
    relationships::c_Relationships root;
    EXPECT_EQ(root.unmarshal(std::u16string(u"/nonexistent/dir/x.rels")), 1);
    EXPECT_EQ(root.size_Relationship(), 0u);
    EXPECT_EQ(root.marshal("/nonexistent/dir/x.rels"), 1);
}

}  // namespace
