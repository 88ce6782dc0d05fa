// Saving and loading under the system's limits, in child processes that lower
// them: the temporary-file forms of a book of many sheets within a few open
// files, and failures the system causes (no file left to open, a file grown
// past its limit) reported with the system's reason, by both engines.
#include "engine/tabulix.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// What a step run in a child said: whether it held, and the book's message.
struct LimitedOutcome {
    bool held = false;
    std::string message;
};

// Runs step in a child process after limit(); the message comes back through a pipe.
LimitedOutcome runUnderLimit(const std::function<void()>& limit, const std::function<bool(std::string&)>& step) {
    int ends[2];
    if (::pipe(ends) != 0) return {false, "pipe failed"};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        limit();
        std::string message;
        bool held = step(message);
        ssize_t written = ::write(ends[1], message.data(), message.size());
        ::_exit(held && written == ssize_t(message.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    LimitedOutcome outcome;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) outcome.message.append(buffer, size_t(n));
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return {false, "fork failed"};
    outcome.held = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

// Leaves room for spare more open files: every descriptor below the lowest
// free one is taken, so a limit of that one plus spare allows spare more.
std::function<void()> openFilesLeft(int spare) {
    return [spare] {
        int lowest = ::dup(0);
        ::close(lowest);
        rlimit limit{rlim_t(lowest + spare), rlim_t(lowest + spare)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    };
}

// Files may not grow past bytes; the write fails (EFBIG) instead of the signal.
std::function<void()> filesUpTo(rlim_t bytes) {
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// A book of sheets each holding cells numbers.
BookPtr bookOf(IBook* made, int sheets, int cells) {
    BookPtr book(made);
    for (int i = 0; i < sheets; ++i) {
        std::string name = "S" + std::to_string(i);
        ISheet* sheet = book->addSheet(std::u16string(name.begin(), name.end()).c_str(), nullptr);
        for (int c = 0; sheet && c < cells; ++c) sheet->writeNumber(c / 10, c % 10, i + c * 0.25, nullptr);
    }
    return book;
}

TEST(LimitedFiles, ManySheetsSaveAndLoadThroughTemporaryFilesWithinAFewOpenFiles) {
    // Each part's temporary file is open only while it is written or read,
    // so the number of sheets does not matter. The few files left spare
    // leave room for a sanitizer's own checks (a pipe), far below a file per
    // sheet.
    constexpr int sheets = 40;
    constexpr int spare = 6;
    const fs::path dir = scratchDir();
    const std::u16string plain = wide(dir / "plain.xlsx"), viaTemp = wide(dir / "temp.xlsx"),
                         temp = wide(dir / "load.tmp");
    BookPtr book = bookOf(createXlsxBook(), sheets, 1);
    ASSERT_TRUE(book->save(plain.c_str(), false)) << book->errorMessage();

    LimitedOutcome saved = runUnderLimit(openFilesLeft(spare), [&](std::string& message) {
        bool ok = book->save(viaTemp.c_str(), true);
        message = book->errorMessage();
        return ok;
    });
    EXPECT_TRUE(saved.held) << saved.message;

    for (const std::u16string* file : {&plain, &viaTemp}) {
        LimitedOutcome loaded = runUnderLimit(openFilesLeft(spare), [&](std::string& message) {
            BookPtr again(createXlsxBook());
            bool ok = again->load(file->c_str(), temp.c_str());
            message = again->errorMessage();
            return ok && again->sheetCount() == sheets &&
                   again->getSheet(sheets - 1)->readNumber(0, 0, nullptr) == sheets - 1;
        });
        EXPECT_TRUE(loaded.held) << loaded.message;
    }
    // Nothing but the two books is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(LimitedFiles, FailuresTheSystemCausesSayWhy) {
    const fs::path dir = scratchDir();
    const std::u16string xlsx = wide(dir / "small.xlsx"), xls = wide(dir / "small.xls"),
                         target = wide(dir / "out.xlsx"), binaryTarget = wide(dir / "out.xls"),
                         temp = wide(dir / "load.tmp");
    // Sheets of 2,000 cells: each part is larger than the file size limit.
    BookPtr open = bookOf(createXlsxBook(), 2, 2000), binary = bookOf(createXlsBook(), 2, 2000);
    ASSERT_TRUE(open->save(xlsx.c_str(), false)) << open->errorMessage();
    ASSERT_TRUE(binary->save(xls.c_str(), false)) << binary->errorMessage();
    const std::string tooMany = std::strerror(EMFILE), tooLarge = std::strerror(EFBIG);

    struct Case {
        const char* what;
        std::function<void()> limit;
        std::function<bool(std::string&)> step;
        std::string reason;
    };
    auto saving = [](IBook& book, const std::u16string& path, bool useTemp) {
        return [&book, &path, useTemp](std::string& message) {
            bool ok = book.save(path.c_str(), useTemp);
            message = book.errorMessage();
            return !ok;
        };
    };
    auto loading = [](IBook* (*make)(), const std::u16string& path, const std::u16string* tempPath) {
        return [make, &path, tempPath](std::string& message) {
            BookPtr book(make());
            bool ok = book->load(path.c_str(), tempPath ? tempPath->c_str() : nullptr);
            message = book->errorMessage();
            return !ok;
        };
    };
    const Case cases[] = {
        {"xlsx save through parts' files, one file left", openFilesLeft(1), saving(*open, target, true), tooMany},
        {"xlsx save through parts' files, too large", filesUpTo(4096), saving(*open, target, true), tooLarge},
        {"xlsx load through a file, none left", openFilesLeft(1), loading(createXlsxBook, xlsx, &temp), tooMany},
        {"xlsx load through a file, too large", filesUpTo(4096), loading(createXlsxBook, xlsx, &temp), tooLarge},
        {"xls save, no file left", openFilesLeft(0), saving(*binary, binaryTarget, false), tooMany},
        {"xls load, no file left", openFilesLeft(0), loading(createXlsBook, xls, nullptr), tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LimitedOutcome outcome = runUnderLimit(c.limit, c.step);
        EXPECT_TRUE(outcome.held) << "the step should have failed: " << outcome.message;
        EXPECT_NE(outcome.message.find(": " + c.reason), std::string::npos) << outcome.message;
    }
    // The failures left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

}  // namespace
