// Page setup, printing, view and protection of a binary sheet: the settings
// a new sheet has, what each setter stores and refuses, the print-titles and
// print-area names, visibility across the book, and the records a save writes.
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/officeart/OfficeArtTestUtil.h"
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
using ledgerline::test::officeart::recordsOf;
using ledgerline::test::officeart::written;

namespace {

// Null becomes a visible placeholder, so a null result can be compared and printed without
// building a string from a null pointer.
std::u16string text(const char16_t* t) { return t ? std::u16string(t) : u"(null)"; }

// The records of the sheet's substream with the given id.
std::vector<std::string> recordsWithId(SheetImpl& sheet, uint16_t id) {
    std::vector<std::string> out;
    // Each call writes the sheet afresh, so the records reflect the settings at that moment.
    for (auto& [rid, data] : recordsOf(written([&](Xls& x) { sheet.save(x); })))
        if (rid == id) out.push_back(data);
    return out;
}

// The built-in names of the book with the code, as (scope, formula bytes).
std::vector<std::pair<int, std::string>> builtinNames(BookImpl& book, char16_t code) {
    std::vector<std::pair<int, std::string>> out;
    for (const Lbl& name : book.names())
        if (name.builtin() && name.storedName() == std::u16string(1, code)) {
            auto f = name.formula();
            out.emplace_back(name.scope(), std::string(f.begin(), f.end()));
        }
    return out;
}

// Two upper-case digits per byte, high nibble first; for example, byte 0x3B gives "3B".
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

TEST(PageSetup, NewSheetDefaults) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    int w = -1, h = -1;
    EXPECT_EQ(s.paper(), 0);
    EXPECT_FALSE(s.landscape());
    EXPECT_EQ(s.printZoom(), 100);
    // getPrintFit reports fitting as off yet still fills both counts with 1.
    EXPECT_FALSE(s.getPrintFit(&w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_DOUBLE_EQ(s.marginLeft(), 0.75);
    EXPECT_DOUBLE_EQ(s.marginRight(), 0.75);
    EXPECT_DOUBLE_EQ(s.marginTop(), 1.0);
    EXPECT_DOUBLE_EQ(s.marginBottom(), 1.0);
    EXPECT_DOUBLE_EQ(s.headerMargin(), 0.5);
    EXPECT_DOUBLE_EQ(s.footerMargin(), 0.5);
    EXPECT_EQ(s.header(), nullptr);
    EXPECT_EQ(s.footer(), nullptr);
    EXPECT_EQ(s.zoom(), 100);
    EXPECT_TRUE(s.displayGridlines());
    EXPECT_FALSE(s.printGridlines());
    EXPECT_FALSE(s.printRowCol());
    EXPECT_FALSE(s.hCenter());
    EXPECT_FALSE(s.vCenter());
    EXPECT_FALSE(s.protect());
    EXPECT_FALSE(s.rightToLeft());
    EXPECT_EQ(s.hidden(), SheetStateVisible);
    EXPECT_EQ(s.getHorzPageBreakSize(), 0);
    EXPECT_EQ(s.getVertPageBreakSize(), 0);
    EXPECT_FALSE(s.splitInfo(nullptr, nullptr));
    // Getters that fail also leave a message, so each message check here follows the call that set
    // it.
    EXPECT_EQ(f.message(), "worksheet is not splitted");
    EXPECT_FALSE(s.printArea(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(f.message(), "not found");
    EXPECT_FALSE(s.printRepeatRows(nullptr, nullptr));
    EXPECT_FALSE(s.printRepeatCols(nullptr, nullptr));
    EXPECT_EQ(f.message(), "not found");
    // A new sheet writes no margin, no pane and no tab colour.
    EXPECT_TRUE(recordsWithId(f.impl(), Margin::leftId).empty());
    EXPECT_TRUE(recordsWithId(f.impl(), Pane::id).empty());
    EXPECT_TRUE(recordsWithId(f.impl(), SheetExt::id).empty());
}

TEST(PageSetup, PaperOrientationScaleAndFit) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    s.setPaper(PaperA4);
    EXPECT_EQ(s.paper(), PaperA4);
    EXPECT_FALSE(s.landscape());
    s.setLandscape(true);
    EXPECT_TRUE(s.landscape());
    s.setPrintFit(1, 0);
    int w = -1, h = -1;
    // setPrintFit turns fitting on, and a height of 0 is kept as given.
    EXPECT_TRUE(s.getPrintFit(&w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 0);
    s.setPrintZoom(80);
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(s.printZoom(), 80);
    // Setting a print zoom turns fitting off again.
    EXPECT_FALSE(s.getPrintFit(nullptr, nullptr));
    s.setMarginLeft(0.3);
    s.setMarginBottom(2.5);
    EXPECT_DOUBLE_EQ(s.marginLeft(), 0.3);
    EXPECT_DOUBLE_EQ(s.marginBottom(), 2.5);
    // Setting one margin leaves the others at their defaults.
    EXPECT_DOUBLE_EQ(s.marginRight(), 0.75);
    s.setHCenter(true);
    s.setPrintGridlines(true);
    s.setPrintRowCol(true);
    EXPECT_TRUE(s.hCenter());
    EXPECT_FALSE(s.vCenter());
    EXPECT_TRUE(s.printGridlines());
    EXPECT_TRUE(s.printRowCol());
    // SETUP: paper 9, scale 80, fit 1 x 0, landscape (fPortrait and fNoPls clear).
    auto setup = recordsWithId(f.impl(), Setup::id);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(hex(setup[0].substr(0, 12)), "090050000100010000000000");
}

// All cases run on one sheet in order, so each check of a refused call proves the last accepted
// value survived. Zoom 10 and 400 are accepted, showing the range 10-400 is inclusive. A refused
// header or footer keeps both its text and its margin.
TEST(PageSetup, RangeChecks) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
        std::function<bool()> unchanged;
    };
    const std::vector<Case> cases = {
        {"zoom 9", [&] { s.setZoom(9); }, "zoom must be in range 10-400", [&] { return s.zoom() == 100; }},
        {"zoom 401", [&] { s.setZoom(401); }, "zoom must be in range 10-400", [&] { return s.zoom() == 100; }},
        {"zoom 10", [&] { s.setZoom(10); }, "ok", [&] { return s.zoom() == 10; }},
        {"zoom 400", [&] { s.setZoom(400); }, "ok", [&] { return s.zoom() == 400; }},
        {"print zoom 0", [&] { s.setPrintZoom(0); }, "print zoom must be in range 10-400",
         [&] { return s.printZoom() == 100; }},
        {"print zoom -5", [&] { s.setPrintZoom(-5); }, "print zoom must be in range 10-400",
         [&] { return s.printZoom() == 100; }},
        {"print fit -1", [&] { s.setPrintFit(-1, 1); }, "number of pages must be in range 0-32767",
         [&] { return !s.getPrintFit(nullptr, nullptr); }},
        {"hidden 3", [&] { s.setHidden(SheetState(3)); }, "invalid sheet state",
         [&] { return s.hidden() == SheetStateVisible; }},
        {"hidden -1", [&] { s.setHidden(SheetState(-1)); }, "invalid sheet state",
         [&] { return s.hidden() == SheetStateVisible; }},
        {"split row", [&] { s.split(65536, 0); }, "row must be in range 0-65535",
         [&] { return !s.splitInfo(nullptr, nullptr); }},
        {"split col", [&] { s.split(0, 256); }, "col must be in range 0-255",
         [&] { return !s.splitInfo(nullptr, nullptr); }},
        {"top left", [&] { s.setTopLeftView(-1, 0); }, "row must be in range 0-65535",
         [&] { int r = -1; s.getTopLeftView(&r, nullptr); return r == 0; }},
        {"title rows first", [&] { s.setPrintRepeatRows(-1, 2); }, "firstRow must be in range 0-65535",
         [&] { return !s.printRepeatRows(nullptr, nullptr); }},
        {"title rows last", [&] { s.setPrintRepeatRows(0, 65536); }, "lastRow must be in range 0-65535",
         [&] { return !s.printRepeatRows(nullptr, nullptr); }},
        {"title cols first", [&] { s.setPrintRepeatCols(256, 2); }, "firstCol must be in range 0-255",
         [&] { return !s.printRepeatCols(nullptr, nullptr); }},
        {"title cols last", [&] { s.setPrintRepeatCols(0, -1); }, "lastCol must be in range 0-255",
         [&] { return !s.printRepeatCols(nullptr, nullptr); }},
        {"area", [&] { s.setPrintArea(0, 3, 0, 256); }, "col must be in range 0-255",
         [&] { return !s.printArea(nullptr, nullptr, nullptr, nullptr); }},
        {"header 256", [&] { s.setHeader(std::u16string(256, u'h').c_str(), 0.9); }, "string is too long",
         [&] { return s.header() == nullptr && s.headerMargin() == 0.5; }},
        {"footer 300", [&] { s.setFooter(std::u16string(300, u'f').c_str(), 0.9); }, "string is too long",
         [&] { return s.footer() == nullptr && s.footerMargin() == 0.5; }},
        {"left margin -1", [&] { s.setMarginLeft(-1); }, "margin can't be negative",
         [&] { return s.marginLeft() == 0.75; }},
        {"right margin -0.01", [&] { s.setMarginRight(-0.01); }, "margin can't be negative",
         [&] { return s.marginRight() == 0.75; }},
        {"top margin -1", [&] { s.setMarginTop(-1); }, "margin can't be negative",
         [&] { return s.marginTop() == 1; }},
        {"bottom margin -1", [&] { s.setMarginBottom(-1); }, "margin can't be negative",
         [&] { return s.marginBottom() == 1; }},
        {"header margin -1", [&] { s.setHeader(u"&CTop", -1); }, "margin can't be negative",
         [&] { return s.header() == nullptr && s.headerMargin() == 0.5; }},
        {"footer margin -1", [&] { s.setFooter(u"&CEnd", -1); }, "margin can't be negative",
         [&] { return s.footer() == nullptr && s.footerMargin() == 0.5; }},
        {"left margin 0", [&] { s.setMarginLeft(0); }, "ok", [&] { return s.marginLeft() == 0; }},
    };
    for (const Case& c : cases) {
        c.call();
        // The message is read before the getters inside unchanged() can replace it.
        EXPECT_EQ(f.message(), c.message) << c.what;
        // Read the settings back after the message, which some getters reset.
        EXPECT_TRUE(c.unchanged()) << c.what;
    }
}

TEST(PageSetup, HeaderAndFooter) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    const std::u16string longest(255, u'\u00E9');
    // 255 non-ASCII characters are accepted while 256 are refused (see RangeChecks), so the length
    // limit is in characters.
    EXPECT_TRUE(s.setHeader(longest.c_str(), 0.4));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(text(s.header()), longest);
    EXPECT_TRUE(s.setFooter(u"&CPage &P of &N", 0.6));
    // A null text keeps the text and sets the margin.
    EXPECT_TRUE(s.setHeader(nullptr, 0.2));
    EXPECT_EQ(text(s.header()), longest);
    EXPECT_DOUBLE_EQ(s.headerMargin(), 0.2);
    EXPECT_EQ(text(s.footer()), u"&CPage &P of &N");
    EXPECT_DOUBLE_EQ(s.footerMargin(), 0.6);
}

TEST(PageSetup, PageBreaks) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    // Rows 2, 4, ..., 2052 make 1026 breaks, the limit that refuses row 5000.
    for (int row = 1; row <= 1026; ++row) ASSERT_TRUE(s.setHorzPageBreak(row * 2, true));
    EXPECT_FALSE(s.setHorzPageBreak(5000, true));
    EXPECT_EQ(f.message(), "number of pagebreaks is exceed limit");
    EXPECT_EQ(s.getHorzPageBreakSize(), 1026);
    // A break set again is left as it is, also at the limit.
    EXPECT_TRUE(s.setHorzPageBreak(4, true));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(s.getHorzPageBreakSize(), 1026);
    EXPECT_FALSE(s.setHorzPageBreak(3, false));
    EXPECT_EQ(f.message(), "pagebreak not found");
    // Breaks now run 2, 6, 8, ..., so index 1 is row 6. With 1025 breaks the last index is 1024,
    // and 1025 is out of range.
    EXPECT_TRUE(s.setHorzPageBreak(4, false));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(s.getHorzPageBreak(1), 6);
    EXPECT_EQ(s.getHorzPageBreak(1025), -1);
    EXPECT_EQ(f.message(), "index is out of range");
    EXPECT_FALSE(s.setHorzPageBreak(65536, true));
    EXPECT_EQ(f.message(), "row must be in range 0-65535");

