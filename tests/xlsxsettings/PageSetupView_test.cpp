// The Open XML sheet's print settings, page breaks and view: defaults that
// create nothing, the elements the setters make, the break lists' counts and
// the refusals of rows and columns off the sheet.
#include "SettingsTestSupport.h"
#include "SheetTestSupport.h"

#include <functional>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Each test gets a book and a sheet parsed from a worksheet holding only empty sheetData and bound
// to that book; saved() serializes the sheet alone.
struct NewSheet : ::testing::Test {
    XMLBook book;
    std::unique_ptr<XMLSheet> sheet = sheetOf(book, "<sheetData/>");
    std::string saved() { return savedText(*sheet); }
};

// Every getter here returns its default without writing markup, shown by the saved text matching
// before and after. The margin defaults are 0.7 left and right, 0.75 top and bottom and 0.3 for
// header and footer.
TEST_F(NewSheet, GettersGiveDefaultsAndAddNothing) {
    const std::string before = saved();
    EXPECT_FALSE(sheet->landscape());
    EXPECT_EQ(sheet->paper(), Paper(0));
    EXPECT_EQ(sheet->printZoom(), 100);
    int w = 7, h = 7;
    // getPrintFit returns false yet sets both outputs to 1, overwriting the 7s.
    EXPECT_FALSE(sheet->getPrintFit(&w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    // A new sheet has no header or footer, so both getters return null rather than empty text.
    EXPECT_EQ(sheet->header(), nullptr);
    EXPECT_EQ(sheet->footer(), nullptr);
    EXPECT_DOUBLE_EQ(sheet->marginLeft(), 0.7);
    EXPECT_DOUBLE_EQ(sheet->marginRight(), 0.7);
    EXPECT_DOUBLE_EQ(sheet->marginTop(), 0.75);
    EXPECT_DOUBLE_EQ(sheet->marginBottom(), 0.75);
    EXPECT_DOUBLE_EQ(sheet->headerMargin(), 0.3);
    EXPECT_DOUBLE_EQ(sheet->footerMargin(), 0.3);
    EXPECT_FALSE(sheet->hCenter() || sheet->vCenter() || sheet->printGridlines() || sheet->printRowCol());
    EXPECT_TRUE(sheet->displayGridlines());
    EXPECT_EQ(sheet->zoom(), 100);
    EXPECT_FALSE(sheet->rightToLeft());
    // Starting at 5 shows that getTopLeftView writes 0 for a sheet with no view.
    int row = 5, col = 5;
    sheet->getTopLeftView(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    EXPECT_FALSE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(book.errorMessage(), std::string("worksheet is not splitted"));
    // With no breaks, index 0 is out of range and -1 comes back.
    EXPECT_EQ(sheet->getHorzPageBreakSize(), 0);
    EXPECT_EQ(sheet->getHorzPageBreak(0), -1);
    EXPECT_EQ(book.errorMessage(), std::string("index is out of range"));
    EXPECT_EQ(saved(), before);
}

// Each margin setter on a new sheet writes all six margins, the others at their defaults.
TEST_F(NewSheet, OneMarginWritesAllSix) {
    // Each case uses a fresh book, so the element holds the one margin changed and five defaults.
    // 1.0 is written as 1, and setFooter with no text still writes its margin.
    struct Case {
        std::function<void(XMLSheet&)> set;
        const char* margins;
    };
    const Case cases[] = {
        {[](XMLSheet& s) { s.setMarginTop(1.0); },
         "left=\"0.7\" right=\"0.7\" top=\"1\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\""},
        {[](XMLSheet& s) { s.setMarginLeft(0.25); },
         "left=\"0.25\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\""},
        {[](XMLSheet& s) { s.setHeader(u"&LLeft&CPage &P of &N", 0.5); },
         "left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.5\" footer=\"0.3\""},
        {[](XMLSheet& s) { s.setFooter(nullptr, 0.4); },
         "left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.4\""},
    };
    for (const Case& c : cases) {
        XMLBook b;
        auto s = sheetOf(b, "<sheetData/>");
        c.set(*s);
        EXPECT_EQ(b.errorMessage(), std::string("ok"));
        EXPECT_TRUE(contains(savedText(*s), std::string("<pageMargins ") + c.margins + "/>")) << savedText(*s);
    }
}

// The header text comes back unchanged and is stored with & escaped as &amp;. A null footer
// becomes an empty string, so footer() is no longer null.
TEST_F(NewSheet, HeaderAndFooterKeepTheirText) {
    EXPECT_TRUE(sheet->setHeader(u"&LLeft&CPage &P of &N", 0.5));
    EXPECT_EQ(std::u16string(sheet->header()), u"&LLeft&CPage &P of &N");
    EXPECT_DOUBLE_EQ(sheet->headerMargin(), 0.5);
    EXPECT_TRUE(sheet->setFooter(nullptr, 0.3));
    ASSERT_NE(sheet->footer(), nullptr);
    EXPECT_EQ(std::u16string(sheet->footer()), u"");
    const std::string text = saved();
    EXPECT_TRUE(contains(text, "<headerFooter><oddHeader>&amp;LLeft&amp;CPage &amp;P of &amp;N</oddHeader>"))
        << text;
}

// A print zoom alone writes no sheetPr. setPrintFit(1, 0) keeps the 0 height and sets fitToPage. A
// later print zoom turns fit off by writing fitToPage="false" rather than removing the attribute.
// Setting portrait on a new sheet still writes orientation="portrait".
TEST_F(NewSheet, ScalingSwitchesBetweenFitAndZoom) {
    sheet->setPrintZoom(80);
    EXPECT_FALSE(contains(saved(), "<sheetPr")) << "a zoom alone makes no sheet properties";
    sheet->setPrintFit(1, 0);
    int w = 0, h = 0;
    EXPECT_TRUE(sheet->getPrintFit(&w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(contains(saved(), "<sheetPr><pageSetUpPr fitToPage=\"true\"/></sheetPr>")) << saved();
    sheet->setPrintZoom(75);
    EXPECT_EQ(sheet->printZoom(), 75);
    EXPECT_FALSE(sheet->getPrintFit(&w, &h));
    EXPECT_TRUE(contains(saved(), "fitToPage=\"false\"")) << saved();
    sheet->setLandscape(false);
    EXPECT_FALSE(sheet->landscape());
    EXPECT_TRUE(contains(saved(), "orientation=\"portrait\""));
    sheet->setLandscape(true);
    EXPECT_TRUE(sheet->landscape());
    sheet->setPaper(Paper(9));
    EXPECT_EQ(sheet->paper(), Paper(9));
}

// False on a new sheet creates nothing, but once the element exists, clearing both options leaves
// an empty printOptions rather than removing it.
TEST_F(NewSheet, PrintOptionsAppearWhenSetAndClearToAnEmptyElement) {
    sheet->setHCenter(false);
    EXPECT_FALSE(contains(saved(), "printOptions"));
    sheet->setHCenter(true);
    sheet->setPrintGridlines(true);
    EXPECT_TRUE(contains(saved(), "<printOptions horizontalCentered=\"true\" gridLines=\"true\"/>")) << saved();
    sheet->setHCenter(false);
    sheet->setPrintGridlines(false);
    EXPECT_TRUE(contains(saved(), "<printOptions/>")) << saved();
}

// Breaks keep the order they were added, 10 before 5, and a duplicate still returns true without
// being added again. A row break's max is the last column, 16383, and a column break's is the last
// row, 1048575. Removing the last break removes the whole rowBreaks element.
TEST_F(NewSheet, BreakListsKeepOrderAndCounts) {
    EXPECT_TRUE(sheet->setHorzPageBreak(10, true));
    EXPECT_TRUE(sheet->setHorzPageBreak(5, true));
    EXPECT_TRUE(sheet->setHorzPageBreak(10, true));
    EXPECT_EQ(sheet->getHorzPageBreakSize(), 2);
    EXPECT_EQ(sheet->getHorzPageBreak(0), 10);
    EXPECT_EQ(sheet->getHorzPageBreak(1), 5);
    EXPECT_TRUE(contains(saved(), "<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"10\" max=\"16383\" "
                                  "man=\"true\"/><brk id=\"5\" max=\"16383\" man=\"true\"/></rowBreaks>"))
        << saved();
    EXPECT_TRUE(sheet->setVertPageBreak(3, true));
    EXPECT_TRUE(contains(saved(), "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"3\" max=\"1048575\" "
                                  "man=\"true\"/></colBreaks>"));
    // Removing a row that is not in the list fails and leaves the list as it was.
    EXPECT_FALSE(sheet->setHorzPageBreak(7, false));
    EXPECT_EQ(book.errorMessage(), std::string("pagebreak not found"));
    EXPECT_TRUE(sheet->setHorzPageBreak(10, false));
    EXPECT_TRUE(sheet->setHorzPageBreak(5, false));
    EXPECT_FALSE(contains(saved(), "rowBreaks"));
    // With no list left the break is not found either.
    EXPECT_FALSE(sheet->setHorzPageBreak(5, false));
    EXPECT_EQ(book.errorMessage(), std::string("pagebreak not found"));
}

// Excel keeps 1,026 manual breaks a direction, as the binary engine does:
// one more is refused, a break already there may still be set again.
TEST_F(NewSheet, BreaksStopAtExcelsLimit) {
    // Rows 2, 4 … 2052 and columns 1 … 1026 fill each list to 1026; the next new break in either
    // direction is refused.
    for (int i = 1; i <= 1026; ++i) {
        ASSERT_TRUE(sheet->setHorzPageBreak(i * 2, true)) << book.errorMessage();
        ASSERT_TRUE(sheet->setVertPageBreak(i, true)) << book.errorMessage();
    }
    EXPECT_FALSE(sheet->setHorzPageBreak(5000, true));
    EXPECT_EQ(book.errorMessage(), std::string("number of pagebreaks is exceed limit"));
    EXPECT_FALSE(sheet->setVertPageBreak(2000, true));
    EXPECT_EQ(book.errorMessage(), std::string("number of pagebreaks is exceed limit"));
    EXPECT_EQ(sheet->getHorzPageBreakSize(), 1026);
    EXPECT_EQ(sheet->getVertPageBreakSize(), 1026);
    // Row 4 is already in the list, so setting it again succeeds at the limit without growing it;
    // removing it frees one slot, so 5000 then fits.
    EXPECT_TRUE(sheet->setHorzPageBreak(4, true));
    EXPECT_TRUE(contains(saved(), "<rowBreaks count=\"1026\" manualBreakCount=\"1026\">"));
    EXPECT_TRUE(sheet->setHorzPageBreak(4, false));
    EXPECT_TRUE(sheet->setHorzPageBreak(5000, true)) << book.errorMessage();
}

// The loaded second break has no id, so reading it gives -1 with a message. Adding a break keeps
// the loaded entries, with their min and max as read. It rewrites count and manualBreakCount, 2
// and 0 becoming 3 and 3.
TEST(PageBreaks, LoadedBreaksKeepTheirFlagsAndMissingIdsShow) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData/><rowBreaks count=\"2\" manualBreakCount=\"0\"><brk id=\"4\" min=\"2\" "
                               "max=\"9\"/><brk max=\"5\"/></rowBreaks>");
    EXPECT_EQ(sheet->getHorzPageBreakSize(), 2);
    EXPECT_EQ(sheet->getHorzPageBreak(1), -1);
    EXPECT_EQ(book.errorMessage(), std::string("c_CT_Break without id"));
    EXPECT_TRUE(sheet->setHorzPageBreak(8, true));
    EXPECT_TRUE(contains(savedText(*sheet), "<rowBreaks count=\"3\" manualBreakCount=\"3\"><brk id=\"4\" min=\"2\" "
                                            "max=\"9\"/><brk max=\"5\"/><brk id=\"8\""))
        << savedText(*sheet);
}

// Showing gridlines, the default, creates no sheetViews. Hiding them creates a view with
// workbookViewId 0, and showing them again drops the attribute but keeps the view. Zoom sets
// zoomScale and zoomScaleNormal alike.
TEST_F(NewSheet, ViewSettingsLiveOnTheFirstView) {
    sheet->setDisplayGridlines(true);
    EXPECT_FALSE(contains(saved(), "sheetViews"));
    sheet->setDisplayGridlines(false);
    EXPECT_FALSE(sheet->displayGridlines());
    EXPECT_TRUE(contains(saved(), "<sheetView showGridLines=\"false\" workbookViewId=\"0\"/>")) << saved();
    sheet->setDisplayGridlines(true);
    EXPECT_TRUE(contains(saved(), "<sheetView workbookViewId=\"0\"/>")) << saved();
    sheet->setZoom(400);
    EXPECT_EQ(sheet->zoom(), 400);
    EXPECT_TRUE(contains(saved(), "zoomScale=\"400\" zoomScaleNormal=\"400\""));
    // Top-left row 4 and column 2 are written C5, with one-based rows and lettered columns.
    sheet->setTopLeftView(4, 2);
    int row = 0, col = 0;
    sheet->getTopLeftView(&row, &col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);
    EXPECT_TRUE(contains(saved(), "topLeftCell=\"C5\""));
    sheet->setRightToLeft(false);
    EXPECT_TRUE(contains(saved(), "rightToLeft=\"false\""));
    // split takes row then column, so split(3, 2) writes xSplit 2 and ySplit 3; topLeftCell C4 is
    // the first cell below and right of the split.
    sheet->split(3, 2);
    EXPECT_TRUE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 2);
    EXPECT_TRUE(contains(saved(), "<pane xSplit=\"2\" ySplit=\"3\" topLeftCell=\"C4\" activePane=\"bottomRight\" "
                                  "state=\"frozenSplit\"/>"))
        << saved();
}

// Only the first sheetView is read: the second's zoom of 50 leaves zoom() at 100, ySplit 2.9 reads
// as 2 rows, and a missing xSplit reads as 0 columns. Splitting again keeps the bottomLeft
// selection, since a split both ways has that pane, and leaves the second view untouched.
TEST(SheetView, OnlyTheFirstViewIsReadAndPanesKeepSelections) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"2.9\" state=\"split\"/>"
                               "<selection pane=\"bottomLeft\" activeCell=\"A5\" sqref=\"A5\"/></sheetView>"
                               "<sheetView zoomScale=\"50\" workbookViewId=\"1\"/></sheetViews><sheetData/>");
    EXPECT_EQ(sheet->zoom(), 100);
    int row = -1, col = -1;
    EXPECT_TRUE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 0);
    sheet->split(1, 1);
    const std::string text = savedText(*sheet);
    EXPECT_TRUE(contains(text, "<selection pane=\"bottomLeft\" activeCell=\"A5\" sqref=\"A5\"/>")) << text;
    EXPECT_TRUE(contains(text, "zoomScale=\"50\" workbookViewId=\"1\""));
}

