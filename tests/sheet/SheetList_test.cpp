// The sheet list of a binary book on real sheets: add, insert, copy, move
// and delete keep the order, the names, the active sheet and the selected
// tab; copies are independent of their source. Names are checked against
// the book's current list however it came about (edits, loads, saves), and
// the saved tab ids run 1, 2, ... over the sheets. A seeded mix of all of
// these at every kind of place follows a plain model.
#include "tests/sheet/SheetTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tabulix;
using ledgerline::test::BookPtr;

namespace {

enum class Op { Add, Insert, Copy, Move, Delete, Active };

// One scripted call on the book together with everything expected right after it: the call's
// result, the book's error text, the full list of names and the active index.
struct Step {
    Op op;
    int a;                   // index, source index or sheet to copy
    int b;                   // destination index (move, copy)
    const char16_t* name;    // new name (add, insert, copy)
    // Expected result of run() for this step; failed steps must leave names and active index as
    // they were.
    bool ok;
    // Expected errorMessage() after the step, which reads "ok" after a success with nothing to
    // report.
    const char* message;
    std::vector<std::u16string> names;  // the book's names afterwards
    // Expected activeSheet() afterwards; it is also the only index whose tab must be selected.
    int active;
};

struct Scenario {
    const char* what;
    std::vector<Step> steps;
};

// Reads the names through the book's list by index, so a mismatch with the sheet objects shows up
// as a failed expectation while the names are gathered.
std::vector<std::u16string> namesOf(IBook& book) {
    std::vector<std::u16string> names;
    for (int i = 0; i < book.sheetCount(); ++i) {
        names.emplace_back(book.getSheetName(i));
        // The sheet object and the book's list agree.
        EXPECT_EQ(names.back(), book.getSheet(i)->name());
    }
    return names;
}

// Maps a step onto the book call it stands for and reports whether that call succeeded; a null
// sheet counts as failure for add, insert and copy.
bool run(IBook& book, const Step& step) {
    switch (step.op) {
    case Op::Add: return book.addSheet(step.name, nullptr) != nullptr;
    case Op::Insert: return book.insertSheet(step.a, step.name, nullptr) != nullptr;
    // For a copy, a is the source index, looked up before the insert, and b is where the copy
    // goes.
    case Op::Copy: return book.insertSheet(step.b, step.name, book.getSheet(step.a)) != nullptr;
    case Op::Move: return book.moveSheet(step.a, step.b);
    case Op::Delete: return book.delSheet(step.a);
    // Setting the active sheet gives no result here, so the step counts as succeeded and only the
    // activeSheet() and tab checks judge it.
    case Op::Active: book.setActiveSheet(step.a); return true;
    }
    // Reached only for an Op value outside the listed ones.
    return false;
}

// Forty characters, so the 31-character cut keeps "A name of forty characters, far".
const std::u16string long40 = u"A name of forty characters, far too long";

// Copies the saved bytes into a string the caller owns, recording a failed save as a test failure
// along with the book's error text.
std::string saved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return std::string(data, size);
}

// Narrows each UTF-16 unit to a char, which is only faithful for the ASCII names used in failure
// messages.
std::string narrow(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// Whether the book takes a new sheet of this name (the sheet is kept).
bool takes(IBook& book, const char16_t* name) {
    // A true result adds the sheet, so the next check sees one more name taken.
    return book.addSheet(name, nullptr) != nullptr;
}

}  // namespace