    EXPECT_TRUE(s.setVertPageBreak(7, true));
    EXPECT_TRUE(s.setVertPageBreak(3, true));
    EXPECT_FALSE(s.setVertPageBreak(256, true));
    EXPECT_EQ(f.message(), "col must be in range 0-255");
    // getVertPageBreak returns the breaks in the order they were set, so 7 comes first; the record
    // below writes them sorted.
    EXPECT_EQ(s.getVertPageBreak(0), 7);
    EXPECT_EQ(s.getVertPageBreak(-1), -1);
    EXPECT_EQ(f.message(), "index is out of range");
    // Written sorted, each spanning the whole other direction.
    auto vert = recordsWithId(f.impl(), VerticalPageBreaks::id);
    ASSERT_EQ(vert.size(), 1u);
    EXPECT_EQ(hex(vert[0]), "0200" "030000" "00FFFF" "070000" "00FFFF");
}

TEST(PageSetup, FrozenPanes) {
    struct Case {
        int row, col;
        // The pane expected to hold the focus. Using the pane numbers given before
        // SelectionsFollowThePanesTheFreezeKeeps: columns only gives 1 (top right), rows only 2
        // (bottom left), both 0 (bottom right).
        uint8_t pnnAcct;
    };
    for (const Case c : {Case{0, 2, 1}, Case{3, 0, 2}, Case{3, 2, 0}}) {
        SheetFixture f;
        f.sheet->split(c.row, c.col);
        EXPECT_EQ(f.message(), "ok");
        int row = -1, col = -1;
        EXPECT_TRUE(f.sheet->splitInfo(&row, &col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        const Pane& p = f.impl().pane();
        EXPECT_EQ(p.pnnAcct, c.pnnAcct) << c.row << "," << c.col;
        EXPECT_EQ(p.rwTop, c.row);
        EXPECT_EQ(p.colLeft, c.col);
        // Any split with rows or columns marks the window frozen and writes exactly one PANE
        // record.
        EXPECT_TRUE(f.impl().window2().frozen());
        EXPECT_EQ(recordsWithId(f.impl(), Pane::id).size(), 1u);
    }
}

TEST(PageSetup, ViewSettings) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    s.setDisplayGridlines(false);
    EXPECT_FALSE(s.displayGridlines());
    s.setZoom(150);
    EXPECT_EQ(s.zoom(), 150);
    s.setTopLeftView(20, 3);
    int row = -1, col = -1;
    s.getTopLeftView(&row, &col);
    EXPECT_EQ(row, 20);
    EXPECT_EQ(col, 3);
    s.setRightToLeft(true);
    EXPECT_TRUE(s.rightToLeft());
    EXPECT_EQ(f.message(), "ok");
    // WINDOW2: gridlines off, right to left, selected; rwTop 20, colLeft 3.
    auto window = recordsWithId(f.impl(), Window2::id);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(hex(window[0].substr(0, 6)), "F4061400" "0300");
    // The zoom set above is written in its own SCL record, apart from WINDOW2.
    auto scl = recordsWithId(f.impl(), Scl::id);
    ASSERT_EQ(scl.size(), 1u);
    EXPECT_EQ(hex(scl[0]), "96006400");
}

TEST(PageSetup, TabColourForms) {
    SheetFixture f;
    // A palette colour gives the short 20-byte SheetExt. An RGB colour gives the 40-byte form,
    // which carries the RGB value and a palette index as well.
    f.sheet->setTabColor(ColorRed);
    auto shortForm = recordsWithId(f.impl(), SheetExt::id);
    ASSERT_EQ(shortForm.size(), 1u);
    EXPECT_EQ(shortForm[0].size(), 20u);
    EXPECT_EQ(uint8_t(shortForm[0][16]), ColorRed & 0x7F);
    f.sheet->setTabColor(0x12, 0x34, 0x56);
    auto longForm = recordsWithId(f.impl(), SheetExt::id);
    ASSERT_EQ(longForm.size(), 1u);
    ASSERT_EQ(longForm[0].size(), 40u);
    EXPECT_EQ(hex(longForm[0].substr(28, 4)), "123456FF");
    // Readers that know only the palette get the nearest entry: pure red (10) for a dark red.
    f.sheet->setTabColor(200, 10, 20);
    // 200,10,20 is nearest to the palette's pure red, which is what a palette-only reader sees.
    EXPECT_EQ(uint8_t(recordsWithId(f.impl(), SheetExt::id)[0][16]), ColorRed);
}

TEST(PageSetup, PrintTitlesMakeOneName) {
    // Rows then columns, or columns then rows: one name in the union form,
    // title rows first.
    const std::string both = "291700" "3B0000" "00000100" "0000FF00" "3B0000" "0000FFFF" "00000000" "10";
    for (bool rowsFirst : {true, false}) {
        SheetFixture f;
        ISheet& s = *f.sheet;
        if (rowsFirst) {
            s.setPrintRepeatRows(0, 1);
            s.setPrintRepeatCols(0, 0);
        } else {
            s.setPrintRepeatCols(0, 0);
            // Swapped arguments are put in order, so rows read back as 0 to 1, and the name comes
            // out the same as in the other order.
            s.setPrintRepeatRows(1, 0);  // corners kept in order
        }
        EXPECT_EQ(f.message(), "ok");
        auto names = builtinNames(f.bookImpl(), 7);
        ASSERT_EQ(names.size(), 1u);
        // The name's scope is the sheet index, 0 for the first sheet; the next test has a sheet
        // with scope 1.
        EXPECT_EQ(names[0].first, 0);
        EXPECT_EQ(hex(names[0].second), both);
        int a = -1, b = -1;
        EXPECT_TRUE(s.printRepeatRows(&a, &b));
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 1);
        EXPECT_TRUE(s.printRepeatCols(&a, &b));
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
    }
}

