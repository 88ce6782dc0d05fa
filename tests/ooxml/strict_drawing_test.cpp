// The drawing part of strict packages: its root and namespaces, the values it
// keeps as text or checks, where it differs from the transitional binding
// (each difference read by both), kept markup, refused writes, bounded
// nesting, safe saving and the engine's picture road through it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "ooxml/dml-spreadsheetDrawing.h"
#include "ooxml/strictDrawing.h"
#include "tests/ooxml/EnginePicture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The strict edition's drawing, main and relationships namespaces. The three transitional ones
// follow, and part() picks one triple by its flag.
const char* const kStrictXdr = "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing";
const char* const kStrictA = "http://purl.oclc.org/ooxml/drawingml/main";
const char* const kStrictR = "http://purl.oclc.org/ooxml/officeDocument/relationships";
const char* const kXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char* const kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A part of either edition; its names use the prefixes xdr, a and r.
std::string part(const std::string& body, bool strict = true) {
    // The prefixes xdr, a and r are bound in either edition. A body string can therefore be read
    // by both bindings, and only the namespace URIs decide which binding knows it.
    return std::string("<xdr:wsDr xmlns:xdr=\"") + (strict ? kStrictXdr : kXdr) + "\" xmlns:a=\"" +
           (strict ? kStrictA : kA) + "\" xmlns:r=\"" + (strict ? kStrictR : kR) + "\">" + body + "</xdr:wsDr>";
}

// A from or to marker. col and colOff are passed as strings so the value checks can feed text such
// as "+7" or " 2.5mm ". row and rowOff are fixed at 0.
std::string marker(const char* name, const std::string& col = "0", const std::string& colOff = "0") {
    return std::string("<xdr:") + name + "><xdr:col>" + col + "</xdr:col><xdr:colOff>" + colOff +
           "</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
}

// A twoCellAnchor with both markers at column 0, then the object, then clientData. The object sits
// between to and clientData.
std::string anchor(const std::string& object) {
    return "<xdr:twoCellAnchor>" + marker("from") + marker("to") + object + "<xdr:clientData/></xdr:twoCellAnchor>";
}

// The defaults give id 2 and name "Shape 1". Callers replace the whole string, leading blank
// included, to add title or an unknown attribute.
std::string nvSpPr(const std::string& cNvPrAttributes = " id=\"2\" name=\"Shape 1\"") {
    return "<xdr:nvSpPr><xdr:cNvPr" + cNvPrAttributes + "/><xdr:cNvSpPr/></xdr:nvSpPr>";
}

// A shape with the default non-visual properties and the given spPr content.
std::string shape(const std::string& spPr) {
    return "<xdr:sp>" + nvSpPr() + "<xdr:spPr>" + spPr + "</xdr:spPr></xdr:sp>";
}

// A shape whose line colour is this colour element.
std::string coloured(const std::string& colour) { return shape("<a:ln><a:solidFill>" + colour + "</a:solidFill></a:ln>"); }

// A picture whose blip embeds rId1. blipAttributes go inside the blip tag and need a leading
// blank. afterBlip follows the blip inside blipFill, for example a srcRect.
std::string picture(const std::string& blipAttributes = "", const std::string& afterBlip = "") {
    return "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
           "<xdr:blipFill><a:blip r:embed=\"rId1\"" + blipAttributes + "/>" + afterBlip +
           "</xdr:blipFill><xdr:spPr/></xdr:pic>";
}

// A shape whose text body holds one paragraph of this content.
std::string textShape(const std::string& paragraph, const std::string& bodyPr = "<a:bodyPr/>") {
    // A shape with an empty spPr and a text body of one paragraph. bodyPr can be replaced to test
    // its attributes.
    return "<xdr:sp>" + nvSpPr() + "<xdr:spPr/><xdr:txBody>" + bodyPr + "<a:p>" + paragraph + "</a:p></xdr:txBody></xdr:sp>";
}

// A text shape with one run whose rPr holds the given content and whose text is "x".
std::string run(const std::string& rPr) { return textShape("<a:r><a:rPr>" + rPr + "</a:rPr><a:t>x</a:t></a:r>"); }

// Helper that answers whether piece occurs anywhere in text.
bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Reads xml into a new root of the binding; answers the code, the report's
// item and, when it read, what the root writes.
template <class Root>
struct Outcome {
    // The code defaults to 0. item comes from the report. written is filled only when the read
    // succeeded.
    int code = 0;
    std::string item;
    std::string written;
};

// Root is both the type read and Outcome's tag, so outcomes of the two bindings are distinct
// types.
template <class Root>
Outcome<Root> readAndWrite(const std::string& xml) {
    Root root;
    lmx::c_error_report report;
    Outcome<Root> o;
    o.code = root.unmarshal(xml.data(), xml.size(), &report);
    o.item = report.item;
    // Writes only after a clean read. A failed write is an EXPECT failure showing the report's
    // item, not a returned code, so every part that reads must also write.
    if (o.code == 0) {
        lmx::c_error_report wrote;
        EXPECT_EQ(root.marshal(o.written, &wrote), 0) << wrote.item;
    }
    return o;
}

