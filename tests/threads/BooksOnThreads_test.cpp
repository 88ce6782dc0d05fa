// Books of both kinds on several threads at once, each book on one thread at a
// time: what every thread writes, saves, loads and reads is its own, whatever
// the others do with the process locale meanwhile.
#include "engine/tabulix.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace tabulix;
using ledgerline::test::scratchDir;
namespace fs = std::filesystem;

namespace {

constexpr int threadCount = 8;
constexpr int rounds = 3;
constexpr int rows = 120;
constexpr int textCol = 1;
constexpr int formulaCol = 2;

struct Kind {
    const char* extension;
    IBook* (*create)();
};
constexpr Kind kinds[] = {{".xls", createXlsBook}, {".xlsx", createXlsxBook}};

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string textFor(int thread, int row) { return wide(std::to_string(thread) + "-" + std::to_string(row)); }

double numberFor(int thread, int row) { return thread * 1000.0 + row + 0.25; }

// Owns a book for one thread's use.
struct Book {
    IBook* book;
    explicit Book(const Kind& kind) : book(kind.create()) {}
    ~Book() {
        if (book) book->release();
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    IBook* operator->() const { return book; }
};

// One thread's work: books written, saved, loaded again and read, while the
// locale is switched and a refused locale name is tried. Every difference
// found goes into problems.
void roundTrips(int thread, const fs::path& dir, std::vector<std::string>& problems) {
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back(std::to_string(thread) + ": " + what);
    };
    for (int round = 0; round < rounds; ++round)
        for (const Kind& kind : kinds) {
            const fs::path file = dir / (std::to_string(thread) + '-' + std::to_string(round) + kind.extension);
            {
                Book book(kind);
                expect(book->setLocale(thread % 2 ? "C" : "C.utf8"), "setLocale");
                // A refused name that looks like a decimal-comma country keeps ",".
                expect(!book->setLocale("de_DE.NO-SUCH-CHARSET"), "refused setLocale");
                ISheet* sheet = book->addSheet(u"Data", nullptr);
                expect(sheet != nullptr, "addSheet");
                if (!sheet) continue;
                for (int r = 0; r < rows; ++r) {
                    sheet->writeNumber(r, 0, numberFor(thread, r), nullptr);
                    sheet->writeString(r, textCol, textFor(thread, r).c_str(), nullptr, TypeString);
                }
                expect(sheet->writeFormula(0, formulaCol, u"SUM(A1,A2)", nullptr), "writeFormula");
                expect(book->save(wide(file.string()).c_str(), false), "save: " + std::string(book->errorMessage()));
            }
            Book book(kind);
            expect(book->setLocale("C"), "setLocale after load");
            expect(book->load(wide(file.string()).c_str(), nullptr), "load: " + std::string(book->errorMessage()));
            ISheet* sheet = book->getSheet(0);
            expect(sheet != nullptr, "getSheet");
            if (!sheet) continue;
            for (int r = 0; r < rows; ++r) {
                expect(sheet->readNumber(r, 0, nullptr) == numberFor(thread, r), "number in row " + std::to_string(r));
                const char16_t* text = sheet->readString(r, textCol, nullptr);
                expect(text && text == textFor(thread, r), "text in row " + std::to_string(r));
            }
            const char16_t* formula = sheet->readFormula(0, formulaCol, nullptr);
            expect(formula && std::u16string(formula) == u"SUM(A1,A2)", "formula");
        }
}

}  // namespace

TEST(BooksOnThreads, EachThreadReadsWhatItWrote) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const fs::path dir = scratchDir();
    std::vector<std::vector<std::string>> problems(threadCount);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] { roundTrips(t, dir, problems[size_t(t)]); });
    }
    for (const auto& found : problems)
        for (const std::string& problem : found) ADD_FAILURE() << problem;
    // The last book gone, the process has its setting back.
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

TEST(BooksOnThreads, ABookOutlivesOthersOnOtherThreads) {
    // A book made here keeps its separator and its cells while books on other
    // threads come, switch the locale and go.
    for (const Kind& kind : kinds) {
        Book mine(kind);
        ASSERT_TRUE(mine->setLocale("C"));
        ISheet* sheet = mine->addSheet(u"Mine", nullptr);
        ASSERT_TRUE(sheet->writeFormula(0, 0, u"SUM(1,2)", nullptr));
        {
            std::vector<std::jthread> threads;
            for (int t = 0; t < threadCount; ++t)
                threads.emplace_back([&kind] {
                    for (int i = 0; i < 20; ++i) {
                        Book other(kind);
                        other->setLocale(i % 2 ? "" : "POSIX");
                        other->setLocale("no_SUCH.locale");
                    }
                });
        }
        EXPECT_STREQ(mine->errorMessage(), "ok");
        EXPECT_EQ(std::u16string(sheet->readFormula(0, 0, nullptr)), u"SUM(1,2)") << kind.extension;
    }
}
