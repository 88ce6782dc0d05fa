// Comments and table parts read from markup in either edition's namespace,
// and the sheet's comment and table readers on a sheet without such parts.
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/VmlShapeIds.h"
#include "tests/xlsxcells/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// The default-namespace declarations of the two editions, pasted whole into each test part's root
// tag; the parameterised and typed suites below pick one or the other.
const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const std::string strictNs = "xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"";

// One comments class reads both editions: the parameter is the namespace
// declaration of the part.
class CommentsPart : public ::testing::TestWithParam<std::string> {
protected:
    // Every part gets one author, "A", so authorId="0" in each case names it; an empty list still
    // makes a well-formed part with an empty commentList.
    Comments commentsOf(const std::string& list) const {
        std::string xml = "<comments " + GetParam() + "><authors><author>A</author></authors><commentList>" + list +
                          "</commentList></comments>";
        return Comments(xml.data(), xml.size());
    }
};

// Each TEST_P below runs twice, once with each edition's namespace as the parameter.
INSTANTIATE_TEST_SUITE_P(Editions, CommentsPart, ::testing::Values(ns, strictNs));

TEST_P(CommentsPart, TextOfTheCommentOnACell) {
    // row and col are zero-based; text is what text() returns, empty when the cell has no comment.
    struct Case {
        const char* what;
        std::string list;
        int row, col;
        std::u16string text;
    } cases[] = {
        {"runs joined by CR LF", R"(<comment ref="C5" authorId="0"><text><r><rPr><b/></rPr><t>Ann:</t></r><r><t>check total</t></r></text></comment>)",
         4, 2, u"Ann:\r\ncheck total"},
        {"another cell has none", R"(<comment ref="C5" authorId="0"><text><r><t>x</t></r></text></comment>)", 4, 3, u""},
        {"plain text without runs", R"(<comment ref="B3" authorId="0"><text><t>Author:
note</t></text></comment>)", 2, 1, u"Author:\nnote"},
        {"one run", R"(<comment ref="$A$1" authorId="0"><text><r><t>only</t></r></text></comment>)", 0, 0, u"only"},
        {"last cell of the sheet", R"(<comment ref="XFD1048576" authorId="0"><text><t>far</t></text></comment>)",
         1048575, 16383, u"far"},
        {"two comments on one cell", R"(<comment ref="A2" authorId="0"><text><t>a</t></text></comment><comment ref="A2" authorId="0"><text><t>b</t></text></comment>)",
         1, 0, u"ab"},
        {"a reference that is no cell", R"(<comment ref="junk" authorId="0"><text><t>z</t></text></comment>)", 0, 0, u""},
        {"empty list", "", 0, 0, u""},
    };
    // Each case builds its own part. For example, ref C5 is row 4, column 2, and XFD1048576 is row
    // 1048575, column 16383. Runs are joined by CR LF, two comments on one cell are joined with
    // nothing between them ("ab"), and a reference that names no cell leaves A1 without a comment.
    for (const auto& c : cases) EXPECT_EQ(commentsOf(c.list).text(c.row, c.col), c.text) << c.what;
}

TEST_P(CommentsPart, EmptyOrRefusedMarkupFails) {
    // Null data and empty data both throw; the empty case is also checked for its exact message.
    EXPECT_THROW(Comments(nullptr, 0), xlerror);
    try {
        // The temporary is built only so that it throws; FAIL is reached only if the constructor
        // returns.
        Comments("", 0);
        FAIL();
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "data is empty");
    }
    // The root and the comment tag are left open, so the markup is cut off mid-element.
    std::string broken = "<comments " + GetParam() + "><commentList><comment";
    EXPECT_THROW(Comments(broken.data(), broken.size()), xlerror);
}