// How a part reads and what it writes back: a piece starting with "!" must
// not be in the output.
void expectOutcome(int code, const std::string& item, const std::string& written, int wantCode, const char* wantItem,
                   const char* piece) {
    // error_text turns the code into a message for the failure output, together with the item the
    // report named.
    EXPECT_EQ(code, wantCode) << lmx::error_text(code) << " at " << item;
    // When a failure is wanted, the item must match. When success is wanted and the read did
    // succeed, the piece is checked; a null piece checks nothing more. An unexpected failure shows
    // only in the code check.
    if (wantCode != 0) {
        EXPECT_EQ(item, wantItem);
    } else if (code == 0 && piece) {
        std::string p = piece;
        // For example "!r:x=" passes only when no r:x= appears in the output.
        if (!p.empty() && p[0] == '!') {
            EXPECT_FALSE(contains(written, p.substr(1))) << written;
        } else {
            EXPECT_TRUE(contains(written, p)) << written;
        }
    }
}

// One row of a value table: what labels the trace, object is what the caller anchors, and code,
// item and written are what expectOutcome takes.
struct ValueCase {
    const char* what;
    std::string object;  // the anchored object
    int code;
    const char* item;
    const char* written;
};

// An empty root writes self-closed and unprefixed, with the default namespace for the drawing
// names and the a and r prefixes, declared in the order a, default, r.
TEST(StrictDrawingBinding, EmptyRootDeclaresItsThreeNamespacesInOrder) {
    strictdrawing::c_wsDr root;
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_EQ(out, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><wsDr xmlns:a=\"") + kStrictA +
                       "\" xmlns=\"" + kStrictXdr + "\" xmlns:r=\"" + kStrictR + "\"/>");
}

// A part of one edition is no part of the other; nor is a root of another case.
TEST(StrictDrawingBinding, RootOfTheOtherEditionIsNotFound) {
    // A transitional part read by the strict binding gives 16 naming xdr:wsDr, and the reverse
    // also gives 16. A root spelled WsDr gives 16 too, so root names are matched by case.
    auto strictRead = readAndWrite<strictdrawing::c_wsDr>(part(anchor(shape("")), false));
    EXPECT_EQ(strictRead.code, 16);
    EXPECT_EQ(strictRead.item, "xdr:wsDr");
    auto transitionalRead = readAndWrite<drawing::c_wsDr>(part(anchor(shape(""))));
    EXPECT_EQ(transitionalRead.code, 16);
    std::string capital = std::string("<WsDr xmlns=\"") + kStrictXdr + "\"/>";
    EXPECT_EQ(readAndWrite<strictdrawing::c_wsDr>(capital).code, 16);
    // Declarations of the root are not kept; an xsi location is read past.
    std::string located = std::string("<wsDr xmlns=\"") + kStrictXdr +
                          "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:mc=\"urn:mc\" "
                          "xsi:schemaLocation=\"x y\"/>";
    // The mc and xsi declarations are not written back. The xsi:schemaLocation attribute is read
    // without error and is not written either.
    auto o = readAndWrite<strictdrawing::c_wsDr>(located);
    ASSERT_EQ(o.code, 0);
    EXPECT_FALSE(contains(o.written, "urn:mc"));
    EXPECT_FALSE(contains(o.written, "schemaLocation"));
}