TEST(PageSetup, PrintTitlesAndAreaForms) {
    SheetFixture f;
    f.book->addSheet(u"Second", nullptr);
    ISheet& second = *f.book->getSheet(1);
    // Swapped columns 4,2 are stored in order in the single-area form.
    second.setPrintRepeatCols(4, 2);
    auto titles = builtinNames(f.bookImpl(), 7);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].first, 1);
    EXPECT_EQ(hex(titles[0].second), "3B0000" "0000FFFF" "02000400");
    // Setting the titles again replaces the name's formula rather than adding a second name.
    second.setPrintRepeatCols(5, 6);
    EXPECT_EQ(hex(builtinNames(f.bookImpl(), 7)[0].second), "3B0000" "0000FFFF" "05000600");

    f.sheet->setPrintArea(9, 2, 3, 1);
    // The second print area replaces the first, leaving one name scoped to the first sheet; the
    // second sheet keeps no area.
    f.sheet->setPrintArea(0, 10, 0, 4);
    auto areas = builtinNames(f.bookImpl(), 6);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].first, 0);
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    EXPECT_TRUE(f.sheet->printArea(&r0, &r1, &c0, &c1));
    EXPECT_EQ(std::vector<int>({r0, r1, c0, c1}), std::vector<int>({0, 10, 0, 4}));
    EXPECT_FALSE(second.printArea(nullptr, nullptr, nullptr, nullptr));

    f.sheet->clearPrintArea();
    second.clearPrintRepeats();
    EXPECT_EQ(f.message(), "ok");
    // Clearing removes the names themselves, not only their formulas.
    EXPECT_TRUE(builtinNames(f.bookImpl(), 6).empty());
    EXPECT_TRUE(builtinNames(f.bookImpl(), 7).empty());
}

