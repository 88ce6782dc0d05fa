// The styles binding: value and structure checks, the font and fill choices,
// kept markup, the getters the engine relies on and the reading rules for
// children out of place.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/sml-styles.h"
#include "tests/ooxml/PartCases.h"

using namespace ledgerline::test;
using styles::c_styleSheet;

namespace {

// Reads style-sheet parts through readPart, checks the code and report item each malformed input
// gives, and compares what written produces with exact expected markup. The sheet builder wraps
// children in a styleSheet part, and font and fill place a fragment inside a one-item fonts or
// fills list. kOpen is the root tag that most expected outputs begin with. Later tests change the
// read or built model with getters, select_ and append_ calls and then write it again, so each
// check depends on the calls made before it in the same test.
std::string sheet(const std::string& inner, const std::string& attributes = "") {
    return part("styleSheet", inner, attributes);
}
std::string font(const std::string& inner) { return sheet("<fonts><font>" + inner + "</font></fonts>"); }
std::string fill(const std::string& inner) { return sheet("<fills><fill>" + inner + "</fill></fills>"); }
// Matches the root tag only when the part carries no extra namespace declarations or attributes;
// the kept-attributes test spells out its own root because its declarations are written there.
const std::string kOpen = "<styleSheet xmlns=\"" + kMainNs + "\">";

TEST(Styles, ValueAndStructureChecks) {
    // Each row gives a part, the code reading it must return, and the report item expected, which
    // is empty for code 0 and for a repeated attribute. Most rows differ from a valid form by one
    // detail, such as stylesheet against styleSheet or Center against center. A six-digit rgb is
    // accepted on a font colour but refused on an indexed palette entry, which passes with eight
    // digits. A negative relativeIndent reads with code 0.
    expectCodes<c_styleSheet>({
        {sheet(""), 0, ""},
        {part("stylesheet", ""), 16, "stylesheet"},
        {part("styleSheet", "", "", kStrictNs), 16, "styleSheet"},
        {sheet("<numFmts><numFmt numFmtId=\"164\"/></numFmts>"), 25, "CT_NumFmt"},
        {sheet("<numFmts><numFmt numFmtId=\"-1\" formatCode=\"0\"/></numFmts>"), 37, "numFmtId"},
        {sheet("<numFmts><numFmt numFmtId=\"1\" numFmtId=\"2\" formatCode=\"0\"/></numFmts>"), 3, ""},
        {sheet("<cellXfs count=\"0\"/>"), 32, "cellXfs"},
        {sheet("<cellXfs></cellXfs>"), 32, "cellXfs"},
        {sheet("<cellXfs><x/></cellXfs>"), 21, "xf"},
        {sheet("<cellStyleXfs/>"), 32, "cellStyleXfs"},
        {sheet("<cellStyles><cellStyle name=\"Normal\"/></cellStyles>"), 25, "CT_CellStyle"},
        {sheet("<cellStyles> </cellStyles>"), 32, "cellStyles"},
        {sheet("<cellXfs><xf><alignment horizontal=\"Center\"/></xf></cellXfs>"), 38, "horizontal"},
        {sheet("<cellXfs><xf><alignment vertical=\"middle\"/></xf></cellXfs>"), 38, "vertical"},
        {sheet("<cellXfs><xf><alignment relativeIndent=\"-1\"/></xf></cellXfs>"), 0, ""},
        {sheet("<cellXfs><xf applyFont=\"2\"/></cellXfs>"), 35, "applyFont"},
        {sheet("<tableStyles><tableStyle/></tableStyles>"), 25, "CT_TableStyle"},
        {sheet("<tableStyles><tableStyle name=\"t\"><tableStyleElement/></tableStyle></tableStyles>"), 25,
         "CT_TableStyleElement"},
        {sheet("<tableStyles><tableStyle name=\"t\"><tableStyleElement type=\"pageFieldValues\"/>"
               "<tableStyleElement type=\"wholetable\"/></tableStyle></tableStyles>"),
         38, "type"},
        {font("<sz/>"), 25, "CT_FontSize"},
        {font("<name/>"), 25, "CT_FontName"},
        {font("<charset/>"), 25, "CT_IntProperty"},
        {font("<vertAlign/>"), 25, "CT_VerticalAlignFontProperty"},
        {font("<scheme/>"), 25, "CT_FontScheme"},
        {font("<unknown/><b/>"), 21, ""},
        {font("<u val=\"dotted\"/>"), 38, "val"},
        {font("<color rgb=\"FF0000\"/>"), 0, ""},
        {font("<color rgb=\"FF00FF00FF\"/>"), 19, "rgb"},
        {font("<color rgb=\"F\"/>"), 35, "rgb"},
        {font("<color indexed=\"-1\"/>"), 37, "indexed"},
        {sheet("<colors><indexedColors><rgbColor rgb=\"FF0000\"/></indexedColors></colors>"), 20, "rgb"},
        {sheet("<colors><indexedColors><rgbColor rgb=\"00FF0000\"/></indexedColors></colors>"), 0, ""},
        {sheet("<colors><indexedColors/></colors>"), 32, "indexedColors"},
        {sheet("<colors><mruColors><x/></mruColors></colors>"), 21, "color"},
        {fill("<patternFill/><gradientFill/>"), 10, "gradientFill"},
        {fill("<patternFill/><unknown/>"), 10, "unknown"},
        {fill("<patternFill patternType=\"Solid\"/>"), 38, "patternType"},
        {fill("<patternFill patternType=\" solid\"/>"), 38, "patternType"},
        {fill("<gradientFill type=\"radial\"/>"), 38, "type"},
        {fill("<gradientFill degree=\"x\"/>"), 35, "degree"},
        {fill("<gradientFill><stop position=\"0\"/></gradientFill>"), 32, "stop"},
        {fill("<gradientFill><stop position=\"0\"><x/></stop></gradientFill>"), 21, "color"},
        {fill("<gradientFill><stop><color/></stop></gradientFill>"), 25, "CT_GradientStop"},
        {sheet("<borders><border><left style=\"Thin\"/></border></borders>"), 38, "style"},
        {sheet("<borders><border><left style=\"slantDashDot\"/></border></borders>"), 0, ""},
    });
}

// Font children are kept as one ordered list of choice entries, so a repeated b and the order of
// kinds survive a round trip. A b without val answers true while isset_val stays false, and b
// val="0" writes back as false. A u without val answers single yet is written as a bare u, because
// defaults answered by getters are not written.
TEST(Styles, FontEntriesKeepKindsOrderAndRepeats) {
    c_styleSheet root;
    ASSERT_EQ(readPart(root, font("<b/><b val=\"0\"/><sz val=\"11\"/><u/>")), 0);
    const styles::c_CT_Font& f = root.get_fonts().get_font(0);
    ASSERT_EQ(f.size_choice_entry(), 4u);
    EXPECT_EQ(f.get_choice_entry(0).kind(), 3u);
    EXPECT_TRUE(f.get_choice_entry(0).get_b()->get_val());
    EXPECT_FALSE(f.get_choice_entry(0).get_b()->isset_val());
    EXPECT_FALSE(f.get_choice_entry(1).get_b()->get_val());
    EXPECT_TRUE(f.get_choice_entry(1).get_b()->isset_val());
    EXPECT_EQ(f.get_choice_entry(2).kind(), 11u);
    EXPECT_EQ(f.get_choice_entry(3).get_u()->get_val(), u"single");
    EXPECT_EQ(written(root), kOpen + "<fonts><font><b/><b val=\"false\"/><sz val=\"11\"/><u/></font></fonts></styleSheet>");
    // A self-closed font has no entries and is written back self-closed.
    c_styleSheet empty;
    ASSERT_EQ(readPart(empty, sheet("<fonts count=\"1\"><font/></fonts>")), 0);
    EXPECT_EQ(empty.get_fonts().get_font(0).size_choice_entry(), 0u);
    EXPECT_EQ(written(empty), kOpen + "<fonts count=\"1\"><font/></fonts></styleSheet>");
}

// An entry holds one alternative at a time: get_X makes X current, building it when needed and
// dropping the previous one, and kind reports which alternative is current (11 for sz, 3 for b).
TEST(Styles, FontChoiceSwitchingAndGrowth) {
    styles::c_CT_Font f;
    f.append_choice_entry();
    auto& entry = f.get_choice_entry(0);
    entry.get_sz().set_val(11);
    EXPECT_EQ(entry.kind(), 11u);
    // Making b current deletes the size; the new b has no val.
    entry.get_b();
    EXPECT_EQ(entry.kind(), 3u);
    // This get_sz makes a fresh size current again, so its val is 0.0 rather than the 11 set
    // earlier.
    EXPECT_EQ(entry.get_sz().get_val(), 0.0);
    // Switches back to b; without this call the entry would stay on the size made by the previous
    // line.
    entry.get_b();
    // Growing to index 3 appends three empty entries, which write nothing.
    f.get_choice_entry(3);
    EXPECT_EQ(f.size_choice_entry(), 4u);
    // 15 is the kind of an entry holding nothing, the same kind clear_choice leaves below; such
    // entries add nothing to the written font.
    EXPECT_EQ(f.get_choice_entry(3).kind(), 15u);
    c_styleSheet root;
    // append_font is handed a heap copy, so f itself is still available for the colour checks that
    // follow.
    root.get_fonts().append_font(new styles::c_CT_Font(f));
    EXPECT_EQ(written(root), kOpen + "<fonts><font><b/></font></fonts></styleSheet>");
    // The colour alternative is selected with an empty holder; its object comes on first use.
    auto& colour = f.get_choice_entry(1);
    colour.select_color();
    EXPECT_EQ(colour.kind(), 10u);
    // The cast selects the const getter, which returns a pointer instead of creating the object,
    // so nullptr shows the holder is still empty; the non-const get_color on the next line creates
    // it.
    EXPECT_EQ(static_cast<const styles::c_CT_Font::c_inner_CT_Font&>(colour).get_color(), nullptr);
    colour.get_color().set_theme(1);
    colour.clear_choice();
    EXPECT_EQ(colour.kind(), 15u);
    // Indexes read from a file never grow a list without bound.
    EXPECT_THROW(f.get_choice_entry(65536), tabulix::xlerror);
    EXPECT_THROW(root.get_fonts().get_font(1u << 20), tabulix::xlerror);
    // A failed get_xf adds nothing: the list is still empty afterwards. The limits shown are 65536
    // for an entry index, 1 << 20 for a font index and 4294967295 for an xf index, each throwing
    // tabulix::xlerror.
    EXPECT_THROW(root.get_cellXfs().get_xf(4294967295u), tabulix::xlerror);
    EXPECT_EQ(root.get_cellXfs().size_xf(), 0u);
    auto& palette = root.get_colors().get_indexedColors();
    // Asking for index 63 grows the indexed palette to 64 entries, and index 64 is refused.
    palette.get_rgbColor(63);
    EXPECT_EQ(palette.size_rgbColor(), 64u);
    EXPECT_THROW(palette.get_rgbColor(64), tabulix::xlerror);
}

// A fill is a choice too: kind 0 is patternFill, and kind 2 is the empty state, reported both for
// a self-closed fill and for one whose only child is unknown. That unknown child is not written
// back. An unknown child before patternFill is skipped and the pattern is still read.
TEST(Styles, FillKinds) {
    c_styleSheet root;
    ASSERT_EQ(readPart(root, sheet("<fills count=\"4\"><fill/><fill><unknown/></fill><fill><x/><patternFill "
                                   "patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill>"
                                   "<fill><gradientFill degree=\"90\"><stop position=\"0.0\"><color theme=\"0\"/></stop>"
                                   "</gradientFill></fill></fills>")),
              0);
    auto& fills = root.get_fills();
    EXPECT_EQ(fills.get_fill(0).kind(), 2u);
    EXPECT_EQ(fills.get_fill(1).kind(), 2u);
    EXPECT_EQ(fills.get_fill(2).kind(), 0u);
    // Through the const cast get_gradientFill returns a pointer without creating anything, so the
    // dereference relies on the read having built the gradient.
    const auto& gradient = *static_cast<const styles::c_CT_Fill&>(fills.get_fill(3)).get_gradientFill();
    // type answers linear when the attribute is absent, and that default is not written back.
    EXPECT_EQ(gradient.get_type(), u"linear");
    EXPECT_FALSE(gradient.isset_type());
    EXPECT_EQ(written(root), kOpen + "<fills count=\"4\"><fill/><fill/><fill><patternFill patternType=\"solid\">"
                                     "<fgColor rgb=\"FFFF0000\"/></patternFill></fill><fill><gradientFill degree=\"90\">"
                                     "<stop position=\"0.0\"><color theme=\"0\"/></stop></gradientFill></fill></fills>"
                                     "</styleSheet>");
    // select_patternFill leaves an empty holder, written as an empty pattern fill.
    styles::c_CT_Fill f = fills.get_fill(3);
    // f is a copy of the gradient fill, so switching it to a pattern leaves the read fills
    // unchanged.
    f.select_patternFill();
    EXPECT_EQ(f.kind(), 0u);
    EXPECT_EQ(static_cast<const styles::c_CT_Fill&>(f).get_patternFill(), nullptr);
    f.get_patternFill().set_patternType(u"gray125");
    c_styleSheet made;
    made.get_fills().append_fill(new styles::c_CT_Fill(f));
    // A new gradient stop has its colour.
    made.get_fills().append_fill();
    made.get_fills().get_fill(1).get_gradientFill().append_stop();
    EXPECT_EQ(written(made), kOpen + "<fills><fill><patternFill patternType=\"gray125\"/></fill><fill><gradientFill>"
                                     "<stop position=\"0.0\"><color/></stop></gradientFill></fill></fills></styleSheet>");
}

// Kinds are forced through m_choice.select beyond the alternatives the writers know. Fill kind 2
// and font kind 15 are the empty states and write cleanly. Fill kind 7 or font kind 16 makes
// marshal return 7, name CT_Fill or the anonymous compositor in the report, and leave the output
// string untouched.
TEST(Styles, KindsPastTheAlternativesFailToWrite) {
    struct Case { int fillKind; int fontKind; int code; const char* item; };
    const Case cases[] = {
        {2, 15, 0, ""},
        {7, 15, 7, "CT_Fill"},
        {2, 16, 7, "{anonymous compositor}"},
    };
    for (const Case& c : cases) {
        c_styleSheet root;
        root.get_fills().append_fill();
        root.get_fills().get_fill(0).m_choice.select(c.fillKind);
        root.get_fonts().append_font();
        root.get_fonts().get_font(0).get_choice_entry(0).m_choice.select(c.fontKind);
        // Filled in advance so that a failed marshal can be seen not to change out.
        std::string out = "kept";
        lmx::c_error_report report;
        EXPECT_EQ(root.marshal(out, &report), c.code) << c.fillKind << " " << c.fontKind;
        if (c.code) {
            EXPECT_EQ(report.item, c.item);
            EXPECT_EQ(out, "kept");
        }
    }
}

// Attributes from a namespace outside the schema, such as x14ac:odd and x14ac:a, are written back
// after the known attributes. The root's mc and x14ac declarations are written before
// mc:Ignorable. The fonts count of 7 is kept as read even though only one font follows, so counts
// are not recomputed.
TEST(Styles, DefaultsCountsAndKeptAttributes) {
    const std::string x14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    std::string in = sheet("<fonts count=\"7\" x14ac:knownFonts=\"1\"><font><b/></font></fonts>"
                           "<fills count=\"1\" x14ac:other=\"1\"><fill/></fills>"
                           "<borders count=\"1\"><border/></borders>"
                           "<cellXfs count=\"1\"><xf xfId=\"0\" x14ac:odd=\"1\"/></cellXfs>"
                           "<tableStyles count=\"1\"><tableStyle name=\"t\" x14ac:a=\"1\"><tableStyleElement "
                           "type=\"wholeTable\"/></tableStyle></tableStyles>",
                           " xmlns:mc=\"" + mc + "\" mc:Ignorable=\"x14ac\" xmlns:x14ac=\"" + x14ac + "\"");
    c_styleSheet root;
    ASSERT_EQ(readPart(root, in), 0);
    auto& xf = root.get_cellXfs().get_xf(0);
    // quotePrefix answers false when absent. The applyFont set next is written, placed before the
    // kept x14ac:odd.
    EXPECT_FALSE(xf.get_quotePrefix());
    EXPECT_FALSE(xf.isset_quotePrefix());
    xf.set_applyFont(true);
    const auto& element = root.get_tableStyles().get_tableStyle(0).get_tableStyleElement(0);
    // size answers 1 when absent without being marked set, and outline below answers true for an
    // empty border.
    EXPECT_EQ(element.get_size(), 1u);
    EXPECT_FALSE(element.isset_size());
    EXPECT_TRUE(root.get_borders().get_border(0).get_outline());
    EXPECT_EQ(written(root),
              "<styleSheet xmlns=\"" + kMainNs + "\" xmlns:mc=\"" + mc + "\" xmlns:x14ac=\"" + x14ac +
                  "\" mc:Ignorable=\"x14ac\"><fonts count=\"7\" x14ac:knownFonts=\"1\"><font><b/></font></fonts>"
                  "<fills count=\"1\"><fill/></fills><borders count=\"1\"><border/></borders><cellXfs count=\"1\">"
                  "<xf xfId=\"0\" applyFont=\"true\" x14ac:odd=\"1\"/></cellXfs><tableStyles count=\"1\">"
                  "<tableStyle name=\"t\" x14ac:a=\"1\"><tableStyleElement type=\"wholeTable\"/></tableStyle>"
                  "</tableStyles></styleSheet>");
}

TEST(Styles, ChildrenOutOfOrderAreReadAndWrittenInSchemaOrder) {
    // Fonts before number formats, and an unknown child between them: nothing is lost.
    c_styleSheet root;
    // Output follows schema order (numFmts, fonts, cellStyleXfs, cellXfs) whatever order the part
    // was read in, and the unknown later element is not written.
    ASSERT_EQ(readPart(root, sheet("<fonts count=\"1\"><font><sz val=\"10\"/></font></fonts><later/><numFmts "
                                   "count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts><cellXfs "
                                   "count=\"1\"><xf/></cellXfs><cellStyleXfs count=\"1\"><xf/></cellStyleXfs>")),
              0);
    EXPECT_EQ(root.get_numFmts().get_numFmt(0).get_formatCode(), u"0.0");
    EXPECT_EQ(written(root), kOpen + "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>"
                                     "<fonts count=\"1\"><font><sz val=\"10\"/></font></fonts><cellStyleXfs count=\"1\">"
                                     "<xf/></cellStyleXfs><cellXfs count=\"1\"><xf/></cellXfs></styleSheet>");
}

// Getters create wrappers on demand. Lists that must hold an item (cellXfs, cellStyleXfs,
// cellStyles, indexedColors, mruColors) are left out while empty, which is why the written part
// reads back with code 0. The empty fonts and colors wrappers are written self-closed.
TEST(Styles, WrappersMadeButLeftEmptyAreNotWritten) {
    c_styleSheet root;
    root.get_cellXfs();
    root.get_cellStyleXfs();
    root.get_cellStyles();
    root.get_colors().get_indexedColors();
    root.get_colors().get_mruColors();
    root.get_fonts();
    std::string out = writePart(root);
    // writePart output begins with an XML declaration ending in ?>, which is cut off before the
    // body is compared.
    EXPECT_EQ(out.substr(out.find("?>") + 2), kOpen + "<fonts/><colors/></styleSheet>");
    c_styleSheet again;
    EXPECT_EQ(readPart(again, out), 0);
    // Once they hold an item they are written.
    root.get_cellXfs().append_xf();
    // get_rgbColor(0) grows the palette to one entry, and set_rgb takes four bytes that are
    // written as the eight hex digits 00FF0000. fonts is still written before cellXfs even though
    // it was made first.
    root.get_colors().get_indexedColors().get_rgbColor(0).set_rgb({0, 0xFF, 0, 0});
    EXPECT_EQ(written(root), kOpen + "<fonts/><cellXfs><xf/></cellXfs><colors><indexedColors><rgbColor "
                                     "rgb=\"00FF0000\"/></indexedColors></colors></styleSheet>");
}

}  // namespace
