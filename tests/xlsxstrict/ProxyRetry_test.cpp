// The flavour proxy: a read that fails in the flavour the proxy holds is
// tried once in a new book of the other flavour, which stays when it reads the
// input; what never switches; and the failures that keep the first book as it
// was, with its message.
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLBookProxy.h"
#include "tests/support/EngineStubs.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace tabulix;
namespace fs = std::filesystem;
using Proxy = XMLBookProxy<char16_t>;

using ledgerline::test::BookPtr;

// Each Read names one of the book's read calls that read() makes. Each Input names one prepared
// input: Missing is never written, and NotZip is 200 x bytes that form no archive.
enum class Read { Load, LoadSheet, LoadPartially, LoadRaw, LoadInfo, LoadWithoutEmptyCells };
enum class Input { Transitional, Strict, Missing, NotZip };
// Selects the pair of factories newProxy hands to the proxy: the transitional maker first, the
// strict one second.
enum class Makers {
    Engine,              // the engine's two books
    OutOfMemoryFirst,    // the transitional book's reads fail with "bad allocation"
    ReplacementThrows,   // building a strict book throws
};

// A book whose reads fail as a book out of memory does.
class OutOfMemoryBook : public ledgerline::test::StubBook {
public:
    // Every file and buffer read fails, and errorMessage gives the same text whatever was called;
    // loadInfo and loadWithoutEmptyCells keep what StubBook does.
    bool load(const char16_t*, const char16_t*) override { return false; }
    bool loadSheet(const char16_t*, int, const char16_t*) override { return false; }
    bool loadPartially(const char16_t*, int, int, int, const char16_t*) override { return false; }
    bool loadRaw(const char*, unsigned, int, int, int) override { return false; }
    const char* errorMessage() override { return "bad allocation"; }
    // release deletes the object, so the book must be created on the heap, as makeOutOfMemory
    // does.
    void release() override { delete this; }
};

IBook* makeNormal() { return new XMLBookImplT<char16_t, excelNormal_tag>(); }
IBook* makeStrict() { return new XMLBookImplT<char16_t, excelStrict_tag>(); }
IBook* makeOutOfMemory() { return new OutOfMemoryBook(); }
// Throws instead of returning, so the proxy's attempt to build a strict replacement fails.
IBook* makeThrowing() { throw std::bad_alloc(); }

// The first factory builds the book the proxy starts with, as the cases that read a transitional
// package without switching show. The trailing nullptr covers an enum value outside the three
// named ones.
std::unique_ptr<Proxy> newProxy(Makers makers) {
    switch (makers) {
    case Makers::Engine: return std::make_unique<Proxy>(&makeNormal, &makeStrict);
    case Makers::OutOfMemoryFirst: return std::make_unique<Proxy>(&makeOutOfMemory, &makeStrict);
    case Makers::ReplacementThrows: return std::make_unique<Proxy>(&makeNormal, &makeThrowing);
    }
    return nullptr;
}

// One saved package of each flavour, with two sheets, in memory and in files.
class ProxyRetry : public ::testing::Test {
protected:
    // Runs once for the suite. One book of each flavour gets sheets One and Two with 1 or 2 in A1,
    // so a later read can tell from that number which package it read. Each package is kept as
    // bytes for loadRaw and written to a file for the path reads.
    static void SetUpTestSuite() {
        dir_ = new fs::path(ledgerline::test::scratchDir());
        for (bool strict : {false, true}) {
            BookPtr book(strict ? makeStrict() : makeNormal());
            for (const char16_t* name : {u"One", u"Two"}) {
                ISheet* sheet = book->addSheet(name, nullptr);
                // An ASSERT inside this static function returns only from the function, skipping
                // the rest of the setup.
                ASSERT_NE(sheet, nullptr) << book->errorMessage();
                sheet->writeNumber(0, 0, strict ? 2 : 1, nullptr);
            }
            const char* data = nullptr;
            unsigned size = 0;
            ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
            packages_[strict] = std::string(data, size);
            ledgerline::test::writeFile(path(strict ? Input::Strict : Input::Transitional), packages_[strict]);
        }
        // These are the same 200 bytes that bytes(Input::NotZip) returns, so path reads and buffer
        // reads of NotZip see one input.
        ledgerline::test::writeFile(path(Input::NotZip), std::string(200, 'x'));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }

