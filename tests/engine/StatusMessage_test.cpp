/*
 * Tests guarded, which runs a body, writes "ok" to the message on success, and on an exception
 * writes that exception's text and returns a neutral value instead. FakeBook wraps its operations
 * that way, so the tests can trace the message through success, failure, partial work and
 * warnings. The last test checks the texts that the LibraryErrors throw helpers, and the standard
 * library's failures for the same conditions, leave in the message.
 */
#include "engine/LibraryErrors.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// A book-like object with the message and a few operations written the way the
// engines write theirs.
struct FakeBook {
    std::string message;
    int sheets = 0;

    // Without a neutral value, a body returning true makes guarded return true on success and
    // false when it throws.
    bool addSheets(int n, bool failHalfway) {
        return guarded(message, [&] {
            for (int i = 0; i < n; ++i) {
                // With n = 4 the throw comes at i = 2, after two sheets were added.
                if (failHalfway && i == n / 2)
                    throw xlerror("sheet name can't be 0");
                ++sheets;
            }
            return true;
        });
    }
    int sheetType(bool fail) {
        // The middle argument, 2, is what the caller gets when the body throws.
        return guarded(message, 2, [&] {
            if (fail)
                throw xlerror("index is out of range");
            return 0;
        });
    }
    const char* name(bool fail) {
        // A pointer result comes back null on failure, and the runtime_error's own text becomes
        // the message.
        return guarded(message, [&]() -> const char* {
            if (fail)
                throw std::runtime_error("name missing");
            return "Sheet1";
        });
    }
    double colWidth(bool fail) {
        return guarded(message, -1.0, [&] {
            if (fail)
                throw 42;
            return 8.43;
        });
    }
    void setName(const std::string& text) {
        guarded(message, [&] {
            // A warning the body writes itself is kept rather than replaced by "ok"; a later call
            // with no warning sets "ok" again.
            if (text.size() > 31)
                message = "warning: sheet's name is cut to 31 characters";
        });
    }
    void exhaust() {
        // std::bad_alloc is reported as "bad allocation".
        guarded(message, [] { throw std::bad_alloc(); });
    }
    int activeSheet() const { return 0; }  // plain getter: no guarded region
};

}  // namespace

TEST(StatusMessage, SuccessRecordsOkAndPlainGettersLeaveIt) {
    FakeBook book;
    EXPECT_EQ(book.message, "");
    EXPECT_TRUE(book.addSheets(2, false));
    EXPECT_EQ(book.message, "ok");
    book.activeSheet();
    EXPECT_EQ(book.message, "ok");
    EXPECT_STREQ(book.name(false), "Sheet1");
    EXPECT_EQ(book.colWidth(false), 8.43);
}

TEST(StatusMessage, FailureRecordsTheTextAndReturnsTheNeutralResult) {
    FakeBook book;
    // Each guarded call replaces the previous message, so every expectation reads only the call
    // just before it.
    EXPECT_EQ(book.sheetType(true), 2);
    EXPECT_EQ(book.message, "index is out of range");
    EXPECT_EQ(book.name(true), nullptr);
    EXPECT_EQ(book.message, "name missing");
    EXPECT_EQ(book.colWidth(true), -1.0);
    EXPECT_EQ(book.message, "general failure");
    book.exhaust();
    EXPECT_EQ(book.message, "bad allocation");
    EXPECT_EQ(book.sheetType(false), 0);
    EXPECT_EQ(book.message, "ok") << "the book stays usable";
}

TEST(StatusMessage, PartialEffectsStay) {
    FakeBook book;
    // Work done before the throw is not undone: two of the four sheets remain.
    EXPECT_FALSE(book.addSheets(4, true));
    EXPECT_EQ(book.message, "sheet name can't be 0");
    EXPECT_EQ(book.sheets, 2);
}

TEST(StatusMessage, WarningFromTheBodyStands) {
    FakeBook book;
    book.setName(std::string(40, 'x'));
    EXPECT_EQ(book.message, "warning: sheet's name is cut to 31 characters");
    book.setName("short");
    EXPECT_EQ(book.message, "ok");
}

TEST(StatusMessage, LibraryErrorsCarryTheTextsCallersSee) {
    struct Case {
        void (*raise)();
        const char* text;
    };
    // The throw helpers and the matching std::string and std::vector failures all give these
    // texts, and bad_array_new_length reads like other allocation failures. An out_of_range or
    // xlerror thrown directly keeps its own text.
    const Case cases[] = {
        {[] { throwInvalidStringPosition(); }, "invalid string position"},
        {[] { throwStringTooLong(); }, "string too long"},
        {[] { throwVectorTooLong(); }, "vector<T> too long"},
        {[] { throwListTooLong(); }, "list<T> too long"},
        {[] { throwInvalidVectorSubscript(); }, "invalid vector<T> subscript"},
        // The C++ library's own failures for the same conditions read the same.
        {[] { (void)std::string("abc").substr(5); }, "invalid string position"},
        {[] { (void)std::string("abc").at(3); }, "invalid string position"},
        {[] { std::string s; s.reserve(s.max_size() + 1); }, "string too long"},
        {[] { (void)std::vector<int>(3).at(3); }, "invalid vector<T> subscript"},
        {[] { std::vector<int> v; v.reserve(v.max_size() + 1); }, "vector<T> too long"},
        {[] { throw std::bad_array_new_length(); }, "bad allocation"},
        // Other exceptions keep their own text, even when it mentions a string.
        {[] { throw std::out_of_range("basic sheet index"); }, "basic sheet index"},
        {[] { throw xlerror("basic_string is not a sheet"); }, "basic_string is not a sheet"},
    };
    for (const Case& c : cases) {
        // A fresh message for each case, so no text carries over from the case before.
        std::string message;
        guarded(message, [&] { c.raise(); });
        EXPECT_EQ(message, c.text);
    }
}