TEST(SheetList, OperationsKeepOrderNamesAndActiveSheet) {
    // Each scenario runs on a fresh book. Inserting at or before the active index shifts it on,
    // e.g. active 0 then insert at 0 gives 1. An insert at index 3 of three sheets appends, while
    // 5 and -1 are refused. Names clash regardless of case ("b" against "B"). Move b means "before
    // position b", so Move 0,3 of A,B,C gives B,C,A while the active index stays 0. Deleting the
    // active last sheet, index 2 of three, leaves active 1.
    const Scenario scenarios[] = {
        {"add and insert",
         {{Op::Add, 0, 0, u"A", true, "ok", {u"A"}, 0},
          {Op::Add, 0, 0, u"B", true, "ok", {u"A", u"B"}, 0},
          {Op::Insert, 0, 0, u"C", true, "ok", {u"C", u"A", u"B"}, 1},
          {Op::Insert, 3, 0, u"D", true, "ok", {u"C", u"A", u"B", u"D"}, 1},
          {Op::Insert, 5, 0, u"E", false, "index is out of range", {u"C", u"A", u"B", u"D"}, 1},
          {Op::Insert, -1, 0, u"E", false, "index is out of range", {u"C", u"A", u"B", u"D"}, 1},
          {Op::Add, 0, 0, u"b", false, "book already contains such sheet name", {u"C", u"A", u"B", u"D"}, 1},
          {Op::Add, 0, 0, u"a:b", false, "sheet name has an invalid character", {u"C", u"A", u"B", u"D"}, 1},
          {Op::Add, 0, 0, u"", false, "sheet name can't be empty", {u"C", u"A", u"B", u"D"}, 1},
          {Op::Add, 0, 0, nullptr, false, "sheet name can't be 0", {u"C", u"A", u"B", u"D"}, 1}}},
        {"a long name is cut",
         {{Op::Add, 0, 0, long40.c_str(), true, "warning: sheet's name is cut to 31 characters",
           {long40.substr(0, 31)}, 0},
          {Op::Add, 0, 0, long40.c_str(), false, "book already contains such sheet name", {long40.substr(0, 31)},
           0}}},
        {"inserting before the active sheet moves it on",
         {{Op::Add, 0, 0, u"A", true, "ok", {u"A"}, 0},
          {Op::Add, 0, 0, u"B", true, "ok", {u"A", u"B"}, 0},
          {Op::Add, 0, 0, u"C", true, "ok", {u"A", u"B", u"C"}, 0},
          {Op::Active, 2, 0, nullptr, true, "ok", {u"A", u"B", u"C"}, 2},
          {Op::Insert, 0, 0, u"Z", true, "ok", {u"Z", u"A", u"B", u"C"}, 3}}},
        {"copies",
         {{Op::Add, 0, 0, u"A", true, "ok", {u"A"}, 0},
          {Op::Add, 0, 0, u"B", true, "ok", {u"A", u"B"}, 0},
          {Op::Copy, 1, 0, u"B copy", true, "ok", {u"B copy", u"A", u"B"}, 1},
          {Op::Copy, 0, 3, u"Last", true, "ok", {u"B copy", u"A", u"B", u"Last"}, 1},
          {Op::Copy, 0, 1, u"a", false, "book already contains such sheet name", {u"B copy", u"A", u"B", u"Last"},
           1}}},
        {"moves",
         {{Op::Add, 0, 0, u"A", true, "ok", {u"A"}, 0},
          {Op::Add, 0, 0, u"B", true, "ok", {u"A", u"B"}, 0},
          {Op::Add, 0, 0, u"C", true, "ok", {u"A", u"B", u"C"}, 0},
          {Op::Move, 0, 3, nullptr, true, "ok", {u"B", u"C", u"A"}, 0},
          {Op::Move, 2, 0, nullptr, true, "ok", {u"A", u"B", u"C"}, 0},
          {Op::Move, 1, 1, nullptr, false, "there is no sense: srcIndex is equal to dstIndex", {u"A", u"B", u"C"}, 0},
          {Op::Move, 0, 1, nullptr, false, "there is no sense: srcIndex is equal to dstIndex - 1",
           {u"A", u"B", u"C"}, 0},
          {Op::Move, 3, 0, nullptr, false, "srcIndex is out of range", {u"A", u"B", u"C"}, 0},
          {Op::Move, 0, 4, nullptr, false, "dstIndex is out of range", {u"A", u"B", u"C"}, 0},
          {Op::Move, 2, 1, nullptr, true, "ok", {u"A", u"C", u"B"}, 0}}},
        {"deletes",
         {{Op::Add, 0, 0, u"A", true, "ok", {u"A"}, 0},
          {Op::Delete, 0, 0, nullptr, false, "can't remove the last sheet in workbook", {u"A"}, 0},
          {Op::Add, 0, 0, u"B", true, "ok", {u"A", u"B"}, 0},
          {Op::Add, 0, 0, u"C", true, "ok", {u"A", u"B", u"C"}, 0},
          {Op::Active, 2, 0, nullptr, true, "ok", {u"A", u"B", u"C"}, 2},
          {Op::Delete, 2, 0, nullptr, true, "ok", {u"A", u"B"}, 1},
          {Op::Delete, 5, 0, nullptr, false, "index is out of range", {u"A", u"B"}, 1},
          {Op::Delete, 0, 0, nullptr, true, "ok", {u"B"}, 0},
          {Op::Add, 0, 0, u"A", true, "ok", {u"B", u"A"}, 0}}},
    };
    // Each scenario's steps depend on its own earlier steps only, since a new book is made per
    // scenario.
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        BookPtr book(createXlsBook());
        int n = 0;
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(testing::Message() << "step " << n++);
            EXPECT_EQ(run(*book, step), step.ok);
            // Checked after every step, successes included, so a stale message from an earlier
            // failure would show.
            EXPECT_EQ(std::string(book->errorMessage()), step.message);
            EXPECT_EQ(namesOf(*book), step.names);
            // The active value is a position: after a move it stays at the same index even when
            // another sheet now sits there.
            EXPECT_EQ(book->activeSheet(), step.active);
            // Exactly the active sheet's tab is selected.
            for (int i = 0; i < book->sheetCount(); ++i)
                EXPECT_EQ(static_cast<SheetImpl*>(book->getSheet(i))->window2().selected(), i == step.active);
        }
    }
}

// Writes to a copy, including a cell beyond the copied area, leave the source's cells and extent
// as they were.
TEST(SheetList, CopiesAreIndependentOfTheirSource) {
    BookPtr book(createXlsBook());
    ISheet* source = book->addSheet(u"Source", nullptr);
    source->writeNumber(0, 0, 1.5, nullptr);
    source->writeString(1, 0, u"text", nullptr, TypeString);
    // Passing a sheet of the same book makes addSheet copy it under the new name.
    ISheet* copy = book->addSheet(u"Copy", source);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->readNumber(0, 0, nullptr), 1.5);
    EXPECT_EQ(std::u16string(copy->readString(1, 0, nullptr)), u"text");
    // Rows 0 and 1 hold data, so lastRow() reports 2, one past the last used row.
    EXPECT_EQ(copy->lastRow(), 2);
    copy->writeNumber(0, 0, 9.0, nullptr);
    copy->writeString(1, 0, u"changed", nullptr, TypeString);
    // Row 40 lies outside the copied rows, so the copy grows while the source must not.
    copy->writeNumber(40, 4, 1.0, nullptr);
    EXPECT_EQ(source->readNumber(0, 0, nullptr), 1.5);
    EXPECT_EQ(std::u16string(source->readString(1, 0, nullptr)), u"text");
    EXPECT_EQ(source->cellType(40, 4), TypeEmpty);
    EXPECT_EQ(source->lastRow(), 2);
}

