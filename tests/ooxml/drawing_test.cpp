// The drawing part's binding: value checks and error codes with their items,
// what it keeps (unknown elements in place, exact bytes, declarations), what
// it refuses to write, bounded nesting, safe saving and the picture road the
// worksheet engine takes through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/xlerror.h"
#include "ooxml/dml-spreadsheetDrawing.h"
#include "tests/ooxml/EnginePicture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Opening tag of the drawing root, declaring the xdr, a and r prefixes and left unclosed so part()
// can append a body and the closing tag. Its first ten characters are "<xdr:wsDr ", which is why
// later tests insert extra declarations at offset 10.
const char* const kRoot =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

// Wraps a body in the root so every case reads as a whole drawing part; an empty body gives a root
// with no anchors.
std::string part(const std::string& body) { return std::string(kRoot) + body + "</xdr:wsDr>"; }

// Builds a from or to marker. Column and column offset are passed as raw text so cases can feed
// blanks, signs, fractions or out-of-range digits, while row and row offset stay fixed at 0.
std::string marker(const char* name, const std::string& col = "0", const std::string& colOff = "0") {
    return std::string("<xdr:") + name + "><xdr:col>" + col + "</xdr:col><xdr:colOff>" + colOff +
           "</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
}

// A two-cell anchor around an object.
std::string anchor(const std::string& object, const std::string& attributes = "") {
    // The object goes between the to marker and the client data, so an empty object leaves client
    // data where the object would stand. Attributes are pasted straight after the element name, so
    // callers start them with a space.
    return "<xdr:twoCellAnchor" + attributes + ">" + marker("from") + marker("to") + object +
           "<xdr:clientData/></xdr:twoCellAnchor>";
}

// The default gives both id and name. Cases that drop name or push id out of range pass their own
// attribute text, which also starts with a space.
std::string nvSpPr(const std::string& cNvPrAttributes = " id=\"2\" name=\"Shape 1\"") {
    return "<xdr:nvSpPr><xdr:cNvPr" + cNvPrAttributes + "/><xdr:cNvSpPr/></xdr:nvSpPr>";
}

// A shape with these shape properties and an optional style.
std::string shape(const std::string& spPr, const std::string& style = "") {
    // Shape properties and style go in verbatim: an empty spPr gives an empty spPr element, and an
    // empty style adds nothing.
    return "<xdr:sp>" + nvSpPr() + "<xdr:spPr>" + spPr + "</xdr:spPr>" + style + "</xdr:sp>";
}

// A picture of an embedded image; blipExtra follows the blip inside the blip fill.
std::string picture(const std::string& blipExtra, const std::string& blipAttributes = "") {
    // The blip always embeds rId1. blipAttributes land inside the blip tag and blipExtra after it,
    // which is where the cases place source rectangles and tiles.
    return "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
           "<xdr:blipFill><a:blip r:embed=\"rId1\"" + blipAttributes + "/>" + blipExtra +
           "</xdr:blipFill><xdr:spPr/></xdr:pic>";
}

// A style whose line reference holds this colour.
std::string styled(const std::string& colour, const std::string& fontIdx = "minor") {
    // The colour goes inside lnRef with idx 1, while fillRef, effectRef and fontRef complete the
    // style. fontIdx lets a case feed a bad font collection such as "Major".
    return shape("", "<xdr:style><a:lnRef idx=\"1\">" + colour +
                         "</a:lnRef><a:fillRef idx=\"0\"/><a:effectRef idx=\"0\"/><a:fontRef idx=\"" + fontIdx +
                         "\"/></xdr:style>");
}

// Result of one read: code is 0 on success, and report carries the failing item and, as a later
// test checks, the source file and line that raised it.
struct Outcome {
    int code;
    lmx::c_error_report report;
};

// Value-initialising the outcome starts code at 0 before unmarshal fills code and report from the
// text's bytes and length.
Outcome read(drawing::c_wsDr& root, const std::string& xml) {
    Outcome o{};
    o.code = root.unmarshal(xml.data(), xml.size(), &o.report);
    return o;
}

// Reads xml and writes it back; fails the test on an error.
std::string rewrite(const std::string& xml) {
    drawing::c_wsDr root;
    Outcome o = read(root, xml);
    EXPECT_EQ(o.code, 0) << lmx::error_text(o.code) << " at " << o.report.item;
    std::string out;
    lmx::c_error_report report;
    EXPECT_EQ(root.marshal(out, &report), 0) << report.item;
    return out;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The body of the written root, without the declaration and root tags.
std::string body(const std::string& written) {
    // start is the character after the first '>' following the root name, so the root's
    // declarations are skipped. For a self-closed root there is no closing tag, end is npos and
    // the body is empty, as for a part with no anchors.
    std::size_t start = written.find('>', written.find("<xdr:wsDr")) + 1;
    std::size_t end = written.rfind("</xdr:wsDr>");
    return end == std::string::npos ? std::string() : written.substr(start, end - start);
}

// One reading case. A code of 0 means the part must read and written must then occur in its
// written form; a nonzero code must come with item as the report's item.
struct ValueCase {
    const char* what;
    std::string xml;
    int code;             // 0: reads
    const char* item;     // the report's item when it fails
    const char* written;  // when it reads: a piece of the written part
};

// Each part reads with the code and item of its case; one that reads writes
// back with the case's piece in it.
template <std::size_t N>
void expectReads(const ValueCase (&cases)[N]) {
    // SCOPED_TRACE tags every failure with the case's description, since all cases run in one
    // loop.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        drawing::c_wsDr root;
        Outcome o = read(root, c.xml);
        EXPECT_EQ(o.code, c.code) << lmx::error_text(o.code) << " at " << o.report.item;
        // Only the field matching the expected outcome is used. The written check runs only if the
        // read really succeeded, so a wrong code gives one failure rather than a second one on
        // marshal.
        if (c.code) {
            EXPECT_EQ(o.report.item, c.item);
        } else if (o.code == 0) {
            std::string out;
            // A failing ASSERT returns from expectReads itself, so the remaining cases of the
            // table are skipped.
            ASSERT_EQ(root.marshal(out), 0);
            EXPECT_TRUE(contains(out, c.written)) << out;
        }
    }
}