// Each lambda builds one kind of object around the value under test, so a table row only gives the
// value.
TEST(StrictDrawingBinding, ValueChecksOnReading) {
    const std::string outerShadow = "<a:effectLst><a:outerShdw kx=\"";
    auto shadow = [&](const char* kx) {
        return shape(outerShadow + kx + "\"><a:prstClr val=\"red\"/></a:outerShdw></a:effectLst>");
    };
    auto hsl = [](const char* hue) { return coloured(std::string("<a:hslClr hue=\"") + hue + "\" sat=\"0\" lum=\"0\"/>"); };
    auto col = [](const std::string& c) {
        return std::string("<xdr:twoCellAnchor>") + marker("from", c) + marker("to");
    };
    auto extent = [](const char* cx) { return shape(std::string("<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"") + cx + "\" cy=\"1\"/></a:xfrm>"); };
    auto font = [](const std::string& attributes) { return run("<a:latin typeface=\"Arial\"" + attributes + "/>"); };
    auto bulletSize = [](const char* val) {
        return textShape(std::string("<a:pPr><a:buSzPct val=\"") + val + "\"/></a:pPr>");
    };
    auto rgb = [](const char* val) { return coloured(std::string("<a:srgbClr val=\"") + val + "\"/>"); };
    // The bound rows show each check's sides. kx reads at ±5399999; 5400000 gives 36 and -5400000
    // gives 37. hue reads from 0 to 21599999. A boolean reads only as a schema spelling, so "1" is
    // written as "true" while TRUE, yes and on give 35. A bullet size reads from 25% to 400% and
    // keeps "0100%" verbatim. Lower-case RGB is written upper-case. Offsets, luminance and insets
    // are kept as text, and bodyPr is written in its own attribute order (rot before lIns).
    const ValueCase cases[] = {
        {"skew inside its exclusive bounds", shadow("5399999"), 0, "", "kx=\"5399999\""},
        {"negative skew inside them", shadow("-5399999"), 0, "", "kx=\"-5399999\""},
        {"skew at the upper bound", shadow("5400000"), 36, "kx", nullptr},
        {"skew at the lower bound", shadow("-5400000"), 37, "kx", nullptr},
        {"hue 0", hsl("0"), 0, "", "hue=\"0\""},
        {"hue below its exclusive bound", hsl("21599999"), 0, "", "hue=\"21599999\""},
        {"hue at it", hsl("21600000"), 36, "hue", nullptr},
        {"hue -1", hsl("-1"), 37, "hue", nullptr},
        {"cx at the 64-bit maximum", extent("27273042316900"), 0, "", "cx=\"27273042316900\""},
        {"cx past it", extent("27273042316901"), 36, "cx", nullptr},
        {"charset 128", font(" charset=\"128\""), 36, "charset", nullptr},
        {"pitch family 3", font(" pitchFamily=\"3\""), 38, "pitchFamily", nullptr},
        {"pitch family 82", font(" pitchFamily=\"82\""), 0, "", "pitchFamily=\"82\""},
        {"pitch family 34", font(" pitchFamily=\"34\""), 0, "", "pitchFamily=\"34\""},
        {"panose of nine bytes", font(" panose=\"020f05020202040302\""), 20, "panose", nullptr},
        {"boolean TRUE", shape("<a:xfrm flipH=\"TRUE\"/>"), 35, "flipH", nullptr},
        {"boolean yes", shape("<a:xfrm flipH=\"yes\"/>"), 35, "flipH", nullptr},
        {"boolean on", shape("<a:xfrm flipH=\"on\"/>"), 35, "flipH", nullptr},
        {"boolean 1 written as true", shape("<a:xfrm flipH=\"1\"/>"), 0, "", "<a:xfrm flipH=\"true\"/>"},
        {"bullet size 25%", bulletSize("25%"), 0, "", "<a:buSzPct val=\"25%\"/>"},
        {"bullet size 400%", bulletSize("400%"), 0, "", "<a:buSzPct val=\"400%\"/>"},
        {"bullet size 0100%", bulletSize("0100%"), 0, "", "<a:buSzPct val=\"0100%\"/>"},
        {"bullet size 24%", bulletSize("24%"), 22, "val", nullptr},
        {"bullet size 401%", bulletSize("401%"), 22, "val", nullptr},
        {"bullet size without %", bulletSize("100"), 22, "val", nullptr},
        {"bullet size with a fraction", bulletSize("100.5%"), 22, "val", nullptr},
        {"bullet size with a plus", bulletSize("+100%"), 22, "val", nullptr},
        {"field id in lower case", textShape("<a:fld id=\"{01234567-89ab-cdef-0123-456789abcdef}\"/>"), 22, "id", nullptr},
        {"RGB in lower case", rgb("ff0000"), 0, "", "<a:srgbClr val=\"FF0000\"/>"},
        {"RGB of two bytes", rgb("FF00"), 20, "val", nullptr},
        {"RGB of four bytes", rgb("FF000000"), 19, "val", nullptr},
        {"RGB of odd length", rgb("FF000"), 35, "val", nullptr},
        {"RGB empty", rgb(""), 20, "val", nullptr},
        {"preset geometry of another case", shape("<a:prstGeom prst=\"Rect\"/>"), 38, "prst", nullptr},
        {"preset geometry with a blank", shape("<a:prstGeom prst=\" rect\"/>"), 38, "prst", nullptr},
        {"preset geometry", shape("<a:prstGeom prst=\"rect\"/>"), 0, "", "<a:prstGeom prst=\"rect\"/>"},
        {"alpha of 150%", coloured("<a:prstClr val=\"red\"><a:alpha val=\"150%\"/></a:prstClr>"), 0, "",
         "<a:alpha val=\"150%\"/>"},
        {"offset in millimetres", shape("<a:xfrm><a:off x=\"12.5mm\" y=\"&amp;\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm>"), 0, "",
         "<a:off x=\"12.5mm\" y=\"&amp;\"/>"},
        {"luminance of a word", coloured("<a:hslClr hue=\"0\" sat=\"\" lum=\"abc\"/>"), 0, "", "sat=\"\" lum=\"abc\""},
        {"text insets with units", textShape("", "<a:bodyPr lIns=\"0.1in\" rot=\"-5\"/>"), 0, "",
         "<a:bodyPr rot=\"-5\" lIns=\"0.1in\"/>"},
        {"text rotation as text", textShape("", "<a:bodyPr rot=\"1deg\"/>"), 35, "rot", nullptr},
        {"spacing column past 31 bits", textShape("", "<a:bodyPr spcCol=\"2147483648\"/>"), 36, "spcCol", nullptr},
        {"connection index of -1 as LibreOffice writes it",
         "<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"3\" name=\"c\"/><xdr:cNvCxnSpPr><a:stCxn id=\"1\" idx=\"-1\"/>"
         "</xdr:cNvCxnSpPr></xdr:nvCxnSpPr><xdr:spPr/></xdr:cxnSp>",
         0, "", "<a:stCxn id=\"1\" idx=\"-1\"/>"},
    };
    // Every case is anchored through part(anchor()) and read by the strict binding.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = readAndWrite<strictdrawing::c_wsDr>(part(anchor(c.object)));
        expectOutcome(o.code, o.item, o.written, c.code, c.item, c.written);
    }

    // Marker columns are checked numbers; their offsets are text.
    const ValueCase markers[] = {
        {"column past 31 bits", col("2147483648"), 36, "col", nullptr},
        {"column with a plus", col("+7"), 0, "", "<col>7</col>"},
        {"column with zeros", col("007"), 0, "", "<col>7</col>"},
        {"column with blanks", col(" 7 "), 0, "", "<col>7</col>"},
        {"column 7.0", col("7.0"), 35, "col", nullptr},
        {"column 7e0", col("7e0"), 35, "col", nullptr},
        {"column empty", col(""), 35, "col", nullptr},
    };
    for (const ValueCase& c : markers) {
        SCOPED_TRACE(c.what);
        // c.object already holds the open anchor and its markers, so only clientData and the
        // closing tag are added.
        auto o = readAndWrite<strictdrawing::c_wsDr>(part(c.object + "<xdr:clientData/></xdr:twoCellAnchor>"));
        expectOutcome(o.code, o.item, o.written, c.code, c.item, c.written);
    }
    // Column offsets are kept as text. " 2.5mm " has spaces at its ends, so it is written with
    // xml:space="preserve". The empty offset is written self-closed.
    auto offsets = readAndWrite<strictdrawing::c_wsDr>(
        part("<xdr:twoCellAnchor>" + marker("from", "1", " 2.5mm ") + marker("to", "1", "") +
             "<xdr:clientData/></xdr:twoCellAnchor>"));
    ASSERT_EQ(offsets.code, 0);
    EXPECT_TRUE(contains(offsets.written, "<colOff xml:space=\"preserve\"> 2.5mm </colOff>")) << offsets.written;
    EXPECT_TRUE(contains(offsets.written, "<colOff/>")) << offsets.written;

    // Font sizes, a bound of each side.
    const std::pair<const char*, int> sizes[] = {{"99", 37}, {"100", 0}, {"400000", 0}, {"400001", 36}};
    for (const auto& [sz, code] : sizes) {
        auto s = readAndWrite<strictdrawing::c_wsDr>(
            part(anchor(textShape(std::string("<a:r><a:rPr sz=\"") + sz + "\"/><a:t>x</a:t></a:r>"))));
        EXPECT_EQ(s.code, code) << sz;
    }
}

