// Sheets of an Open XML book: adding and inserting with name checks, paths and
// ids; moves; removal with names, parts and the active tab; copies with their
// scoped names and drawings; visibility and the active sheet.
#include "BookTestSupport.h"

#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <string>

namespace ledgerline::test {
namespace {

using tabulix::XMLBook;

TEST(BookSheets, NameChecksAndCuts) {
    // n31 is the longest name kept whole. n32 is one unit longer, so the expected stored value is
    // n31 with a warning. In the surrogate case the cut at 31 units would split the pair, so the
    // expected stored name keeps only the 30 'p's.
    std::u16string n31(31, u'x'), n32 = n31 + u"y";
    std::u16string pair = std::u16string(30, u'p') + u"\U0001F600";  // the pair would stand at 30 and 31
    struct Case {
        const char16_t* name;
        std::u16string stored;
        const char* message;
    } cases[] = {
        {n31.c_str(), n31, "ok"},
        {n32.c_str(), n31, "warning: sheet's name is cut to 31 characters"},
        {pair.c_str(), std::u16string(30, u'p'), "warning: sheet's name is cut to 31 characters"},
        {u"base", u"", "book already contains such sheet name"},
        {u"BASE", u"", "book already contains such sheet name"},
        {nullptr, u"", "sheet name can't be 0"},
        {u"", u"", "sheet name can't be empty"},
        {u"a/b", u"", "sheet name has an invalid character"},
        {u"'q", u"", "sheet name has an invalid character"},
    };
    // Each case starts from a fresh book holding only "Base", so an accepted name gives two sheets
    // and a refused one leaves one. An empty stored value marks a refusal. The duplicate check
    // ignores case: "base" and "BASE" are both refused. A null name and an empty one get different
    // messages, and '/' or a leading apostrophe is refused.
    for (const auto& c : cases) {
        auto book = bookWithSheets({u"Base"});
        auto* sheet = book->addSheet(c.name, nullptr);
        EXPECT_STREQ(book->errorMessage(), c.message);
        EXPECT_EQ(sheet != nullptr, !c.stored.empty());
        EXPECT_EQ(book->sheetCount(), c.stored.empty() ? 1 : 2);
        if (sheet) {
            // addSheet appends, so the new sheet sits at index 1 behind "Base".
            EXPECT_EQ(std::u16string(book->getSheetName(1)), c.stored);
        }
    }
    // With one sheet, index 2 lies beyond the end, and a negative index is refused as well.
    // Neither refused call may leave a sheet behind.
    auto book = bookWithSheets({u"A"});
    EXPECT_EQ(book->insertSheet(2, u"B", nullptr), nullptr);
    EXPECT_STREQ(book->errorMessage(), "index is out of range");
    EXPECT_EQ(book->insertSheet(-1, u"B", nullptr), nullptr);
    EXPECT_EQ(book->sheetCount(), 1);
}

// Deleting B frees sheet2.xml, but the next sheet D is expected at sheet4.xml with sheetId 4. A
// and C keep 1 and 3, and the new sheet is numbered after them rather than in the freed slot.
TEST(BookSheets, PathsAndIds) {
    auto book = bookWithSheets({u"A", u"B", u"C"});
    EXPECT_EQ(book->sheetPath(0), u"/xl/worksheets/sheet1.xml");
    EXPECT_EQ(book->sheetPath(2), u"/xl/worksheets/sheet3.xml");
    ASSERT_TRUE(book->delSheet(1)) << book->errorMessage();
    ASSERT_NE(book->addSheet(u"D", nullptr), nullptr);
    EXPECT_EQ(book->sheetPath(2), u"/xl/worksheets/sheet4.xml");
    const auto& sheets = *std::as_const(book->root()).get_sheets();
    EXPECT_EQ(sheets.get_sheet(2).get_sheetId(), 4u);
    // A part registered under the next name without a worksheet relationship is not taken.
    book->setPart(std::make_unique<tabulix::BinaryFile>(std::vector<char>{'x'}), u"/xl/worksheets/sheet5.xml");
    ASSERT_NE(book->addSheet(u"E", nullptr), nullptr);
    // sheet5.xml is held by the stray bytes, so E is expected to skip it and land on sheet6.xml.
    EXPECT_EQ(book->sheetPath(3), u"/xl/worksheets/sheet6.xml");
}

// Names scoped at or after the insertion index shift up by one. The global name (-1) and the name
// scoped before the index keep their scopes.
TEST(BookSheets, InsertKeepsActiveSheetAndShiftsNames) {
    auto book = bookWithSheets({u"A", u"B", u"C"});
    EXPECT_EQ(book->activeSheet(), 0);
    addName(*book, u"n0", u"A!$A$1", 0);
    addName(*book, u"n1", u"B!$A$1", 1);
    addName(*book, u"n2", u"C!$A$1", 2);
    addName(*book, u"g", u"A!$B$1", -1);
    // Inserting at 1 moves B from 1 to 2 and C from 2 to 3, so n1 and n2 are renumbered and n0
    // stays at 0.
    ASSERT_NE(book->insertSheet(1, u"New", nullptr), nullptr);
    EXPECT_EQ(sheetNames(*book), (std::vector<std::u16string>{u"A", u"New", u"B", u"C"}));
    std::vector<NameEntry> expected{{u"n0", u"A!$A$1", 0}, {u"n1", u"B!$A$1", 2}, {u"n2", u"C!$A$1", 3},
                                    {u"g", u"A!$B$1", -1}};
    EXPECT_EQ(definedNames(*book), expected);
    EXPECT_EQ(book->activeSheet(), 0);
    // Inserting at the front pushes A to index 1, and the active index follows it so the same
    // sheet stays active.
    ASSERT_NE(book->insertSheet(0, u"First", nullptr), nullptr);
    EXPECT_EQ(book->activeSheet(), 1);
    EXPECT_EQ(std::u16string(book->getSheetName(book->activeSheet())), u"A");
}

// Copying a sheet duplicates its scoped print area under the copy's index. The reference is
// rewritten to the copy's name and quoted only when that name needs it: "Summary" stays bare,
// while "Summary 2" and "Copy 1" get quotes. The quoted source 'My Data' is matched like the bare
// one.
TEST(BookSheets, CopyTakesScopedNamesWithTheirReferences) {
    struct Case {
        const char16_t* source;
        const char16_t* copy;
        const char16_t* formula;
        const char16_t* copied;
    } cases[] = {
        {u"Data", u"Summary", u"Data!$A$1:$B$5", u"Summary!$A$1:$B$5"},
        {u"Data", u"Summary 2", u"Data!$A$1:$B$5", u"'Summary 2'!$A$1:$B$5"},
        {u"My Data", u"Copy 1", u"'My Data'!$A$1", u"'Copy 1'!$A$1"},
        {u"A", u"Copy", u"A!$A$1", u"Copy!$A$1"},
    };
    for (const auto& c : cases) {
        auto book = bookWithSheets({c.source, u"Other"});
        addName(*book, u"_xlnm.Print_Area", c.formula, 0);
        auto* source = book->getSheet(0);
        // A value written before the copy must be read back from the same cell of the copy.
        source->writeNumber(2, 3, 42, nullptr);
        // With two sheets, index 2 appends, so the copy's scoped name is expected with
        // localSheetId 2.
        auto* copy = book->insertSheet(2, c.copy, source);
        ASSERT_NE(copy, nullptr) << book->errorMessage();
        EXPECT_EQ(copy->readNumber(2, 3, nullptr), 42);
        std::vector<NameEntry> expected{{u"_xlnm.Print_Area", c.formula, 0}, {u"_xlnm.Print_Area", c.copied, 2}};
        EXPECT_EQ(definedNames(*book), expected);
    }
}

// A sheet from another book is refused before any part is registered. No sheet2.xml part may be
// left in this book.
TEST(BookSheets, InitialSheetOfAnotherBookIsRefused) {
    auto book = bookWithSheets({u"A"});
    auto other = bookWithSheets({u"B"});
    EXPECT_EQ(book->addSheet(u"C", other->getSheet(0)), nullptr);
    EXPECT_STREQ(book->errorMessage(), "initial sheet belongs to another book");
    EXPECT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->parts().count(u"/xl/worksheets/sheet2.xml"), 0u);
}

// dst is a position in the order before the move, from 0 to the sheet count. A src equal to dst or
// to dst - 1 would leave the order as it is, and each of those gets its own refusal. The active
// index follows A: moving 0 to 3 puts A last (index 2), and moving 2 to 0 puts C first with A at
// 1.
TEST(BookSheets, Moves) {
    struct Case {
        int src, dst;
        std::vector<std::u16string> order;
        const char* message;
        int active;  // the active index after the move, A having been active
    } cases[] = {
        {0, 3, {u"B", u"C", u"A"}, "ok", 2},
        {2, 0, {u"C", u"A", u"B"}, "ok", 1},
        {0, 2, {u"B", u"A", u"C"}, "ok", 1},
        {1, 0, {u"B", u"A", u"C"}, "ok", 1},
        {0, 1, {u"A", u"B", u"C"}, "there is no sense: srcIndex is equal to dstIndex - 1", 0},
        {1, 1, {u"A", u"B", u"C"}, "there is no sense: srcIndex is equal to dstIndex", 0},
        {3, 0, {u"A", u"B", u"C"}, "srcIndex is out of range", 0},
        {-1, 9, {u"A", u"B", u"C"}, "srcIndex is out of range", 0},
        {0, 4, {u"A", u"B", u"C"}, "dstIndex is out of range", 0},
    };
    for (const auto& c : cases) {
        auto book = bookWithSheets({u"A", u"B", u"C"});
        // moveSheet returns true only for the cases whose message is "ok". Refused moves must
        // leave both the order and the active sheet unchanged.
        EXPECT_EQ(book->moveSheet(c.src, c.dst), std::string(c.message) == "ok");
        EXPECT_STREQ(book->errorMessage(), c.message);
        EXPECT_EQ(sheetNames(*book), c.order);
        EXPECT_EQ(book->activeSheet(), c.active) << c.src << "->" << c.dst;
    }
}

// Moving C from 2 to 0 gives C scope 0, moves A's scope from 0 to 1, and would move B's to 2.
// Scope 7 names no sheet, so it is kept as it is. The global name keeps -1.
TEST(BookSheets, MoveRenumbersNamesAndLeavesStrayOnes) {
    auto book = bookWithSheets({u"A", u"B", u"C"});
    addName(*book, u"a", u"A!$A$1", 0);
    addName(*book, u"c", u"C!$A$1", 2);
    addName(*book, u"stray", u"A!$A$1", 7);
    addName(*book, u"g", u"A!$A$1", -1);
    ASSERT_TRUE(book->moveSheet(2, 0)) << book->errorMessage();
    std::vector<NameEntry> expected{
        {u"a", u"A!$A$1", 1}, {u"c", u"C!$A$1", 0}, {u"stray", u"A!$A$1", 7}, {u"g", u"A!$A$1", -1}};
    EXPECT_EQ(definedNames(*book), expected);
    // After the move, the sheet at index 0 must be C itself, not just a sheet named there.
    auto* c = static_cast<tabulix::XMLSheet*>(book->getSheet(0));
    EXPECT_EQ(std::u16string(c->name()), u"C");
}

// Removing A drops every name scoped to it (Z), the global X whose reference is A, and V, whose
// "a!" reference is matched regardless of case. Y and W survive, with their scopes lowered by one
// (2 to 1, 1 to 0).
TEST(BookSheets, RemovalTakesNamesOfTheSheet) {
    auto book = bookWithSheets({u"A", u"B", u"C"});
    addName(*book, u"X", u"A!$A$1", -1);
    addName(*book, u"Y", u"'C'!$B$2", 2);
    addName(*book, u"Z", u"SUM(A!A1)", 0);
    addName(*book, u"W", u"B!$A$1", 1);
    addName(*book, u"V", u"a!$A$1", 1);
    ASSERT_TRUE(book->delSheet(0)) << book->errorMessage();
    std::vector<NameEntry> expected{{u"Y", u"'C'!$B$2", 1}, {u"W", u"B!$A$1", 0}};
    EXPECT_EQ(definedNames(*book), expected);
    EXPECT_EQ(sheetNames(*book), (std::vector<std::u16string>{u"B", u"C"}));
    // The removed sheet's part must also vanish from the serialized content types, so no
    // "sheet1.xml" text may remain.
    std::string xml;
    static_cast<tabulix::XFile&>(*book->contentTypes()).save(xml);
    EXPECT_EQ(xml.find("sheet1.xml"), std::string::npos);
}

// A one-sheet book refuses removal. With two sheets, index 2 and -1 are both out of range.
TEST(BookSheets, RemovalRefusals) {
    auto book = bookWithSheets({u"A"});
    EXPECT_FALSE(book->delSheet(0));
    EXPECT_STREQ(book->errorMessage(), "can't remove the last sheet in workbook");
    ASSERT_NE(book->addSheet(u"B", nullptr), nullptr);
    EXPECT_FALSE(book->delSheet(2));
    EXPECT_STREQ(book->errorMessage(), "index is out of range");
    EXPECT_FALSE(book->delSheet(-1));
    // An entry whose relationship is gone names no part.
    book->workbookRelationships()->remove(std::as_const(book->root()).get_sheets()->get_sheet(1).get_id());
    // The workbook entry still exists but its relationship is gone, so removal reports "sheet not
    // found" and both entries stay.
    EXPECT_FALSE(book->delSheet(1));
    EXPECT_STREQ(book->errorMessage(), "sheet not found");
    EXPECT_EQ(book->sheetCount(), 2);
}

// Each case sets the active sheet, optionally hides one sheet, then removes one. With C active,
// removing A or B keeps C. Removing the active last sheet moves to B, before it. Removing the
// active first sheet moves to B, after it, or to C when B is hidden. Removing active B with C
// hidden falls back to A.
TEST(BookSheets, ActiveSheetFollowsRemoval) {
    struct Case {
        int active, removed;
        const char16_t* activeAfter;
        const char16_t* hidden;  // a sheet hidden before the removal, or null
    } cases[] = {
        {2, 0, u"C", nullptr}, {2, 1, u"C", nullptr}, {2, 2, u"B", nullptr}, {1, 0, u"B", nullptr},
        {0, 0, u"B", nullptr}, {0, 0, u"C", u"B"},    {1, 1, u"A", u"C"},
    };
    for (const auto& c : cases) {
        auto book = bookWithSheets({u"A", u"B", u"C"});
        // The active sheet is set before any sheet is hidden, and no case hides the active sheet
        // itself.
        book->setActiveSheet(c.active);
        if (c.hidden)
            for (int i = 0; i < 3; ++i)
                if (std::u16string(book->getSheetName(i)) == c.hidden) {
                    // The sheet to hide is found by name, because the cases name it rather than
                    // give its index.
                    ASSERT_TRUE(book->getSheet(i)->setHidden(tabulix::SheetStateHidden));
                }
        ASSERT_TRUE(book->delSheet(c.removed)) << book->errorMessage();
        EXPECT_EQ(std::u16string(book->getSheetName(book->activeSheet())), c.activeAfter)
            << c.active << " " << c.removed;
    }
}

// A hidden sheet is never made active: the active tab stays where it was.
TEST(BookSheets, HiddenSheetsAreNeverActive) {
    // B is made active first, so each refused activation of the hidden C must leave index 1. Both
    // hidden states are refused the same way.
    auto book = bookWithSheets({u"A", u"B", u"C"});
    book->setActiveSheet(1);
    for (auto state : {tabulix::SheetStateHidden, tabulix::SheetStateVeryHidden}) {
        ASSERT_TRUE(book->getSheet(2)->setHidden(state));
        book->setActiveSheet(2);
        EXPECT_STREQ(book->errorMessage(), "a hidden sheet can't be active");
        EXPECT_EQ(book->activeSheet(), 1);
    }
    // Once C is visible again, the same call is accepted and the message resets to "ok".
    ASSERT_TRUE(book->getSheet(2)->setHidden(tabulix::SheetStateVisible));
    book->setActiveSheet(2);
    EXPECT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(book->activeSheet(), 2);
}

// The first tab a view shows stays on its sheet through removals, and
// never past the last sheet.
TEST(BookSheets, FirstShownTabFollowsRemoval) {
    // firstSheet 2 starts on C. Removing A shifts C to index 1 and firstSheet follows it to 1.
    // Removing C then leaves only B, so firstSheet must drop to 0.
    auto book = bookWithSheets({u"A", u"B", u"C"});
    ASSERT_TRUE(book->root().has_bookViews());
    // The view's firstSheet is set straight on the workbook root, outside any book method, and the
    // test then checks the serialized workbook text.
    book->root().get_bookViews().get_workbookView(0).set_firstSheet(2);
    ASSERT_TRUE(book->delSheet(0)) << book->errorMessage();
    EXPECT_NE(workbookXml(*book).find("firstSheet=\"1\""), std::string::npos) << workbookXml(*book);
    ASSERT_TRUE(book->delSheet(1)) << book->errorMessage();
    EXPECT_NE(workbookXml(*book).find("firstSheet=\"0\""), std::string::npos) << workbookXml(*book);
}

TEST(BookSheets, VisibilityAndActiveSheet) {
    auto book = bookWithSheets({u"A", u"B", u"C"});
    book->setActiveSheet(2);
    EXPECT_STREQ(book->errorMessage(), "ok");
    // Index 3 is past the three sheets, so it is refused and C stays active.
    book->setActiveSheet(3);
    EXPECT_STREQ(book->errorMessage(), "index is out of range");
    EXPECT_EQ(book->activeSheet(), 2);
    // Hiding the active C moves activity to the next visible sheet. Nothing visible follows index
    // 2, so the answer is A at 0.
    ASSERT_TRUE(book->getSheet(2)->setHidden(tabulix::SheetStateHidden));
    EXPECT_EQ(book->activeSheet(), 0);  // the search wraps
    EXPECT_EQ(book->visibleSheetCount(), 2);
    ASSERT_TRUE(book->getSheet(1)->setHidden(tabulix::SheetStateVeryHidden));
    EXPECT_EQ(book->getSheet(1)->hidden(), tabulix::SheetStateVeryHidden);
    // A is now the only visible sheet, since B is very hidden and C hidden, so hiding it is
    // refused.
    EXPECT_FALSE(book->getSheet(0)->setHidden(tabulix::SheetStateHidden));
    EXPECT_STREQ(book->errorMessage(), "a workbook must contain at least one visible worksheet");
    // The only visible sheet is A itself, so the next visible one from 0 is 0.
    EXPECT_EQ(book->nextVisibleSheet(0), 0);
    // 5 is none of the sheet states, and the call is refused with its own message.
    EXPECT_FALSE(book->getSheet(1)->setHidden(tabulix::SheetState(5)));
    EXPECT_STREQ(book->errorMessage(), "hidden is out of range");
}

// Only the reference to sheet A is rewritten, and it gains quotes because "My A" holds a space.
// "BA!$A$1" also ends in "A!" but must be left alone.
TEST(BookSheets, RenameRewritesNamesAndRefusesDuplicates) {
    auto book = bookWithSheets({u"A", u"B"});
    addName(*book, u"r", u"A!$A$1+BA!$A$1", -1);
    auto* a = book->getSheet(0);
    a->setName(u"My A");
    EXPECT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(definedNames(*book)[0].formula, u"'My A'!$A$1+BA!$A$1");
    // "b" clashes with B regardless of case, so the rename is refused and the old name stays.
    a->setName(u"b");
    EXPECT_STREQ(book->errorMessage(), "book already contains such sheet name");
    EXPECT_EQ(std::u16string(a->name()), u"My A");
    a->setName(u"my a");  // its own name in another case is no duplicate
    EXPECT_STREQ(book->errorMessage(), "ok");
}

// There are two "Print" names: one global (-1) and one scoped to sheet 0. Scope -1 removes only
// the global one and scope 0 only the scoped one. Scope -2 removes both. Scope 1 matches neither,
// so the call returns false and both remain.
TEST(BookSheets, DefinedNameRemovalByScope) {
    struct Case {
        int scope;
        std::vector<int> kept;  // localSheetIds of the Print names left
    } cases[] = {{-1, {0}}, {0, {-1}}, {-2, {}}, {1, {-1, 0}}};
    for (const auto& c : cases) {
        auto book = bookWithSheets({u"A", u"B"});
        addName(*book, u"Print", u"A!$A$1", -1);
        addName(*book, u"Print", u"A!$A$1", 0);
        EXPECT_EQ(book->delDefinedName(0, u"Print", c.scope), c.kept.size() < 2);
        std::vector<int> kept;
        for (const auto& n : definedNames(*book)) kept.push_back(n.localSheetId);
        EXPECT_EQ(kept, c.kept) << c.scope;
    }
}

// A sheet whose drawing holds a picture and a chart with user shapes, and a
// comments part another sheet refers to as well.
void addDrawingParts(XMLBook& book) {
    // Every part here is raw bytes, so the copy and removal code sees only the relationships and
    // content types set up below.
    auto bytes = [](const char* text) { return std::make_unique<tabulix::BinaryFile>(std::vector<char>(text, text + std::string(text).size())); };
    const char16_t* drawingType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
    const char16_t* imageType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    const char16_t* chartType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
    const char16_t* shapesType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes";
    const char16_t* commentsType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
    // drawing3.xml is used for the chart's user shapes, so drawing2 stays free. The copy's drawing
    // therefore gets 2 and its user-shapes copy 4.
    book.setPart(bytes("<wsDr/>"), u"/xl/drawings/drawing1.xml");
    book.setPart(bytes("\x89PNG...."), u"/xl/media/image1.png");
    book.setPart(bytes("<chartSpace/>"), u"/xl/charts/chart1.xml");
    // Only drawing1 and chart1 get content type overrides. drawing3 gets none.
    book.setPart(bytes("<userShapes/>"), u"/xl/drawings/drawing3.xml");
    book.setPart(bytes("<comments/>"), u"/xl/comments1.xml");
    auto* types = book.contentTypes();
    types->setDefault(u"png", u"image/png");
    types->setOverride(u"/xl/drawings/drawing1.xml", u"application/vnd.openxmlformats-officedocument.drawing+xml");
    types->setOverride(u"/xl/charts/chart1.xml", u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
    auto sheetRels = std::make_unique<tabulix::Relationships>();
    sheetRels->add(drawingType, u"../drawings/drawing1.xml", false);
    sheetRels->add(commentsType, u"../comments1.xml", false);
    // Both sheets' relationships point at the same comments1.xml, so that part is reached from
    // both sheets.
    book.setPart(std::move(sheetRels), u"/xl/worksheets/_rels/sheet1.xml.rels");
    auto otherRels = std::make_unique<tabulix::Relationships>();
    otherRels->add(commentsType, u"../comments1.xml", false);
    book.setPart(std::move(otherRels), u"/xl/worksheets/_rels/sheet2.xml.rels");
    auto drawingRels = std::make_unique<tabulix::Relationships>();
    drawingRels->add(imageType, u"../media/image1.png", false);
    drawingRels->add(chartType, u"../charts/chart1.xml", false);
    book.setPart(std::move(drawingRels), u"/xl/drawings/_rels/drawing1.xml.rels");
    auto chartRels = std::make_unique<tabulix::Relationships>();
    chartRels->add(shapesType, u"../drawings/drawing3.xml", false);
    book.setPart(std::move(chartRels), u"/xl/charts/_rels/chart1.xml.rels");
}

// The copy C becomes sheet3.xml, and its drawing and comments take the first free numbers:
// drawing2 and comments2. The drawing's image and chart become image2 and chart2. The chart's user
// shapes become drawing4, because 2 is now taken and 3 holds the original shapes.
TEST(BookSheets, CopyDuplicatesDrawingsAndComments) {
    auto book = bookWithSheets({u"A", u"B"});
    addDrawingParts(*book);
    ASSERT_NE(book->addSheet(u"C", book->getSheet(0)), nullptr) << book->errorMessage();
    auto* rels = book->findPart<tabulix::Relationships>(u"/xl/worksheets/_rels/sheet3.xml.rels");
    ASSERT_NE(rels, nullptr);
    EXPECT_EQ(rels->targetAt(0), u"../drawings/drawing2.xml");
    EXPECT_EQ(rels->targetAt(1), u"../comments2.xml");
    auto* drawingRels = book->findPart<tabulix::Relationships>(u"/xl/drawings/_rels/drawing2.xml.rels");
    ASSERT_NE(drawingRels, nullptr);
    EXPECT_EQ(drawingRels->targetAt(0), u"../media/image2.png");
    EXPECT_EQ(drawingRels->targetAt(1), u"../charts/chart2.xml");
    EXPECT_EQ(book->contentTypes()->contentType(u"/xl/media/image2.png"), u"image/png");
    auto* chartRels = book->findPart<tabulix::Relationships>(u"/xl/charts/_rels/chart2.xml.rels");
    ASSERT_NE(chartRels, nullptr);
    EXPECT_EQ(chartRels->targetAt(0), u"../drawings/drawing4.xml");
    // The source's drawing3 had no override, yet the copy's drawing4 is expected to carry the
    // chart-shapes type.
    EXPECT_EQ(book->contentTypes()->contentType(u"/xl/drawings/drawing4.xml"),
              u"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml");
    // comments1 is shared with sheet B, and the copy still gets a comments part of its own.
    EXPECT_EQ(book->parts().count(u"/xl/comments2.xml"), 1u);
}

// A copied sheet gets comments and VML drawings of its own (Excel repairs a
// book whose sheets share them), the drawing's shapes under a block of ids
// no other VML drawing of the book has, its pictures still shown and its
// controls naming its own shapes; in either flavour, whichever edition's
// relationship types the package uses.
template <class F>
void checkCopiedCommentsAndVml(bool strictTypes) {
    // Each run builds a fresh two-sheet book of flavour F. The strictTypes flag picks only the
    // namespace of the relationship types, so either namespace can be paired with either flavour.
    tabulix::XMLBookImplT<char16_t, F> book;
    ASSERT_NE(book.addSheet(u"A", nullptr), nullptr);
    ASSERT_NE(book.addSheet(u"B", nullptr), nullptr);
    auto bytes = [](const std::string& text) {
        return std::make_unique<tabulix::BinaryFile>(std::vector<char>(text.begin(), text.end()));
    };
    const std::u16string base = strictTypes ? u"http://purl.oclc.org/ooxml/officeDocument/relationships/"
                                            : u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The source VML holds idmap block 1 with shapes 1025 and 1026. Only the first has an o:spid,
    // and the second's fill points at an image relationship.
    const std::string vml =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
        "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" o:spt=\"202\"/>"
        "<v:shape id=\"_x0000_s1025\" o:spid=\"_x0000_s1025\" type=\"#_x0000_t202\"/>"
        "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t202\"><v:fill o:relid=\"rId1\"/></v:shape></xml>";
    // This second drawing holds idmap block 2 (shape 2049). It stands beside the source so the
    // copies must choose blocks above it.
    const std::string other = "<xml><o:shapelayout><o:idmap v:ext=\"edit\" data=\"2\"/></o:shapelayout>"
                              "<v:shape id=\"_x0000_s2049\"/></xml>";
    book.setPart(bytes(vml), u"/xl/drawings/vmlDrawing1.vml");
    book.setPart(bytes(other), u"/xl/drawings/vmlDrawing2.vml");
    book.setPart(bytes("\x89PNG...."), u"/xl/media/image1.png");
    const std::string commentsXml = "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                    "<authors><author>A</author></authors><commentList><comment ref=\"B2\" "
                                    "authorId=\"0\"><text><t>note</t></text></comment></commentList></comments>";
    // The comment sits at B2, which the later check reads back as text(1, 1).
    book.setPart(std::make_unique<tabulix::Comments>(commentsXml.data(), commentsXml.size()), u"/xl/comments1.xml");
    // The VML parts get their type from the extension default, not an override. The copies are
    // expected to report the same type.
    book.contentTypes()->setDefault(u"vml", u"application/vnd.openxmlformats-officedocument.vmlDrawing");
    book.contentTypes()->setOverride(u"/xl/comments1.xml",
                                     u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
    auto sheetRels = std::make_unique<tabulix::Relationships>();
    sheetRels->add(base + u"comments", u"../comments1.xml", false);
    sheetRels->add(base + u"vmlDrawing", u"../drawings/vmlDrawing1.vml", false);
    book.setPart(std::move(sheetRels), u"/xl/worksheets/_rels/sheet1.xml.rels");
    auto otherRels = std::make_unique<tabulix::Relationships>();
    otherRels->add(base + u"vmlDrawing", u"../drawings/vmlDrawing2.vml", false);
    book.setPart(std::move(otherRels), u"/xl/worksheets/_rels/sheet2.xml.rels");
    auto vmlRels = std::make_unique<tabulix::Relationships>();
    vmlRels->add(base + u"image", u"../media/image1.png", false);
    book.setPart(std::move(vmlRels), u"/xl/drawings/_rels/vmlDrawing1.vml.rels");

    // A form control on the sheet names its shape in the drawing, once bound
    // and once inside alternate content.
    auto& controls = dynamic_cast<tabulix::XMLSheetImplT<char16_t, F>&>(*book.getSheet(0)).root().get_controls();
    // The bound control names shape 1025. The alternate content names 1026 twice: with double
    // quotes in Choice and single quotes in Fallback.
    controls.append_control();
    controls.back_control().set_shapeId(1025);
    controls.back_control().set_id(u"rId3");
    controls.get_foreign_elements().push_back(
        {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc:AlternateContent",
         "<mc:AlternateContent><mc:Choice Requires=\"x14\"><control shapeId=\"1026\" r:id=\"rId4\"/></mc:Choice>"
         "<mc:Fallback><control shapeId='1026' r:id=\"rId4\"/></mc:Fallback></mc:AlternateContent>",
         {{"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
          {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
          {"", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}}});

    // Two copies of A, C and D, become sheet3.xml and sheet4.xml, and each needs its own VML
    // block.
    for (const char16_t* name : {u"C", u"D"})
        ASSERT_NE(book.addSheet(name, book.getSheet(0)), nullptr) << book.errorMessage();
    auto partText = [](tabulix::ISheet& sheet) {
        std::string out;
        dynamic_cast<tabulix::XFile&>(sheet).save(out);
        return out;
    };
    struct Copy {
        const char16_t* rels;
        const char16_t* comments;
        const char16_t* vml;
        const char* idmap;
        const char* first;
        const char* second;
        int sheet;
        const char* control;
        const char* wrapped;
    };
    // The expected ids move 1024 per block. Shape 1025 in block 1 becomes 3073 in block 3 and 4097
    // in block 4, and 1026 becomes 3074 and 4098. The control ids in both spots follow their
    // shapes, keeping the source's quoting.
    const Copy copies[] = {
        {u"/xl/worksheets/_rels/sheet3.xml.rels", u"../comments2.xml", u"../drawings/vmlDrawing3.vml",
         "data=\"3\"", "id=\"_x0000_s3073\" o:spid=\"_x0000_s3073\"", "id=\"_x0000_s3074\"", 2,
         "<control shapeId=\"3073\"", "<control shapeId=\"3074\" r:id=\"rId4\"/></mc:Choice>"},
        {u"/xl/worksheets/_rels/sheet4.xml.rels", u"../comments3.xml", u"../drawings/vmlDrawing4.vml",
         "data=\"4\"", "id=\"_x0000_s4097\" o:spid=\"_x0000_s4097\"", "id=\"_x0000_s4098\"", 3,
         "<control shapeId=\"4097\"", "<control shapeId='4098' r:id=\"rId4\"/></mc:Fallback>"},
    };
    for (const Copy& c : copies) {
        // book's type depends on F, so the member template call needs the template keyword.
        auto* rels = book.template findPart<tabulix::Relationships>(c.rels);
        ASSERT_NE(rels, nullptr);
        EXPECT_EQ(rels->targetAt(0), c.comments);
        EXPECT_EQ(rels->targetAt(1), c.vml);
        auto* comments = book.template findPart<tabulix::Comments>(
            tabulix::resolveRelationshipTarget(u"/xl/worksheets/sheet3.xml", c.comments));
        ASSERT_NE(comments, nullptr);
        EXPECT_EQ(comments->text(1, 1), u"note");
        const std::u16string vmlPath = tabulix::resolveRelationshipTarget(u"/xl/worksheets/sheet3.xml", c.vml);
        auto* drawing = book.template findPart<tabulix::BinaryFile>(vmlPath);
        ASSERT_NE(drawing, nullptr);
        const std::string text(drawing->bytes().begin(), drawing->bytes().end());
        for (const char* piece : {c.idmap, c.first, c.second, "id=\"_x0000_t202\""})
            EXPECT_NE(text.find(piece), std::string::npos) << piece << " in " << text;
        // The copied drawing's own relationship part still points at image1.png, so the picture is
        // referred to rather than duplicated.
        auto* drawingRels = book.template findPart<tabulix::Relationships>(tabulix::relsPartName(vmlPath));
        ASSERT_NE(drawingRels, nullptr);
        EXPECT_EQ(drawingRels->targetAt(0), u"../media/image1.png");
        EXPECT_EQ(book.contentTypes()->contentType(vmlPath),
                  u"application/vnd.openxmlformats-officedocument.vmlDrawing");
        const std::string sheet = partText(*book.getSheet(c.sheet));
        for (const char* piece : {c.control, c.wrapped})
            EXPECT_NE(sheet.find(piece), std::string::npos) << piece << " in " << sheet;
    }
    // The source sheet's control must still name 1025, and its VML bytes must match the original
    // text exactly.
    const std::string sourceSheet = partText(*book.getSheet(0));
    EXPECT_NE(sourceSheet.find("<control shapeId=\"1025\""), std::string::npos) << sourceSheet;
    // The source keeps its own.
    const auto& source = book.template findPart<tabulix::BinaryFile>(u"/xl/drawings/vmlDrawing1.vml")->bytes();
    EXPECT_EQ(std::string(source.begin(), source.end()), vml);
}

// The three runs cover the normal flavour with transitional types, the strict flavour with strict
// types, and the strict flavour with transitional types.
TEST(BookSheets, CopiesGetCommentsAndVmlDrawingsOfTheirOwn) {
    checkCopiedCommentsAndVml<tabulix::excelNormal_tag>(false);
    checkCopiedCommentsAndVml<tabulix::excelStrict_tag>(true);
    checkCopiedCommentsAndVml<tabulix::excelStrict_tag>(false);
}

// Removing A drops the parts reached only through its relationships: the drawing, image, chart,
// user shapes and their relationship parts. comments1 stays because B's relationships still reach
// it.
TEST(BookSheets, RemovalDropsPartsOnlyTheSheetReached) {
    auto book = bookWithSheets({u"A", u"B"});
    addDrawingParts(*book);
    ASSERT_TRUE(book->delSheet(0)) << book->errorMessage();
    for (const char16_t* gone : {u"/xl/drawings/drawing1.xml", u"/xl/media/image1.png", u"/xl/charts/chart1.xml",
                                 u"/xl/drawings/drawing3.xml", u"/xl/drawings/_rels/drawing1.xml.rels",
                                 u"/xl/worksheets/_rels/sheet1.xml.rels"})
        EXPECT_EQ(book->parts().count(gone), 0u) << std::string(gone, gone + 5);
    EXPECT_EQ(book->parts().count(u"/xl/comments1.xml"), 1u);
    // The drawing1 override is expected to be gone, leaving the generic application/xml answer.
    EXPECT_EQ(book->contentTypes()->contentType(u"/xl/drawings/drawing1.xml"), u"application/xml");
}

}  // namespace
}  // namespace ledgerline::test