TEST(PageSetup, ForeignPrintNamesGetAFormulaOfTheirOwn) {
    // Print names read from a file may hold a cell, a union or anything
    // else: setting the area or titles replaces that formula instead of
    // patching its bytes or adding a second name.
    struct Case {
        const char* what;
        char16_t code;
        std::string formula;
    };
    const std::vector<Case> cases = {
        {"area as a cell", 6, std::string("\x3A\x00\x00\x02\x00\x01\x00", 7)},
        {"area as a union", 6, std::string("\x29\x03\x00\x10\x10\x10", 6)},
        {"titles as a cell", 7, std::string("\x3A\x00\x00\x02\x00\x01\x00", 7)},
        {"titles as an empty formula", 7, std::string()},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        // A built-in name built directly, as loading a file would leave it. Its itab of 1 refers
        // to the first sheet, and its formula is not in the shape the setters build.
        Lbl name;
        name.grbit = Lbl::fBuiltin;
        name.setName(std::u16string(1, c.code), f.bookImpl().memoryPool());
        name.itab = 1;
        name.setFormula(std::span(reinterpret_cast<const uint8_t*>(c.formula.data()), c.formula.size()),
                        f.bookImpl().memoryPool());
        f.bookImpl().names().push_back(name);
        if (c.code == 6)
            f.sheet->setPrintArea(1, 2, 3, 4);
        else
            f.sheet->setPrintRepeatRows(1, 2);
        auto names = builtinNames(f.bookImpl(), c.code);
        ASSERT_EQ(names.size(), 1u) << c.what;
        // Exactly one name remains, and its formula is rebuilt from scratch in the setter's own
        // form.
        EXPECT_EQ(hex(names[0].second), c.code == 6 ? "3B0000" "01000200" "03000400" : "3B0000" "01000200" "0000FF00")
            << c.what;
    }
}