// A sheet owned by a different book is refused as a copy source.
TEST(SheetList, SheetsOfAnotherBookAreNotCopied) {
    BookPtr book(createXlsBook());
    BookPtr other(createXlsBook());
    ISheet* foreign = other->addSheet(u"Foreign", nullptr);
    EXPECT_EQ(book->addSheet(u"Copy", foreign), nullptr);
    EXPECT_EQ(std::string(book->errorMessage()), "initial sheet belongs to another book");
    // The failed copy adds nothing to the target book.
    EXPECT_EQ(book->sheetCount(), 0);
}

// setName on a sheet updates the book's list and the set of names taken, and a refused rename
// keeps the old name.
TEST(SheetList, RenamingKeepsTheBookInStep) {
    BookPtr book(createXlsBook());
    ISheet* a = book->addSheet(u"A", nullptr);
    book->addSheet(u"B", nullptr);
    a->setName(u"Renamed");
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    EXPECT_EQ(std::u16string(book->getSheetName(0)), u"Renamed");
    // The old name is free again, the new one taken.
    EXPECT_NE(book->addSheet(u"A", nullptr), nullptr);
    // Refused because it differs from "Renamed" only in case.
    EXPECT_EQ(book->addSheet(u"renamed", nullptr), nullptr);
    // Clashes with "B" regardless of case, so the sheet keeps "Renamed".
    a->setName(u"b");
    EXPECT_EQ(std::string(book->errorMessage()), "book already contains such sheet name");
    EXPECT_EQ(std::u16string(a->name()), u"Renamed");
    // A null rename is reported with a different text from a null name in addSheet.
    a->setName(nullptr);
    EXPECT_EQ(std::string(book->errorMessage()), "incorrect sheet name");
    a->setName(long40.c_str());
    EXPECT_EQ(std::string(book->errorMessage()), "warning: sheet's name is cut to 31 characters");
    EXPECT_EQ(std::u16string(book->getSheetName(0)), long40.substr(0, 31));
}

// A sheet already in the book follows later changes of the book's reference style.
TEST(SheetList, ReferenceStyleFollowsTheBook) {
    BookPtr book(createXlsBook());
    book->setRefR1C1(true);
    ISheet* first = book->addSheet(u"A", nullptr);
    // With R1C1 on, the sheet's stored mode value reads 0.
    EXPECT_EQ(static_cast<SheetImpl*>(first)->refMode().value, 0);
    EXPECT_TRUE(book->refR1C1());
    book->setRefR1C1(false);
    // Turning R1C1 off after the sheet exists changes its stored value to 1.
    EXPECT_EQ(static_cast<SheetImpl*>(first)->refMode().value, 1);
    EXPECT_FALSE(book->refR1C1());
    EXPECT_EQ(book->sheetType(0), SheetTypeSheet);
}

// A saved book with one sheet loads back with that sheet and its name.
TEST(SheetList, BooksWithSheetsSaveTheirSheets) {
    BookPtr book(createXlsBook());
    book->addSheet(u"A", nullptr);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    BookPtr back(createXlsBook());
    // The sheet index -1 loads every sheet.
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1)) << back->errorMessage();
    EXPECT_EQ(back->sheetCount(), 1);
    EXPECT_EQ(std::u16string(back->getSheetName(0)), u"A");
}