TEST_P(CommentsPart, SavedAsRead) {
    std::string xml = "<comments " + GetParam() +
                      "><authors><author>Ann</author></authors><commentList><comment ref=\"B3\" authorId=\"0\">"
                      "<text><r><rPr><b/><sz val=\"9\"/></rPr><t>Ann:</t></r><r><t xml:space=\"preserve\"> x</t></r>"
                      "</text></comment></commentList></comments>";
    Comments part(xml.data(), xml.size());
    // Loading the saved text and saving it again must give the same text, so the first save
    // already holds everything that was read.
    std::string once = savedText(part);
    Comments again(once.data(), once.size());
    EXPECT_EQ(savedText(again), once);
    // Run properties such as the font size must survive, even though text() ignores them.
    EXPECT_NE(once.find("<sz val=\"9\"/>"), std::string::npos) << once;
    // Written back in the namespace it was read in.
    EXPECT_NE(once.find("<comments " + GetParam()), std::string::npos) << once;
    // B3 is row 2, column 1; the preserved leading space stays at the start of the second run.
    EXPECT_EQ(again.text(2, 1), u"Ann:\r\n x");
}

template <class Part>
class TablePart : public ::testing::Test {
protected:
    // The typed parameter alone decides the namespace, so each table class is fed markup in its
    // own edition.
    const std::string& tableNs() const { return std::is_same_v<Part, StrictTable> ? strictNs : ns; }
};

using TableEditions = ::testing::Types<Table, StrictTable>;
// Each TYPED_TEST runs once for Table and once for StrictTable.
TYPED_TEST_SUITE(TablePart, TableEditions);

TYPED_TEST(TablePart, Attributes) {
    struct Case {
        std::string attrs;
        std::u16string name, ref;
        // header and totals are the expected headerRowCount() and totalsRowCount(). A missing name
        // reads as empty, a missing headerRowCount as 1, a missing totalsRowCount as 0, and
        // headerRowCount 4294967295 comes back as 2147483647.
        int header, totals;
    } cases[] = {
        {R"(id="1" name="Sales" displayName="SalesView" ref="B2:D10")", u"Sales", u"B2:D10", 1, 0},
        {R"(id="1" displayName="T" ref="A1:A4" headerRowCount="0" totalsRowCount="1")", u"", u"A1:A4", 0, 1},
        {R"(id="1" displayName="T" ref="C3" headerRowCount="4294967295")", u"", u"C3", 2147483647, 0},
    };
    for (const auto& c : cases) {
        std::string xml = "<table " + this->tableNs() + " " + c.attrs +
                          "><tableColumns count=\"1\"><tableColumn id=\"1\" name=\"a\"/></tableColumns></table>";
        TypeParam table(xml.data(), xml.size());
        std::string saved = savedText(table);
        // The save keeps the namespace the table was read in.
        EXPECT_NE(saved.find("<table " + this->tableNs()), std::string::npos) << saved;
        EXPECT_EQ(table.name(), c.name) << c.attrs;
        EXPECT_EQ(table.ref(), c.ref) << c.attrs;
        EXPECT_EQ(table.headerRowCount(), c.header) << c.attrs;
        EXPECT_EQ(table.totalsRowCount(), c.totals) << c.attrs;
    }
    try {
        TypeParam(nullptr, 0);
        FAIL();
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "data is empty");
    }
}