// Each strict difference, read by both bindings: the strict part and the same
// content in a transitional part.
struct DifferenceCase {
    // Strict expectations come first, then transitional ones; either written field may start with
    // "!" to demand absence.
    const char* what;
    std::string object;
    int strictCode;
    const char* strictItem;
    const char* strictWritten;
    int transitionalCode;
    const char* transitionalItem;
    const char* transitionalWritten;
};

// Each case reads the same object string as a strict part and as a transitional part.
TEST(StrictDrawingBinding, EachDifferenceReadByBothEditions) {
    const std::string contentPart = "<xdr:contentPart r:id=\"rId5\"/>";
    // A contentPart without id gives 25 under strict but reads under transitional. An unknown r:x
    // is dropped by strict on cNvPr and on a blip but kept on srgbClr; transitional keeps it in
    // all three. The transitional binding writes tr:embed as r:embed, since r binds that same URI
    // in its part. The percent forms read only under strict and give 35 under transitional. Bullet
    // size in thousandths is the reverse, refused by strict with 22.
    const DifferenceCase cases[] = {
        {"content part as the object", contentPart, 0, "", "<contentPart r:id=\"rId5\"/>", 0, "",
         "<xdr:contentPart r:id=\"rId5\"/>"},
        {"content part without id", "<xdr:contentPart/>", 25, "CT_Rel", nullptr, 0, "", "<xdr:contentPart/>"},
        {"title of an object", "<xdr:sp>" + nvSpPr(" id=\"2\" name=\"s\" title=\"T\"") + "<xdr:spPr/></xdr:sp>", 0, "",
         "title=\"T\"", 0, "", "title=\"T\""},
        {"unknown attribute of cNvPr", "<xdr:sp>" + nvSpPr(" id=\"2\" name=\"s\" r:x=\"1\"") + "<xdr:spPr/></xdr:sp>", 0, "",
         "!r:x=", 0, "", "r:x=\"1\""},
        {"unknown attribute of a blip", picture(" r:x=\"1\""), 0, "", "!r:x=", 0, "", "r:x=\"1\""},
        {"relationship id in the transitional namespace",
         "<xdr:pic xmlns:tr=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><xdr:nvPicPr>"
         "<xdr:cNvPr id=\"2\" name=\"p\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip tr:embed=\"rId1\"/>"
         "</xdr:blipFill><xdr:spPr/></xdr:pic>",
         0, "", "<a:blip/>", 0, "", "<a:blip r:embed=\"rId1\"/>"},
        {"unknown attribute of an RGB colour", coloured("<a:srgbClr val=\"FF0000\" r:x=\"1\"/>"), 0, "",
         "<a:srgbClr val=\"FF0000\" r:x=\"1\"/>", 0, "", "r:x=\"1\""},
        {"built-in sound",
         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"s\"><a:hlinkClick r:id=\"\"><a:snd r:embed=\"rId2\" builtIn=\"1\"/>"
         "</a:hlinkClick></xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>",
         0, "", "<a:snd r:embed=\"rId2\"/>", 0, "", "builtIn=\"true\""},
        {"preset colour without val", coloured("<a:prstClr/>"), 25, "CT_PresetColor", nullptr, 0, "", "<a:prstClr/>"},
        {"a later preset colour", coloured("<a:prstClr val=\"darkBlue\"/>"), 0, "", "val=\"darkBlue\"", 38, "val", nullptr},
        {"a grey spelling", coloured("<a:prstClr val=\"lightSlateGrey\"/>"), 0, "", "val=\"lightSlateGrey\"", 38, "val",
         nullptr},
        {"graphic data without uri",
         "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"4\" name=\"f\"/><xdr:cNvGraphicFramePr/>"
         "</xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic><a:graphicData/></a:graphic></xdr:graphicFrame>",
         25, "CT_GraphicalObjectData", nullptr, 0, "", "<a:graphicData/>"},
        {"extension of two elements", shape("<a:extLst><a:ext uri=\"u\"><a:x1/><a:x2/></a:ext></a:extLst>"), 0, "",
         "<a:ext uri=\"u\"><a:x1/><a:x2/></a:ext>", 0, "", "<a:ext uri=\"u\"><a:x1/><a:x2/></a:ext>"},
        {"empty extension", shape("<a:extLst><a:ext uri=\"u\"/></a:extLst>"), 0, "", "<a:ext uri=\"u\"/>", 32, "a:ext",
         nullptr},
        {"extension without uri", shape("<a:extLst><a:ext><a:x1/></a:ext></a:extLst>"), 25, "CT_OfficeArtExtension", nullptr,
         0, "", "<a:ext><a:x1/></a:ext>"},
        {"right-to-left run", run("<a:rtl val=\"yes\"/>"), 0, "", "<a:rtl val=\"yes\"/>", 0, "", "!a:rtl"},
        {"right-to-left run without val", run("<a:rtl/>"), 0, "", "<a:rtl/>", 0, "", "!a:rtl"},
        {"font without typeface", run("<a:latin/>"), 25, "CT_TextFont", nullptr, 0, "", "<a:latin/>"},
        {"pitch family outside the set", run("<a:latin typeface=\"A\" pitchFamily=\"3\"/>"), 38, "pitchFamily", nullptr, 0,
         "", "pitchFamily=\"3\""},
        {"bullet size in percent", textShape("<a:pPr><a:buSzPct val=\"50%\"/></a:pPr>"), 0, "", "val=\"50%\"", 35, "val",
         nullptr},
        {"bullet size in thousandths", textShape("<a:pPr><a:buSzPct val=\"50000\"/></a:pPr>"), 22, "val", nullptr, 0, "",
         "val=\"50000\""},
        {"line spacing in percent", textShape("<a:pPr><a:lnSpc><a:spcPct val=\"90%\"/></a:lnSpc></a:pPr>"), 0, "",
         "<a:spcPct val=\"90%\"/>", 35, "val", nullptr},
        {"autofit in percent", textShape("", "<a:bodyPr><a:normAutofit fontScale=\"92.5%\" lnSpcReduction=\"10%\"/></a:bodyPr>"),
         0, "", "fontScale=\"92.5%\" lnSpcReduction=\"10%\"", 35, "fontScale", nullptr},
        {"alpha in percent", coloured("<a:prstClr val=\"red\"><a:alpha val=\"50%\"/></a:prstClr>"), 0, "",
         "<a:alpha val=\"50%\"/>", 35, "val", nullptr},
        {"crop in percent", picture("", "<a:srcRect l=\"10%\"/>"), 0, "", "<a:srcRect l=\"10%\"/>", 35, "l", nullptr},
    };
    // The trace labels both reads of a case.
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = readAndWrite<strictdrawing::c_wsDr>(part(anchor(c.object)));
        expectOutcome(s.code, s.item, s.written, c.strictCode, c.strictItem, c.strictWritten);
        // The false flag binds the transitional URIs to the same prefixes.
        auto t = readAndWrite<drawing::c_wsDr>(part(anchor(c.object), false));
        expectOutcome(t.code, t.item, t.written, c.transitionalCode, c.transitionalItem, c.transitionalWritten);
    }
}

