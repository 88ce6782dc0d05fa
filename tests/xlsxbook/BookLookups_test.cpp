// What an Open XML book finds without walking its lists stays right through
// every change of them, in both flavours: sheet names taken, the next sheet
// id and worksheet part, each sheet's position, the selected tabs, the
// defined names a sheet reads, free part numbers and format positions.
#include "BookTestSupport.h"

#include "engine/SheetName.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace ledgerline::test {
namespace {

using tabulix::excelNormal_tag;
using tabulix::excelStrict_tag;

// Ties a book type to the sheet type of the same flavour, so one typed test can cast sheets it
// gets back from a book.
template <class Flavour>
struct Kinds {
    using Book = tabulix::XMLBookImplT<char16_t, Flavour>;
    using Sheet = tabulix::XMLSheetImplT<char16_t, Flavour>;
};

template <class K>
class BookLookups : public ::testing::Test {};
using Flavours = ::testing::Types<Kinds<excelNormal_tag>, Kinds<excelStrict_tag>>;
// Each typed test below runs once with the normal flavour and once with the strict one.
TYPED_TEST_SUITE(BookLookups, Flavours);

template <class Book>
std::vector<std::u16string> namesOf(Book& book) {
    std::vector<std::u16string> names;
    // Names in index order, as the book reports them.
    for (int i = 0; i < book.sheetCount(); ++i) names.emplace_back(book.getSheetName(i));
    return names;
}

// The book's package read into a new book of the same flavour.
template <class Book>
std::unique_ptr<Book> reread(Book& book) {
    const char* data = nullptr;
    unsigned size = 0;
    // EXPECT and not ASSERT, since the helper returns a value; on failure the caller still gets a
    // book to check.
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    auto again = std::make_unique<Book>();
    // The saved bytes are loaded straight into the fresh book, with -1 for loadRaw's last three
    // arguments as elsewhere.
    EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    return again;
}

// Every sheet object still in the book knows where its entry stands.
template <class K>
void expectPositions(typename K::Book& book, const std::string& step) {
    for (int i = 0; i < book.sheetCount(); ++i) {
        // The sheet object is looked up by the part path of entry i, not by index, so a wrong
        // cached index shows up as a mismatch.
        auto* sheet = book.template findPart<typename K::Sheet>(book.sheetPath(i));
        ASSERT_NE(sheet, nullptr) << step;
        // Failures print the step and the part path, narrowed from UTF-16 one unit at a time.
        EXPECT_EQ(sheet->index(), i) << step << ": " << std::string(book.sheetPath(i).begin(), book.sheetPath(i).end());
    }
}

// Moves the first sheet entry after the second, in the workbook part itself.
template <class Book>
void swapFirstEntries(Book& book) {
    // This works on the workbook part's list itself, past the book's own sheet methods, so the
    // book is not told of the change.
    auto& sheets = book.root().get_sheets();
    // remove_cvref_t turns the type get_sheet returns into the entry type, so entry 0 can be
    // copied before it is erased.
    auto first = std::make_unique<std::remove_cvref_t<decltype(sheets.get_sheet(0))>>(sheets.get_sheet(0));
    sheets.erase_sheet(0);
    // release hands the copy to insert_sheet, putting the old first entry at index 1.
    sheets.insert_sheet(1, first.release());
}

TYPED_TEST(BookLookups, SheetNamesIdsPartsAndPositionsFollowEveryChange) {
    using Book = typename TypeParam::Book;
    // Each step's made sheet is checked by its index, its part path and the sheet id in the
    // workbook entry at that index.
    auto book = std::make_unique<Book>();
    // Each step's new sheet: its name, index, part and sheet id; an empty
    // part for a step that makes none.
    struct Step {
        const char* what;
        std::function<tabulix::ISheetT<char16_t>*(Book&)> act;
        std::vector<std::u16string> order;
        std::u16string part;
        unsigned sheetId;
        int at;
    };
    // Worked trace: A, B and C take sheet1 to sheet3 with ids 1 to 3; D takes sheet4 and id 4;
    // once D is gone, E gets sheet4 and id 4 again; A2, a copy of A, takes sheet5.
    const Step steps[] = {
        {"add A", [](Book& b) { return b.addSheet(u"A", nullptr); }, {u"A"}, u"sheet1", 1, 0},
        {"add B", [](Book& b) { return b.addSheet(u"B", nullptr); }, {u"A", u"B"}, u"sheet2", 2, 1},
        {"add C", [](Book& b) { return b.addSheet(u"C", nullptr); }, {u"A", u"B", u"C"}, u"sheet3", 3, 2},
        {"insert D first", [](Book& b) { return b.insertSheet(0, u"D", nullptr); }, {u"D", u"A", u"B", u"C"},
         u"sheet4", 4, 0},
        // The highest id and part number leave with D and are given again.
        {"remove D", [](Book& b) -> tabulix::ISheetT<char16_t>* {
             // Index 0 is D, the sheet holding id 4 and part sheet4.
             EXPECT_TRUE(b.delSheet(0));
             return nullptr;
         }, {u"A", u"B", u"C"}, u"", 0, -1},
        {"add E", [](Book& b) { return b.addSheet(u"E", nullptr); }, {u"A", u"B", u"C", u"E"}, u"sheet4", 4, 3},
        {"copy A first", [](Book& b) { return b.insertSheet(0, u"A2", b.getSheet(0)); },
         {u"A2", u"A", u"B", u"C", u"E"}, u"sheet5", 5, 0},
        {"rename B", [](Book& b) { return b.getSheet(2)->setName(u"Bee"), nullptr; },
         {u"A2", u"A", u"Bee", u"C", u"E"}, u"", 0, -1},
        // B's old name is free again, its new one taken in any case.
        {"add b", [](Book& b) { return b.addSheet(u"b", nullptr); }, {u"A2", u"A", u"Bee", u"C", u"E", u"b"},
         u"sheet6", 6, 5},
        {"add BEE", [](Book& b) { return b.addSheet(u"BEE", nullptr); }, {u"A2", u"A", u"Bee", u"C", u"E", u"b"},
         u"", 0, -1},
        {"rename C as c", [](Book& b) { return b.getSheet(3)->setName(u"c"), nullptr; },
         {u"A2", u"A", u"Bee", u"c", u"E", u"b"}, u"", 0, -1},
        {"rename E as b", [](Book& b) { return b.getSheet(4)->setName(u"B"), nullptr; },
         {u"A2", u"A", u"Bee", u"c", u"E", u"b"}, u"", 0, -1},
        {"move A2 last", [](Book& b) { return b.moveSheet(0, 6), nullptr; }, {u"A", u"Bee", u"c", u"E", u"b", u"A2"},
         u"", 0, -1},
        {"remove the last two", [](Book& b) -> tabulix::ISheetT<char16_t>* {
             // Removes A2 (sheet5, id 5) and then b (sheet6, id 6), so F below gets sheet5 and id
             // 5 again.
             EXPECT_TRUE(b.delSheet(5) && b.delSheet(4));
             return nullptr;
         },
         {u"A", u"Bee", u"c", u"E"}, u"", 0, -1},
        {"insert F second", [](Book& b) { return b.insertSheet(1, u"F", nullptr); }, {u"A", u"F", u"Bee", u"c", u"E"},
         u"sheet5", 5, 1},
        // Entries reordered in the workbook part itself: each sheet finds its own.
        {"swap the first two entries in the part", [](Book& b) { return swapFirstEntries(b), nullptr; },
         {u"F", u"A", u"Bee", u"c", u"E"}, u"", 0, -1},
        {"swap them back", [](Book& b) { return swapFirstEntries(b), nullptr; }, {u"A", u"F", u"Bee", u"c", u"E"}, u"",
         0, -1},
    };
    for (const Step& step : steps) {
        // act returns the new sheet, or null for steps that make none, as well as for the refused
        // add of BEE.
        auto* made = step.act(*book);
        EXPECT_EQ(namesOf(*book), step.order) << step.what << ": " << book->errorMessage();
        expectPositions<TypeParam>(*book, step.what);
        // Steps with no part, including refused ones, check only the order and every sheet's
        // position.
        if (step.part.empty()) continue;
        ASSERT_NE(made, nullptr) << step.what << ": " << book->errorMessage();
        EXPECT_EQ(static_cast<typename TypeParam::Sheet*>(made)->index(), step.at) << step.what;
        EXPECT_EQ(book->sheetPath(step.at), u"/xl/worksheets/" + step.part + u".xml") << step.what;
        // The sheet id is read from the workbook part's entry at the new sheet's index.
        EXPECT_EQ(std::as_const(book->root()).get_sheets()->get_sheet(size_t(step.at)).get_sheetId(), step.sheetId)
            << step.what;
    }
    // bee differs from Bee only in case, so the add is refused.
    EXPECT_EQ(book->addSheet(u"bee", nullptr), nullptr);
    EXPECT_STREQ(book->errorMessage(), "book already contains such sheet name");
    // A sheet may take its own name in another case.
    book->getSheet(2)->setName(u"BEE");
    EXPECT_STREQ(book->errorMessage(), "ok");

    // A book read back finds the same, its sheets too.
    auto again = reread(*book);
    // The read-back book keeps the BEE spelling and the order after the swaps.
    EXPECT_EQ(namesOf(*again), (std::vector<std::u16string>{u"A", u"F", u"BEE", u"c", u"E"}));
    // Each name is one that is present, spelled in another case, and each must be refused.
    for (const char16_t* taken : {u"a", u"f", u"Bee", u"C", u"e"}) {
        EXPECT_EQ(again->insertSheet(0, taken, nullptr), nullptr) << std::string(taken, taken + 1);
        EXPECT_STREQ(again->errorMessage(), "book already contains such sheet name");
    }
    // Taken before the insert, so the same object must report its new index, 5.
    auto* held = again->getSheet(4);
    ASSERT_NE(again->insertSheet(0, u"G", nullptr), nullptr) << again->errorMessage();
    // sheet5 (F) is the highest part read back, so the new sheet gets sheet6 and id 6.
    EXPECT_EQ(again->sheetPath(0), u"/xl/worksheets/sheet6.xml");
    EXPECT_EQ(std::as_const(again->root()).get_sheets()->get_sheet(0).get_sheetId(), 6u);
    EXPECT_EQ(static_cast<typename TypeParam::Sheet*>(held)->index(), 5);
    expectPositions<TypeParam>(*again, "read back");
}

TYPED_TEST(BookLookups, HeldSheetsScopeTheirNamesWhereTheyNowStand) {
    using Book = typename TypeParam::Book;
    Book book;
    // a and b are held through every change below.
    auto* a = book.addSheet(u"A", nullptr);
    auto* b = book.addSheet(u"B", nullptr);
    ASSERT_NE(book.insertSheet(0, u"First", nullptr), nullptr);
    ASSERT_NE(book.insertSheet(1, u"Second", nullptr), nullptr);
    // Index 3 is B; the order becomes B, First, Second, A.
    ASSERT_TRUE(book.moveSheet(3, 0));  // B First Second A
    // Removes First, leaving B, Second, A.
    ASSERT_TRUE(book.delSheet(1));      // B Second A
    // With scope -2 the name is scoped to the calling sheet, so its localSheetId is where A stands
    // now, 2, and B's below is 0.
    ASSERT_TRUE(a->setNamedRange(u"AreaA", 0, 1, 0, 1, -2, false)) << book.errorMessage();
    ASSERT_TRUE(b->setNamedRange(u"AreaB", 0, 1, 0, 1, -2, false)) << book.errorMessage();
    const auto& names = *std::as_const(book.root()).get_definedNames();
    ASSERT_EQ(names.size_definedName(), 2u);
    EXPECT_EQ(names.get_definedName(0).get_localSheetId(), 2u);
    EXPECT_EQ(names.get_definedName(1).get_localSheetId(), 0u);
    // The held sheets still report their own names after the moves.
    EXPECT_EQ(std::u16string(a->name()), u"A");
    EXPECT_EQ(std::u16string(b->name()), u"B");
}

// Sheet 1 selected as read; a change of the active sheet clears every tab,
// also one selected again since the last change.
TYPED_TEST(BookLookups, ActiveSheetChangesClearEverySelectedTab) {
    using Book = typename TypeParam::Book;
    using Sheet = typename TypeParam::Sheet;
    Book book;
    for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_NE(book.addSheet(name, nullptr), nullptr);
    // Only B is selected before the save; the read-back book must show just that.
    static_cast<Sheet*>(book.getSheet(1))->setTabSelected(true);
    auto again = reread(book);
    auto selected = [&] {
        std::vector<bool> out;
        for (int i = 0; i < again->sheetCount(); ++i)
            out.push_back(static_cast<Sheet*>(again->getSheet(i))->tabSelected());
        return out;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
    // Setting the active sheet clears every selected tab, the one read from the file too.
    again->setActiveSheet(2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false}));
    // This selection is made after the last change, and the next change must clear it as well.
    static_cast<Sheet*>(again->getSheet(0))->setTabSelected(true);
    again->setActiveSheet(1);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false}));
    static_cast<Sheet*>(again->getSheet(2))->setTabSelected(true);
    // An insert also ends with no tab selected; C, just selected, is now at index 3.
    ASSERT_NE(again->insertSheet(0, u"D", nullptr), nullptr);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, false}));
}

