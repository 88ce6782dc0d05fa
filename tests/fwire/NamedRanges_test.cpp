// Named ranges through a binary sheet: set, get, delete and list them, the
// NAME bytes they make, matching on text, scope and sheet, plain column
// numbers from names whose column words carry relative-reference bits, and
// names that follow their sheets when sheets are removed or moved.
#include "tests/support/BookPtr.h"
#include "engine/xls/BookImplT.h"
#include "engine/LittleEndian.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// A new binary book with the sheets Sheet1, Sheet2 and Sheet3.
struct Fixture {
    Fixture() : book(createXlsBook()) {
        for (const char16_t* name : {u"Sheet1", u"Sheet2", u"Sheet3"}) book->addSheet(name, nullptr);
    }
    BookImpl& impl() { return static_cast<BookImpl&>(*book); }
    ISheet& sheet(int index) { return *book->getSheet(index); }
    std::string message() { return book->errorMessage(); }
    std::vector<uint8_t> formulaOf(size_t index) {
        std::span<const uint8_t> f = impl().names().at(index).formula();
        return {f.begin(), f.end()};
    }

    ledgerline::test::BookPtr book;
};

struct Range {
    int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
    bool hidden = false;
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& r) {
    return out << r.rowFirst << ".." << r.rowLast << " x " << r.colFirst << ".." << r.colLast
               << (r.hidden ? " hidden" : "");
}

// The range getNamedRange finds, or nothing.
std::optional<Range> get(ISheet& sheet, const char16_t* name, int scope) {
    Range r;
    if (!sheet.getNamedRange(name, &r.rowFirst, &r.rowLast, &r.colFirst, &r.colLast, scope, &r.hidden))
        return std::nullopt;
    return r;
}

// The names namedRange lists for the sheet, with their scopes.
std::vector<std::pair<std::u16string, int>> listed(ISheet& sheet) {
    std::vector<std::pair<std::u16string, int>> names;
    for (int i = 0; i < sheet.namedRangeSize(); ++i) {
        int scope = -9;
        const char16_t* text = sheet.namedRange(i, nullptr, nullptr, nullptr, nullptr, &scope, nullptr);
        names.emplace_back(text ? text : u"<null>", scope);
    }
    return names;
}

}  // namespace