TEST(PageSetup, SheetName) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    const std::u16string forty(40, u'n');
    s.setName(forty.c_str());
    // A 40-character name is accepted cut to its first 31 characters, with a warning rather than
    // an error.
    EXPECT_EQ(f.message(), "warning: sheet's name is cut to 31 characters");
    EXPECT_EQ(text(s.name()), forty.substr(0, 31));
    s.setName(u"a:b");
    EXPECT_EQ(f.message(), "sheet name has an invalid character");
    s.setName(nullptr);
    EXPECT_EQ(f.message(), "incorrect sheet name");
    f.book->addSheet(u"Other", nullptr);
    // "OTHER" clashes with "Other", so names are compared without regard to case; the refused
    // names leave the cut one in place.
    s.setName(u"OTHER");
    EXPECT_EQ(f.message(), "book already contains such sheet name");
    EXPECT_EQ(text(s.name()), forty.substr(0, 31));
}

// A split at the first cell is no split: it writes no PANE and takes away
// the frozen panes a sheet had.
TEST(PageSetup, SplitAtTheFirstCellRemovesThePanes) {
    SheetFixture f;
    f.sheet->split(0, 0);
    EXPECT_EQ(f.message(), "ok");
    EXPECT_FALSE(f.sheet->splitInfo(nullptr, nullptr));
    EXPECT_TRUE(recordsWithId(f.impl(), Pane::id).empty());
    // Freezing and then splitting at (0,0) clears both the split info and the frozen flag in
    // WINDOW2.
    f.sheet->split(3, 2);
    f.sheet->split(0, 0);
    EXPECT_FALSE(f.sheet->splitInfo(nullptr, nullptr));
    EXPECT_FALSE(f.impl().window2().frozen());
    EXPECT_TRUE(recordsWithId(f.impl(), Pane::id).empty());
}