// Checks the numbering of the object kinds: contentPart is 5, k_other 6 and k_none 7. A
// contentPart directly in an anchor is a known object, but inside a group it is held as k_other.
TEST(StrictDrawingBinding, ContentPartIsTheFifthObjectAndKeptInGroups) {
    strictdrawing::c_wsDr root;
    std::string xml = part(anchor("<xdr:contentPart r:id=\"rId5\"/>") +
                           anchor("<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"1\" name=\"g\"/><xdr:cNvGrpSpPr/>"
                                  "</xdr:nvGrpSpPr><xdr:grpSpPr/><xdr:contentPart r:id=\"rId6\"/></xdr:grpSp>"));
    ASSERT_EQ(root.unmarshal(xml.data(), xml.size()), 0);
    const strictdrawing::c_wsDr& read = root;
    const auto& first = *read.get_anchor(0).get_twoCellAnchor()->get_object()->get_anon_sp();
    using Object = strictdrawing::c_EG_ObjectChoices::c_EG_ObjectChoices_anon_sp;
    EXPECT_EQ(first.kind(), Object::k_contentPart);
    EXPECT_EQ(Object::k_contentPart, 5u);
    EXPECT_EQ(Object::k_other, 6u);
    EXPECT_EQ(Object::k_none, 7u);
    EXPECT_EQ(first.get_contentPart()->get_id(), u"rId5");
    // Accessors of another kind answer nothing.
    EXPECT_EQ(first.get_pic(), nullptr);
    EXPECT_FALSE(first.has_sp());
    const auto& group = *read.get_anchor(1).get_twoCellAnchor()->get_object()->get_anon_sp()->get_grpSp();
    ASSERT_EQ(group.size_object(), 1u);
    EXPECT_EQ(group.get_object(0).kind(), strictdrawing::c_CT_GroupShape::c_anon_sp::k_other);
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // The contentPart kept inside the group is written prefixed and carries its own xdr
    // declaration, while its surroundings are written unprefixed.
    EXPECT_TRUE(contains(out, std::string("<grpSpPr/><xdr:contentPart xmlns:xdr=\"") + kStrictXdr + "\" r:id=\"rId6\"/></grpSp>")) << out;
}

