// The comments binding: its checks, the lists made with the root, rich text,
// and comments parts of strict packages read and written in their namespace.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/sml-comments.h"
#include "tests/ooxml/PartCases.h"

using namespace ledgerline::test;
using comments::c_comments;

namespace {

// Wraps the inner content in a comments root through part(); the namespace defaults to the
// transitional one, and kStrictNs gives a strict part.
std::string doc(const std::string& inner, const std::string& attributes = "", const std::string& ns = kMainNs) {
    return part("comments", inner, attributes, ns);
}
// Declares exactly one author, so authorId 0 in a case points at a real entry and the case tests
// only the comment it wraps.
std::string one(const std::string& comment) {
    return doc("<authors><author>A</author></authors><commentList>" + comment + "</commentList>");
}

// Each case is read into a fresh root by expectCodes, and the item is compared only where it is
// not empty. The two authorId bounds, -1 and 4294967296 (one past the largest 32-bit unsigned
// value), expect different codes from the non-numeric "x". The first guid has braces but a
// lower-case digit, and the second has upper-case digits but no braces. Both are refused, while
// the braced upper-case guid in the next test reads.
TEST(Comments, ValueAndStructureChecks) {
    expectCodes<c_comments>({
        {doc("<authors/><commentList/>"), 0, ""},
        {"<comments xmlns=\"" + kMainNs + "\"/>", 32, "comments"},
        {doc("<commentList/>"), 21, "authors"},
        {doc("<authors/>"), 21, "commentList"},
        {one("<comment ref=\"A1\" authorId=\"0\"><text><t>x</t></text></comment>"), 0, ""},
        // A comment without its author reads (Gnumeric writes them).
        {one("<comment ref=\"A1\"><text/></comment>"), 0, ""},
        {one("<comment authorId=\"0\"><text/></comment>"), 25, "CT_Comment"},
        {one("<comment ref=\"A1\" authorId=\"-1\"><text/></comment>"), 37, "authorId"},
        {one("<comment ref=\"A1\" authorId=\"4294967296\"><text/></comment>"), 36, "authorId"},
        {one("<comment ref=\"A1\" authorId=\"x\"><text/></comment>"), 35, "authorId"},
        {one("<comment ref=\"A1\" authorId=\"0\" guid=\"{00000000-0000-0000-0000-00000000000a}\"><text/></comment>"), 22,
         "guid"},
        {one("<comment ref=\"A1\" authorId=\"0\" guid=\"00000000-0000-0000-0000-00000000000A\"><text/></comment>"), 22,
         "guid"},
        {one("<comment ref=\"A1\" authorId=\"0\"><other/></comment>"), 21, "text"},
        {one("<comment ref=\"A1\" authorId=\"0\"/>"), 32, "comment"},
        {one("<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><u val=\"x\"/></rPr><t>x</t></r></text></comment>"), 38,
         "val"},
        {doc("<authors/><commentList/><extLst><ext uri=\"u\"><x/></ext></extLst>"), 0, ""},
        {part("comments", "<authors/><commentList/>", "", "urn:other"), 16, "comments"},
    });
}

// A root made with its default constructor already has both lists, so a new root and one read from
// empty lists write the same text. written() drops the declaration, so the comparison starts at
// the root element.
TEST(Comments, ListsAreMadeWithTheRootAndAlwaysWritten) {
    const std::string empty = "<comments xmlns=\"" + kMainNs + "\"><authors/><commentList/></comments>";
    c_comments made;
    EXPECT_TRUE(made.has_authors());
    EXPECT_TRUE(made.has_commentList());
    EXPECT_EQ(written(made), empty);
    c_comments read;
    ASSERT_EQ(readPart(read, doc("<authors/><commentList/>")), 0);
    EXPECT_EQ(read.get_commentList().size_comment(), 0u);
    EXPECT_EQ(written(read), empty);
}

// The input goes through unchanged except for one author: the comment's odd attribute, the run
// properties in their order, and the preserved run text all come back as read.
TEST(Comments, CommentsKeepTheirTextAuthorsGuidAndUnknownAttributes) {
    c_comments root;
    const std::string in =
        "<authors><author> Ann </author><author>Bob</author></authors><commentList>"
        "<comment ref=\"C5\" authorId=\"1\" guid=\"{0A1B2C3D-0000-4000-8000-00000000000F}\" odd=\"1\"><text>"
        "<r><rPr><b/><sz val=\"9\"/><color indexed=\"81\"/><rFont val=\"Tahoma\"/><family val=\"2\"/></rPr>"
        "<t>Ann:</t></r><r><t xml:space=\"preserve\"> check total</t></r></text></comment></commentList>";
    // The root carries its own namespace declaration and the x:dropped attribute; the expected
    // output below keeps both on the root.
    ASSERT_EQ(readPart(root, doc(in, " xmlns:x=\"urn:x\" x:dropped=\"1\"")), 0);
    EXPECT_EQ(root.get_authors().get_author(0), u" Ann ");
    const auto& comment = root.get_commentList().get_comment(0);
    EXPECT_EQ(comment.get_ref(), u"C5");
    ASSERT_EQ(comment.get_text()->size_r(), 2u);
    EXPECT_EQ(comment.get_text()->get_r(1).get_t()->get_value(), u" check total");
    // Unknown attributes are written back, the root's with the declaration
    // they need; an author with spaces at its ends is marked to keep them.
    std::string expected = in;
    // "<author> Ann " is 8 + 5 = 13 characters; only that prefix is replaced, so the rest of the
    // expected text stays byte for byte the input.
    expected.replace(expected.find("<author> Ann "), 13, "<author xml:space=\"preserve\"> Ann ");
    EXPECT_EQ(written(root),
              "<comments xmlns=\"" + kMainNs + "\" xmlns:x=\"urn:x\" x:dropped=\"1\">" + expected + "</comments>");
}

// Reading must return 0 here, not stop at the first unknown element.
TEST(Comments, ContentOutOfPlaceIsSkippedAndReadingGoesOn) {
    // An unknown element between the lists, or before the extension list, loses nothing after it.
    c_comments root;
    ASSERT_EQ(readPart(root, doc("<authors/><between/><commentList><comment ref=\"A1\" authorId=\"0\"><text/>"
                                 "</comment></commentList><after/><extLst><ext uri=\"u\"><x:y xmlns:x=\"urn:x\"/>"
                                 "</ext></extLst>")),
              0);
    // The single comment and the extension list both come after a stray element, so their presence
    // shows that reading carried on.
    EXPECT_EQ(root.get_commentList().size_comment(), 1u);
    EXPECT_TRUE(root.has_extLst());
}

// The same inner content is read in the strict namespace, then written with kStrictNs and
// unchanged content.
TEST(Comments, StrictPartIsReadAndWrittenInItsNamespace) {
    const std::string inner = "<authors><author>A</author></authors><commentList><comment ref=\"B2\" authorId=\"0\">"
                              "<text><r><t>note</t></r></text></comment></commentList>";
    c_comments root;
    ASSERT_EQ(readPart(root, doc(inner, "", kStrictNs)), 0);
    // uses_ns_also is true after a strict read and false after a transitional one, and the writer
    // follows it.
    EXPECT_TRUE(root.uses_ns_also());
    EXPECT_EQ(root.get_commentList().get_comment(0).get_text().get_r(0).get_t().get_value(), u"note");
    EXPECT_EQ(written(root), "<comments xmlns=\"" + kStrictNs + "\">" + inner + "</comments>");
    // Copies keep the namespace; a transitional part read into the same root goes back to its own.
    c_comments copy(root);
    EXPECT_TRUE(copy.uses_ns_also());
    c_comments assigned;
    assigned = root;
    EXPECT_TRUE(assigned.uses_ns_also());
    // Reading into a root that already holds a strict part resets the flag from the new input, so
    // the write below uses kMainNs.
    ASSERT_EQ(readPart(assigned, doc(inner)), 0);
    EXPECT_FALSE(assigned.uses_ns_also());
    EXPECT_EQ(written(assigned), "<comments xmlns=\"" + kMainNs + "\">" + inner + "</comments>");
    // Elements of the other namespace inside a part are not its own.
    c_comments mixed;
    // The root is strict but authors is declared in the main namespace, so it counts as absent.
    // The code is the same 21 that a part without authors gives in the first test.
    EXPECT_EQ(readPart(mixed, doc("<authors xmlns=\"" + kMainNs + "\"/><commentList/>", "", kStrictNs)), 21);
}

}  // namespace
