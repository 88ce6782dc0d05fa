// Text writes of a binary sheet that run out of memory: each allocation of
// the write fails in turn. A failed write says so ("bad allocation"), leaves
// the cell as it was, and never leaves a shared string's use count below the
// number of cells that hold it (a count too low lets a later overwrite of
// another cell change this one's text in place). This executable replaces
// the global allocation functions to make one chosen allocation fail.
#include "tests/sheet/SheetTestUtil.h"

#include "engine/xls/SST.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {

// Allocations still to succeed before one fails; negative: none fails.
long allocationsBeforeFailure = -1;

void* allocate(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

std::u16string textAt(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readString(row, col, nullptr);
    return text ? text : u"<none>";
}

// Every entry's count is at least the number of the book's cells that hold it.
::testing::AssertionResult countsCoverTheCells(BookImpl& book) {
    std::vector<uint32_t> held(book.sst().strMap.size());
    for (int s = 0; s < book.sheetCount(); ++s)
        for (const LabelSst& record : static_cast<SheetImpl&>(*book.getSheet(s)).labelSsts())
            ++held[record.isst];
    for (uint32_t i = 0; i < held.size(); ++i)
        if (book.sst().uses(i) < held[i])
            return ::testing::AssertionFailure() << "entry " << i << " counts " << book.sst().uses(i) << " of "
                                                 << held[i] << " cells";
    return ::testing::AssertionSuccess();
}

struct FailureCase {
    const char* what;
    // The write under test (A1 and A2 hold "same" before it).
    std::function<bool(ISheet& sheet)> write;
    int row, col;  // the cell it changes
    const char16_t *before, *after;  // the cell's text before and after it
};

TEST(TextWriteFailures, EveryAllocationFailingLeavesCountsAndCellsRight) {
    const FailureCase cases[] = {
        {"a new text over a shared text",
         [](ISheet& s) { return s.writeString(0, 0, u"other", nullptr, TypeString); }, 0, 0, u"same", u"other"},
        {"a new text into an empty cell",
         [](ISheet& s) { return s.writeString(0, 3, u"other", nullptr, TypeString); }, 0, 3, u"<none>", u"other"},
        {"a copied text over a shared text",
         [](ISheet& s) { return s.writeString(0, 4, u"other", nullptr, TypeString) && s.copyCell(0, 4, 0, 0); },
         0, 0, u"same", u"other"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool succeeded = false;
        int failures = 0;
        for (long n = 0; n < 200 && !succeeded; ++n) {
            SheetFixture f;
            ISheet& sheet = *f.sheet;
            ASSERT_TRUE(sheet.writeString(0, 0, u"same", nullptr, TypeString));
            ASSERT_TRUE(sheet.writeString(1, 0, u"same", nullptr, TypeString));
            // The table's list is full: a new entry must make it grow.
            auto& strings = f.bookImpl().sst().strMap.strings;
            for (int row = 0; row == 0 || strings.size() != strings.capacity(); ++row)
                ASSERT_TRUE(sheet.writeString(row, 1, (u"filler " + std::u16string(1, char16_t(u'a' + row % 26)) +
                                                        std::u16string(size_t(row / 26), u'z'))
                                                           .c_str(),
                                              nullptr, TypeString));
            allocationsBeforeFailure = n;
            succeeded = c.write(sheet);
            const bool failed = allocationsBeforeFailure < 0 && !succeeded;
            allocationsBeforeFailure = -1;
            if (!succeeded) {
                ASSERT_TRUE(failed) << f.message();
                ++failures;
                EXPECT_EQ(f.message(), "bad allocation");
            }
            EXPECT_TRUE(countsCoverTheCells(f.bookImpl())) << "allocation " << n;
            EXPECT_EQ(textAt(sheet, c.row, c.col), succeeded ? c.after : c.before) << "allocation " << n;
            // Another holder of A1's text takes a new one: A1 keeps its own.
            const std::u16string before = textAt(sheet, 0, 0);
            ASSERT_TRUE(sheet.writeString(1, 0, u"changed", nullptr, TypeString));
            EXPECT_EQ(textAt(sheet, 0, 0), before) << "allocation " << n;
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GT(failures, 0);
    }
}

// A text replaced in place whose index must grow for it: a failure leaves
// the entry and the index as they were.
TEST(TextWriteFailures, InPlaceReplacementFailsWhole) {
    MemoryPool pool;
    SST sst(pool);
    sst.add(u"kept", false);
    std::u16string held = u"text 0";
    const uint32_t at = sst.add(held, false);
    int failures = 0;
    for (int k = 1; k < 200 && failures == 0; ++k) {
        const std::u16string next = u"text " + std::u16string(size_t(k), u'x');
        allocationsBeforeFailure = 0;
        try {
            sst.replace(at, next.c_str());
            allocationsBeforeFailure = -1;
            held = next;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        allocationsBeforeFailure = -1;
        ASSERT_EQ(std::u16string(sst.get(at)), held) << k;
        ASSERT_EQ(sst.strMap.find(held), at) << k;
        ASSERT_EQ(sst.strMap.find(u"kept"), 0u) << k;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