    // The names are indexed by the enumerator's value, so their order must follow Input.
    static fs::path path(Input input) {
        static const char* names[] = {"transitional.xlsx", "strict.xlsx", "missing.xlsx", "not-a-zip.xlsx"};
        return *dir_ / names[int(input)];
    }
    static std::string bytes(Input input) {
        switch (input) {
        case Input::Transitional: return packages_[0];
        case Input::Strict: return packages_[1];
        // The missing input reads as an empty buffer for loadRaw.
        case Input::Missing: return {};
        case Input::NotZip: return std::string(200, 'x');
        }
        return {};
    }

    // Path reads and loadRaw see the same input. loadSheet asks for sheet 1, the second sheet, and
    // loadPartially passes the fixed 0, 0, 5. The local buffer stays alive until the call returns.
    static bool read(IBook& book, Read how, Input input) {
        std::u16string name = path(input).u16string();
        std::string data = bytes(input);
        switch (how) {
        case Read::Load: return book.load(name.c_str(), nullptr);
        case Read::LoadSheet: return book.loadSheet(name.c_str(), 1, nullptr);
        case Read::LoadPartially: return book.loadPartially(name.c_str(), 0, 0, 5, nullptr);
        case Read::LoadRaw: return book.loadRaw(data.data(), unsigned(data.size()), -1, -1, -1);
        case Read::LoadInfo: return book.loadInfo(name.c_str());
        case Read::LoadWithoutEmptyCells: return book.loadWithoutEmptyCells(name.c_str());
        }
        return false;
    }

    // Held on the heap so the path lasts across the suite's tests; TearDownTestSuite removes the
    // directory and frees the path.
    static fs::path* dir_;
    static std::string packages_[2];
};

fs::path* ProxyRetry::dir_ = nullptr;
std::string ProxyRetry::packages_[2];

// One read on the proxy and what must hold right after it: the result, whether the proxy holds the
// strict book, and the message.
struct Step {
    Read read;
    Input input;
    bool ok;
    bool strictAfter;
    // The message after the read; empty: what a new book of the flavour the
    // proxy ends with says after the same read (so, after a failure in both
    // flavours, the first flavour's message).
    std::string message;
};

// A case's steps run in order on one proxy, so each step starts from the flavour the step before
// it left.
struct Case {
    const char* name;
    Makers makers;
    std::vector<Step> steps;
};