// Kept markup comes back byte for byte and declares the prefixes it uses
// that were bound on its ancestors.
TEST(StrictDrawingBinding, KeptMarkupKeepsItsBytesAndDeclarations) {
    // The chart element declares its own c prefix, so it must come back unchanged byte for byte.
    std::string chart = "<c:chart xmlns:c=\"http://purl.oclc.org/ooxml/drawingml/chart\" r:id=\"rId1\"/>";
    std::string frame = "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"4\" name=\"Chart 1\"/>"
                        "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/>"
                        "<a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData "
                        "uri=\"http://purl.oclc.org/ooxml/drawingml/chart\">" + chart +
                        "</a:graphicData></a:graphic></xdr:graphicFrame>";
    // x14 is used here but bound only on the root, so the kept elements rely on an ancestor's
    // declaration.
    std::string ext = "<a:extLst><a:ext uri=\"{X}\"><x14:one x14:v=\"1\">t<a:b/></x14:one><x14:two/></a:ext></a:extLst>";
    // The unknownAnchor after the two anchors is kept as markup as well, including its x14:k
    // attribute.
    std::string xml = std::string("<xdr:wsDr xmlns:xdr=\"") + kStrictXdr + "\" xmlns:a=\"" + kStrictA +
                      "\" xmlns:r=\"" + kStrictR + "\" xmlns:x14=\"urn:x14\">" + anchor(frame) + anchor(shape(ext)) +
                      "<xdr:unknownAnchor x14:k=\"1\"><x14:in/></xdr:unknownAnchor></xdr:wsDr>";
    auto o = readAndWrite<strictdrawing::c_wsDr>(xml);
    ASSERT_EQ(o.code, 0) << o.item;
    EXPECT_TRUE(contains(o.written, chart)) << o.written;
    // Each kept top element gains xmlns:x14 in the output, because the root's declaration is not
    // written back.
    EXPECT_TRUE(contains(o.written, "<x14:one xmlns:x14=\"urn:x14\" x14:v=\"1\">t<a:b/></x14:one>")) << o.written;
    EXPECT_TRUE(contains(o.written, "<x14:two xmlns:x14=\"urn:x14\"/>")) << o.written;
    EXPECT_TRUE(contains(o.written, "xmlns:x14=\"urn:x14\" x14:k=\"1\"><x14:in/></xdr:unknownAnchor>")) << o.written;
    // The written part reads again and writes the same bytes.
    auto again = readAndWrite<strictdrawing::c_wsDr>(o.written);
    ASSERT_EQ(again.code, 0) << again.item;
    EXPECT_EQ(again.written, o.written);
}

using StrictObject = strictdrawing::c_EG_ObjectChoices::c_EG_ObjectChoices_anon_sp;

// Writes a part with one anchor whose object change() sets up; answers the
// code and the report's item, and checks a failure leaves the string alone.
std::pair<int, std::string> writeWith(void (*change)(StrictObject&)) {
    // Builds a root with one anchor and lets change() shape its object through the non-const
    // accessors, which answer references.
    strictdrawing::c_wsDr root;
    root.append_anchor();
    change(root.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp());
    std::string out = "unchanged";
    lmx::c_error_report report;
    int code = root.marshal(out, &report);
    // On a failed write, out must still hold "unchanged".
    if (code) {
        EXPECT_EQ(out, "unchanged");
    }
    return {code, report.item};
}