TEST(SheetCommentsTables, SheetWithoutParts) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    // Without a comments part, readComment returns null and reports an error, while tableSize
    // reports zero with "ok".
    EXPECT_EQ(sheet->readComment(0, 0), nullptr);
    EXPECT_STREQ(book.errorMessage(), "error in readComment");
    EXPECT_EQ(sheet->tableSize(), 0);
    EXPECT_STREQ(book.errorMessage(), "ok");
    // r is preset to 7 so the test can see that a failed table() call leaves its output untouched.
    int r = 7;
    EXPECT_EQ(sheet->table(0, &r, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
    EXPECT_EQ(r, 7);

    // writeComment and removeComment on a sheet without a comments part only report "not
    // supported"; the saved text before and after must match.
    std::string before = savedText(*sheet);
    sheet->writeComment(0, 0, u"note", u"me", 100, 50);
    EXPECT_STREQ(book.errorMessage(), "not supported");
    sheet->removeComment(0, 0);
    EXPECT_STREQ(book.errorMessage(), "not supported");
    EXPECT_EQ(savedText(*sheet), before);
}

TEST(SheetCommentsTables, TablePartsWithoutRelationships) {
    XMLBook book;
    auto sheet = sheetOf(book,
                         "<sheetData/><tableParts count=\"2\"><tablePart xmlns:r=\"http://schemas.openxmlformats.org/"
                         "officeDocument/2006/relationships\" r:id=\"rId1\"/></tableParts>");
    // tableSize follows the count attribute, 2, although only one tablePart is present.
    EXPECT_EQ(sheet->tableSize(), 2);
    EXPECT_EQ(sheet->table(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
    EXPECT_EQ(sheet->table(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
    // Index 0 is in range, but the sheet has no relationships to resolve rId1 through, hence a
    // different message.
    EXPECT_EQ(sheet->table(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "sheet relationships is not found");
}

}  // namespace

// A VML drawing's id blocks move to fresh ones in the order of their
// numbers, its shapes with them, whatever prefix and quotes the drawing
// uses; a drawing without ids stays as it was.
TEST(VmlShapeIds, BlocksMoveWithTheirShapes) {
    struct Case {
        const char* what;
        std::string vml;
        uint32_t highest;
        // highest is what highestVmlBlock finds, moved is the markup after renumbering from block
        // 7, and next is the block renumbering leaves to hand out. In "two blocks", 1 and 2 become
        // 7 and 8, so shape 1025 becomes 7169 and shape 2049 becomes 8193.
        std::string moved;  // from block 7 on
        uint32_t next;
    } cases[] = {
        {"two blocks", "<o:idmap v:ext=\"edit\" data=\"2,1\"/><v:shape id=\"_x0000_s2049\" o:spid=\"_x0000_s2049\"/>"
                       "<v:shape id=\"_x0000_s1025\"/>",
         2, "<o:idmap v:ext=\"edit\" data=\"7,8\"/><v:shape id=\"_x0000_s8193\" o:spid=\"_x0000_s8193\"/>"
            "<v:shape id=\"_x0000_s7169\"/>", 9},
        {"another prefix and quotes", "<ns0:idmap ns1:ext='edit' data = '1'/><ns0:shape id='_x0000_s1026'/>", 1,
         "<ns0:idmap ns1:ext='edit' data = '7'/><ns0:shape id='_x0000_s7170'/>", 8},
        {"a shape outside the idmap", "<o:idmap data=\"1\"/><v:shape id=\"_x0000_s3073\"/>", 3,
         "<o:idmap data=\"7,8\"/><v:shape id=\"_x0000_s8193\"/>", 9},
        {"no idmap", "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\"/>", 1,
         "<v:shape id=\"_x0000_s7169\" type=\"#_x0000_t202\"/>", 8},
        {"no ids", "<v:shape id=\"shape_0\" type=\"#_x0000_t202\"/>", 0,
         "<v:shape id=\"shape_0\" type=\"#_x0000_t202\"/>", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(highestVmlBlock(c.vml), c.highest) << c.what;
        // next starts at 7 for every case; a drawing with no numbered ids uses no block and leaves
        // it at 7.
        uint32_t next = 7;
        VmlBlockMoves moves;
        EXPECT_EQ(renumberVmlBlocks(c.vml, next, moves), c.moved) << c.what;
        EXPECT_EQ(next, c.next) << c.what;
    }
    // Block 1 moves to 7, so ids in block 1 rise by six blocks of 1024: 1025 becomes 7169 and 1030
    // becomes 7174. 2049 and 5000 lie in other blocks and stay as they are, whichever quotes the
    // attribute uses.
    VmlBlockMoves moves{{1, 7}};
    EXPECT_EQ(movedShapeId(1025, moves), 7169u);
    EXPECT_EQ(movedShapeId(2049, moves), 2049u);
    EXPECT_EQ(moveShapeIdAttributes("<control shapeId=\"1030\"/><x shapeId='5000'/>", moves),
              "<control shapeId=\"7174\"/><x shapeId='5000'/>");
}