// A split at the first cell takes the pane away, the view's other settings
// and selections staying; a new sheet gets no pane from it.
TEST(SheetView, SplitAtTheFirstCellRemovesThePane) {
    // split(0, 0) removes the pane, but the view keeps its zoom and its selection.
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetViews><sheetView zoomScale=\"90\" workbookViewId=\"0\"><pane xSplit=\"1\" "
                               "ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/>"
                               "<selection activeCell=\"A1\" sqref=\"A1\"/></sheetView></sheetViews><sheetData/>");
    sheet->split(0, 0);
    EXPECT_EQ(book.errorMessage(), std::string("ok"));
    EXPECT_FALSE(sheet->splitInfo(nullptr, nullptr));
    const std::string text = savedText(*sheet);
    EXPECT_FALSE(contains(text, "<pane")) << text;
    EXPECT_TRUE(contains(text, "<sheetView zoomScale=\"90\" workbookViewId=\"0\"><selection activeCell=\"A1\" "
                               "sqref=\"A1\"/></sheetView>"))
        << text;

    // On a new sheet split(0, 0) writes nothing, while split(0, 3) still creates a pane with
    // xSplit 3.
    XMLBook fresh;
    auto plain = sheetOf(fresh, "<sheetData/>");
    const std::string before = savedText(*plain);
    plain->split(0, 0);
    EXPECT_EQ(savedText(*plain), before);
    plain->split(0, 3);
    EXPECT_TRUE(contains(savedText(*plain), "<pane xSplit=\"3\" "))
        << savedText(*plain);
}