// Each change only calls accessors, leaving members unset. A content part and graphic data still
// write (0). A preset colour and a scene give 25, a quadratic Bezier without points and a text
// body without a paragraph give 21, and a geometry of no kind gives 7.
TEST(StrictDrawingBinding, WritesTheReaderWouldRefuseAreRefused) {
    struct Case {
        const char* what;
        void (*change)(StrictObject&);
        int code;
        const char* item;
    };
    const Case cases[] = {
        {"content part never given its id, written empty", [](StrictObject& o) { o.get_contentPart(); }, 0, ""},
        {"preset colour never set", [](StrictObject& o) { o.get_sp().get_spPr().get_fill().get_solidFill().get_color().get_prstClr(); },
         25, "CT_PresetColor"},
        {"emptied quadratic Bezier",
         [](StrictObject& o) {
             auto& path = o.get_sp().get_spPr().get_geometry().get_custGeom().get_pathLst();
             path.append_path();
             path.get_path(0).append_command();
             path.get_path(0).get_command(0).get_quadBezTo();
         },
         21, "a:pt"},
        {"text body without paragraph", [](StrictObject& o) { o.get_sp().get_txBody(); }, 21, "a:p"},
        {"scene never set", [](StrictObject& o) { o.get_sp().get_spPr().get_scene3d(); }, 25, "CT_Camera"},
        {"geometry of no kind", [](StrictObject& o) { o.get_sp().get_spPr().get_geometry(); }, 7, "EG_Geometry"},
        {"graphic data and a typeface never set, written empty",
         [](StrictObject& o) {
             o.get_graphicFrame().get_graphic().get_graphicData();
             o.get_graphicFrame().get_nvGraphicFramePr().get_cNvPr().set_name(u"f");
         },
         0, ""},
        {"a picture as the engine leaves it", [](StrictObject& o) { o.get_pic(); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change is a captureless lambda, so it converts to the function pointer that
        // writeWith takes.
        auto [code, item] = writeWith(c.change);
        EXPECT_EQ(code, c.code) << lmx::error_text(code);
        if (c.code) {
            EXPECT_EQ(item, c.item);
        }
    }
    // A client data at the object's place is the anchor's client data.
    auto o = readAndWrite<strictdrawing::c_wsDr>(
        part("<xdr:twoCellAnchor>" + marker("from") + marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"));
    ASSERT_EQ(o.code, 0) << o.item;
    EXPECT_TRUE(contains(o.written, "</to><clientData/></twoCellAnchor>")) << o.written;
}

TEST(StrictDrawingBinding, DeepNestingGivesAClearError) {
    std::string open = "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"1\" name=\"g\"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr/>";
    std::string groups = part("").substr(0, part("").size() - std::string("</xdr:wsDr>").size()) +
                         "<xdr:twoCellAnchor>" + marker("from") + marker("to");
    // 100000 groups are opened and then closed in matching order, and the read is expected to give
    // 23.
    for (int i = 0; i < 100000; ++i) groups += open;
    for (int i = 0; i < 100000; ++i) groups += "</xdr:grpSp>";
    groups += "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
    strictdrawing::c_wsDr root;
    EXPECT_EQ(root.unmarshal(groups.data(), groups.size()), 23);

    std::string effects;
    // Each pass opens two elements, so 50000 passes nest 100000 levels. This read is also expected
    // to give 23.
    for (int i = 0; i < 50000; ++i) effects += "<a:cont><a:alphaMod>";
    for (int i = 0; i < 50000; ++i) effects += "</a:alphaMod></a:cont>";
    std::string deepEffects = part(anchor(shape("<a:effectDag>" + effects + "</a:effectDag>")));
    strictdrawing::c_wsDr deep;
    EXPECT_EQ(deep.unmarshal(deepEffects.data(), deepEffects.size()), 23);
}

// A title holding a tab, a newline and a carriage return is written with the references &#9;,
// &#10; and &#13;, and reads back as the same characters.
TEST(StrictDrawingBinding, ControlCharactersOfAttributesAreReferences) {
    strictdrawing::c_wsDr root;
    root.append_anchor();
    auto& cNvPr = root.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_pic().get_nvPicPr().get_cNvPr();
    cNvPr.set_title(u"a\tb\nc\rd");
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_TRUE(contains(out, "title=\"a&#9;b&#10;c&#13;d\"")) << out;
    strictdrawing::c_wsDr back;
    ASSERT_EQ(back.unmarshal(out.data(), out.size()), 0);
    EXPECT_EQ(back.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_pic().get_nvPicPr().get_cNvPr().get_title(),
              u"a\tb\nc\rd");
}

// good is written to the file first. bad is a copy given a geometry of no kind, so its write gives
// 7 and the file keeps the earlier bytes.
TEST(StrictDrawingBinding, AFailedSaveLeavesTheOldFile) {
    fs::path dir = ledgerline::test::scratchDir();
    fs::path path = dir / "drawing1.xml";
    std::string xml = part(anchor(picture()));
    strictdrawing::c_wsDr good;
    ASSERT_EQ(good.unmarshal(xml.data(), xml.size()), 0);
    ASSERT_EQ(good.marshal(path.string().c_str()), 0);
    std::string before = ledgerline::test::readFile(path);
    // The change to bad does not reach good: good's later write reaches the directory check and
    // gives 1, not 7.
    strictdrawing::c_wsDr bad(good);
    bad.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_pic().get_spPr().get_geometry();
    EXPECT_EQ(bad.marshal(path.string().c_str()), 7);
    EXPECT_EQ(ledgerline::test::readFile(path), before);
    // The directory holds exactly one entry, so the failed write left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(good.marshal((dir / "missing" / "d.xml").string().c_str()), 1);
}

// A write the file system cuts short (here by a file size limit, in a child
// process) is an error and leaves the old file alone, with no partial file.
TEST(StrictDrawingBinding, AShortWriteIsAnErrorAndLeavesTheOldFile) {
    // The write runs in a forked child with a 64-byte file size limit, which the part being
    // written exceeds.
    fs::path dir = ledgerline::test::scratchDir();
    fs::path path = dir / "drawing1.xml";
    ledgerline::test::writeFile(path, "old");
    std::string xml = part(anchor(picture()));
    strictdrawing::c_wsDr root;
    ASSERT_EQ(root.unmarshal(xml.data(), xml.size()), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(root.marshal(path.string().c_str()) == 1 ? 0 : 1);
    }
    int status = 0;
    // Waits for this child only. Its exit status is checked next, then the old file and the single
    // directory entry.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ledgerline::test::readFile(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// report.program_file names the source of the class that failed. A bad marker column points to
// strictDrawing.cpp, an RGB of one character to strictDrawing2.cpp, and a cNvPr id of -1 to
// strictDrawing3.cpp.
TEST(StrictDrawingBinding, ErrorsNameTheSourceOfTheFailingClass) {
    const std::pair<std::string, std::string> cases[] = {
        {part("<xdr:twoCellAnchor>" + marker("from", "x") + marker("to") + "<xdr:clientData/></xdr:twoCellAnchor>"),
         "ooxml/strictDrawing.cpp"},
        {part(anchor(coloured("<a:srgbClr val=\"F\"/>"))), "ooxml/strictDrawing2.cpp"},
        {part(anchor("<xdr:sp>" + nvSpPr(" id=\"-1\" name=\"x\"") + "<xdr:spPr/></xdr:sp>")), "ooxml/strictDrawing3.cpp"},
    };
    for (const auto& [xml, unit] : cases) {
        strictdrawing::c_wsDr root;
        lmx::c_error_report report;
        EXPECT_NE(root.unmarshal(xml.data(), xml.size(), &report), 0);
        EXPECT_EQ(report.program_file, unit);
    }
}

}  // namespace

// The engine's picture, as its writer builds it; shared with the interop test.
std::string strictEnginePicturePart(const std::u16string& embed) {
    strictdrawing::c_wsDr root;
    root.append_anchor();
    root.back_anchor().set_twoCellAnchor(ledgerline::test::enginePicture<strictdrawing::c_CT_TwoCellAnchor>(
        embed, 2, u"Picture 1", 2, [](long long v) { return std::to_string(v); }));
    std::string out;
    // A failed write is recorded as a test failure, and the string is still returned for the
    // interop test.
    EXPECT_EQ(root.marshal(out), 0);
    return out;
}

namespace {

// Compares everything from the anchor to the end of the part, so the element order and the written
// defaults must match exactly.
TEST(StrictDrawingBinding, PictureRoadOfTheEngine) {
    std::string out = strictEnginePicturePart(u"rId1");
    EXPECT_EQ(out.substr(out.find("<twoCellAnchor")),
              "<twoCellAnchor editAs=\"oneCell\"><from><col>1</col><colOff>19050</colOff><row>3</row><rowOff>38100</rowOff>"
              "</from><to><col>5</col><colOff>0</colOff><row>6</row><rowOff>0</rowOff></to><pic><nvPicPr>"
              "<cNvPr id=\"2\" name=\"Picture 1\"/><cNvPicPr><a:picLocks noChangeAspect=\"true\"/></cNvPicPr></nvPicPr>"
              "<blipFill><a:blip r:embed=\"rId1\"/><a:srcRect/><a:stretch><a:fillRect/></a:stretch></blipFill><spPr>"
              "<a:xfrm><a:off x=\"685800\" y=\"904875\"/><a:ext cx=\"1219370\" cy=\"1219370\"/></a:xfrm>"
              "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></spPr></pic><clientData/></twoCellAnchor></wsDr>");

    // Read back as the engine reads a picture.
    strictdrawing::c_wsDr back;
    // Unset values answer their defaults. cstate is unset and answers "none", the srcRect l is
    // unset, and each fillRect inset answers "0%" while isset_l stays false. The stretch fill mode
    // is kind 1.
    ASSERT_EQ(back.unmarshal(out.data(), out.size()), 0);
    const auto& entry = back.get_anchor(0);
    ASSERT_EQ(entry.kind(), strictdrawing::c_EG_Anchor::k_twoCellAnchor);
    const auto* object = entry.get_twoCellAnchor()->get_object()->get_anon_sp();
    ASSERT_TRUE(object->has_pic());
    const auto& fill = *object->get_pic()->get_blipFill();
    EXPECT_TRUE(fill.get_blip()->isset_embed());
    EXPECT_EQ(fill.get_blip()->get_embed(), u"rId1");
    EXPECT_FALSE(fill.get_blip()->isset_cstate());
    EXPECT_EQ(fill.get_blip()->get_cstate(), u"none");
    EXPECT_FALSE(fill.get_srcRect()->isset_l());
    const auto& mode = *fill.get_EG_FillModeProperties();
    EXPECT_EQ(mode.kind(), 1u);
    const auto& rect = *mode.get_stretch()->get_fillRect();
    // The insets are taken by address so that each string the accessors answer is compared in
    // place.
    for (const std::string* inset : {&rect.get_l(), &rect.get_t(), &rect.get_r(), &rect.get_b()}) EXPECT_EQ(*inset, "0%");
    EXPECT_FALSE(rect.isset_l());
    EXPECT_EQ(entry.get_twoCellAnchor()->get_from()->get_colOff(), "19050");
}

}  // namespace