// A walk of the workbook part's names as a sheet reads them: those whose
// formula names the sheet first, in list order.
template <class Book>
std::vector<size_t> namingSheet(Book& book, const std::u16string& sheet) {
    std::vector<size_t> out;
    const auto* names = std::as_const(book.root()).get_definedNames();
    // A book without a definedNames list gives an empty walk.
    for (size_t i = 0; names && i < names->size_definedName(); ++i) {
        const std::u16string& formula = names->get_definedName(i).get_value();
        bool quoted = false;
        for (size_t k = 0; k < formula.size(); ++k) {
            // Each apostrophe flips the quoting; a doubled apostrophe flips it twice, so in
            // 'It''s'!$A$1 the flips at 0, 3, 4 and 6 leave the '!' unquoted.
            if (formula[k] == u'\'') quoted = !quoted;
            // The first unquoted '!' ends the sheet part; a formula with no '!' names no sheet.
            if (formula[k] == u'!' && !quoted) {
                // Compared after unquoting and matched exactly, so 'Two' counts for the sheet Two.
                if (tabulix::unquoteSheetName(std::u16string_view(formula).substr(0, k)) == sheet) out.push_back(i);
                break;
            }
        }
    }
    return out;
}

std::u16string lower(std::u16string text) {
    // Lowers ASCII letters only; other characters pass through unchanged.
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return text;
}