TEST(SheetNamedRanges, DataMakesTheNameBytesAndIsFoundAgain) {
    Fixture f;
    ISheet& s = f.sheet(0);
    ASSERT_TRUE(s.setNamedRange(u"Data", 0, 9, 0, 2, -1, false)) << f.message();
    ASSERT_EQ(f.impl().names().size(), 1u);
    const Lbl& name = f.impl().names()[0];
    EXPECT_EQ(name.itab, 0);
    EXPECT_FALSE(name.hidden());
    EXPECT_EQ(f.formulaOf(0), (std::vector<uint8_t>{0x3B, 0, 0, 0, 0, 9, 0, 0, 0, 2, 0}));
    ASSERT_EQ(f.impl().supBooks().groups().size(), 1u);
    EXPECT_TRUE(f.impl().supBooks().groups()[0].isSelfReference());
    EXPECT_EQ(f.impl().supBooks().entries(), (std::vector<XTI>{XTI(0, 0, 0)}));

    EXPECT_EQ(get(s, u"DATA", -1), (Range{0, 9, 0, 2, false}));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(get(s, u"Data", -2), (Range{0, 9, 0, 2, false}));
    EXPECT_EQ(get(s, u"Data", 0), std::nullopt);
    EXPECT_EQ(f.message(), "named range is not found");

    // The same name and scope: rewritten in place, an area keeps its form.
    ASSERT_TRUE(s.setNamedRange(u"Data", 1, 1, 1, 1, -1, true));
    ASSERT_EQ(f.impl().names().size(), 1u);
    EXPECT_EQ(f.formulaOf(0), (std::vector<uint8_t>{0x3B, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(get(s, u"data", -1), (Range{1, 1, 1, 1, true}));
    // Another letter case is the same name, which takes it.
    ASSERT_TRUE(s.setNamedRange(u"data", 3, 3, 3, 3, -1, false));
    ASSERT_EQ(f.impl().names().size(), 1u);
    EXPECT_EQ(f.impl().names()[0].storedName(), u"data");
    EXPECT_EQ(f.formulaOf(0), (std::vector<uint8_t>{0x3B, 0, 0, 3, 0, 3, 0, 3, 0, 3, 0}));
    // One cell makes a 3-D reference.
    ASSERT_TRUE(s.setNamedRange(u"Cell", 3, 3, 3, 3, -1, false));
    EXPECT_EQ(f.formulaOf(1), (std::vector<uint8_t>{0x3A, 0, 0, 3, 0, 3, 0}));
    // Corners given the wrong way round are put in order.
    ASSERT_TRUE(s.setNamedRange(u"Back", 9, 2, 5, 1, -1, false));
    EXPECT_EQ(get(s, u"Back", -1), (Range{2, 9, 1, 5, false}));
}

TEST(SheetNamedRanges, RefusedNamesAndRanges) {
    Fixture f;
    ISheet& s = f.sheet(0);
    const struct {
        const char16_t* name;
        int rowFirst, rowLast, colFirst, colLast, scope;
        const char* message;
    } cases[] = {
        {u"My Data", 0, 1, 0, 1, -1, "space symbol isn't allowed"},
        {u"AB12", 0, 1, 0, 1, -1, "name can't be a cell reference"},
        {u"XFD1048576", 0, 1, 0, 1, -1, "name can't be a cell reference"},
        {u"R1C1", 0, 1, 0, 1, -1, "name can't be a cell reference"},
        {u"r", 0, 1, 0, 1, -1, "name can't be a cell reference"},
        {u"1abc", 0, 1, 0, 1, -1, "name must begin with a letter, an underscore or a backslash"},
        {u"", 0, 1, 0, 1, -1, "name is empty"},
        {nullptr, 0, 1, 0, 1, -1, "name is empty"},
        {u"Rows", 0, 65536, 0, 1, -1, "row must be in range 0-65535"},
        {u"Cols", 0, 1, -1, 1, -1, "col must be in range 0-255"},
        {u"Cols", 0, 1, 0, 256, -1, "col must be in range 0-255"},
        {u"Scope", 0, 1, 0, 1, 3, "invalid scope"},
        {u"Scope", 0, 1, 0, 1, -3, "invalid scope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(s.setNamedRange(c.name, c.rowFirst, c.rowLast, c.colFirst, c.colLast, c.scope, false));
        EXPECT_EQ(f.message(), c.message);
    }
    EXPECT_TRUE(f.impl().names().empty());
    EXPECT_TRUE(f.impl().supBooks().entries().empty());
    const std::u16string tooLong(256, u'n');
    EXPECT_FALSE(s.setNamedRange(tooLong.c_str(), 0, 0, 0, 0, -1, false));
    EXPECT_EQ(f.message(), "name is too long");
    EXPECT_TRUE(f.impl().names().empty());

    EXPECT_FALSE(s.delNamedRange(u"Nothing", -2));
    EXPECT_EQ(f.message(), "named range is not found");
    EXPECT_EQ(s.namedRange(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(f.message(), "index is out of range");
    EXPECT_EQ(s.namedRange(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(f.message(), "index is out of range");
}

TEST(SheetNamedRanges, MatchOnTextScopeAndSheet) {
    Fixture f;
    ISheet& s1 = f.sheet(0);
    ISheet& s2 = f.sheet(1);
    ASSERT_TRUE(s1.setNamedRange(u"Total", 0, 0, 0, 0, 0, false));  // Sheet1's own
    ASSERT_TRUE(s2.setNamedRange(u"Total", 5, 6, 1, 2, 1, false));  // Sheet2's own
    ASSERT_TRUE(s1.setNamedRange(u"Area", 1, 2, 1, 2, -1, false));
    // Setting Sheet2's "Total" leaves Sheet1's alone.
    ASSERT_TRUE(s2.setNamedRange(u"Total", 7, 8, 3, 4, 1, false));
    EXPECT_EQ(get(s1, u"Total", 0), (Range{0, 0, 0, 0, false}));
    EXPECT_EQ(get(s2, u"Total", 1), (Range{7, 8, 3, 4, false}));
    // Each sheet sees only the names that refer to it.
    EXPECT_EQ(get(s2, u"Total", 0), std::nullopt);
    EXPECT_EQ(get(s2, u"Area", -1), std::nullopt);
    EXPECT_EQ(get(s1, u"Total", -2), (Range{0, 0, 0, 0, false}));
    using L = std::vector<std::pair<std::u16string, int>>;
    EXPECT_EQ(listed(s1), (L{{u"Total", 0}, {u"Area", -1}}));
    EXPECT_EQ(listed(s2), (L{{u"Total", 1}}));
    EXPECT_EQ(listed(f.sheet(2)), L{});

    // Removing by name on one sheet leaves the other sheet's name.
    EXPECT_FALSE(s2.delNamedRange(u"Area", -2));
    ASSERT_TRUE(s1.delNamedRange(u"TOTAL", -2));
    EXPECT_EQ(listed(s1), (L{{u"Area", -1}}));
    EXPECT_EQ(listed(s2), (L{{u"Total", 1}}));
    EXPECT_FALSE(s1.delNamedRange(u"Area", 0));
    ASSERT_TRUE(s1.delNamedRange(u"Area", -1));
    EXPECT_EQ(s1.namedRangeSize(), 0);
}

TEST(SheetNamedRanges, ColumnsComeWithoutRelativeReferenceBits) {
    Fixture f;
    BookImpl& book = f.impl();
    // A name as spreadsheet programs write it: relative bits on the columns.
    Lbl name;
    name.setName(u"Rel", book.memoryPool());
    const uint16_t ixti = book.supBooks().sheetReference({1, 1});
    uint8_t rgce[11] = {0x3B};
    le::store16(rgce + 1, ixti);
    le::store16(rgce + 3, 2), le::store16(rgce + 5, 4);
    le::store16(rgce + 7, 0xC000 | 3), le::store16(rgce + 9, 0xC000 | 5);
    name.setFormula(rgce, book.memoryPool());
    book.names().push_back(name);

    ISheet& s = f.sheet(1);
    EXPECT_EQ(get(s, u"Rel", -1), (Range{2, 4, 3, 5, false}));
    int colFirst = -1, colLast = -1;
    ASSERT_NE(s.namedRange(0, nullptr, nullptr, &colFirst, &colLast, nullptr, nullptr), nullptr);
    EXPECT_EQ(colFirst, 3);
    EXPECT_EQ(colLast, 5);
}

TEST(SheetNamedRanges, NamesFollowTheirSheets) {
    Fixture f;
    ASSERT_TRUE(f.sheet(1).setNamedRange(u"Two", 1, 1, 1, 1, -1, false));
    ASSERT_TRUE(f.sheet(2).setNamedRange(u"Three", 2, 3, 2, 3, 2, false));
    ASSERT_TRUE(f.sheet(0).setNamedRange(u"One", 0, 0, 0, 0, -1, false));
    ASSERT_TRUE(f.sheet(0).writeFormula(0, 1, u"Two+Sheet3!A1", nullptr));

    // Sheet3 moves to the front: its local name goes with it.
    ASSERT_TRUE(f.book->moveSheet(2, 0));
    ISheet* sheet3 = f.book->getSheet(0);
    ASSERT_EQ(std::u16string(f.book->getSheetName(0)), u"Sheet3");
    EXPECT_EQ(get(*sheet3, u"Three", 0), (Range{2, 3, 2, 3, false}));
    EXPECT_EQ(get(f.sheet(2), u"Two", -1), (Range{1, 1, 1, 1, false}));
    EXPECT_EQ(get(f.sheet(1), u"One", -1), (Range{0, 0, 0, 0, false}));
    EXPECT_EQ(std::u16string(f.sheet(1).readFormula(0, 1, nullptr)), u"Two+Sheet3!A1");

    // Sheet1 (now at 1) goes: its name with it, the others stay on theirs.
    ASSERT_TRUE(f.book->delSheet(1));
    using L = std::vector<std::pair<std::u16string, int>>;
    EXPECT_EQ(listed(f.sheet(0)), (L{{u"Three", 0}}));
    EXPECT_EQ(listed(f.sheet(1)), (L{{u"Two", -1}}));
    EXPECT_EQ(get(f.sheet(1), u"One", -2), std::nullopt);
    // A new name on a sheet whose position changed refers to that sheet.
    ASSERT_TRUE(f.sheet(1).setNamedRange(u"Later", 4, 4, 4, 4, 1, false));
    EXPECT_EQ(get(f.sheet(1), u"Later", 1), (Range{4, 4, 4, 4, false}));
    EXPECT_EQ(listed(f.sheet(0)), (L{{u"Three", 0}}));
}

TEST(SheetNamedRanges, FormulasUseTheNames) {
    Fixture f;
    ASSERT_TRUE(f.sheet(0).setNamedRange(u"Data", 0, 9, 0, 2, -1, false));
    ASSERT_TRUE(f.sheet(1).setNamedRange(u"Local", 0, 0, 0, 0, 1, false));
    ASSERT_TRUE(f.sheet(0).setNamedRange(u"Äpfel", 0, 9, 0, 2, -1, false));
    ISheet& s = f.sheet(1);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"SUM(Data)", u"SUM(Data)"},
        // Names are found in any letter case, read back as they are called.
        {u"SUM(DATA)", u"SUM(Data)"},
        {u"SUM(äPFEL)", u"SUM(Äpfel)"},
        {u"Local*2", u"Local*2"},
        // On its own sheet a sheet's name needs no sheet.
        {u"Sheet2!Local", u"Local"},
    };
    for (auto [written, read] : cases) {
        ASSERT_TRUE(s.writeFormula(0, 5, written, nullptr)) << f.message();
        EXPECT_EQ(std::u16string(s.readFormula(0, 5, nullptr)), read);
    }
    // Sheet2's own name from Sheet1 needs the sheet's name.
    EXPECT_FALSE(f.sheet(0).writeFormula(0, 5, u"Local*2", nullptr));
    ASSERT_TRUE(f.sheet(0).writeFormula(0, 5, u"Sheet2!Local*2", nullptr));
    EXPECT_EQ(std::u16string(f.sheet(0).readFormula(0, 5, nullptr)), u"Sheet2!Local*2");
}

TEST(SheetNamedRanges, FormulaReferencesFollowRemovedSheets) {
    Fixture f;
    ASSERT_TRUE(f.sheet(0).writeFormula(0, 0, u"Sheet3!A1+Sheet2:Sheet3!B2", nullptr));
    // Before the third sheet: Sheet2, Sheet1, Sheet3.
    ASSERT_TRUE(f.book->moveSheet(0, 2)) << f.message();
    ASSERT_EQ(std::u16string(f.book->getSheetName(1)), u"Sheet1");
    EXPECT_EQ(std::u16string(f.sheet(1).readFormula(0, 0, nullptr)), u"Sheet3!A1+Sheet2:Sheet3!B2");
    // A reference to the removed sheet alone is gone; a span loses its last
    // sheet and ends at the one before it, Sheet1 since the move.
    ASSERT_TRUE(f.book->delSheet(2));
    EXPECT_EQ(std::u16string(f.sheet(1).readFormula(0, 0, nullptr)), u"#REF!A1+Sheet2:Sheet1!B2");
}

TEST(SheetNamedRanges, ACopiedSheetGetsItsOwnSheetScopedNames) {
    Fixture f;
    ASSERT_TRUE(f.sheet(1).setNamedRange(u"Local", 2, 4, 1, 3, 1, false)) << f.message();
    ASSERT_TRUE(f.sheet(1).setNamedRange(u"Everywhere", 0, 0, 0, 0, -1, false));
    const size_t before = f.impl().names().size();

    // A copy of Sheet2 inserted in front of it: the original moves to position 2.
    ISheet* copy = f.book->insertSheet(1, u"Sheet2 copy", &f.sheet(1));
    ASSERT_NE(copy, nullptr) << f.message();
    EXPECT_EQ(f.impl().names().size(), before + 1);  // only the sheet-scoped name is copied

    EXPECT_EQ(get(*copy, u"Local", 1), (Range{2, 4, 1, 3}));
    EXPECT_EQ(get(f.sheet(2), u"Local", 2), (Range{2, 4, 1, 3}));
    // Each name points at its own sheet: formulas on the copy reach the copy's cells.
    ASSERT_TRUE(copy->writeFormula(0, 0, u"SUM(Local)", nullptr)) << f.message();
    EXPECT_EQ(std::u16string(copy->readFormula(0, 0, nullptr)), u"SUM(Local)");
}

namespace {

// Every sheet answers, through the book's index of names, what a view of
// the NAME list indexed afresh answers: the listed names in order and the
// name each text and scope finds.
void expectAnswersAsIndexedAfresh(ledgerline::test::BookPtr& book, const std::vector<std::u16string>& texts,
                                  const std::string& step) {
    BookImpl& impl = static_cast<BookImpl&>(*book);
    auto& names = const_cast<std::vector<Lbl>&>(std::as_const(impl).names());
    for (int s = 0; s < book->sheetCount(); ++s) {
        ListStamp stamp;
        NameIndex index;
        NamedRanges fresh(names, stamp, index, impl.supBooks(), impl.memoryPool(), s);
        ISheet& sheet = *book->getSheet(s);
        ASSERT_EQ(sheet.namedRangeSize(), int(fresh.size())) << step << ", sheet " << s;
        for (size_t i = 0; i < fresh.size(); ++i) {
            std::u16string text;
            const std::optional<NamedRange> want = fresh.at(i, &text);
            ASSERT_TRUE(want);
            Range got;
            int scope = -9;
            const char16_t* name = sheet.namedRange(int(i), &got.rowFirst, &got.rowLast, &got.colFirst, &got.colLast,
                                                    &scope, &got.hidden);
            ASSERT_NE(name, nullptr) << step << ", sheet " << s << ", #" << i;
            EXPECT_EQ(std::u16string(name), text) << step << ", sheet " << s << ", #" << i;
            EXPECT_EQ(got, (Range{want->rowFirst, want->rowLast, want->colFirst, want->colLast, want->hidden}))
                << step << ", sheet " << s << ", #" << i;
            EXPECT_EQ(scope, want->scope) << step << ", sheet " << s << ", #" << i;
        }
        for (const std::u16string& text : texts)
            for (int scope : {-2, -1, s}) {
                const std::optional<NamedRange> want = fresh.find(text, scope);
                const std::optional<Range> got = get(sheet, text.c_str(), scope);
                ASSERT_EQ(got.has_value(), want.has_value())
                    << step << ", sheet " << s << ": " << std::string(text.begin(), text.end()) << " in " << scope;
                if (want) {
                    EXPECT_EQ(*got, (Range{want->rowFirst, want->rowLast, want->colFirst, want->colLast, want->hidden}))
                        << step << ", sheet " << s << ": " << std::string(text.begin(), text.end());
                }
            }
    }
}

struct NameStep {
    const char* what;
    std::function<bool(ledgerline::test::BookPtr&)> run;
};

TEST(SheetNamedRanges, FoundAfterEveryChangeOfNamesAndSheets) {
    auto sheet = [](ledgerline::test::BookPtr& b, int i) -> ISheet& { return *b->getSheet(i); };
    const NameStep steps[] = {
        {"names on each sheet",
         [&](auto& b) {
             return sheet(b, 0).setNamedRange(u"Alpha", 0, 3, 0, 1, -1, false) &&
                    sheet(b, 1).setNamedRange(u"beta", 5, 5, 2, 2, 1, false) &&
                    sheet(b, 2).setNamedRange(u"Gamma", 1, 1, 1, 4, -2, true) &&
                    sheet(b, 1).setNamedRange(u"Alpha", 7, 8, 0, 0, 1, false);
         }},
        {"the same text in another case", [&](auto& b) { return sheet(b, 0).setNamedRange(u"ALPHA", 2, 2, 2, 2, -1, false); }},
        {"a name set again", [&](auto& b) { return sheet(b, 0).setNamedRange(u"Alpha", 9, 9, 9, 9, -1, true); }},
        {"many names",
         [&](auto& b) {
             for (int i = 0; i < 40; ++i) {
                 const std::u16string text = u"N_" + std::u16string(1, char16_t(u'a' + i % 26)) + char16_t(u'0' + i / 26);
                 if (!sheet(b, i % 3).setNamedRange(text.c_str(), i, i + 1, 0, 0, i % 2 ? -1 : i % 3, false))
                     return false;
             }
             return true;
         }},
        {"a name written in a formula", [&](auto& b) { return sheet(b, 0).writeFormula(20, 0, u"SUM(Alpha)", nullptr); }},
        {"names deleted", [&](auto& b) { return sheet(b, 0).delNamedRange(u"alpha", -1); }},
        {"rows inserted", [&](auto& b) { return sheet(b, 1).insertRow(0, 2, true); }},
        {"columns removed under a name", [&](auto& b) { return sheet(b, 1).removeCol(2, 2, true); }},
        {"a sheet inserted in front", [&](auto& b) { return b->insertSheet(0, u"Front", nullptr) != nullptr; }},
        {"a sheet copied", [&](auto& b) { return b->addSheet(u"Copy", &sheet(b, 2)) != nullptr; }},
        {"a name on the copy", [&](auto& b) { return sheet(b, 4).setNamedRange(u"beta", 1, 1, 1, 1, 4, false); }},
        {"a sheet moved", [&](auto& b) { return b->moveSheet(3, 1); }},
        {"a sheet deleted", [&](auto& b) { return b->delSheet(2); }},
        {"a name after the deletion", [&](auto& b) { return sheet(b, 2).setNamedRange(u"Late", 3, 3, 3, 3, -1, false); }},
    };
    const std::vector<std::u16string> texts = {u"Alpha", u"ALPHA", u"beta", u"BETA", u"Gamma", u"N_a0", u"n_b0",
                                               u"N_n1",  u"Late",  u"None"};
    Fixture f;
    for (const NameStep& step : steps) {
        ASSERT_TRUE(step.run(f.book)) << step.what << ": " << f.message();
        expectAnswersAsIndexedAfresh(f.book, texts, step.what);
    }

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    ledgerline::test::BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    expectAnswersAsIndexedAfresh(back, texts, "loaded");
    ASSERT_TRUE(back->getSheet(1)->setNamedRange(u"AfterLoad", 0, 0, 0, 0, -1, false));
    ASSERT_TRUE(back->getSheet(1)->delNamedRange(u"Gamma", -2));
    expectAnswersAsIndexedAfresh(back, texts, "changed after loading");
}

// A name over several sheets is a named range of each; set again from one
// of them it covers that sheet alone, and the others no longer list it.
TEST(SheetNamedRanges, ANameOverSeveralSheetsSetFromOneOfThem) {
    Fixture f;
    ASSERT_TRUE(f.sheet(0).setNamedRange(u"Wide", 1, 2, 1, 2, -1, false));
    {
        // Sheets 1 to 3 of the book, as a file may bring.
        std::vector<uint8_t> formula = f.formulaOf(0);
        le::store16(formula.data() + 1, f.impl().supBooks().sheetReference({0, 2}));
        f.impl().names()[0].setFormula(formula, f.impl().memoryPool());
    }
    const std::vector<std::u16string> texts = {u"Wide"};
    expectAnswersAsIndexedAfresh(f.book, texts, "over three sheets");
    ASSERT_EQ(f.sheet(2).namedRangeSize(), 1);
    ASSERT_TRUE(f.sheet(1).setNamedRange(u"Wide", 4, 4, 4, 4, -1, false));
    expectAnswersAsIndexedAfresh(f.book, texts, "set from the second sheet");
    EXPECT_EQ(f.sheet(2).namedRangeSize(), 0);
    EXPECT_EQ(f.sheet(1).namedRangeSize(), 1);
}

}  // namespace