TEST(DrawingBinding, ValueChecksOnReading) {
    // These tests expect 35 for text that is no valid value (an inner blank, a fraction, "yes"),
    // 36 past a maximum, 37 below a minimum, 38 outside an enumeration or in another letter case,
    // 25 for a missing attribute, 21 for a missing element, 32 for an empty element that needs
    // content, and 20 and 19 for hex too short and too long. Bounds are inclusive: a column offset
    // of 27273042316900 reads and 27273042316901 gives 36. Accepted values are written normalised,
    // e.g. " 5 " and "+000012" become 5 and 12 and "1" becomes "true".
    const ValueCase cases[] = {
        {"column of -1", part("<xdr:twoCellAnchor>" + marker("from", "-1") + marker("to") +
                              "<xdr:clientData/></xdr:twoCellAnchor>"),
         37, "xdr:col", nullptr},
        {"column spaced", part("<xdr:twoCellAnchor>" + marker("from", " 5 ") + marker("to") +
                               "<xdr:clientData/></xdr:twoCellAnchor>"),
         0, "", "<xdr:col>5</xdr:col>"},
        {"column with a plus and zeros", part("<xdr:twoCellAnchor>" + marker("from", "+000012") + marker("to") +
                                              "<xdr:clientData/></xdr:twoCellAnchor>"),
         0, "", "<xdr:col>12</xdr:col>"},
        {"blank inside a number", part("<xdr:twoCellAnchor>" + marker("from", "1 2") + marker("to") +
                                       "<xdr:clientData/></xdr:twoCellAnchor>"),
         35, "xdr:col", nullptr},
        {"column offset at the maximum", part("<xdr:twoCellAnchor>" + marker("from", "0", "27273042316900") +
                                              marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"),
         0, "", "27273042316900"},
        {"column offset past the maximum", part("<xdr:twoCellAnchor>" + marker("from", "0", "27273042316901") +
                                                marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"),
         36, "xdr:colOff", nullptr},
        {"offset at the minimum", part("<xdr:twoCellAnchor>" + marker("from", "0", "-27273042329600") +
                                       marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"),
         0, "", "-27273042329600"},
        {"offset below the minimum", part("<xdr:twoCellAnchor>" + marker("from", "0", "-27273042329601") +
                                          marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"),
         37, "xdr:colOff", nullptr},
        {"thirty digits", part("<xdr:twoCellAnchor>" + marker("from", "0", std::string(30, '9')) + marker("to") +
                               "<xdr:clientData/></xdr:twoCellAnchor>"),
         36, "xdr:colOff", nullptr},
        {"a fraction", part("<xdr:twoCellAnchor>" + marker("from", "1.5") + marker("to") +
                            "<xdr:clientData/></xdr:twoCellAnchor>"),
         35, "xdr:col", nullptr},
        {"editAs of another case", part(anchor("", " editAs=\"OneCell\"")), 38, "editAs", nullptr},
        {"size without cy", part("<xdr:oneCellAnchor>" + marker("from") +
                                 "<xdr:ext cx=\"1\"/><xdr:clientData/></xdr:oneCellAnchor>"),
         25, "CT_PositiveSize2D", nullptr},
        {"negative size", part("<xdr:oneCellAnchor>" + marker("from") +
                               "<xdr:ext cx=\"-1\" cy=\"0\"/><xdr:clientData/></xdr:oneCellAnchor>"),
         37, "cx", nullptr},
        {"cNvPr without name", part(anchor("<xdr:sp>" + nvSpPr(" id=\"2\"") + "<xdr:spPr/></xdr:sp>")), 25,
         "CT_NonVisualDrawingProps", nullptr},
        {"cNvPr id past 32 bits", part(anchor("<xdr:sp>" + nvSpPr(" id=\"4294967296\" name=\"x\"") +
                                              "<xdr:spPr/></xdr:sp>")),
         36, "id", nullptr},
        {"boolean yes", part(anchor(shape("<a:xfrm flipH=\"yes\"/>"))), 35, "flipH", nullptr},
        {"boolean 1 written as true", part(anchor(shape("<a:xfrm flipV=\"1\" rot=\"-5400000\"/>"))), 0, "",
         "<a:xfrm rot=\"-5400000\" flipV=\"true\"/>"},
        {"preset geometry of another case", part(anchor(shape("<a:prstGeom prst=\"Rect\"/>"))), 38, "prst",
         nullptr},
        {"preset geometry with a blank", part(anchor(shape("<a:prstGeom prst=\" rect\"/>"))), 38, "prst", nullptr},
        {"last preset geometry", part(anchor(shape("<a:prstGeom prst=\"chartPlus\"/>"))), 0, "",
         "prst=\"chartPlus\""},
        {"RGB in lower case", part(anchor(styled("<a:srgbClr val=\"ff00aa\"/>"))), 0, "",
         "<a:srgbClr val=\"FF00AA\"/>"},
        {"RGB of two bytes", part(anchor(styled("<a:srgbClr val=\"FF00\"/>"))), 20, "val", nullptr},
        {"RGB of four bytes", part(anchor(styled("<a:srgbClr val=\"FF00AA00\"/>"))), 19, "val", nullptr},
        {"RGB of odd length", part(anchor(styled("<a:srgbClr val=\"FFF\"/>"))), 35, "val", nullptr},
        {"RGB not hexadecimal", part(anchor(styled("<a:srgbClr val=\"GG0000\"/>"))), 35, "val", nullptr},
        {"a later preset colour", part(anchor(styled("<a:prstClr val=\"darkBlue\"/>"))), 38, "val", nullptr},
        {"a first-edition preset colour", part(anchor(styled("<a:prstClr val=\"dkBlue\"/>"))), 0, "",
         "<a:prstClr val=\"dkBlue\"/>"},
        {"preset colour without val", part(anchor(styled("<a:prstClr/>"))), 0, "", "<a:prstClr/>"},
        {"scheme colour without val", part(anchor(styled("<a:schemeClr/>"))), 25, "CT_SchemeColor", nullptr},
        {"HSL colour without lum", part(anchor(styled("<a:hslClr hue=\"0\" sat=\"0\"/>"))), 25, "CT_HslColor",
         nullptr},
        {"hue at its exclusive maximum", part(anchor(styled("<a:hslClr hue=\"21600000\" sat=\"0\" lum=\"0\"/>"))),
         36, "hue", nullptr},
        {"hue below it", part(anchor(styled("<a:hslClr hue=\"21599999\" sat=\"0\" lum=\"0\"/>"))), 0, "",
         "hue=\"21599999\""},
        {"tint past its maximum", part(anchor(styled("<a:schemeClr val=\"accent1\"><a:tint val=\"100001\"/></a:schemeClr>"))),
         36, "val", nullptr},
        {"alphaOff below its minimum",
         part(anchor(styled("<a:schemeClr val=\"accent1\"><a:alphaOff val=\"-100001\"/></a:schemeClr>"))), 37, "val",
         nullptr},
        {"transform without val", part(anchor(styled("<a:schemeClr val=\"accent1\"><a:lumMod/></a:schemeClr>"))),
         25, "CT_Percentage", nullptr},
        {"scRGB with any 32-bit values", part(anchor(styled("<a:scrgbClr r=\"-5\" g=\"100001\" b=\"0\"/>"))), 0, "",
         "<a:scrgbClr r=\"-5\" g=\"100001\" b=\"0\"/>"},
        {"system colour with its last colour", part(anchor(styled("<a:sysClr val=\"windowText\" lastClr=\"000000\"/>"))),
         0, "", "<a:sysClr val=\"windowText\" lastClr=\"000000\"/>"},
        {"font collection of another case", part(anchor(styled("<a:prstClr val=\"red\"/>", "Major"))), 38, "idx",
         nullptr},
        {"style reference without idx",
         part(anchor(shape("", "<xdr:style><a:lnRef/><a:fillRef idx=\"0\"/><a:effectRef idx=\"0\"/>"
                                "<a:fontRef idx=\"minor\"/></xdr:style>"))),
         25, "CT_StyleMatrixReference", nullptr},
        {"style without fontRef",
         part(anchor(shape("", "<xdr:style><a:lnRef idx=\"1\"/><a:fillRef idx=\"0\"/><a:effectRef idx=\"0\"/>"
                                "</xdr:style>"))),
         21, "a:fontRef", nullptr},
        {"empty style", part(anchor(shape("", "<xdr:style/>"))), 32, "xdr:style", nullptr},
        {"percentage at the 32-bit minimum", part(anchor(picture("<a:srcRect l=\"-2147483648\"/>"))), 0, "",
         "<a:srcRect l=\"-2147483648\"/>"},
        {"percentage past 32 bits", part(anchor(picture("<a:srcRect l=\"2147483648\"/>"))), 36, "l", nullptr},
        {"blip compression outside its list", part(anchor(picture("", " cstate=\"best\""))), 38, "cstate", nullptr},
        {"tile flip outside its list", part(anchor(picture("<a:tile flip=\"z\"/>"))), 38, "flip", nullptr},
        {"path width negative",
         part(anchor(shape("<a:custGeom><a:pathLst><a:path w=\"-1\"/></a:pathLst></a:custGeom>"))), 37, "w", nullptr},
        {"path fill outside its list",
         part(anchor(shape("<a:custGeom><a:pathLst><a:path fill=\"dark\"/></a:pathLst></a:custGeom>"))), 38, "fill",
         nullptr},
    };
    // Runs every case through reading and, where it reads, writing.
    expectReads(cases);
}

// Declarations read on the root are kept on the object. Yet the writer emits only a, xdr and r in
// that order, and a copy carries none of the read declarations.
TEST(DrawingBinding, RootKeepsDeclarationsItReadsButWritesTheTablesThree) {
    drawing::c_wsDr root;
    std::string xml = "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x\"/>";
    ASSERT_EQ(read(root, xml).code, 0);
    // A self-closed root is a valid part with no anchors.
    EXPECT_EQ(root.size_anchor(), 0u);
    bool kept = false;
    // Looks for the mc prefix among the declarations kept from reading.
    for (const lmx::ns_pair& decl : root.get_namespaces()) kept = kept || decl.prefix == "mc";
    EXPECT_TRUE(kept);
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // The mc declaration and its Ignorable attribute are absent from the output even though they
    // were kept on the object.
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<xdr:wsDr xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                   "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>");
    drawing::c_wsDr copy(root);
    // Copying does not carry the declarations kept from reading.
    EXPECT_TRUE(copy.get_namespaces().empty());

    // Another root, or wsDr in another namespace, is not a drawing part.
    const std::string wrongRoots[] = {
        "<a:wsDr xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>",
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"};
    // wsDr in the main drawing namespace and a worksheet root are both refused with 16.
    for (const std::string& wrong : wrongRoots) {
        drawing::c_wsDr other;
        EXPECT_EQ(read(other, wrong).code, 16) << wrong;
    }
}

// A kept attribute whose r names another namespace, on an element whose child
// holds our r:id: the attribute goes under a prefix of its own, and the
// child's id stays a relationship id.
TEST(DrawingBinding, KeptAttributeUnderOurPrefixLeavesOurIdsBelowIt) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The cNvPr binds r to urn:y for its own attribute, while the hlinkClick inside rebinds r to
    // the relationships namespace.
    const std::string xml = part(anchor(
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\" xmlns:r=\"urn:y\" r:x=\"1\">"
        "<a:hlinkClick xmlns:r=\"" + rel + "\" r:id=\"rId5\"/></xdr:cNvPr><xdr:cNvPicPr/></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill><xdr:spPr/></xdr:pic>"));
    const std::string out = rewrite(xml);
    // The kept attribute moves to a new prefix r1. The hyperlink's declaration is dropped because
    // the root already binds r to that namespace, so its id stays r:id.
    EXPECT_TRUE(contains(out, "<xdr:cNvPr id=\"2\" name=\"Picture 1\" xmlns:r1=\"urn:y\" r1:x=\"1\">"
                              "<a:hlinkClick r:id=\"rId5\"/></xdr:cNvPr>"))
        << out;
    // A second rewrite gives the output back unchanged, so the renaming stays put over repeated
    // saves.
    EXPECT_EQ(rewrite(out), out);
}

TEST(DrawingBinding, UnknownElementsKeepTheirPlaceBytesAndDeclarations) {
    // Alternate content between anchors and as an anchor's object, a chart
    // reference written self-closed, two graphic data children, and a group
    // whose objects surround an element it does not know.
    std::string alternate = "<mc:AlternateContent><mc:Choice Requires=\"a14\"><x/></mc:Choice></mc:AlternateContent>";
    // Self-closed chart reference with its own c declaration, which must come back byte for byte.
    std::string chart = "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId2\"/>";
    std::string frame = "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"3\" name=\"Chart 1\"/>"
                        "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic>"
                        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">" + chart +
                        "<c2:more xmlns:c2=\"urn:c2\">t</c2:more></a:graphicData></a:graphic></xdr:graphicFrame>";
    // A group holding a shape, an unknown v:odd, a picture and an inner group with a connector, so
    // the unknown element sits between known entries.
    std::string group = "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"4\" name=\"Group\"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr>"
                        "<xdr:grpSpPr/>" + shape("") + "<v:odd xmlns:v=\"urn:v\"/>" + picture("") +
                        "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"6\" name=\"Inner\"/><xdr:cNvGrpSpPr/>"
                        "</xdr:nvGrpSpPr><xdr:grpSpPr/><xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"7\" name=\"C\"/>"
                        "<xdr:cNvCxnSpPr><a:stCxn id=\"2\" idx=\"1\"/></xdr:cNvCxnSpPr></xdr:nvCxnSpPr><xdr:spPr/>"
                        "</xdr:cxnSp></xdr:grpSp></xdr:grpSp>";
    // Inserting at offset 10 puts the mc declaration straight after "<xdr:wsDr ", so mc is bound
    // only on the root that the reader sees.
    std::string xml = std::string(kRoot).insert(10, "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" ") +
                      alternate + anchor(frame) + anchor(alternate) + anchor(group) + "</xdr:wsDr>";
    drawing::c_wsDr root;
    ASSERT_EQ(read(root, xml).code, 0);
    // Four entries: the loose alternate content, the frame, the alternate content inside an anchor
    // and the group.
    ASSERT_EQ(root.size_anchor(), 4u);
    // Alternate content between anchors is held as an entry of the other kind rather than dropped.
    EXPECT_EQ(root.get_anchor(0).kind(), drawing::c_EG_Anchor::k_other);
    // Alternate content standing as an anchor's object becomes the object's other kind.
    EXPECT_EQ(root.get_anchor(2).get_twoCellAnchor().get_object().get_anon_sp().kind(),
              drawing::c_EG_ObjectChoices::c_EG_ObjectChoices_anon_sp::k_other);
    auto& g = root.get_anchor(3).get_twoCellAnchor().get_object().get_anon_sp().get_grpSp();
    // The unknown v:odd counts as one of the group's four entries and keeps its place between the
    // shape and the picture. The kinds are checked by the numbers the binding gives them.
    ASSERT_EQ(g.size_object(), 4u);
    EXPECT_EQ(g.get_object(0).kind(), 0u);
    EXPECT_EQ(g.get_object(1).kind(), 5u);
    EXPECT_EQ(g.get_object(2).kind(), 4u);
    EXPECT_EQ(g.get_object(3).get_grpSp().get_object(0).kind(), 3u);

    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // The kept items declare the prefix the output does not bind; the bytes are as read.
    EXPECT_TRUE(contains(out, "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                              "<mc:Choice Requires=\"a14\"><x/></mc:Choice></mc:AlternateContent>"));
    EXPECT_TRUE(contains(out, chart + "<c2:more xmlns:c2=\"urn:c2\">t</c2:more>")) << out;
    EXPECT_TRUE(contains(out, "<xdr:spPr/></xdr:sp><v:odd xmlns:v=\"urn:v\"/><xdr:pic>")) << out;
    EXPECT_TRUE(contains(out, "<a:stCxn id=\"2\" idx=\"1\"/>"));
    // Bodies are compared so that root declarations play no part; a second pass changes nothing
    // inside the root.
    EXPECT_EQ(body(rewrite(out)), body(out));

    // A copy writes the same document and lives on its own.
    auto* copy = new drawing::c_wsDr(root);
    root.clear_anchor();
    std::string copied;
    ASSERT_EQ(copy->marshal(copied), 0);
    EXPECT_EQ(copied, out);
    delete copy;
}

TEST(DrawingBinding, AnchorsAndTheirObject) {
    // A client data element where the object stands is the anchor's client data.
    drawing::c_wsDr root;
    // anchor("") puts clientData right after the to marker, so the reader takes it as client data
    // and the anchor has no object.
    ASSERT_EQ(read(root, part(anchor("", " editAs=\"oneCell\""))).code, 0);
    auto& a = root.get_anchor(0).get_twoCellAnchor();
    EXPECT_FALSE(a.has_object());
    EXPECT_EQ(a.get_editAs(), u"oneCell");
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // The anchor is written back exactly as built, editAs included.
    EXPECT_EQ(body(out), anchor("", " editAs=\"oneCell\""));

    // editAs by position kind: 1 to 3, anything else refused.
    drawing::c_CT_TwoCellAnchor fresh;
    // Numeric set_editAs accepts only 1 to 3 and returns false otherwise, leaving the attribute
    // unset. An unset editAs reads as "twoCell", and 3 gives "absolute".
    EXPECT_FALSE(fresh.set_editAs(0));
    EXPECT_FALSE(fresh.set_editAs(4));
    EXPECT_FALSE(fresh.isset_editAs());
    EXPECT_EQ(fresh.get_editAs(), u"twoCell");
    EXPECT_TRUE(fresh.set_editAs(3));
    EXPECT_EQ(fresh.get_editAs(), u"absolute");

    // Missing pieces and empty forms.
    const std::pair<std::string, int> faults[] = {
        {part("<xdr:twoCellAnchor/>"), 32},
        {part("<xdr:twoCellAnchor>" + marker("from") + "<xdr:clientData/></xdr:twoCellAnchor>"), 21},
        {part("<xdr:twoCellAnchor><xdr:from/>" + marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"), 32},
        {part("<xdr:twoCellAnchor>" + marker("from") + marker("to") + shape("") + "</xdr:twoCellAnchor>"), 21},
        {part("<xdr:absoluteAnchor><xdr:pos x=\"0\"/><xdr:ext cx=\"0\" cy=\"0\"/><xdr:clientData/></xdr:absoluteAnchor>"), 25},
    };
    for (const auto& [xml, code] : faults) {
        drawing::c_wsDr other;
        EXPECT_EQ(read(other, xml).code, code) << xml;
    }
    // Client data flags keep their presence.
    EXPECT_TRUE(contains(rewrite(part(anchor("").replace(anchor("").find("<xdr:clientData/>"), 17,
                                                         "<xdr:clientData fLocksWithSheet=\"0\"/>"))),
                         "<xdr:clientData fLocksWithSheet=\"false\"/>"));
}

TEST(DrawingBinding, ColoursGeometryAndExtensionsComeBackAsRead) {
    // Each pair is an object and a piece its rewritten part must contain. Lower-case hex comes
    // back in upper case, with kept foreign attributes moved after val. Path coordinates keep
    // their spaces as text. A cubic Bezier read with four points is written with its first three.
    const std::pair<std::string, std::string> cases[] = {
        // Transforms in order, repeats and markers included.
        {styled("<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/><a:comp/><a:alpha val=\"5\"/>"
                "<a:lumMod val=\"5\"/><a:invGamma/></a:schemeClr>"),
         "<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/><a:comp/><a:alpha val=\"5\"/>"
         "<a:lumMod val=\"5\"/><a:invGamma/></a:schemeClr>"},
        // Kept attributes of an RGB colour follow val.
        {styled("<a:srgbClr xmlns:w=\"urn:w\" w:tag=\"x\" val=\"0a0b0c\"><a:shade val=\"1\"/></a:srgbClr>"),
         "<a:srgbClr val=\"0A0B0C\" xmlns:w=\"urn:w\" w:tag=\"x\"><a:shade val=\"1\"/></a:srgbClr>"},
        // Path commands in order; coordinates kept as text; defaults not written.
        {shape("<a:custGeom><a:avLst/><a:pathLst><a:path w=\"100\"><a:moveTo><a:pt x=\"wd2\" y=\" 10 \"/></a:moveTo>"
               "<a:lnTo><a:pt x=\"0\" y=\"0\"/></a:lnTo><a:arcTo wR=\"1\" hR=\"2\" stAng=\"3\" swAng=\"4\"/><a:close/>"
               "<a:cubicBezTo><a:pt x=\"1\" y=\"1\"/><a:pt x=\"2\" y=\"2\"/><a:pt x=\"3\" y=\"3\"/><a:pt x=\"4\" y=\"4\"/>"
               "</a:cubicBezTo></a:path></a:pathLst></a:custGeom>"),
         "<a:path w=\"100\"><a:moveTo><a:pt x=\"wd2\" y=\" 10 \"/></a:moveTo><a:lnTo><a:pt x=\"0\" y=\"0\"/></a:lnTo>"
         "<a:arcTo wR=\"1\" hR=\"2\" stAng=\"3\" swAng=\"4\"/><a:close/><a:cubicBezTo><a:pt x=\"1\" y=\"1\"/>"
         "<a:pt x=\"2\" y=\"2\"/><a:pt x=\"3\" y=\"3\"/></a:cubicBezTo></a:path>"},
        {shape("<a:custGeom><a:ahLst><a:ahPolar><a:pos x=\"1\" y=\"1\"/></a:ahPolar><a:ahXY gdRefX=\"adj\" minX=\"0\">"
               "<a:pos x=\"2\" y=\"2\"/></a:ahXY></a:ahLst><a:pathLst/></a:custGeom>"),
         "<a:ahLst><a:ahPolar><a:pos x=\"1\" y=\"1\"/></a:ahPolar><a:ahXY gdRefX=\"adj\" minX=\"0\">"
         "<a:pos x=\"2\" y=\"2\"/></a:ahXY></a:ahLst><a:pathLst/>"},
        {shape("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"), "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"},
        // Fills, lines and effects stand whole in their order.
        {shape("<a:prstGeom prst=\"ellipse\"/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
               "<a:ln w=\"9525\"><a:noFill/></a:ln><a:effectLst/>"),
         "<a:prstGeom prst=\"ellipse\"/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
         "<a:ln w=\"9525\"><a:noFill/></a:ln><a:effectLst/>"},
        // An extension keeps its elements (with a prefix the part declared only
        // on its root: each written with its declaration).
        {"<xdr:sp>" + nvSpPr() + "<xdr:spPr><a:extLst><a:ext uri=\"{1}\"><x14:one a=\"1\"/><x14:two/></a:ext></a:extLst></xdr:spPr></xdr:sp>",
         "<a:extLst><a:ext uri=\"{1}\"><x14:one xmlns:x14=\"urn:x14\" a=\"1\"/><x14:two xmlns:x14=\"urn:x14\"/>"
         "</a:ext></a:extLst>"},
    };
    for (const auto& [object, expected] : cases) {
        SCOPED_TRACE(expected);
        // x14 is bound only on the root, at offset 10, so the extension case shows each kept
        // element written with a declaration of its own.
        std::string xml = std::string(kRoot).insert(10, "xmlns:x14=\"urn:x14\" ") + anchor(object) + "</xdr:wsDr>";
        // rewrite runs a second time only to put the output into the failure message.
        EXPECT_TRUE(contains(rewrite(xml), expected)) << rewrite(xml);
    }
    // Bezier points: exactly 2 and 3 are needed; an extension needs its element.
    const std::pair<std::string, int> faults[] = {
        {shape("<a:custGeom><a:pathLst><a:path><a:cubicBezTo><a:pt x=\"1\" y=\"1\"/><a:pt x=\"1\" y=\"1\"/>"
               "</a:cubicBezTo></a:path></a:pathLst></a:custGeom>"), 21},
        {shape("<a:custGeom><a:pathLst><a:path><a:quadBezTo><a:pt x=\"1\" y=\"1\"/></a:quadBezTo></a:path>"
               "</a:pathLst></a:custGeom>"), 21},
        {shape("<a:custGeom/>"), 32},
        {shape("<a:custGeom><a:avLst/></a:custGeom>"), 21},
        {shape("<a:extLst><a:ext uri=\"u\"/></a:extLst>"), 32},
        {shape("<a:extLst><a:ext uri=\"u\"></a:ext></a:extLst>"), 21},
    };
    for (const auto& [object, code] : faults) {
        drawing::c_wsDr root;
        EXPECT_EQ(read(root, part(anchor(object))).code, code) << object;
    }
}

// Writes a part holding one anchor whose object change() sets up, and answers
// the code and the item of the report.
template <class Change>
std::pair<int, std::string> writeWith(Change change) {
    drawing::c_wsDr root;
    // The new anchor is reached through non-const getters, which hand out references that change()
    // then fills. The write cases show that reaching a child through such a getter is enough to
    // have it written.
    root.append_anchor();
    auto& a = root.get_anchor(0).get_twoCellAnchor();
    change(a.get_object().get_anon_sp());
    // Preset so that a failed marshal can be seen to leave the output string untouched.
    std::string out = "unchanged";
    lmx::c_error_report report;
    int code = root.marshal(out, &report);
    // On failure out must still read "unchanged". On success the check compares out with itself
    // and always passes.
    EXPECT_EQ(out, code ? "unchanged" : out);
    return {code, report.item};
}

using Object = drawing::c_EG_ObjectChoices::c_EG_ObjectChoices_anon_sp;

// How writing a part ends once change() has set up its one anchored object.
struct WriteCase {
    const char* what;
    // A plain function pointer, so every case's change is a captureless lambda.
    void (*change)(Object&);
    int code;
    const char* item;
};

void expectWrites(std::initializer_list<WriteCase> cases) {
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // item is compared only when a nonzero code is expected.
        auto [code, item] = writeWith(c.change);
        EXPECT_EQ(code, c.code);
        if (c.code) {
            EXPECT_EQ(item, c.item);
        }
    }
}

// The first paragraph of the shape's text body (made with one).
drawing::c_CT_TextParagraph& paragraph(Object& o) {
    // A text body without a paragraph fails writing with 21 at "a:p", so cases that reach into a
    // paragraph first make one here. Later calls reuse paragraph 0.
    auto& body = o.get_sp().get_txBody();
    if (body.size_p() == 0) body.append_p();
    return body.get_p(0);
}

TEST(DrawingBinding, WritesTheReaderWouldRefuseAreRefused) {
    // Each change reaches a part through a getter and sets nothing, so writing refuses what
    // reading would. Unset required attributes give 25, a choice of no kind gives 7, and an
    // extension without its element gives 21. A bare picture, as the engine leaves it, writes with
    // 0.
    expectWrites({
        {"RGB colour never set", [](Object& o) { o.get_sp().get_style().get_lnRef().get_color().get_srgbClr(); }, 25,
         "CT_SRgbColor"},
        {"system colour never set", [](Object& o) { o.get_sp().get_style().get_lnRef().get_color().get_sysClr(); }, 25,
         "CT_SystemColor"},
        {"scheme colour never set", [](Object& o) { o.get_sp().get_style().get_lnRef().get_color().get_schemeClr(); },
         25, "CT_SchemeColor"},
        {"font reference never set", [](Object& o) { o.get_sp().get_style(); }, 25, "CT_FontReference"},
        {"extension without its element",
         [](Object& o) { o.get_pic().get_spPr().get_extLst().get_extensions().append_ext(); }, 21, "a:ext"},
        {"geometry of no kind", [](Object& o) { o.get_sp().get_spPr().get_geometry(); }, 7, "EG_Geometry"},
        {"fill mode of no kind", [](Object& o) { o.get_pic().get_blipFill().get_EG_FillModeProperties(); }, 7,
         "EG_FillModeProperties"},
        {"group entry of no kind", [](Object& o) { o.get_grpSp().append_object(); }, 7, "{anonymous compositor}"},
        {"a picture as the engine leaves it", [](Object& o) { o.get_pic(); }, 0, ""},
    });
}

TEST(DrawingBinding, DeepGroupsGiveAClearError) {
    // One group's start with its non-visual and group properties, so each repeat nests one more
    // grpSp inside the last.
    std::string open = "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"1\" name=\"g\"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr/>";
    std::string xml = std::string(kRoot) + "<xdr:twoCellAnchor>" + marker("from") + marker("to");
    // 12 is the length of "</xdr:grpSp>", so the reserve covers all 100000 openings and closings.
    xml.reserve(xml.size() + 100000 * (open.size() + 12));
    for (int i = 0; i < 100000; ++i) xml += open;
    for (int i = 0; i < 100000; ++i) xml += "</xdr:grpSp>";
    xml += "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
    drawing::c_wsDr root;
    Outcome o = read(root, xml);
    // Groups nested 100000 deep are refused with 23.
    EXPECT_EQ(o.code, 23) << lmx::error_text(o.code);

    // Effect containers nest inside containers and inside alpha-modulate effects.
    std::string effects = std::string(kRoot) + "<xdr:twoCellAnchor>" + marker("from") + marker("to") + "<xdr:sp>" +
                          nvSpPr() + "<xdr:spPr><a:effectDag>";
    // Each step adds two levels, cont and alphaMod, so 50000 steps nest 100000 elements and must
    // also give 23.
    for (int i = 0; i < 50000; ++i) effects += "<a:cont><a:alphaMod>";
    for (int i = 0; i < 50000; ++i) effects += "</a:alphaMod></a:cont>";
    effects += "</a:effectDag></xdr:spPr></xdr:sp><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
    drawing::c_wsDr deep;
    EXPECT_EQ(read(deep, effects).code, 23);
}

TEST(DrawingBinding, AltTextKeepsTabsAndLineBreaks) {
    drawing::c_wsDr root;
    root.append_anchor();
    auto& cNvPr = root.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_pic().get_nvPicPr().get_cNvPr();
    // The description holds a tab, a line feed and a carriage return.
    cNvPr.set_descr(u"one\ttwo\nthree\rfour");
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // An XML reader turns a literal tab, line feed or carriage return in an attribute value into a
    // space. The character references survive this, as the read-back below shows.
    EXPECT_TRUE(contains(out, "descr=\"one&#9;two&#10;three&#13;four\"")) << out;
    drawing::c_wsDr back;
    ASSERT_EQ(read(back, out).code, 0);
    EXPECT_EQ(back.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_pic().get_nvPicPr().get_cNvPr().get_descr(),
              u"one\ttwo\nthree\rfour");
}

TEST(DrawingBinding, AFailedSaveLeavesTheOldFile) {
    fs::path dir = ledgerline::test::scratchDir();
    fs::path path = dir / "drawing1.xml";
    drawing::c_wsDr good;
    ASSERT_EQ(good.unmarshal(part(anchor(picture(""))).data(), part(anchor(picture(""))).size()), 0);
    // The good part is saved to the file first so there is a file for the failed save to spare.
    ASSERT_EQ(good.marshal(path.string().c_str()), 0);
    std::string before = ledgerline::test::readFile(path);
    // bad is a copy whose picture gets a geometry of no kind, which writing refuses with 7.
    drawing::c_wsDr bad(good);
    bad.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_pic().get_spPr().get_geometry();
    EXPECT_EQ(bad.marshal(path.string().c_str()), 7);
    // The file still holds the bytes of the first save.
    EXPECT_EQ(ledgerline::test::readFile(path), before);
    // The directory still holds exactly one entry, so the failed save left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // Writing into a directory that does not exist gives 1, and so does reading a file that does
    // not exist.
    EXPECT_EQ(good.marshal((dir / "missing" / "d.xml").string().c_str()), 1);
    EXPECT_EQ(drawing::unmarshal_from_file(good, (dir / "missing.xml").u16string()), 1);
}

TEST(DrawingBinding, ChoiceAccessorsAreKindSafe) {
    drawing::c_wsDr root;
    ASSERT_EQ(read(root, part(anchor(shape("")))).code, 0);
    // entry is const, so the choice getters return pointers instead of references, with nullptr
    // for a kind the choice does not hold.
    const auto& entry = root.get_anchor(0);
    EXPECT_EQ(entry.get_oneCellAnchor(), nullptr);
    const auto& object = *entry.get_twoCellAnchor()->get_object()->get_anon_sp();
    EXPECT_EQ(object.get_pic(), nullptr);
    EXPECT_NE(object.get_sp(), nullptr);
    EXPECT_FALSE(object.has_pic());
}

TEST(DrawingBinding, ErrorsNameTheSourceOfTheFailingClass) {
    // Each case fails in a different class, and the report must name that class's source file and
    // a positive line within it.
    const std::pair<std::string, std::string> cases[] = {
        {part("<xdr:twoCellAnchor>" + marker("from", "x") + marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"),
         "ooxml/dml-spreadsheetDrawing.cpp"},
        {part(anchor(styled("<a:srgbClr val=\"F\"/>"))), "ooxml/dml-spreadsheetDrawing2.cpp"},
        {part(anchor("<xdr:sp>" + nvSpPr(" id=\"-1\" name=\"x\"") + "<xdr:spPr/></xdr:sp>")),
         "ooxml/dml-spreadsheetDrawing3.cpp"},
    };
    for (const auto& [xml, unit] : cases) {
        drawing::c_wsDr root;
        Outcome o = read(root, xml);
        EXPECT_NE(o.code, 0);
        EXPECT_EQ(o.report.program_file, unit);
        EXPECT_GT(o.report.program_line, 0);
    }
}

// The worksheet engine's road: add a picture, count the pictures, read one.
TEST(DrawingBinding, PictureRoadOfTheEngine) {
    drawing::c_wsDr root;
    // Takes the digits of the relationship id and passes that number plus one and "Picture " with
    // the digits; for rId1 these appear in the output as id 2 and name Picture 1. Position 1 is
    // passed as 2, 2 as 3 and anything else as 0, and the last argument is the identity on long
    // long. An id with no digits makes std::stoul throw.
    auto addPicture = [&](const std::u16string& embed, int position) {
        std::u16string digits;
        for (char16_t ch : embed)
            if (ch >= u'0' && ch <= u'9') digits += ch;
        root.append_anchor();
        root.back_anchor().set_twoCellAnchor(ledgerline::test::enginePicture<drawing::c_CT_TwoCellAnchor>(
            embed, std::stoul(std::string(digits.begin(), digits.end())) + 1, u"Picture " + digits,
            position == 1 ? 2 : position == 2 ? 3 : 0, [](long long v) { return v; }));
    };
    // rId1 goes at position 1 and rId7 at position 0, in that order.
    addPicture(u"rId1", 1);
    addPicture(u"rId7", 0);

    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // Only the first anchor is compared in full. The rest of the expected text is the output
    // itself from the second anchor's bare start tag, so that anchor must be written without
    // attributes or substr throws.
    EXPECT_EQ(body(out),
              "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>19050</xdr:colOff>"
              "<xdr:row>3</xdr:row><xdr:rowOff>38100</xdr:rowOff></xdr:from><xdr:to><xdr:col>5</xdr:col>"
              "<xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic>"
              "<xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"true\"/>"
              "</xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/><a:srcRect/><a:stretch>"
              "<a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"685800\" y=\"904875\"/>"
              "<a:ext cx=\"1219370\" cy=\"1219370\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
              "</xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>" +
                  body(out).substr(body(out).find("<xdr:twoCellAnchor>")));

    // Counting and reading back, as the engine walks the anchors.
    drawing::c_wsDr back;
    ASSERT_EQ(read(back, out).code, 0);
    std::vector<std::u16string> embeds;
    for (std::size_t i = 0; i < back.size_anchor(); ++i) {
        const auto& entry = back.get_anchor(i);
        // Only two-cell anchors are walked; other anchor kinds are skipped.
        if (entry.kind() != drawing::c_EG_Anchor::k_twoCellAnchor) continue;
        const auto* object = entry.get_twoCellAnchor()->get_object();
        // Anchors without an object, or with an object that is no picture, are skipped.
        if (!object || !object->get_anon_sp() || !object->get_anon_sp()->has_pic()) continue;
        const auto* blip = object->get_anon_sp()->get_pic()->get_blipFill()->get_blip();
        // A blip without an embed id adds an empty string, so the list still has one entry per
        // picture.
        embeds.push_back(blip && blip->isset_embed() ? blip->get_embed() : u"");
    }
    // Pictures come back in the order they were added, with their embed ids intact.
    EXPECT_EQ(embeds, (std::vector<std::u16string>{u"rId1", u"rId7"}));
}

// A shape whose text body holds this paragraph content.
std::string textShape(const std::string& paragraph, const std::string& bodyPr = "<a:bodyPr/>") {
    // bodyPr defaults to an empty element, and the paragraph content goes into the text body's
    // single paragraph.
    return "<xdr:sp>" + nvSpPr() + "<xdr:spPr/><xdr:txBody>" + bodyPr + "<a:p>" + paragraph + "</a:p></xdr:txBody></xdr:sp>";
}

TEST(DrawingBinding, FillLineEffectThreeDAndTextCasesOnReading) {
    const std::string gs0 = "<a:gs pos=\"0\"><a:prstClr val=\"red\"/></a:gs>";
    const std::string red = "<a:prstClr val=\"red\"/>";
    std::string tabs;
    // Tab stops at positions 0 to 32, one more than the 32 that reading keeps, so the written list
    // ends at position 31.
    for (int i = 0; i < 33; ++i) tabs += "<a:tab pos=\"" + std::to_string(i) + "\"/>";
    // Besides the earlier codes, these tests expect 10 for two alternatives of one choice, 31 for
    // an unknown element where spacing expects one of its own, and 22 for a field id in lower-case
    // hex. Extra items past a list's maximum, like a third duotone colour or a 33rd tab stop, are
    // dropped rather than refused.
    ValueCase cases[] = {
        {"one gradient stop", shape("<a:gradFill><a:gsLst>" + gs0 + "</a:gsLst></a:gradFill>"), 21, "a:gs", nullptr},
        {"self-closed stop list", shape("<a:gradFill><a:gsLst/></a:gradFill>"), 32, "a:gsLst", nullptr},
        {"stop past 100000", shape("<a:gradFill><a:gsLst>" + gs0 + "<a:gs pos=\"100001\">" + red + "</a:gs></a:gsLst></a:gradFill>"),
         36, "pos", nullptr},
        {"stop without colour", shape("<a:gradFill><a:gsLst>" + gs0 + "<a:gs pos=\"1\"/></a:gsLst></a:gradFill>"), 32,
         "a:gs", nullptr},
        {"angle at its exclusive bound", shape("<a:gradFill><a:lin ang=\"21600000\"/></a:gradFill>"), 36, "ang", nullptr},
        {"no fill with text", shape("<a:noFill>x</a:noFill>"), 35, "a:noFill", nullptr},
        {"empty colour element", shape("<a:pattFill><a:fgClr/></a:pattFill>"), 32, "a:fgClr", nullptr},
        {"colour element without a colour", shape("<a:pattFill><a:fgClr><a:other/></a:fgClr></a:pattFill>"), 21,
         "EG_ColorChoice", nullptr},
        {"pattern with its background only", shape("<a:pattFill prst=\"dkDnDiag\"><a:bgClr>" + red + "</a:bgClr></a:pattFill>"),
         0, "", "<a:pattFill prst=\"dkDnDiag\"><a:bgClr><a:prstClr val=\"red\"/></a:bgClr></a:pattFill>"},
        {"line width past its maximum", shape("<a:ln w=\"20116801\"/>"), 36, "w", nullptr},
        {"line width at its maximum", shape("<a:ln w=\"20116800\"><a:round/></a:ln>"), 0, "",
         "<a:ln w=\"20116800\"><a:round/></a:ln>"},
        {"dash stop without sp", shape("<a:ln><a:custDash><a:ds d=\"1\"/></a:custDash></a:ln>"), 25, "CT_DashStop", nullptr},
        {"line end width outside its list", shape("<a:ln><a:headEnd w=\"huge\"/></a:ln>"), 38, "w", nullptr},
        {"duotone of one colour", shape("<a:effectDag><a:duotone>" + red + "</a:duotone></a:effectDag>"), 21,
         "EG_ColorChoice", nullptr},
        {"duotone of three colours keeps two",
         shape("<a:effectDag><a:duotone>" + red + "<a:prstClr val=\"blue\"/><a:prstClr val=\"tan\"/></a:duotone></a:effectDag>"),
         0, "", "<a:duotone><a:prstClr val=\"red\"/><a:prstClr val=\"blue\"/></a:duotone>"},
        {"soft edge without rad", shape("<a:effectLst><a:softEdge/></a:effectLst>"), 25, "CT_SoftEdgesEffect", nullptr},
        {"skew at its exclusive maximum", shape("<a:effectDag><a:xfrm kx=\"5400000\"/></a:effectDag>"), 36, "kx", nullptr},
        {"skew at its exclusive minimum", shape("<a:effectDag><a:xfrm kx=\"-5400000\"/></a:effectDag>"), 37, "kx", nullptr},
        {"nested containers", shape("<a:effectDag type=\"tree\"><a:cont><a:alphaFloor/></a:cont><a:grayscl/></a:effectDag>"), 0,
         "", "<a:effectDag type=\"tree\"><a:cont><a:alphaFloor/></a:cont><a:grayscl/></a:effectDag>"},
        {"field of view past its maximum",
         shape("<a:scene3d><a:camera prst=\"orthographicFront\" fov=\"10800001\"/><a:lightRig rig=\"flat\" dir=\"t\"/></a:scene3d>"),
         36, "fov", nullptr},
        {"scene without camera", shape("<a:scene3d><a:lightRig rig=\"flat\" dir=\"t\"/></a:scene3d>"), 21, "a:camera", nullptr},
        {"rotation without rev",
         shape("<a:scene3d><a:camera prst=\"orthographicFront\"><a:rot lat=\"0\" lon=\"0\"/></a:camera>"
               "<a:lightRig rig=\"flat\" dir=\"t\"/></a:scene3d>"),
         25, "CT_SphereCoords", nullptr},
        {"bevel written as read", shape("<a:sp3d><a:bevelT/></a:sp3d>"), 0, "", "<a:sp3d><a:bevelT/></a:sp3d>"},
        {"bevel preset of another case", shape("<a:sp3d><a:bevelT prst=\"Circle\"/></a:sp3d>"), 38, "prst", nullptr},
        {"33 tab stops keep 32", textShape("<a:pPr><a:tabLst>" + tabs + "</a:tabLst></a:pPr>"), 0, "",
         "<a:tab pos=\"31\"/></a:tabLst>"},
        {"spacing with two alternatives", textShape("<a:pPr><a:lnSpc><a:spcPct val=\"1\"/><a:spcPts val=\"1\"/></a:lnSpc></a:pPr>"),
         10, "a:spcPts", nullptr},
        {"spacing with an unknown element", textShape("<a:pPr><a:lnSpc><a:other/></a:lnSpc></a:pPr>"), 31, "a:other", nullptr},
        {"column count of 17", textShape("", "<a:bodyPr numCol=\"17\"/>"), 36, "numCol", nullptr},
        {"level 9", textShape("<a:pPr lvl=\"9\"/>"), 36, "lvl", nullptr},
        {"numbering from 0", textShape("<a:pPr><a:buAutoNum type=\"arabicPeriod\" startAt=\"0\"/></a:pPr>"), 37, "startAt",
         nullptr},
        {"numbering without type", textShape("<a:pPr><a:buAutoNum/></a:pPr>"), 25, "CT_TextAutonumberBullet", nullptr},
        {"picture bullet without blip", textShape("<a:pPr><a:buBlip/></a:pPr>"), 32, "a:buBlip", nullptr},
        {"run without text", textShape("<a:r><a:rPr/></a:r>"), 21, "a:t", nullptr},
        {"field without id", textShape("<a:fld/>"), 25, "CT_TextField", nullptr},
        {"field id in lower case", textShape("<a:fld id=\"{01234567-89ab-cdef-0123-456789abcdef}\"/>"), 22, "id", nullptr},
        {"font size 99", textShape("<a:r><a:rPr sz=\"99\"/><a:t/></a:r>"), 37, "sz", nullptr},
        {"kerning past its maximum", textShape("<a:r><a:rPr kern=\"400001\"/><a:t/></a:r>"), 36, "kern", nullptr},
        {"panose of nine bytes", textShape("<a:r><a:rPr><a:latin panose=\"020f05020202040302\"/></a:rPr><a:t/></a:r>"), 20,
         "panose", nullptr},
        {"panose of eleven bytes", textShape("<a:r><a:rPr><a:latin panose=\"020f0502020204030204ff\"/></a:rPr><a:t/></a:r>"), 19,
         "panose", nullptr},
        {"panose and charset as written",
         textShape("<a:r><a:rPr spc=\"-400000\"><a:latin panose=\"020f0502020204030204\" charset=\"-1\"/></a:rPr><a:t/></a:r>"),
         0, "", "<a:latin panose=\"020F0502020204030204\" charset=\"-1\"/>"},
        {"text body without paragraph", "<xdr:sp>" + nvSpPr() + "<xdr:spPr/><xdr:txBody><a:bodyPr/></xdr:txBody></xdr:sp>", 21,
         "a:p", nullptr},
    };
    // Each case's object stands in a two-cell anchor of its own part.
    for (ValueCase& c : cases) c.xml = part(anchor(c.xml));
    expectReads(cases);
}

TEST(DrawingBinding, EmptyChoicesAndShortListsOnWriting) {
    // Each change selects a choice or a list without filling it. Most give 7 or 21, but an
    // underline line of no kind, or with uLn selected but empty, writes with 0.
    expectWrites({
        {"fill of no kind", [](Object& o) { o.get_sp().get_spPr().get_fill(); }, 7, "EG_FillProperties"},
        {"shade of no kind", [](Object& o) { o.get_sp().get_spPr().get_fill().get_gradFill().get_shade(); }, 7,
         "EG_ShadeProperties"},
        {"one gradient stop",
         [](Object& o) { o.get_sp().get_spPr().get_fill().get_gradFill().get_gsLst().append_gs(); }, 21, "a:gs"},
        {"colour element never given a colour",
         [](Object& o) { o.get_sp().get_spPr().get_fill().get_pattFill().get_fgClr(); }, 7, "EG_ColorChoice"},
        {"line fill of no kind", [](Object& o) { o.get_sp().get_spPr().get_ln().get_fill(); }, 7, "EG_LineFillProperties"},
        {"dash of no kind", [](Object& o) { o.get_sp().get_spPr().get_ln().get_dash(); }, 7, "EG_LineDashProperties"},
        {"join of no kind", [](Object& o) { o.get_sp().get_spPr().get_ln().get_join(); }, 7, "EG_LineJoinProperties"},
        {"effects of no kind", [](Object& o) { o.get_sp().get_spPr().get_effect(); }, 7, "EG_EffectProperties"},
        {"effect of no kind", [](Object& o) { o.get_sp().get_spPr().get_effect().get_effectDag().append_effect(); }, 7,
         "EG_Effect"},
        {"duotone of one colour",
         [](Object& o) {
             auto& entry = o.get_sp().get_spPr().get_effect().get_effectDag();
             // One effect of one duotone colour with a value, so the missing second colour is what
             // fails, with 21.
             entry.append_effect();
             entry.get_effect(0).get_duotone().append_color();
             entry.get_effect(0).get_duotone().get_color(0).get_prstClr().set_val(u"red");
         },
         21, "EG_ColorChoice"},
        {"preset shadow never set",
         [](Object& o) { o.get_sp().get_spPr().get_effect().get_effectLst().get_prstShdw(); }, 25, "CT_PresetShadowEffect"},
        {"blend never set",
         [](Object& o) {
             auto& dag = o.get_sp().get_spPr().get_effect().get_effectDag();
             dag.append_effect();
             // The blend effect is selected and left unset, which gives 25.
             dag.get_effect(0).get_blend();
         },
         25, "CT_BlendEffect"},
        {"camera never set", [](Object& o) { o.get_sp().get_spPr().get_scene3d(); }, 25, "CT_Camera"},
        {"light rig never set",
         [](Object& o) { o.get_sp().get_spPr().get_scene3d().get_camera().set_prst(u"orthographicFront"); }, 25,
         "CT_LightRig"},
        {"3-D text of no kind", [](Object& o) { o.get_sp().get_txBody().get_bodyPr().get_text3d(); }, 7, "EG_Text3D"},
        {"text body without paragraph", [](Object& o) { o.get_sp().get_txBody(); }, 21, "a:p"},
        {"autofit of no kind",
         [](Object& o) {
             // The paragraph is made first so that the failure comes from the autofit choice and
             // not from the missing paragraph.
             paragraph(o);
             o.get_sp().get_txBody().get_bodyPr().get_autofit();
         },
         7, "EG_TextAutofit"},
        {"bullet of no kind",
         [](Object& o) { paragraph(o).get_pPr().get_bullet(); },
         7, "EG_TextBullet"},
        {"numbering never set",
         [](Object& o) { paragraph(o).get_pPr().get_bullet().get_buAutoNum(); },
         25, "CT_TextAutonumberBullet"},
        {"spacing of no kind",
         [](Object& o) { paragraph(o).get_pPr().get_lnSpc(); },
         7, "CT_TextSpacing"},
        {"run of no kind",
         [](Object& o) { paragraph(o).append_run(); },
         7, "EG_TextRun"},
        {"underline fill of no kind",
         [](Object& o) { paragraph(o).get_endParaRPr().get_underlineFill(); },
         7, "EG_TextUnderlineFill"},
        {"underline fill wrapper of no kind",
         [](Object& o) { paragraph(o).get_endParaRPr().get_underlineFill().get_uFill(); },
         7, "EG_FillProperties"},
        {"underline line of no kind writes nothing",
         [](Object& o) { paragraph(o).get_endParaRPr().get_underlineLine(); },
         0, ""},
        {"underline line selected but empty writes nothing",
         [](Object& o) { paragraph(o).get_endParaRPr().get_underlineLine().select_uLn(); },
         0, ""},
    });
}

}  // namespace