// Every sheet's named ranges read as a walk of the list finds them: their
// number, each by position, each by name in every scope.
template <class Book>
void expectNamesAsWalked(Book& book, const std::string& step) {
    const auto* names = std::as_const(book.root()).get_definedNames();
    for (int s = 0; s < book.sheetCount(); ++s) {
        auto* sheet = book.getSheet(s);
        std::vector<size_t> naming = namingSheet(book, book.getSheetName(s));
        // The sheet must count as many named ranges as the walk finds for it.
        ASSERT_EQ(sheet->namedRangeSize(), int(naming.size())) << step << " sheet " << s;
        for (size_t k = 0; k < naming.size(); ++k) {
            const auto& entry = names->get_definedName(naming[k]);
            // -9 is set so that a scope the call never writes shows as a failure.
            int scope = -9;
            const char16_t* got = sheet->namedRange(int(k), nullptr, nullptr, nullptr, nullptr, &scope, nullptr);
            ASSERT_NE(got, nullptr) << step;
            EXPECT_EQ(std::u16string(got), entry.get_name()) << step << " sheet " << s << " range " << k;
            // Workbook-wide names, which have no localSheetId, report scope -1.
            EXPECT_EQ(scope, entry.isset_localSheetId() ? int(entry.get_localSheetId()) : -1) << step;
        }
        // One past the last range gives null.
        EXPECT_EQ(sheet->namedRange(int(naming.size()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
        // By name, in upper case, for each scope: the first such name of the walk.
        for (size_t k : naming) {
            std::u16string wanted = names->get_definedName(k).get_name();
            std::u16string upper = wanted;
            for (char16_t& c : upper)
                if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
            // -2 fits any scope, -1 only workbook-wide names, and 0 to 2 only names with that
            // localSheetId.
            for (int scope : {-2, -1, 0, 1, 2}) {
                std::optional<size_t> expected;
                for (size_t j : naming) {
                    const auto& e = names->get_definedName(j);
                    bool fits = scope == -2 || (scope == -1 ? !e.isset_localSheetId()
                                                            : e.isset_localSheetId() && int(e.get_localSheetId()) == scope);
                    // Names match regardless of case, and the first fitting one in walk order is
                    // the one the lookup must return.
                    if (fits && lower(e.get_name()) == lower(wanted)) {
                        expected = j;
                        break;
                    }
                }
                int r1 = -9, r2 = -9, c1 = -9, c2 = -9;
                // The lookup is given the name in upper case, so it must match names without
                // regard to case.
                bool found = sheet->getNamedRange(upper.c_str(), &r1, &r2, &c1, &c2, scope, nullptr);
                ASSERT_EQ(found, expected.has_value()) << step << " sheet " << s << " scope " << scope;
                if (!expected) continue;
                int e1 = -9, e2 = -9, f1 = -9, f2 = -9;
                // The expected entry's place among this sheet's names is the index namedRange
                // takes.
                size_t at = size_t(std::find(naming.begin(), naming.end(), *expected) - naming.begin());
                sheet->namedRange(int(at), &e1, &e2, &f1, &f2, nullptr, nullptr);
                // The lookup by name must give the same rows and columns as reading the same range
                // by index.
                EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({e1, e2, f1, f2})) << step;
            }
        }
    }
}

TYPED_TEST(BookLookups, NamedRangesFollowEveryChangeOfTheNames) {
    using Book = typename TypeParam::Book;
    auto book = std::make_unique<Book>();
    for (const char16_t* name : {u"One", u"Two", u"Three"}) ASSERT_NE(book->addSheet(name, nullptr), nullptr);
    struct Step {
        const char* what;
        std::function<void(Book&)> act;
    };
    auto sheet = [](Book& b, int i) { return b.getSheet(i); };
    // The walk is checked after each step, so every kind of change to the names list is covered.
    const Step steps[] = {
        {"names of each scope",
         [&](Book& b) {
             for (int i = 0; i < 3; ++i) {
                 // Scope -2 puts one Here on each sheet, rows i to i, each scoped to its own
                 // sheet.
                 ASSERT_TRUE(sheet(b, i)->setNamedRange(u"Here", i, i, 0, 0, -2, false));
                 // Only0, Only1 and Only2 are workbook-wide, each pointing at its own sheet.
                 ASSERT_TRUE(sheet(b, i)->setNamedRange((u"Only" + std::u16string(1, char16_t(u'0' + i))).c_str(), 1,
                                                        2, 1, 2, -1, false));
             }
             // A workbook-wide name on Two, set again from Three in the next step.
             ASSERT_TRUE(sheet(b, 1)->setNamedRange(u"Shared", 0, 0, 0, 0, -1, false));
             // A name with localSheetId 0 whose formula names Three, so it is one of Three's
             // ranges.
             ASSERT_TRUE(sheet(b, 2)->setNamedRange(u"Scoped", 3, 3, 3, 3, 0, true));
         }},
        // The workbook's name now names sheet Three: it leaves Two's ranges.
        {"a name set again from another sheet",
         [&](Book& b) { ASSERT_TRUE(sheet(b, 2)->setNamedRange(u"Shared", 5, 6, 0, 0, -1, false)); }},
        {"a name set again on the same sheet",
         [&](Book& b) { ASSERT_TRUE(sheet(b, 0)->setNamedRange(u"Here", 7, 7, 7, 7, -2, false)); }},
        {"print area and titles",
         [&](Book& b) {
             // The print area and print titles of Two go into the same names list, so Two's count
             // grows.
             sheet(b, 1)->setPrintArea(0, 3, 0, 3);
             sheet(b, 1)->setPrintRepeatRows(0, 1);
             sheet(b, 1)->setPrintRepeatCols(0, 0);
         }},
        {"a name removed", [&](Book& b) { ASSERT_TRUE(sheet(b, 0)->delNamedRange(u"Only0", -1)); }},
        {"a name appended to the part",
         [&](Book& b) {
             // Appended to the part directly, past the sheet methods; Two must still find it.
             auto& names = b.root().get_definedNames();
             names.append_definedName();
             names.back_definedName().set_name(u"Direct");
             // The sheet name is quoted here, and the walk's unquoting makes it count for Two.
             names.back_definedName().set_value(u"'Two'!$C$3");
         }},
        // As many names as before, another one among them.
        {"a name replaced in the part",
         [&](Book& b) {
             auto& names = b.root().get_definedNames();
             // The first name goes and Swapped, which reads One, is appended at the end.
             names.erase_definedName(0);
             names.append_definedName();
             names.back_definedName().set_name(u"Swapped");
             names.back_definedName().set_value(u"'One'!$D$4");
         }},
        {"rows inserted", [&](Book& b) { ASSERT_TRUE(sheet(b, 2)->insertRow(0, 1, true)); }},
        {"a sheet inserted first", [&](Book& b) { ASSERT_NE(b.insertSheet(0, u"Zero", nullptr), nullptr); }},
        {"a sheet copied", [&](Book& b) { ASSERT_NE(b.addSheet(u"Copy", b.getSheet(1)), nullptr); }},
        {"a sheet renamed", [&](Book& b) { sheet(b, 2)->setName(u"Deux"); }},
        {"a sheet moved", [&](Book& b) { ASSERT_TRUE(b.moveSheet(3, 0)); }},
        {"a sheet removed", [&](Book& b) { ASSERT_TRUE(b.delSheet(1)); }},
        {"names on the renamed sheet",
         [&](Book& b) {
             // After the renames, moves and removals, a Late name is set on every sheet.
             for (int i = 0; i < b.sheetCount(); ++i)
                 ASSERT_TRUE(sheet(b, i)->setNamedRange(u"Late", i, i, 1, 1, -2, false)) << b.errorMessage();
         }},
        {"read back", [&](Book& b) { book = reread(b); }},
        {"names after reading",
         [&](Book& b) {
             // Workbook-wide, set on the first sheet of the book read back.
             ASSERT_TRUE(sheet(b, 0)->setNamedRange(u"AfterRead", 0, 0, 0, 0, -1, false));
             // HERE differs from the earlier Here names only in case.
             ASSERT_TRUE(sheet(b, 1)->setNamedRange(u"HERE", 1, 1, 1, 1, -2, false));
         }},
    };
    // The step list can swap out book itself, so each step gets the book as it is now.
    for (const Step& step : steps) {
        step.act(*book);
        // An ASSERT inside a step only leaves that lambda, so the test stops here instead of
        // walking a broken book.
        if (::testing::Test::HasFatalFailure()) return;
        expectNamesAsWalked(*book, step.what);
    }
}

TYPED_TEST(BookLookups, PartNumbersFreedByARemovalAreTakenAgain) {
    using Book = typename TypeParam::Book;
    Book book;
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R',
                                        0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The first picture of the book has index 0.
    int picture = book.addPictureRaw(reinterpret_cast<const char*>(png), sizeof png);
    ASSERT_EQ(picture, 0) << book.errorMessage();
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        auto* sheet = book.addSheet(name, nullptr);
        ASSERT_NE(sheet, nullptr);
        // Each sheet gets a drawing of its own: drawing1 to drawing3.
        sheet->setPicture(1, 1, picture, 1.0, 0, 0, tabulix::PositionMoveAndSize);
        ASSERT_STREQ(book.errorMessage(), "ok");
    }
    EXPECT_EQ(book.parts().count(u"/xl/drawings/drawing3.xml"), 1u);
    // Removing B, the second sheet, takes drawing2 with it.
    ASSERT_TRUE(book.delSheet(1));
    ASSERT_EQ(book.parts().count(u"/xl/drawings/drawing2.xml"), 0u);
    auto* d = book.addSheet(u"D", nullptr);
    d->setPicture(0, 0, picture, 1.0, 0, 0, tabulix::PositionMoveAndSize);
    // The freed number is given again: D's drawing is drawing2.
    EXPECT_EQ(book.parts().count(u"/xl/drawings/drawing2.xml"), 1u);
    auto* e = book.addSheet(u"E", nullptr);
    e->setPicture(0, 0, picture, 1.0, 0, 0, tabulix::PositionMoveAndSize);
    // E takes drawing4, since numbers 1 to 3 are in use again.
    EXPECT_EQ(book.parts().count(u"/xl/drawings/drawing4.xml"), 1u);
    // Three more pictures take indices 1 to 3, and the media parts image1 to image4 are all
    // present.
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(book.addPictureRaw(reinterpret_cast<const char*>(png), sizeof png), i - 1);
    for (const char16_t* image : {u"/xl/media/image1.png", u"/xl/media/image2.png", u"/xl/media/image3.png",
                                  u"/xl/media/image4.png"})
        EXPECT_EQ(book.parts().count(image), 1u) << std::string(image, image + 20);
}

TYPED_TEST(BookLookups, PicturesOfOneDrawingTakeTheNextIds) {
    using Book = typename TypeParam::Book;
    Book book;
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R',
                                        0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    int picture = book.addPictureRaw(reinterpret_cast<const char*>(png), sizeof png);
    auto* sheet = book.addSheet(u"A", nullptr);
    // Forty pictures in one drawing, read back before five more are added, so numbering must go on
    // from what was read.
    for (int i = 0; i < 40; ++i) sheet->setPicture(i, 0, picture, 1.0, 0, 0, tabulix::PositionMoveAndSize);
    auto again = reread(book);
    auto* read = again->getSheet(0);
    for (int i = 40; i < 45; ++i) read->setPicture(i, 0, picture, 1.0, 0, 0, tabulix::PositionMoveAndSize);
    std::string drawing;
    // The drawing part is serialised into the string to look at its XML.
    again->parts().find(u"/xl/drawings/drawing1.xml")->second->save(drawing);
    // Each picture's id is one more than its number: id 2 is Picture 1, and id 46 is Picture 45.
    for (int id = 2; id <= 46; ++id)
        EXPECT_NE(drawing.find("id=\"" + std::to_string(id) + "\" name=\"Picture " + std::to_string(id - 1) + "\""),
                  std::string::npos)
            << id;
    // Forty-five pictures in all, so no id 47.
    EXPECT_EQ(drawing.find("id=\"47\""), std::string::npos);
}

TYPED_TEST(BookLookups, FormatsAndFontsKeepTheirPositionsAsTheListsGrow) {
    using Book = typename TypeParam::Book;
    Book book;
    auto* sheet = book.addSheet(u"A", nullptr);
    // Format 0 and font 0 come with the book; 299 of each are added below, 300 in all.
    std::vector<tabulix::IFormatT<char16_t>*> formats{book.format(0)};
    std::vector<tabulix::IFontT<char16_t>*> fonts{book.font(0)};
    for (int i = 1; i < 300; ++i) {
        formats.push_back(book.addFormat(nullptr));
        fonts.push_back(book.addFont(nullptr));
        ASSERT_NE(formats.back(), nullptr);
    }
    // Each cell's style is the position of the format written with it, each
    // format's font the position of its font.
    for (int i = 0; i < 300; ++i) {
        // Fonts are given in reverse, so format 0 gets font 299 and format 299 gets font 0.
        formats[size_t(i)]->setFont(fonts[size_t(299 - i)]);
        ASSERT_TRUE(sheet->writeNumber(i, 0, i, formats[size_t(i)])) << book.errorMessage();
    }
    auto again = reread(book);
    auto* read = again->getSheet(0);
    for (int i = 0; i < 300; ++i) {
        tabulix::IFormatT<char16_t>* format = nullptr;
        read->readNumber(i, 0, &format);
        // The format read back must be the very object at the same position in the read book.
        EXPECT_EQ(format, again->format(i)) << i;
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->font(), again->font(299 - i)) << i;
    }
    // A format of another book is not one of this book's.
    EXPECT_FALSE(sheet->writeNumber(0, 1, 1, again->format(1)));
    EXPECT_STREQ(book.errorMessage(), "unknown format");
}

}  // namespace
}  // namespace ledgerline::test
