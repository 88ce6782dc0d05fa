// Removing defined names: formulas refer to names by their position in the
// book's list, so every operation that takes names out of it leaves the
// formulas that use later names reading as before (in cells, in other
// names, and after a save), and a formula that used a removed name reads
// #REF! where the name stood.
#include "tests/xlsedits/EditBooks.h"

#include "engine/formula/ParsedFormula.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/names/XlsFormulaBook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Gives the book a last name, Total, whose formula uses Second.
void addTotal(IBook& book) {
    auto& impl = static_cast<BookImpl&>(book);
    XlsFormulaBook<char16_t> view(impl);
    ParsedFormula f;
    f.compile(u"SUM(Second)*2", impl.memoryPool(), view, -1);
    Lbl total;
    total.setName(u"Total", impl.memoryPool());
    total.setFormula(f.expression(), impl.memoryPool());
    impl.names().push_back(total);
}

std::string nameFormula(IBook& book, std::u16string_view name) {
    auto& impl = static_cast<BookImpl&>(book);
    XlsFormulaBook<char16_t> view(impl);
    for (const Lbl& lbl : impl.names())
        if (lbl.displayName() == name) {
            ParsedFormula f;
            f.bytes = lbl.rgce;
            f.length = lbl.cce;
            return narrow(f.toText(false, view).c_str());
        }
    return "<none>";
}

}  // namespace

TEST(NameRemoval, FormulasKeepTheNamesThatStay) {
    const struct {
        const char* what;
        std::function<bool(IBook&)> remove;
        const char* firstTimesTwo;  // Sheet1!C2 afterwards
        bool otherStays;
    } cases[] = {
        {"delNamedRange", [](IBook& b) { return b.getSheet(0)->delNamedRange(u"First", -1); }, "#REF!*2", true},
        {"clearPrintArea", [](IBook& b) { b.getSheet(0)->clearPrintArea(); return true; }, "First*2", true},
        {"clearPrintRepeats", [](IBook& b) { b.getSheet(0)->clearPrintRepeats(); return true; }, "First*2", true},
        {"removeRow", [](IBook& b) { return b.getSheet(0)->removeRow(10, 10, true); }, "First*2", true},
        {"removeCol", [](IBook& b) { return b.getSheet(0)->removeCol(7, 7, true); }, "First*2", true},
        {"delSheet", [](IBook& b) { return b.delSheet(1); }, "First*2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditBook book = namesBook();
        addTotal(*book);
        const int before = int(static_cast<BookImpl&>(*book).names().size());
        ASSERT_TRUE(c.remove(*book)) << book->errorMessage();
        ASSERT_EQ(int(static_cast<BookImpl&>(*book).names().size()), before - 1);
        auto check = [&](IBook& b, const char* when) {
            SCOPED_TRACE(when);
            ISheet& s = *b.getSheet(0);
            EXPECT_EQ(formulaAt(s, 0, 2), "SUM(Second)");
            EXPECT_EQ(formulaAt(s, 1, 2), c.firstTimesTwo);
            if (c.otherStays) {
                EXPECT_EQ(formulaAt(*b.getSheet(1), 1, 0), "SUM(Second)+OtherLocal");
            }
            EXPECT_EQ(nameFormula(b, u"Total"), "SUM(Second)*2");
            int rowFirst = -1, rowLast = -1;
            EXPECT_TRUE(s.getNamedRange(u"Second", &rowFirst, &rowLast, nullptr, nullptr, -2, nullptr));
            EXPECT_EQ(rowFirst, 1);
            EXPECT_EQ(rowLast, 2);
        };
        check(*book, "in the book");
        const std::string bytes = savedBytes(*book);
        ASSERT_FALSE(bytes.empty()) << book->errorMessage();
        EditBook back = loadedBook(bytes);
        ASSERT_EQ(back->sheetCount(), c.otherStays ? 2 : 1) << back->errorMessage();
        check(*back, "saved and loaded");
    }
}

TEST(NameRemoval, CopiedFormulasOfOtherSheetsAndCellsFollowOnce) {
    // A copied sheet and a copied cell share their formula bytes with the
    // originals; each is renumbered once.
    EditBook book = namesBook();
    ISheet* copy = book->addSheet(u"Copy", book->getSheet(0));
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    ASSERT_TRUE(book->getSheet(0)->copyCell(0, 2, 5, 2));
    ASSERT_TRUE(book->getSheet(0)->delNamedRange(u"ColH", -1));
    EXPECT_EQ(formulaAt(*book->getSheet(0), 0, 2), "SUM(Second)");
    EXPECT_EQ(formulaAt(*book->getSheet(0), 5, 2), "SUM(Second)");
    EXPECT_EQ(formulaAt(*copy, 0, 2), "SUM(Second)");
    EXPECT_EQ(formulaAt(*copy, 1, 2), "First*2");
}