TEST(SheetList, NamesAreCheckedAgainstTheListAsItIsNow) {
    // A book of A, B, C to load over books whose names were checked before.
    BookPtr source(createXlsBook());
    for (const char16_t* name : {u"A", u"B", u"C"})
        source->addSheet(name, nullptr);
    const std::string abc = saved(*source);

    // One load to try: which sheet is loaded and which names must then be free or taken.
    struct Case {
        const char* what;
        int sheetIndex;  // loaded alone, or -1 for all
        std::vector<const char16_t*> free, taken;
    };
    // Loading all of A,B,C replaces X,Y,Z, so X and y become free; loading only sheet 1 leaves B
    // alone, freeing A, x and C.
    const Case cases[] = {
        {"a whole book of as many sheets", -1, {u"X", u"y"}, {u"a", u"B", u"c"}},
        {"one sheet of it", 1, {u"A", u"x", u"C"}, {u"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookPtr book(createXlsBook());
        for (const char16_t* name : {u"X", u"Y", u"Z"})
            book->addSheet(name, nullptr);
        // "x" clashes with "X" before the load, so a free "x" afterwards proves the old list is
        // gone.
        ASSERT_FALSE(takes(*book, u"x"));
        // The load replaces the book's sheets with those read from the bytes.
        ASSERT_TRUE(book->loadRaw(abc.data(), unsigned(abc.size()), c.sheetIndex, -1, -1)) << book->errorMessage();
        for (const char16_t* name : c.taken)
            EXPECT_FALSE(takes(*book, name)) << narrow(name);
        for (const char16_t* name : c.free)
            EXPECT_TRUE(takes(*book, name)) << narrow(name);
    }

    // Renames, deletes, moves and saves keep the names taken in step.
    BookPtr book(createXlsBook());
    for (const char16_t* name : {u"A", u"B", u"C", u"D"})
        book->addSheet(name, nullptr);
    ASSERT_FALSE(takes(*book, u"a"));
    // Keeps the object for sheet C to rename it from different positions later.
    ISheet* c = book->getSheet(2);
    c->setName(u"C1");
    EXPECT_EQ(namesOf(*book), (std::vector<std::u16string>{u"A", u"B", u"C1", u"D"}));
    ASSERT_TRUE(book->delSheet(0));
    // The sheet moved down one place: its own entry is the one renamed.
    c->setName(u"C2");
    EXPECT_EQ(namesOf(*book), (std::vector<std::u16string>{u"B", u"C2", u"D"}));
    // Moving index 1 before 3 puts C2 last: B, D, C2.
    ASSERT_TRUE(book->moveSheet(1, 3));
    // A change of case in the sheet's own name is no clash with itself.
    c->setName(u"c2");
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    EXPECT_EQ(namesOf(*book), (std::vector<std::u16string>{u"B", u"D", u"c2"}));
    c->setName(u"d");
    EXPECT_EQ(std::string(book->errorMessage()), "book already contains such sheet name");
    // Saving must leave the bookkeeping of taken names as it was.
    saved(*book);
    // After the edits the list is B, D, c2, so these three are free, and each is then added.
    for (const char16_t* name : {u"a", u"C", u"C1"})
        EXPECT_TRUE(takes(*book, name)) << narrow(name);
    // "a" was just added by the loop above, so it now counts as taken.
    for (const char16_t* name : {u"b", u"D", u"C2", u"a"})
        EXPECT_FALSE(takes(*book, name)) << narrow(name);
    // A deleted sheet no longer holds its name, and renaming it leaves the book alone.
    ISheet* gone = book->getSheet(0);
    ASSERT_TRUE(book->delSheet(0));
    // The deleted sheet is no longer in the list, so its rename must not show up there or claim
    // the name.
    gone->setName(u"Elsewhere");
    // Deleting B left D, c2 and the three added sheets.
    EXPECT_EQ(namesOf(*book), (std::vector<std::u16string>{u"D", u"c2", u"a", u"C", u"C1"}));
    EXPECT_TRUE(takes(*book, u"B"));
    EXPECT_TRUE(takes(*book, u"elsewhere"));
}

// A load keeps every tab the file marked selected until a sheet is activated, which then selects
// that tab alone.
TEST(SheetList, ActivatingASheetSelectsItsTabAloneAfterALoad) {
    // A file may come with several tabs selected.
    BookPtr source(createXlsBook());
    for (const char16_t* name : {u"A", u"B", u"C", u"D"})
        static_cast<SheetImpl*>(source->addSheet(name, nullptr))->window2().setSelected(true);
    const std::string bytes = saved(*source);
    BookPtr book(createXlsBook());
    // All four sheets were saved with their tabs selected.
    ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    auto selected = [&] {
        std::vector<int> out;
        for (int i = 0; i < book->sheetCount(); ++i)
            if (static_cast<SheetImpl*>(book->getSheet(i))->window2().selected())
                out.push_back(i);
        return out;
    };
    // The load keeps the file's selection as it is.
    ASSERT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
    book->setActiveSheet(2);
    EXPECT_EQ(selected(), std::vector<int>{2});
    book->setActiveSheet(1);
    EXPECT_EQ(selected(), std::vector<int>{1});
    // Deleting the active B leaves A, C, D with C, now at index 1, selected.
    ASSERT_TRUE(book->delSheet(1));
    EXPECT_EQ(selected(), std::vector<int>{1});
    // Inserting before the selected tab moves the selection on with its sheet, to index 2.
    ASSERT_NE(book->insertSheet(0, u"New", nullptr), nullptr);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // A load starts over from the file's selection.
    ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    book->setActiveSheet(3);
    EXPECT_EQ(selected(), std::vector<int>{3});
}

// Deleting and adding sheets changes the count, and the saved tab ids always run 1 up to that
// count.
TEST(SheetList, SavedTabIdsCountTheSheets) {
    // Walks the Workbook stream's records as pairs of little-endian 16-bit id and size, printing
    // the 16-bit values of each record with the id it checks.
    constexpr const char* tabIds = R"(
import sys, struct, olefile
data = olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read()
at = 0
while at + 4 <= len(data):
    rid, size = struct.unpack_from('<HH', data, at)
    if rid == 0x013D:
        print(*struct.unpack_from('<%dH' % (size // 2), data, at + 4))
    at += 4 + size
)";
    const std::filesystem::path dir = ledgerline::test::scratchDir();
    BookPtr book(createXlsBook());
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
        book->addSheet(name, nullptr);
    ASSERT_TRUE(book->delSheet(1));
    ASSERT_TRUE(book->delSheet(3));
    auto tabsOf = [&](const char* file) {
        // Each call saves the book in its current state to a file of the given name before reading
        // it back.
        ledgerline::test::writeFile(dir / file, saved(*book));
        const auto result = ledgerline::test::runPython(tabIds, {(dir / file).string()});
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    };
    // A to E less B and then E leaves A, C, D: three ids.
    EXPECT_EQ(tabsOf("shrunk.xls"), "1 2 3\n");
    ASSERT_NE(book->insertSheet(1, u"F", nullptr), nullptr);
    ASSERT_NE(book->addSheet(u"G", nullptr), nullptr);
    // Inserting F and adding G makes five sheets.
    EXPECT_EQ(tabsOf("grown.xls"), "1 2 3 4 5\n");
}

namespace {

// What the model knows of one sheet: its object, its name and its named
// ranges, each over the row of the same number (a book-level one over a cell
// of the sheet, and one scoped to the sheet). A copy's names are not
// followed: it gets copies of its source's sheet-scoped names.
struct ModelSheet {
    ISheet* sheet;
    std::u16string name;
    // Left empty for copies, whose names the model does not follow, so expectBookIs skips their
    // named ranges.
    std::optional<std::pair<std::u16string, int>> bookName;
    std::optional<std::pair<std::u16string, int>> sheetName;
};

// E.g. ("S", 7) gives u"S7"; each ASCII byte widens to one UTF-16 unit.
std::u16string numbered(const char* prefix, int n) {
    const std::string text = prefix + std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// The book against the model: order, objects, names, named ranges, the
// active sheet and the one selected tab. Sheets are the model's own objects
// unless the book was loaded again.
void expectBookIs(IBook& book, const std::vector<ModelSheet>& model, int active, bool sameObjects) {
    // A count mismatch stops this check only, since the per-index reads below would run past the
    // model.
    ASSERT_EQ(book.sheetCount(), int(model.size()));
    EXPECT_EQ(book.activeSheet(), active);
    for (int i = 0; i < int(model.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "sheet " << i);
        const ModelSheet& m = model[size_t(i)];
        ISheet* sheet = book.getSheet(i);
        if (sameObjects) {
            EXPECT_EQ(sheet, m.sheet);
        }
        // The sheet's own position has to follow every insert, delete and move.
        EXPECT_EQ(static_cast<SheetImpl*>(sheet)->sheetPosition(), i);
        EXPECT_EQ(std::u16string(book.getSheetName(i)), m.name);
        EXPECT_EQ(std::u16string(sheet->name()), m.name);
        EXPECT_EQ(static_cast<SheetImpl*>(sheet)->window2().selected(), i == active);
        // Copies carry copied names the model does not track.
        if (!m.bookName)
            continue;
        // The sheet reports both its book-level name and its sheet-scoped one.
        EXPECT_EQ(sheet->namedRangeSize(), 2);
        // Looks the name up at the given scope and checks only its first row, which the model set
        // to the sheet's id.
        auto expectRange = [&](const std::u16string& name, int row, int scope) {
            int first = -1, last = -1;
            EXPECT_TRUE(sheet->getNamedRange(name.c_str(), &first, &last, nullptr, nullptr, scope, nullptr))
                << narrow(name.c_str()) << ": " << book.errorMessage();
            EXPECT_EQ(first, row) << narrow(name.c_str());
        };
        expectRange(m.bookName->first, m.bookName->second, -1);
        // A sheet-scoped name is found under the sheet's current index, so moves and other sheets'
        // inserts must carry the scope along.
        expectRange(m.sheetName->first, m.sheetName->second, i);
    }
}

}  // namespace

// A fixed seed makes the 400 steps the same on every run. Each step changes both the book and the
// model, and the whole book is checked against the model after every step and again after a save
// and reload.
TEST(SheetList, MixedEditsFollowAModel) {
    // Seed 49 fixes the sequence of edits.
    std::mt19937 random(49);
    BookPtr book(createXlsBook());
    std::vector<ModelSheet> model;
    std::vector<ISheet*> removed;
    int active = 0;
    int made = 0;
    // One third of picks go to each end, and one third spread evenly over [0, count).
    auto pick = [&](int count) {
        // The front, the back or anywhere between, the ends as often as the rest.
        switch (random() % 3) {
        case 0: return 0;
        case 1: return count - 1;
        default: return int(random() % unsigned(count));
        }
    };
    // The first sheet becomes active; otherwise an insert at or before the active index shifts it
    // by one, e.g. active 2 with an insert at 2 gives 3.
    auto inserted = [&](int at) {
        if (model.size() == 1)
            active = 0;
        else if (at <= active)
            ++active;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const int count = int(model.size());
        // Below two sheets only inserts run, so a delete never meets the last sheet. Past 24
        // sheets the second insert kind (5) drops out of the draw, which slows growth.
        const unsigned kind = count < 2 ? 0 : random() % (count > 24 ? 5 : 6);
        if (kind == 0 || kind == 5) {
            // A new sheet with a book-level name and a name of its own.
            const int id = made++;
            // count + 1 allows appending after the last sheet.
            const int at = count == 0 ? 0 : pick(count + 1);
            ISheet* sheet = book->insertSheet(at, numbered("S", id).c_str(), nullptr);
            ASSERT_NE(sheet, nullptr) << book->errorMessage();
            model.insert(model.begin() + at, {sheet, numbered("S", id), std::pair(numbered("G_", id), id),
                                              std::pair(numbered("L_", id), id)});
            inserted(at);
            // Book-wide name over the cell at row id, column 0.
            ASSERT_TRUE(sheet->setNamedRange(numbered("G_", id).c_str(), id, id, 0, 0, -1, false));
            // Scoped to index at, which is the new sheet's index once it has been inserted.
            ASSERT_TRUE(sheet->setNamedRange(numbered("L_", id).c_str(), id, id, 1, 1, at, false));
        } else if (kind == 1) {
            const int from = pick(count), at = pick(count + 1), id = made++;
            // from is read from the model before the insert, so it names the source's position at
            // the time of the copy.
            ISheet* copy = book->insertSheet(at, numbered("C", id).c_str(), model[size_t(from)].sheet);
            ASSERT_NE(copy, nullptr) << book->errorMessage();
            // The copy gets its own sheet-scoped names, which the model does not follow.
            model.insert(model.begin() + at, {copy, numbered("C", id), std::nullopt, std::nullopt});
            inserted(at);
        } else if (kind == 2) {
            const int at = pick(count);
            // Kept so that every later step can check that the removed sheet reports no position.
            removed.push_back(model[size_t(at)].sheet);
            ASSERT_TRUE(book->delSheet(at)) << book->errorMessage();
            model.erase(model.begin() + at);
            // The active index stays put unless it is now past the end, e.g. active 4 of five
            // sheets becomes 3 after any delete.
            active = active < int(model.size()) ? active : int(model.size()) - 1;
        } else if (kind == 3) {
            const int from = pick(count);
            // Positions from and from + 1 would leave the order as it is and are refused, so the
            // far end is used instead: from 0 gives count, anything else gives 0.
            int before = pick(count + 1);
            if (before == from || before == from + 1)
                before = from == 0 ? count : 0;
            ASSERT_TRUE(book->moveSheet(from, before)) << book->errorMessage();
            ModelSheet moving = model[size_t(from)];
            model.erase(model.begin() + from);
            // Moving right, the removed entry shifts later ones down, e.g. from 1 before 4 in five
            // sheets ends at index 3.
            model.insert(model.begin() + (before > from ? before - 1 : before), moving);
        } else {
            // The fifth kind of step; moves leave the active index as it is.
            active = pick(count);
            book->setActiveSheet(active);
        }
        // Object identity is checked only while no reload has happened.
        expectBookIs(*book, model, active, true);
        // Sheets taken out of the book are no longer in its list.
        for (ISheet* gone : removed)
            EXPECT_EQ(static_cast<SheetImpl*>(gone)->sheetPosition(), -1);
        // Stops at the first failing step so later steps don't repeat failures that follow from
        // it.
        if (HasFailure())
            return;
    }
    // The run must end with enough sheets for the reload check to mean something.
    ASSERT_GT(model.size(), 3u);
    const std::string bytes = saved(*book);
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << back->errorMessage();
    // After the reload the objects are new, but order, names, scoped ranges, active index and the
    // single selected tab must match the model.
    expectBookIs(*back, model, active, false);
}

namespace {

// Moves and deletes never leave a hidden sheet active, a book without a
// visible sheet (which spreadsheet programs refuse to open), or a first
// shown tab past the sheets or off the sheet it named.
TEST(SheetList, HiddenSheetsStayInTheBackground) {
    // Each block gets a fresh book of A, B, C.
    auto book3 = [] {
        BookPtr book(createXlsBook());
        for (const char16_t* name : {u"A", u"B", u"C"})
            book->addSheet(name, nullptr);
        return book;
    };
    {
        SCOPED_TRACE("the active place takes a hidden sheet");
        BookPtr book = book3();
        ASSERT_TRUE(book->getSheet(1)->setHidden(SheetStateHidden));
        // Index 0 now holds the hidden B.
        ASSERT_TRUE(book->moveSheet(0, 3));  // B (hidden), C, A
        // The active index moves on to 1 (C) instead of staying on the hidden sheet, and only its
        // tab is selected.
        EXPECT_EQ(book->activeSheet(), 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<SheetImpl*>(book->getSheet(i))->window2().selected(), i == 1) << i;
    }
    {
        SCOPED_TRACE("the last visible sheet stays");
        BookPtr book = book3();
        ASSERT_TRUE(book->getSheet(0)->setHidden(SheetStateHidden));
        ASSERT_TRUE(book->getSheet(1)->setHidden(SheetStateVeryHidden));
        // C is the only visible sheet, so deleting it is refused and all three remain.
        EXPECT_FALSE(book->delSheet(2));
        EXPECT_STREQ(book->errorMessage(), "a workbook must contain at least one visible worksheet");
        EXPECT_EQ(book->sheetCount(), 3);
        // Deleting a hidden sheet is allowed while C stays visible.
        ASSERT_TRUE(book->delSheet(0));
        EXPECT_EQ(book->sheetCount(), 2);
    }
    {
        SCOPED_TRACE("the first shown tab follows its sheet");
        BookPtr book = book3();
        ASSERT_TRUE(book->getSheet(0)->setHidden(SheetStateHidden));
        BookImpl& impl = static_cast<BookImpl&>(*book);
        // With A hidden, the first shown tab is B at 1.
        ASSERT_EQ(XlsInternals::firstTab(impl), 1);
        ASSERT_TRUE(book->delSheet(0));
        // Deleting A leaves B first, so the first tab becomes 0.
        EXPECT_EQ(XlsInternals::firstTab(impl), 0);
        // Deleting C, past the first tab, leaves it at 0.
        ASSERT_TRUE(book->delSheet(1));
        EXPECT_EQ(XlsInternals::firstTab(impl), 0);
    }
}

}  // namespace

namespace {

// A copy gets its own version of each name scoped to its original: the same
// kind of expression (a reference, as a name's range is), pointing at the
// copy, so the copy lists it as a named range and other readers resolve it.
TEST(SheetList, CopiesKeepTheirScopedNamesAsRanges) {
    BookPtr book(createXlsBook());
    ISheet* source = book->addSheet(u"Src", nullptr);
    // Local covers row 3, column 1, scoped to sheet 0.
    ASSERT_TRUE(source->setNamedRange(u"Local", 3, 3, 1, 1, 0, false));
    // Block covers rows 1 to 4 and columns 0 to 2, hidden.
    ASSERT_TRUE(source->setNamedRange(u"Block", 1, 4, 0, 2, 0, true));
    ISheet* copy = book->addSheet(u"Copy", source);
    ASSERT_NE(copy, nullptr);
    // The copy goes to index 1 and lists both of the source's scoped names as its own.
    ASSERT_EQ(copy->namedRangeSize(), 2);
    struct Want {
        const char16_t* name;
        int rowFirst, rowLast, colFirst, colLast;
        bool hidden;
    };
    for (const Want& w : {Want{u"Local", 3, 3, 1, 1, false}, Want{u"Block", 1, 4, 0, 2, true}}) {
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        // Starts from the opposite value so the read has to set it.
        bool hidden = !w.hidden;
        // Looked up at scope 1, the copy's index.
        ASSERT_TRUE(copy->getNamedRange(w.name, &r1, &r2, &c1, &c2, 1, &hidden)) << book->errorMessage();
        EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({w.rowFirst, w.rowLast, w.colFirst, w.colLast}));
        EXPECT_EQ(hidden, w.hidden);
    }
    // The source keeps its own.
    EXPECT_EQ(source->namedRangeSize(), 2);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    const std::filesystem::path path = ledgerline::test::scratchDir() / "copied-names.xls";
    ledgerline::test::writeFile(path, std::string(data, size));
    const ledgerline::test::CommandResult out = ledgerline::test::runPython(
        "import xlrd, sys\n"
        "b = xlrd.open_workbook(sys.argv[1])\n"
        "for n in sorted(b.name_obj_list, key=lambda n: (n.scope, n.name)):\n"
        "    r = n.result.value[0].coords if n.result and n.result.value else None\n"
        "    print(n.name, n.scope, r)\n",
        {path.string()});
    // xlrd gives the sheet and row and column bounds with exclusive upper ends, e.g. Block's rows
    // 1 to 4 as 1, 5 and sheet 1 as 1, 2.
    EXPECT_EQ(out.output,
              "Block 0 (0, 1, 1, 5, 0, 3)\nLocal 0 (0, 1, 3, 4, 1, 2)\n"
              "Block 1 (1, 2, 1, 5, 0, 3)\nLocal 1 (1, 2, 3, 4, 1, 2)\n");
}

}  // namespace

namespace {

// PtgName (reference class) of the name at 0-based position index.
std::vector<uint8_t> copiedNameToken(size_t index) {
    // The name number is index + 1, stored low byte first, e.g. index 3 gives 4, 0.
    return {0x23, uint8_t(index + 1), uint8_t((index + 1) >> 8), 0, 0};
}

// Returns "(none)" when the cell holds no formula.
std::string copiedFormulaText(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readFormula(row, col, nullptr);
    return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : "(none)";
}

// A copy's formulas and names refer to the copy's own names where the
// source's referred to the source's: in cells, shared and array formulas and
// the copied names' expressions; a book-wide name stays as it was. The copy
// keeps reading so once its source is gone and after a save.
TEST(SheetList, CopiesReferToTheirOwnNames) {
    BookPtr book(createXlsBook());
    ISheet* source = book->addSheet(u"Source", nullptr);
    book->addSheet(u"Other", nullptr);
    auto& impl = static_cast<BookImpl&>(*book);
    ASSERT_TRUE(source->setNamedRange(u"Alpha", 0, 0, 0, 0, 0, false));
    ASSERT_TRUE(source->setNamedRange(u"Glob", 1, 1, 0, 0, -1, false));
    ASSERT_TRUE(source->setNamedRange(u"Beta", 2, 2, 0, 0, 0, false));
    // Alpha, Glob and Beta were added in that order, so Alpha is entry 0 and Beta entry 2.
    const size_t alpha = 0, beta = 2;
    // Beta stands for Alpha.
    impl.names()[beta].setFormula(copiedNameToken(alpha), impl.memoryPool());
    source->writeNumber(0, 0, 5, nullptr);
    // A1 holds 5, which Alpha names.
    ASSERT_TRUE(source->writeFormula(0, 1, u"Alpha*2", nullptr)) << book->errorMessage();
    ASSERT_TRUE(source->writeFormula(1, 1, u"Glob+Beta", nullptr)) << book->errorMessage();
    auto& cells = static_cast<SheetImpl&>(*source);
    MemoryPool& pool = impl.memoryPool();
    // C1:C2 share =Alpha+1; D1 is an array {=Alpha} of one cell.
    const std::vector<uint8_t> plusOne = [&] {
        std::vector<uint8_t> t = copiedNameToken(alpha);
        t.insert(t.end(), {0x1E, 0x01, 0x00, 0x03});
        return t;
    }();
    // Rows 0 and 1 of column C point at the shared formula held by row 0.
    for (uint16_t row = 0; row < 2; ++row) {
        FormulaBlock block;
        block.formula.rw = row, block.formula.col = 2, block.formula.ixfe = 15;
        // Both cells point at the master cell in row 0, column 2.
        block.formula.formula.setExp(0, 2, pool);
        block.formula.setNumValue(11);
        if (row == 0) {
            block.sharedMaster = true;
            // The shared range covers the two cells C1 and C2, and cUse counts them.
            block.shrFmla.ref = RefU{0, 1, 2, 2};
            block.shrFmla.cUse = 2;
            block.shrFmla.formula.assign(plusOne, {}, pool);
        }
        cells.placeFormula(block);
    }
    // D1 gets a one-cell array formula whose expression is kept as a raw record, the token for
    // Alpha appended after a fixed header.
    FormulaBlock array;
    array.formula.rw = 0, array.formula.col = 3, array.formula.ixfe = 15;
    array.formula.setNumValue(5);
    array.formula.formula.setExp(0, 3, pool);
    std::vector<uint8_t> arrayRecord(14, 0);
    arrayRecord[4] = arrayRecord[5] = 3;
    arrayRecord[12] = 5;
    const std::vector<uint8_t> alphaToken = copiedNameToken(alpha);
    arrayRecord.insert(arrayRecord.end(), alphaToken.begin(), alphaToken.end());
    // The raw record is stored under the array id so it is placed together with the cell.
    array.kept.push_back({FormulaBlock::arrayId, arrayRecord});
    cells.placeFormula(array);

    const struct {
        int row, col;
    } places[] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}};
    std::vector<std::string> sourceTexts;
    for (const auto& p : places) sourceTexts.push_back(copiedFormulaText(*source, p.row, p.col));
    ASSERT_EQ(sourceTexts[0], "Alpha*2");
    ASSERT_EQ(sourceTexts[1], "Glob+Beta");

    // The copy goes to index 0, so Source moves to 1.
    ISheet* copy = book->insertSheet(0, u"Copy", source);
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    // The copy's Beta stands for the copy's Alpha.
    const auto& names = impl.names();
    // Two names are added, copies of Alpha at 3 and Beta at 4; the book-wide Glob is not
    // duplicated.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[4].formula().size(), 5u);
    // The copy's Beta refers to entry 3, the copy's Alpha.
    EXPECT_EQ(std::vector<uint8_t>(names[4].formula().begin(), names[4].formula().end()), copiedNameToken(3));
    // The source's Beta still refers to entry 0.
    EXPECT_EQ(std::vector<uint8_t>(names[beta].formula().begin(), names[beta].formula().end()),
              copiedNameToken(alpha));
    auto readAll = [&](ISheet& sheet) {
        std::vector<std::string> texts;
        for (const auto& p : places) texts.push_back(copiedFormulaText(sheet, p.row, p.col));
        return texts;
    };
    // The texts match because the copy's names carry the same names as the source's.
    EXPECT_EQ(readAll(*copy), sourceTexts);
    EXPECT_EQ(readAll(*source), sourceTexts);  // the source keeps its own
    // Removes Source at index 1; the copy must still resolve every name by itself.
    ASSERT_TRUE(book->delSheet(1)) << book->errorMessage();
    EXPECT_EQ(readAll(*book->getSheet(0)), sourceTexts);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    BookPtr again(createXlsBook());
    ASSERT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    // The copy's formulas and names have to survive a save and reload as well.
    EXPECT_EQ(readAll(*again->getSheet(0)), sourceTexts);
}

}  // namespace

namespace {

// A removed sheet no longer counts its texts, whose entries later writes may
// take over: it is refused as the source of a copy, the book unchanged.
TEST(SheetList, RemovedSheetIsNoCopySource) {
    BookPtr book(createXlsBook());
    ISheet* gone = book->addSheet(u"Gone", nullptr);
    ISheet* kept = book->addSheet(u"Kept", nullptr);
    ASSERT_TRUE(gone->writeString(0, 0, u"old", nullptr, TypeString));
    // Gone was at index 0, so its text entry stops counting.
    ASSERT_TRUE(book->delSheet(0)) << book->errorMessage();
    // These writes may reuse the entry Gone's cell still refers to.
    ASSERT_TRUE(kept->writeString(0, 0, u"old", nullptr, TypeString));
    ASSERT_TRUE(kept->writeString(0, 0, u"new", nullptr, TypeString));
    // Both an insert at the front and one at the end are refused for the removed source.
    for (int index : {0, 1}) {
        EXPECT_EQ(book->insertSheet(index, u"Copy", gone), nullptr);
        EXPECT_STREQ(book->errorMessage(), "initial sheet was removed from the book");
    }
    EXPECT_EQ(book->addSheet(u"Copy", gone), nullptr);
    EXPECT_STREQ(book->errorMessage(), "initial sheet was removed from the book");
    // None of the refused copies added a sheet.
    EXPECT_EQ(book->sheetCount(), 1);
    // Kept's own text is untouched by the refused copies.
    EXPECT_EQ(std::u16string(kept->readString(0, 0, nullptr)), u"new");
    // A sheet in the list is still copied.
    ISheet* copy = book->addSheet(u"Copy", kept);
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    EXPECT_EQ(std::u16string(copy->readString(0, 0, nullptr)), u"new");
}

}  // namespace