// A sheet of either flavour read from worksheet markup, bound to its book.
template <class F>
struct FlavourSheet {
    // Declared before sheet, so the book is destroyed after the sheet that points to it.
    XMLBookImplT<char16_t, F> book;
    std::unique_ptr<XMLSheetImplT<char16_t, F>> sheet;

    // Wraps the body in a worksheet root carrying the main and relationships namespaces of the
    // flavour that F::strict selects; the r prefix lets bodies use r:id. The sheet is bound with
    // setBook after it is parsed.
    explicit FlavourSheet(const std::string& body) {
        const std::string xml =
            std::string("<worksheet xmlns=\"") +
            (F::strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main\" xmlns:r=\"http://purl.oclc.org/ooxml/"
                         "officeDocument/relationships"
                       : "http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://"
                         "schemas.openxmlformats.org/officeDocument/2006/relationships") +
            "\">" + body + "</worksheet>";
        sheet = std::make_unique<XMLSheetImplT<char16_t, F>>(xml.data(), xml.size(), -1, -1);
        sheet->setBook(&book);
    }
};

// A frozen pane names the pane that scrolls as its active one (Excel repairs
// a view whose active pane is not one of its panes) and leaves out a split of
// none rather than writing 0; in both flavours.
template <class F>
void checkFrozenPaneForms() {
    // A freeze of rows only makes bottomLeft the active pane, columns only topRight, and both
    // bottomRight. A zero split is not written, so the first case has no xSplit and the second no
    // ySplit.
    struct Case {
        int row, col;
        const char* pane;
    };
    const Case cases[] = {
        {1, 0, "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozenSplit\"/>"},
        {0, 2, "<pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozenSplit\"/>"},
        {3, 2, "<pane xSplit=\"2\" ySplit=\"3\" topLeftCell=\"C4\" activePane=\"bottomRight\" state=\"frozenSplit\"/>"},
    };
    for (const Case& c : cases) {
        // Over a pane frozen both ways, whose splits must not linger.
        FlavourSheet<F> f("<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"4\" ySplit=\"5\" "
                          "topLeftCell=\"E6\" activePane=\"bottomRight\" state=\"frozen\"/></sheetView></sheetViews>"
                          "<sheetData/>");
        // Each case starts from a fresh sheet with a pane frozen at 5 rows and 4 columns, so the
        // expected pane shows that neither old split survives.
        f.sheet->split(c.row, c.col);
        EXPECT_EQ(f.book.errorMessage(), std::string("ok"));
        const std::string text = savedText(*f.sheet);
        EXPECT_TRUE(contains(text, c.pane)) << F::strict << " " << text;
        int row = -1, col = -1;
        EXPECT_TRUE(f.sheet->splitInfo(&row, &col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

// Runs the same checks under both namespace flavours.
TEST(SheetView, FrozenPaneActivatesThePaneThatScrolls) {
    checkFrozenPaneForms<excelNormal_tag>();
    checkFrozenPaneForms<excelStrict_tag>();
}

// Every selection left after a freeze names a pane the view has. The one of
// the pane that had the focus holds the active cell the user sees: it moves
// to the pane that has the focus after, taking it from the selection there.
// One of a pane that went moves to the pane its side joined, or goes when a
// selection already stands there; pivot-table selections alike.
template <class F>
void checkSelectionsFollowThePanes() {
    // In "both to rows", bottomRight (C5) had the focus before. Afterwards only the top-left pane
    // and bottomLeft remain, and bottomLeft has the focus, so C5 moves there and displaces A3.
    // topRight's B1 joins the top-left pane and is written with no pane attribute.
    struct Case {
        const char* what;
        const char* view;  // the first view's children before
        int row, col;
        const char* after;  // the first view's children after
    };
    const Case cases[] = {
        {"rows to columns",
         "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A5\" sqref=\"A5\"/>",
         0, 2,
         "<pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozenSplit\"/>"
         "<selection pane=\"topRight\" activeCell=\"A5\" sqref=\"A5\"/>"},
        {"rows to none",
         "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A5\" sqref=\"A5\"/>",
         0, 0, "<selection activeCell=\"A5\" sqref=\"A5\"/>"},
        {"both to rows",
         "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/>"
         "<selection pane=\"topRight\" activeCell=\"B1\" sqref=\"B1\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A3\" sqref=\"A3\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"C5\" sqref=\"C5\"/>",
         2, 0,
         "<pane ySplit=\"2\" topLeftCell=\"A3\" activePane=\"bottomLeft\" state=\"frozenSplit\"/>"
         "<selection activeCell=\"B1\" sqref=\"B1\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"C5\" sqref=\"C5\"/>"},
        {"both to none",
         "<pane xSplit=\"2\" ySplit=\"2\" topLeftCell=\"C3\" activePane=\"bottomRight\" state=\"frozen\"/>"
         "<selection pane=\"topRight\" activeCell=\"C1\" sqref=\"C1\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A3\" sqref=\"A3\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"D10\" sqref=\"D10\"/>",
         0, 0, "<selection activeCell=\"D10\" sqref=\"D10\"/>"},
        {"none to both",
         "<selection activeCell=\"D10\" sqref=\"D10\"/>", 2, 2,
         "<pane xSplit=\"2\" ySplit=\"2\" topLeftCell=\"C3\" activePane=\"bottomRight\" state=\"frozenSplit\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"D10\" sqref=\"D10\"/>"},
        {"both to columns",
         "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"C5\" sqref=\"C5\"/>",
         0, 1,
         "<pane xSplit=\"1\" topLeftCell=\"B1\" activePane=\"topRight\" state=\"frozenSplit\"/>"
         "<selection pane=\"topRight\" activeCell=\"C5\" sqref=\"C5\"/>"},
        {"columns to both",
         "<pane xSplit=\"1\" topLeftCell=\"B1\" activePane=\"topRight\" state=\"frozen\"/>"
         "<selection pane=\"topRight\" activeCell=\"C5\" sqref=\"C5\"/>",
         2, 1,
         "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozenSplit\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"C5\" sqref=\"C5\"/>"},
        {"pivot selections",
         "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/>"
         "<pivotSelection pane=\"bottomRight\" r:id=\"rId1\"><pivotArea/></pivotSelection>",
         0, 0, "<pivotSelection r:id=\"rId1\"><pivotArea/></pivotSelection>"},
    };
    // The expected children must match the whole first view, so a leftover selection or pane fails
    // the case.
    for (const Case& c : cases) {
        FlavourSheet<F> f(std::string("<sheetViews><sheetView workbookViewId=\"0\">") + c.view +
                          "</sheetView></sheetViews><sheetData/>");
        f.sheet->split(c.row, c.col);
        EXPECT_EQ(f.book.errorMessage(), std::string("ok")) << c.what;
        const std::string text = savedText(*f.sheet);
        EXPECT_TRUE(contains(text, std::string("<sheetView workbookViewId=\"0\">") + c.after + "</sheetView>"))
            << F::strict << " " << c.what << ": " << text;
    }
}

// Both namespace flavours must give the same view.
TEST(SheetView, SelectionsFollowThePanesTheFreezeKeeps) {
    checkSelectionsFollowThePanes<excelNormal_tag>();
    checkSelectionsFollowThePanes<excelStrict_tag>();
}

// Red 300 comes out as 2C, that is 300 − 256 = 44. In palette mode ColorRed writes indexed 10 and
// keeps the rgb value, in either attribute order. Back in RGB mode, colorPack's 0x12, 0x34 and
// 0x56 come out as FF123456.
TEST_F(NewSheet, TabColourInBothColourModes) {
    sheet->setTabColor(300, 0, 0);
    EXPECT_TRUE(contains(saved(), "<tabColor rgb=\"FF2C0000\"/>")) << saved();
    book.setRgbMode(false);
    sheet->setTabColor(ColorRed);
    EXPECT_TRUE(contains(saved(), "<tabColor rgb=\"FF2C0000\" indexed=\"10\"/>") ||
                contains(saved(), "<tabColor indexed=\"10\" rgb=\"FF2C0000\"/>"))
        << saved();
    book.setRgbMode(true);
    sheet->setTabColor(book.colorPack(0x12, 0x34, 0x56));
    EXPECT_TRUE(contains(saved(), "rgb=\"FF123456\"")) << saved();
}

// Rows and columns off the sheet, -1 included, are refused before anything is made.
TEST(SheetLimits, PlacesOffTheSheetAreRefusedAndCreateNothing) {
    // Each call gets its own book and sheet, and the saved sheet must be unchanged, so the range
    // check must come before any element is created.
    struct Case {
        const char* what;
        std::function<void(XMLSheet&)> call;
        const char* message;
    };
    const Case cases[] = {
        {"horizontal break -1", [](XMLSheet& s) { s.setHorzPageBreak(-1, true); }, "row must be in range 0-1048575"},
        {"horizontal break past the last row", [](XMLSheet& s) { s.setHorzPageBreak(1048576, true); },
         "row must be in range 0-1048575"},
        {"vertical break -1", [](XMLSheet& s) { s.setVertPageBreak(-1, true); }, "col must be in range 0-16383"},
        {"vertical break past the last column", [](XMLSheet& s) { s.setVertPageBreak(16384, true); },
         "col must be in range 0-16383"},
        {"top-left row -1", [](XMLSheet& s) { s.setTopLeftView(-1, 0); }, "row must be in range 0-1048575"},
        {"top-left column -1", [](XMLSheet& s) { s.setTopLeftView(0, -1); }, "col must be in range 0-16383"},
        {"split row -1", [](XMLSheet& s) { s.split(-1, 2); }, "row must be in range 0-1048575"},
        {"split column past the sheet", [](XMLSheet& s) { s.split(2, 16384); }, "col must be in range 0-16383"},
    };
    for (const Case& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, "<sheetData/>");
        const std::string before = savedText(*sheet);
        c.call(*sheet);
        EXPECT_EQ(book.errorMessage(), std::string(c.message)) << c.what;
        EXPECT_EQ(savedText(*sheet), before) << c.what;
    }
}

// Values Excel refuses in a view or page setup are refused with the binary
// book's texts and leave the sheet as it was; the limits themselves are
// taken.
TEST(SheetLimits, ValuesExcelRefusesLeaveTheSheetAsItWas) {
    // Limits as the table shows: zoom and print zoom 10-400 with both bounds accepted, fit pages
    // 0-32767, margins from 0 up, row height up to 409.5 points and column width up to 255. The
    // header and footer setters also return false on a negative margin.
    struct Case {
        const char* what;
        std::function<void(XMLSheet&)> call;
        const char* message;  // "ok" when the value is taken
    };
    const Case cases[] = {
        {"zoom 0", [](XMLSheet& s) { s.setZoom(0); }, "zoom must be in range 10-400"},
        {"zoom 5", [](XMLSheet& s) { s.setZoom(5); }, "zoom must be in range 10-400"},
        {"zoom 401", [](XMLSheet& s) { s.setZoom(401); }, "zoom must be in range 10-400"},
        {"zoom 10000", [](XMLSheet& s) { s.setZoom(10000); }, "zoom must be in range 10-400"},
        {"zoom 10", [](XMLSheet& s) { s.setZoom(10); }, "ok"},
        {"print zoom 0", [](XMLSheet& s) { s.setPrintZoom(0); }, "print zoom must be in range 10-400"},
        {"print zoom 9", [](XMLSheet& s) { s.setPrintZoom(9); }, "print zoom must be in range 10-400"},
        {"print zoom 401", [](XMLSheet& s) { s.setPrintZoom(401); }, "print zoom must be in range 10-400"},
        {"print zoom 400", [](XMLSheet& s) { s.setPrintZoom(400); }, "ok"},
        {"fit -1 wide", [](XMLSheet& s) { s.setPrintFit(-1, 1); }, "number of pages must be in range 0-32767"},
        {"fit -1 tall", [](XMLSheet& s) { s.setPrintFit(1, -1); }, "number of pages must be in range 0-32767"},
        {"fit 32768 wide", [](XMLSheet& s) { s.setPrintFit(32768, 1); }, "number of pages must be in range 0-32767"},
        {"fit 0 by 32767", [](XMLSheet& s) { s.setPrintFit(0, 32767); }, "ok"},
        {"left margin -1", [](XMLSheet& s) { s.setMarginLeft(-1); }, "margin can't be negative"},
        {"right margin -0.01", [](XMLSheet& s) { s.setMarginRight(-0.01); }, "margin can't be negative"},
        {"top margin -1", [](XMLSheet& s) { s.setMarginTop(-1); }, "margin can't be negative"},
        {"bottom margin -1", [](XMLSheet& s) { s.setMarginBottom(-1); }, "margin can't be negative"},
        {"header margin -1", [](XMLSheet& s) { EXPECT_FALSE(s.setHeader(u"&CTop", -1)); }, "margin can't be negative"},
        {"footer margin -1", [](XMLSheet& s) { EXPECT_FALSE(s.setFooter(u"&CEnd", -1)); }, "margin can't be negative"},
        {"left margin 0", [](XMLSheet& s) { s.setMarginLeft(0); }, "ok"},
        {"row 409.55 points", [](XMLSheet& s) { EXPECT_FALSE(s.setRow(2, 409.55, nullptr, false)); }, "height is too big"},
        {"row 1000 points", [](XMLSheet& s) { EXPECT_FALSE(s.setRow(2, 1000, nullptr, false)); }, "height is too big"},
        {"row 409.5 points", [](XMLSheet& s) { EXPECT_TRUE(s.setRow(2, 409.5, nullptr, false)); }, "ok"},
        {"column 255.5 wide", [](XMLSheet& s) { EXPECT_FALSE(s.setCol(1, 3, 255.5, nullptr, false)); }, "width is too big"},
        {"column 255 wide", [](XMLSheet& s) { EXPECT_TRUE(s.setCol(1, 3, 255, nullptr, false)); }, "ok"},
    };
    for (const Case& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, "<sheetData/>");
        const std::string before = savedText(*sheet);
        c.call(*sheet);
        EXPECT_EQ(book.errorMessage(), std::string(c.message)) << c.what;
        // An accepted value must change the saved text, so each "ok" case uses a value that
        // differs from the default (zoom 10, print zoom 400, left margin 0).
        if (std::string(c.message) != "ok") EXPECT_EQ(savedText(*sheet), before) << c.what;
        else EXPECT_NE(savedText(*sheet), before) << c.what;
    }
}

}  // namespace