// Every SELECTION left after a freeze names a pane the view has. The one of
// the pane that had the focus holds the active cell the user sees: it moves
// to the pane that has the focus after, taking it from the selection there.
// One of a pane that went moves to the pane its side joined, or goes when a
// selection already stands there (pnn 0 bottom right, 1 top right, 2 bottom
// left, 3 top left).
TEST(PageSetup, SelectionsFollowThePanesTheFreezeKeeps) {
    struct Case {
        const char* what;
        int fromRow, fromCol;
        std::vector<uint8_t> before;
        int row, col;
        std::vector<std::pair<uint8_t, uint8_t>> after;  // (pane, pane before)
    };
    const Case cases[] = {
        {"rows to columns", 1, 0, {2}, 0, 2, {{1, 2}}},
        {"rows to none", 1, 0, {2}, 0, 0, {{3, 2}}},
        {"both to rows", 2, 1, {1, 2, 0, 3}, 2, 0, {{2, 0}, {3, 3}}},
        {"both to columns", 2, 1, {0}, 0, 1, {{1, 0}}},
        {"columns to both", 0, 1, {1, 3}, 2, 1, {{0, 1}, {3, 3}}},
        {"none to both", 0, 0, {3}, 2, 2, {{0, 3}}},
        {"both to none, the focus last", 2, 2, {1, 2, 0}, 0, 0, {{3, 0}}},
        {"both to rows, the focus last", 2, 2, {1, 2, 0}, 2, 0, {{3, 1}, {2, 0}}},
        {"both to columns, the focus last", 2, 2, {1, 2, 0}, 0, 2, {{3, 2}, {1, 0}}},
        {"without a selection of the focus", 2, 2, {1, 2}, 0, 0, {{3, 1}}},
        {"the same freeze", 2, 2, {1, 2, 0}, 2, 2, {{1, 1}, {2, 2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.sheet->split(c.fromRow, c.fromCol);
        for (uint8_t pnn : c.before) {
            Selection selection;
            selection.pnn = pnn;
            // rwAct is set to the original pane, so the second byte read back below gives the pane
            // each record came from.
            selection.rwAct = pnn;  // tells the records apart
            XlsInternals::selections(f.impl()).push_back(selection);
        }
        // For example, in "both to none, the focus last" the selections are in panes 1, 2 and 0,
        // and 0 has the focus. Only pane 3 remains, so the focus selection moves there, giving
        // (3,0), and the others go.
        f.sheet->split(c.row, c.col);
        EXPECT_EQ(f.message(), "ok") << c.what;
        std::vector<std::pair<uint8_t, uint8_t>> panes;
        // Byte 0 of each SELECTION is taken as its pane and byte 1 as the pane it had before.
        for (const std::string& record : recordsWithId(f.impl(), Selection::id))
            panes.emplace_back(uint8_t(record.at(0)), uint8_t(record.at(1)));
        EXPECT_EQ(panes, c.after) << c.what;
    }
}

// A hidden sheet is never made active; the active sheet stays where it was.
// Removing the active sheet never hands the activity to a hidden one.
TEST(PageSetup, HiddenSheetsAreNeverActive) {
    SheetFixture f;
    f.book->addSheet(u"B", nullptr);
    ISheet* third = f.book->addSheet(u"C", nullptr);
    f.book->setActiveSheet(0);
    for (SheetState state : {SheetStateHidden, SheetStateVeryHidden}) {
        ASSERT_TRUE(third->setHidden(state));
        // Activating a hidden sheet is refused with a message, and sheet 0 stays active and
        // selected in WINDOW2.
        f.book->setActiveSheet(2);
        EXPECT_EQ(f.message(), "a hidden sheet can't be active");
        EXPECT_EQ(f.book->activeSheet(), 0);
        EXPECT_TRUE(f.impl().window2().selected());
    }
    f.book->setActiveSheet(1);
    EXPECT_EQ(f.message(), "ok");
    // Deleting the active sheet B leaves C, which is hidden, at index 1, so activity goes back to
    // sheet 0.
    EXPECT_TRUE(f.book->delSheet(1));
    EXPECT_EQ(f.book->activeSheet(), 0);
    EXPECT_EQ(f.sheet->hidden(), SheetStateVisible);
}

TEST(PageSetup, VisibilityMovesTheActiveSheet) {
    SheetFixture f;
    // The only sheet is the only visible one and cannot be hidden.
    EXPECT_FALSE(f.sheet->setHidden(SheetStateHidden));
    EXPECT_EQ(f.message(), "a workbook must contain at least one visible worksheet");
    ISheet* second = f.book->addSheet(u"B", nullptr);
    ISheet* third = f.book->addSheet(u"C", nullptr);
    f.book->setActiveSheet(0);
    EXPECT_TRUE(f.sheet->setHidden(SheetStateVeryHidden));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(f.sheet->hidden(), SheetStateVeryHidden);
    // Hiding the active sheet passes activity to the next visible sheet, and WINDOW2's selected
    // flag moves with it.
    EXPECT_EQ(f.book->activeSheet(), 1);
    EXPECT_TRUE(static_cast<SheetImpl*>(second)->window2().selected());
    EXPECT_FALSE(f.impl().window2().selected());
    // The last visible sheet hidden: the search goes round to the first visible one.
    f.book->setActiveSheet(2);
    EXPECT_TRUE(third->setHidden(SheetStateHidden));
    // Sheet 0 is very hidden, so the search going round from C ends at sheet 1.
    EXPECT_EQ(f.book->activeSheet(), 1);
    EXPECT_FALSE(second->setHidden(SheetStateHidden));
    EXPECT_EQ(f.message(), "a workbook must contain at least one visible worksheet");
    // Hiding a hidden sheet again, or showing it, needs no other visible sheet.
    EXPECT_TRUE(third->setHidden(SheetStateVeryHidden));
    EXPECT_TRUE(f.sheet->setHidden(SheetStateVisible));
    EXPECT_TRUE(second->setHidden(SheetStateHidden));
    // Hiding the active sheet 1 moves activity to sheet 0, now visible again.
    EXPECT_EQ(f.book->activeSheet(), 0);

    // The first visible tab is saved in WINDOW1 and read back.
    const char* data = nullptr;
    unsigned size = 0;
    f.sheet->setHidden(SheetStateHidden);  // fails: the only visible sheet
    second->setHidden(SheetStateVisible);
    // The book saved has sheet 0 hidden, sheet 1 visible and sheet 2 very hidden, so the first
    // visible tab is 1.
    f.sheet->setHidden(SheetStateHidden);
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    EXPECT_EQ(back->getSheet(0)->hidden(), SheetStateHidden);
    EXPECT_EQ(back->getSheet(1)->hidden(), SheetStateVisible);
    EXPECT_EQ(back->getSheet(2)->hidden(), SheetStateVeryHidden);
    EXPECT_EQ(back->activeSheet(), 1);
}

TEST(PageSetup, Protection) {
    struct Case {
        const char* what;
        bool protect;
        const char16_t* password;
        EnhancedProtection enhanced;
        bool objProtect, scenProtect;
        int verifier;  // -1: no PASSWORD
        std::string featData;  // "" : no FEATHDR
    };
    // With plain protection, objects and scenarios are protected. The enhanced flags can leave
    // objects or scenarios editable and then add a FEATHDR. A password adds a PASSWORD record with
    // its verifier.
    const std::vector<Case> cases = {
        {"plain", true, nullptr, EnhancedProtectionDefault, true, true, -1, ""},
        {"password, objects editable", true, u"password", EnhancedProtectionObjects, false, true, 0x83AF, "01000000"},
        {"scenarios and rows", true, u"abc", EnhancedProtection(EnhancedProtectionScenarios | EnhancedProtectionFormatRows),
         true, false, 0xCC1A, "12000000"},
        {"unprotected", false, nullptr, EnhancedProtectionDefault, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.sheet->setProtect(c.protect, c.password, c.enhanced);
        EXPECT_EQ(f.message(), "ok") << c.what;
        EXPECT_EQ(f.sheet->protect(), c.protect) << c.what;
        const SheetProtection& p = f.impl().protection();
        EXPECT_EQ(p.objProtect(), c.objProtect) << c.what;
        EXPECT_EQ(p.scenProtect(), c.scenProtect) << c.what;
        EXPECT_EQ(p.hasPassword() ? int(p.passwordVerifier()) : -1, c.verifier) << c.what;
        // Twice: still one protection group.
        f.sheet->setProtect(c.protect, c.password, c.enhanced);
        auto feats = recordsWithId(f.impl(), FeatHdr::id);
        ASSERT_EQ(feats.size(), c.featData.empty() ? 0u : 1u) << c.what;
        if (!feats.empty()) {
            EXPECT_EQ(hex(feats[0].substr(12)), "0200" "01" "FFFFFFFF" + c.featData) << c.what;
        }
        // PROTECT, OBJPROTECT and SCENPROTECT are written once in every case here, the unprotected
        // one included; only PASSWORD depends on a password.
        EXPECT_EQ(recordsWithId(f.impl(), Protect::id).size(), 1u) << c.what;
        EXPECT_EQ(recordsWithId(f.impl(), ObjProtect::id).size(), 1u) << c.what;
        EXPECT_EQ(recordsWithId(f.impl(), ScenProtect::id).size(), 1u) << c.what;
        EXPECT_EQ(recordsWithId(f.impl(), Password::id).size(), c.verifier < 0 ? 0u : 1u) << c.what;
    }
}

TEST(PageSetup, SettingsSurviveASave) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    s.setPaper(PaperA4);
    s.setLandscape(true);
    s.setPrintZoom(75);
    s.setHeader(u"&LLeft&CTitle", 0.3);
    s.setFooter(u"&RPage &P", 0.35);
    s.setMarginTop(1.25);
    s.setVCenter(true);
    s.setHorzPageBreak(10, true);
    s.setVertPageBreak(4, true);
    s.split(2, 1);
    s.setZoom(125);
    s.setPrintRepeatRows(0, 1);
    s.setPrintArea(0, 40, 0, 6);
    s.setProtect(true, u"secret", EnhancedProtectionDefault);
    const char* data = nullptr;
    unsigned size = 0;
    // Every setting made above must survive the save and load unchanged.
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    ISheet& b = *back->getSheet(0);
    EXPECT_EQ(b.paper(), PaperA4);
    EXPECT_TRUE(b.landscape());
    EXPECT_EQ(b.printZoom(), 75);
    EXPECT_EQ(text(b.header()), u"&LLeft&CTitle");
    EXPECT_EQ(text(b.footer()), u"&RPage &P");
    EXPECT_DOUBLE_EQ(b.headerMargin(), 0.3);
    EXPECT_DOUBLE_EQ(b.marginTop(), 1.25);
    EXPECT_TRUE(b.vCenter());
    EXPECT_EQ(b.getHorzPageBreak(0), 10);
    EXPECT_EQ(b.getVertPageBreak(0), 4);
    int r = -1, c = -1;
    EXPECT_TRUE(b.splitInfo(&r, &c));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(b.zoom(), 125);
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    EXPECT_TRUE(b.printRepeatRows(&r0, &r1));
    EXPECT_EQ(r1, 1);
    EXPECT_TRUE(b.printArea(&r0, &r1, &c0, &c1));
    EXPECT_EQ(r1, 40);
    EXPECT_EQ(c1, 6);
    EXPECT_TRUE(b.protect());
    // The loaded verifier matches passwordHash of the password set.
    EXPECT_EQ(static_cast<SheetImpl&>(b).protection().passwordVerifier(), passwordHash(u"secret"));
}

TEST(PageSetup, TitlesSpelledOutAndInParentheses) {
    // LibreOffice writes print titles as a name spelled "_xlnm.Print_Titles",
    // its union in parentheses, with relative-reference bits on the columns.
    SheetFixture f;
    const std::string formula = std::string("\x29\x17\x00", 3) + std::string("\x3B\x00\x00\x00\x00\x02\x00\x00\x80\xFF\x80", 11) +
                                std::string("\x3B\x00\x00\x00\x00\xFF\xFF\x00\x40\x01\x40", 11) + "\x10\x15";
    Lbl name;
    name.setName(u"_xlnm.Print_Titles", f.bookImpl().memoryPool());
    name.itab = 1;
    name.setFormula(std::span(reinterpret_cast<const uint8_t*>(formula.data()), formula.size()), f.bookImpl().memoryPool());
    f.bookImpl().names().push_back(name);
    int a = -1, b = -1;
    // The spelled-out name is still recognised: rows 0 to 2 and columns 0 to 1 are read despite
    // the parentheses and the relative-reference bits.
    EXPECT_TRUE(f.sheet->printRepeatRows(&a, &b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 2));
    EXPECT_TRUE(f.sheet->printRepeatCols(&a, &b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 1));
    f.sheet->setPrintRepeatRows(5, 6);
    // The foreign name is reused rather than joined by a second one.
    ASSERT_EQ(f.bookImpl().names().size(), 1u);
    // The formula is rebuilt in the same union form as in PrintTitlesMakeOneName, with the new
    // rows.
    EXPECT_EQ(hex(std::string(f.bookImpl().names()[0].formula().begin(), f.bookImpl().names()[0].formula().end())),
              "291700" "3B0000" "05000600" "0000FF00" "3B0000" "0000FFFF" "00000100" "10");
    f.sheet->clearPrintRepeats();
    // Clearing removes the spelled-out name as it would the built-in one.
    EXPECT_TRUE(f.bookImpl().names().empty());
}
