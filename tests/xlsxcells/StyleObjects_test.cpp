// The style sheet's operations and its format and font objects: custom
// number formats, colours in both modes, borders and fills of one's own or
// shared, font properties, and the defences against crafted ids.
#include "SheetTestSupport.h"

#include "engine/xlsx/XMLFontImplT.h"
#include "engine/xlsx/XMLFormatImplT.h"

#include <functional>

using namespace tabulix;
using namespace ledgerline::test;
using StyleSheet = Styles<excelNormal_tag>;
using Format = XMLFormatImplT<excelNormal_tag>;
using Font = XMLFontImplT<excelNormal_tag>;

namespace {

std::string styleXml(const std::string& body) {
    return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + body +
           "</styleSheet>";
}

// Wraps the markup in a styleSheet root in the main namespace and parses it into a new style sheet
// owned by the caller.
std::unique_ptr<StyleSheet> stylesOf(const std::string& body) {
    std::string xml = styleXml(body);
    return std::make_unique<StyleSheet>(xml.data(), xml.size(), false);
}

TEST(StyleSheet, CustomNumberFormats) {
    StyleSheet styles(false);
    // On a new style sheet the first custom format gets 166 and the next 167. Adding a code
    // already present returns its id and adds nothing; an id with no custom code, such as 14,
    // gives null.
    EXPECT_EQ(styles.addCustomNumFormat(u"0.000"), 166);
    EXPECT_EQ(styles.addCustomNumFormat(u"0.0000"), 167);
    EXPECT_EQ(styles.addCustomNumFormat(u"0.000"), 166);
    EXPECT_EQ(std::u16string(styles.customNumFormat(167)), u"0.0000");
    EXPECT_EQ(styles.customNumFormat(14), nullptr);
    // Two codes exist already. The loop adds 225 more distinct codes, '0' followed by 2 up to 226
    // '#', making 227. After that a new code throws, while a known code still returns its id.
    int added = 2;
    while (added < 227) {
        std::u16string code(size_t(added++), u'#');
        code.insert(code.begin(), u'0');
        styles.addCustomNumFormat(code.c_str());
    }
    EXPECT_THROW(styles.addCustomNumFormat(u"one more"), xlerror);
    EXPECT_EQ(styles.addCustomNumFormat(u"0.000"), 166);
    // A count of 227 in the saved part shows that the refused code was not stored.
    EXPECT_NE(savedText(styles).find("<numFmts count=\"227\">"), std::string::npos);

    auto taken = stylesOf("<numFmts count=\"6\"><numFmt numFmtId=\"164\" formatCode=\"a\"/>"
                          "<numFmt numFmtId=\"166\" formatCode=\"b\"/><numFmt numFmtId=\"167\" formatCode=\"c\"/>"
                          "<numFmt numFmtId=\"168\" formatCode=\"d\"/><numFmt numFmtId=\"169\" formatCode=\"e\"/>"
                          "<numFmt numFmtId=\"170\" formatCode=\"f\"/></numFmts>");
    // The file uses 164 and 166 to 170, and the new code gets 171 rather than the free 165. The
    // file's own codes stay readable.
    EXPECT_EQ(taken->addCustomNumFormat(u"new"), 171);
    EXPECT_EQ(std::u16string(taken->customNumFormat(164)), u"a");
}

TEST(StyleSheet, ColoursInBothModes) {
    auto styles = stylesOf("<colors><indexedColors>"
                           "<rgbColor rgb=\"FF010203\"/><rgbColor rgb=\"FF040506\"/><rgbColor rgb=\"FF000000\"/>"
                           "</indexedColors></colors>");
    StyleSheet plain(false);
    using Bytes = std::vector<unsigned char>;
    // Each case sets the rgb mode first, then converts the bytes, or the indexed value when bytes
    // is empty. The expected int is compared as the Color converts it.
    struct Case {
        bool rgb;
        Bytes bytes;  // empty: the indexed value below
        unsigned indexed;
        int expected;
    } cases[] = {
        {false, {0xFF, 0x33, 0x99, 0x66}, 0, 57},
        {false, {0xFF, 0x00, 0x00, 0xFF}, 0, 12},
        {false, {0x00, 0xFF, 0x00}, 0, 11},
        {false, {0x80, 0xFF, 0x00, 0x00}, 0, -1},
        {false, {0xFF, 0x12, 0x34, 0x56}, 0, -1},
        {false, {0xFF, 0x99, 0x33, 0x66}, 0, 25},
        {true, {0x80, 0x12, 0x34, 0x56}, 0, 0x123456},
        {false, {}, 10, 10},
        {true, {}, 10, 0xFF0000},
        {true, {}, 64, -1},
        {true, {}, 63, 0x333333},
    };
    for (const auto& c : cases) {
        plain.setRgbMode(c.rgb);
        Color got = c.bytes.empty() ? plain.colorFromIndexed(c.indexed) : plain.colorFromRgb(c.bytes);
        EXPECT_EQ(int(got), c.expected) << c.rgb << " " << c.indexed;
    }
    // Three bytes are accepted, but two bytes throw xlerror.
    EXPECT_THROW(plain.colorFromRgb({1, 2}), xlerror);
    styles->setRgbMode(true);
    // The file's third entry is shortened to two bytes, to see how an entry shorter than four
    // bytes reads.
    styles->root().get_colors().get_indexedColors().get_rgbColor(2).set_rgb({0x0A, 0x0B});
    // In rgb mode an index inside the file's indexedColors reads that entry. Index 10, past the
    // three entries, gives the same 0xFF0000 as the sheet without a colour list.
    EXPECT_EQ(int(styles->colorFromIndexed(1)), 0x040506);
    // An entry shorter than four bytes reads without what is missing.
    EXPECT_EQ(int(styles->colorFromIndexed(2)), 0x0B0000);
    EXPECT_EQ(int(styles->colorFromIndexed(10)), 0xFF0000);
    styles::c_CT_Color theme;
    theme.set_theme(3);
    // A theme colour reads -1 in both modes.
    EXPECT_EQ(int(styles->colorFromElement(theme)), -1);
    styles->setRgbMode(false);
    EXPECT_EQ(int(styles->colorFromElement(theme)), -1);
}

TEST(StyleSheet, NewFormatsOwnABorderAndShareNone) {
    XMLBook book;
    auto& styles = *book.styles();
    Format* format = styles.addFormat();
    EXPECT_EQ(format->numFormat(), 0);
    EXPECT_EQ(format->alignH(), AlignHGeneral);
    EXPECT_EQ(format->alignV(), AlignVBottom);
    EXPECT_TRUE(format->locked());
    EXPECT_FALSE(format->hidden());
    EXPECT_EQ(format->font(), styles.font(0));
    EXPECT_EQ(int(format->borderLeftColor()), -1);
    EXPECT_EQ(int(format->patternForegroundColor()), 64);
    EXPECT_EQ(int(format->patternBackgroundColor()), 65);
    // The first border change on a new format edits a border the format already owns, so the list
    // keeps its size while applyBorder is set.
    size_t borders = styles.root().get_borders().size_border();
    format->setBorderLeft(BorderStyleThin);
    EXPECT_EQ(styles.root().get_borders().size_border(), borders);
    EXPECT_TRUE(format->record().get_applyBorder());
    format->setBorderDiagonalStyle(BorderStyleDashed);
    // Diagonal value 7 leaves no diagonal, and the later setting of both directions is stored as
    // diagonalUp and diagonalDown.
    format->setBorderDiagonal(BorderDiagonal(7));
    EXPECT_EQ(format->borderDiagonal(), BorderDiagonalNone);
    format->setBorderDiagonal(BorderDiagonalBoth);
    EXPECT_EQ(format->borderDiagonal(), BorderDiagonalBoth);
    format->setBorderTopColor(Color(10));
    book.setRgbMode(true);
    // In rgb mode the colour is saved as an rgb attribute with FF in front of 123456. Setting the
    // right colour to auto and then to -1 leaves no right element in the saved border.
    format->setBorderBottomColor(Color(0x123456));
    format->setBorderRightColor(ColorAuto);
    format->setBorderRightColor(Color(-1));
    book.setRgbMode(false);
    format->setRotation(90);
    format->setWrap(true);
    format->setHidden(true);
    // AlignH 9 is not stored: the saved alignment has rotation and wrap but no horizontal
    // attribute.
    format->setAlignH(AlignH(9));
    std::string xml = savedText(styles);
    EXPECT_NE(xml.find("<border diagonalUp=\"true\" diagonalDown=\"true\"><left style=\"thin\"/>"
                       "<top><color indexed=\"10\"/></top><bottom><color rgb=\"FF123456\"/></bottom>"
                       "<diagonal style=\"dashed\"/></border>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("applyBorder=\"true\" applyAlignment=\"true\"><alignment textRotation=\"90\" "
                       "wrapText=\"true\"/><protection hidden=\"true\"/></xf>"),
              std::string::npos)
        << xml;

    // Fill: a pattern of one's own, let go with none, and a new one after.
    format->setFillPattern(FillPatternSolid);
    // A solid pattern gives the format a fill of its own, the last in the list. Setting no pattern
    // returns fillId to 0. The next colour change then makes another fill, so the list grows by
    // one.
    size_t fills = styles.root().get_fills().size_fill();
    EXPECT_EQ(format->record().get_fillId(), fills - 1);
    EXPECT_EQ(format->fillPattern(), FillPatternSolid);
    format->setFillPattern(FillPatternNone);
    EXPECT_EQ(format->record().get_fillId(), 0u);
    EXPECT_EQ(format->fillPattern(), FillPatternNone);
    format->setPatternForegroundColor(Color(12));
    EXPECT_EQ(styles.root().get_fills().size_fill(), fills + 1);
    EXPECT_EQ(int(format->patternForegroundColor()), 12);
}

TEST(StyleSheet, FormatsReadFromAFile) {
    auto styles = stylesOf(
        "<fonts count=\"1\"><font><b/><sz val=\"10.5\"/><name val=\"Arial\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"2\"><border><left/></border><border><bottom style=\"thick\"><color theme=\"4\" "
        "tint=\"0.5\"/></bottom></border></borders>"
        "<cellXfs count=\"5\"><xf borderId=\"0\" fontId=\"0\"/><xf borderId=\"1\"/><xf borderId=\"1\" fontId=\"9\"/>"
        "<xf borderId=\"4000000000\" fillId=\"4000000000\"/><xf borderId=\"5\"/></cellXfs>");
    ASSERT_EQ(styles->formatSize(), 5);
    Format* first = styles->format(0);
    Format* shared1 = styles->format(1);
    Format* shared2 = styles->format(2);
    // Border 0 never changes: the first change gives the format its own.
    first->setBorderTop(BorderStyleThin);
    EXPECT_EQ(first->record().get_borderId(), 6u);
    EXPECT_FALSE(styles->root().get_borders().get_border(0).has_top());
    // A shared border changed through one format is seen by the other.
    EXPECT_EQ(shared2->borderBottom(), BorderStyleThick);
    shared1->setBorderBottom(BorderStyleDouble);
    EXPECT_EQ(shared2->borderBottom(), BorderStyleDouble);
    // fontId 9 lies past the single font, so font() gives null. A border colour given by theme
    // reads -1.
    EXPECT_EQ(shared2->font(), nullptr);
    EXPECT_EQ(int(shared2->borderBottomColor()), -1);
    Format* target = styles->format(4);
    // Colour elements are copied whole, so the theme colour and tint of the shared bottom border
    // reach format 4's left border as written.
    target->setColorElement(ColorPlace::left, shared1->colorElement(ColorPlace::bottom));
    target->setColorElement(ColorPlace::right, shared1->colorElement(ColorPlace::top));
    std::string xml = savedText(*styles);
    EXPECT_NE(xml.find("<left><color theme=\"4\" tint=\"0.5\"/></left>"), std::string::npos) << xml;
    // A crafted id far past the list adds nothing until the format changes.
    Format* crafted = styles->format(3);
    // An id of 4000000000 reads as no border and no fill. The first change appends one border, at
    // the end of the list, instead of growing the list to the id, and the count attribute follows
    // the list.
    EXPECT_EQ(crafted->borderLeft(), BorderStyleNone);
    EXPECT_EQ(crafted->fillPattern(), FillPatternNone);
    crafted->setBorderLeft(BorderStyleThin);
    EXPECT_EQ(styles->root().get_borders().size_border(), 8u);
    EXPECT_EQ(crafted->record().get_borderId(), 7u);
    EXPECT_EQ(styles->root().get_borders().get_count(), 8u);
    // Formats of another style sheet are strangers.
    StyleSheet other(false);
    // A format of another style sheet has no index here and throws. Index 5 is past the five
    // formats and throws too. setFont with another sheet's font returns false.
    EXPECT_THROW(styles->formatIndex(other.format(0)), xlerror);
    EXPECT_THROW(styles->format(5), xlerror);
    EXPECT_FALSE(first->setFont(other.font(0)));
    Font* font = styles->font(0);
    // The file's size 10.5 reads as 10. Clearing bold removes the element, so hasBold turns false.
    EXPECT_EQ(font->size(), 10);
    EXPECT_TRUE(font->bold());
    font->setBold(false);
    EXPECT_FALSE(font->hasBold());
}

TEST(StyleSheet, FontProperties) {
    XMLBook book;
    auto& styles = *book.styles();
    Font* font = styles.addFont();
    // A new font reads size 11, Calibri and colour 8 while storing none of them, as every has
    // query is false.
    EXPECT_EQ(font->size(), 11);
    EXPECT_EQ(std::u16string(font->name()), u"Calibri");
    EXPECT_EQ(int(font->color()), 8);
    EXPECT_FALSE(font->hasSize() || font->hasName() || font->hasBold() || font->hasColor() ||
                 font->hasUnderline() || font->hasScript() || font->hasItalic() || font->hasStrikeOut());
    font->setSize(12);
    font->setItalic(true);
    // Setting italic twice still saves a single <i/>.
    font->setItalic(true);
    font->setStrikeOut(true);
    font->setScript(ScriptSuper);
    font->setUnderline(Underline(5));
    // Underline value 5 reads back as single.
    EXPECT_EQ(font->underline(), UnderlineSingle);
    font->setUnderline(UnderlineDoubleAcc);
    font->setColor(Color(10));
    // ColorAuto reads 8 in indexed mode. In rgb mode it reads 0x7FFF and is saved as rgb FF007FFF.
    font->setColor(ColorAuto);
    EXPECT_EQ(int(font->color()), 8);
    book.setRgbMode(true);
    font->setColor(ColorAuto);
    EXPECT_EQ(int(font->color()), 0x7FFF);
    book.setRgbMode(false);
    font->setName(u"Arial");
    std::string xml = savedText(styles);
    EXPECT_NE(xml.find("<font><sz val=\"12\"/><i/><strike/><vertAlign val=\"superscript\"/>"
                       "<u val=\"doubleAccounting\"/><color rgb=\"FF007FFF\"/><name val=\"Arial\"/></font>"),
              std::string::npos)
        << xml;
    // The normal script removes vertAlign, so hasScript turns false.
    font->setScript(ScriptNormal);
    EXPECT_EQ(font->script(), ScriptNormal);
    EXPECT_FALSE(font->hasScript());

    int size = 0;
    styles.setDefaultFont(u"Verdana", 14);
    EXPECT_EQ(std::u16string(styles.defaultFont(&size)), u"Verdana");
    EXPECT_EQ(size, 14);
    EXPECT_GT(styles.maxDigitWidth(), 0);
    // A style sheet parsed without fonts reports an empty default name, size 0 and a digit width
    // of 7. Adding a font or setting the default font on it throws.
    auto bare = stylesOf("");
    EXPECT_EQ(std::u16string(bare->defaultFont(&size)), u"");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(bare->maxDigitWidth(), 7);
    EXPECT_THROW(bare->addFont(), xlerror);
    EXPECT_THROW(bare->setDefaultFont(u"x", 1), xlerror);
}

// Values outside what the file's schema and Excel accept are refused with a
// message and change nothing, as the binary book refuses them; a font of
// another book is refused with the binary book's text.
TEST(StyleSheet, OutOfRangeValuesAreRefused) {
    struct Case {
        const char* what;
        std::function<bool(IFormat&, XMLBook&)> set;
        bool result;
        const char* message;
    } cases[] = {
        {"rotation 200", [](IFormat& f, XMLBook&) { return f.setRotation(200); }, false,
         "rotation must be in range 0-180 or 255"},
        {"rotation -5", [](IFormat& f, XMLBook&) { return f.setRotation(-5); }, false,
         "rotation must be in range 0-180 or 255"},
        {"rotation 256", [](IFormat& f, XMLBook&) { return f.setRotation(256); }, false,
         "rotation must be in range 0-180 or 255"},
        {"rotation 180", [](IFormat& f, XMLBook&) { return f.setRotation(180); }, true, "ok"},
        {"rotation 255", [](IFormat& f, XMLBook&) { return f.setRotation(255); }, true, "ok"},
        {"indent -1", [](IFormat& f, XMLBook&) { f.setIndent(-1); return true; }, true,
         "indent must be in range 0-255"},
        {"indent 256", [](IFormat& f, XMLBook&) { f.setIndent(256); return true; }, true,
         "indent must be in range 0-255"},
        {"indent 255", [](IFormat& f, XMLBook&) { f.setIndent(255); return true; }, true, "ok"},
        {"number format -1", [](IFormat& f, XMLBook&) { f.setNumFormat(-1); return true; }, true,
         "custom number format not found"},
        {"undefined custom number format", [](IFormat& f, XMLBook&) { f.setNumFormat(170); return true; }, true,
         "custom number format not found"},
        {"built-in number format", [](IFormat& f, XMLBook&) { f.setNumFormat(NumFormatPercent); return true; },
         true, "ok"},
        {"defined custom number format",
         [](IFormat& f, XMLBook& b) {
             f.setNumFormat(b.addCustomNumFormat(u"0.0000"));
             return true;
         },
         true, "ok"},
        {"font of another book",
         [](IFormat& f, XMLBook&) {
             XMLBook other;
             return f.setFont(other.addFont(nullptr));
         },
         false, "specified font not found"},
        {"no font", [](IFormat& f, XMLBook&) { return f.setFont(nullptr); }, false, "specified font not found"},
        {"own font", [](IFormat& f, XMLBook& b) { return f.setFont(b.addFont(nullptr)); }, true, "ok"},
    };
    // Each case starts from a format, used by a cell, with rotation 45, indent 2 and two decimals.
    // A refused value must leave all three and font 0 unchanged. The reloaded book must read the
    // same rotation and indent as the format in memory.
    for (const auto& c : cases) {
        XMLBook book;
        IFormat* format = book.addFormat(nullptr);
        ASSERT_TRUE(format->setRotation(45));
        format->setIndent(2);
        format->setNumFormat(NumFormatNumber_d2);
        book.addSheet(u"S", nullptr)->writeNumber(0, 0, 1.5, format);
        // setIndent and setNumFormat return nothing, so their cases report true and are judged by
        // the message alone.
        EXPECT_EQ(c.set(*format, book), c.result) << c.what;
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
        if (std::string(c.message) != "ok") {
            EXPECT_EQ(format->rotation(), 45) << c.what;
            EXPECT_EQ(format->indent(), 2) << c.what;
            EXPECT_EQ(format->numFormat(), NumFormatNumber_d2) << c.what;
            EXPECT_EQ(book.styles()->fontIndex(format->font()), 0) << c.what;
        }
        auto again = reloaded(book);
        IFormat* read = nullptr;
        again->getSheet(0)->readNumber(0, 0, &read);
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(read->rotation(), format->rotation()) << c.what;
        EXPECT_EQ(read->indent(), format->indent()) << c.what;
    }
    // Font sizes are kept to 1 to 409 points, as the binary book keeps them.
    XMLBook book;
    IFont* font = book.addFont(nullptr);
    // Sizes below 1 are kept as 1 and sizes above 409 as 409; 409 itself is kept.
    for (auto [asked, kept] : {std::pair{0, 1}, std::pair{-12, 1}, std::pair{409, 409}, std::pair{1000, 409}}) {
        font->setSize(asked);
        EXPECT_EQ(font->size(), kept) << asked;
    }
}

TEST(StyleSheet, SlotFailuresReachTheBooksMessage) {
    XMLBook book;
    auto& styles = *book.styles();
    auto& fonts = styles.root().get_fonts();
    // Font 0's colour is given two rgb bytes. Reading it gives colour 8, and the failure's text
    // reaches the book's errorMessage.
    fonts.get_font(0).append_choice_entry();
    fonts.get_font(0).back_choice_entry().get_color().set_rgb({1, 2});
    EXPECT_EQ(int(styles.font(0)->color()), 8);
    EXPECT_STREQ(book.errorMessage(), "rgb color is invalid");
}

}  // namespace