// Each case starts from a new proxy built from its makers. The scoped traces name the case and the
// step in any failure.
TEST_F(ProxyRetry, Table) {
    const Case cases[] = {
        {"a transitional package is read once", Makers::Engine, {{Read::Load, Input::Transitional, true, false, "ok"}}},
        {"a strict package switches to strict by load", Makers::Engine, {{Read::Load, Input::Strict, true, true, "ok"}}},
        {"... by loadRaw", Makers::Engine, {{Read::LoadRaw, Input::Strict, true, true, "ok"}}},
        {"... by loadSheet", Makers::Engine, {{Read::LoadSheet, Input::Strict, true, true, "ok"}}},
        {"... by loadPartially", Makers::Engine, {{Read::LoadPartially, Input::Strict, true, true, "ok"}}},
        {"a missing file fails in both flavours", Makers::Engine, {{Read::Load, Input::Missing, false, false, ""}}},
        {"a buffer without an archive fails in both", Makers::Engine,
         {{Read::LoadRaw, Input::NotZip, false, false, ""}}},
        {"a file without an archive fails in both", Makers::Engine,
         {{Read::LoadSheet, Input::NotZip, false, false, ""}}},
        {"strict, then transitional, then strict", Makers::Engine,
         {{Read::Load, Input::Strict, true, true, "ok"},
          {Read::LoadRaw, Input::Transitional, true, false, "ok"},
          {Read::LoadPartially, Input::Strict, true, true, "ok"}}},
        {"a strict proxy reads strict at once and keeps its flavour", Makers::Engine,
         {{Read::Load, Input::Strict, true, true, "ok"}, {Read::LoadRaw, Input::Strict, true, true, "ok"}}},
        {"failures in both flavours keep either flavour", Makers::Engine,
         {{Read::LoadRaw, Input::NotZip, false, false, ""},
          {Read::Load, Input::Strict, true, true, "ok"},
          {Read::Load, Input::NotZip, false, true, ""},
          {Read::Load, Input::Transitional, true, false, "ok"}}},
        {"loadInfo never switches", Makers::Engine, {{Read::LoadInfo, Input::Strict, false, false, ""}}},
        {"loadInfo on a strict proxy reads strict", Makers::Engine,
         {{Read::Load, Input::Strict, true, true, "ok"}, {Read::LoadInfo, Input::Strict, true, true, "ok"},
          {Read::LoadInfo, Input::Transitional, false, true, ""}}},
        {"loadWithoutEmptyCells never switches", Makers::Engine,
         {{Read::LoadWithoutEmptyCells, Input::Strict, false, false,
           "Book::loadWithoutEmptyCells() is not supported for xlsx files"}}},
        {"no retry after bad allocation", Makers::OutOfMemoryFirst,
         {{Read::Load, Input::Strict, false, false, "bad allocation"},
          {Read::LoadRaw, Input::Strict, false, false, "bad allocation"}}},
        {"a failed replacement keeps the first book and its message", Makers::ReplacementThrows,
         {{Read::LoadRaw, Input::Strict, false, false, ""}, {Read::Load, Input::Transitional, true, false, "ok"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto proxy = newProxy(c.makers);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(read(*proxy, step.read, step.input), step.ok) << proxy->errorMessage();
            EXPECT_EQ(proxy->holdsStrictBook(), step.strictAfter);
            std::string expected = step.message;
            // With no message written, a new book of the flavour the proxy holds after the step
            // repeats the same read, and its message is the one expected. That read must itself
            // have failed, hence the check against ok.
            if (expected.empty()) {
                BookPtr fresh(step.strictAfter ? makeStrict() : makeNormal());
                read(*fresh, step.read, step.input);
                expected = fresh->errorMessage();
                EXPECT_NE(expected, "ok");
            }
            EXPECT_EQ(std::string(proxy->errorMessage()), expected);
        }
    }
}

// The book a read leaves behind is the one that read: its sheets are there,
// and it saves in its own flavour.
TEST_F(ProxyRetry, TheBookThatReadIsTheOneThatSaves) {
    // For each package, a proxy from createXlsxBook loads it. A1 of the second sheet, 1 or 2,
    // shows that the book that read is the one being asked. The saved bytes pass the strict
    // edition check only after the strict package.
    for (Input input : {Input::Transitional, Input::Strict}) {
        BookPtr proxy(createXlsxBook());
        ASSERT_TRUE(read(*proxy, Read::Load, input)) << proxy->errorMessage();
        ASSERT_EQ(proxy->sheetCount(), 2);
        EXPECT_EQ(proxy->getSheet(1)->readNumber(0, 0, nullptr), input == Input::Strict ? 2 : 1);
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(proxy->saveRaw(&data, &size)) << proxy->errorMessage();
        auto problems = ledgerline::test::strictEditionProblems(std::string(data, size));
        if (input == Input::Strict)
            EXPECT_EQ(problems, std::vector<std::string>{});
        else
            EXPECT_FALSE(problems.empty());
    }
}

// A read that fails in both flavours leaves the book as it was: its sheets
// (which the caller may still hold), formats and flavour.
TEST_F(ProxyRetry, AFailureInBothFlavoursKeepsTheBook) {
    for (Input held : {Input::Transitional, Input::Strict}) {
        BookPtr proxy(createXlsxBook());
        ASSERT_TRUE(read(*proxy, Read::Load, held)) << proxy->errorMessage();
        ISheet* sheet = proxy->getSheet(1);
        ASSERT_NE(sheet, nullptr);
        // dynamic_cast to a reference throws std::bad_cast if createXlsxBook returns anything
        // other than a proxy of this type.
        const bool strict = dynamic_cast<Proxy&>(*proxy).holdsStrictBook();
        // All four reads that take a file or buffer are tried on the not-an-archive input. Each
        // must fail and leave a message other than ok.
        for (Read how : {Read::Load, Read::LoadRaw, Read::LoadSheet, Read::LoadPartially}) {
            EXPECT_FALSE(read(*proxy, how, Input::NotZip));
            EXPECT_NE(std::string(proxy->errorMessage()), "ok");
        }
        EXPECT_EQ(dynamic_cast<Proxy&>(*proxy).holdsStrictBook(), strict);
        ASSERT_EQ(proxy->sheetCount(), 2);
        // The same sheet pointer must still be the book's second sheet, read its old value and
        // take a write, so a failed read neither replaced nor freed the book behind the proxy.
        EXPECT_EQ(proxy->getSheet(1), sheet);
        EXPECT_EQ(sheet->readNumber(0, 0, nullptr), held == Input::Strict ? 2 : 1);
        EXPECT_TRUE(sheet->writeNumber(1, 0, 3, nullptr)) << proxy->errorMessage();
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_TRUE(proxy->saveRaw(&data, &size)) << proxy->errorMessage();
    }
}

}  // namespace
