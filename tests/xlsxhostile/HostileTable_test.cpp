// The hostile packages that make_hostile.py writes, each loaded from a file,
// from memory and through a temporary file in a folder of the caller's, in a
// child process whose address space is capped at 1 GB and its processor time
// at 30 s:
// each is refused with its message or loaded, and the caller's folder, file
// and buffer are as they were.
#include "engine/tabulix.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

const fs::path& hostileDir() {
    static const fs::path dir = fs::exists(fs::path(HOSTILE_DIR) / "stamp") ? fs::path(HOSTILE_DIR) : fs::path();
    return dir;
}

struct Case {
    const char* file;
    const char* message;  // the refusal's message holds it; null: the package loads
    int sheets = 0;       // sheets of a package that loads
    double a1 = 0;        // the number in its first sheet's A1
    bool viaTempFile = true;  // loaded through a temporary file as well
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.file; }

const Case cases[] = {
    {"sheet-bomb.xlsx",
     "/xl/worksheets/sheet1.xml inflates to more than 100 times its compressed size: the package looks like a zip bomb"},
    {"picture-bomb.xlsx", "/xl/media/image1.png inflates to more than 100 times its compressed size"},
    {"bzip2-bomb.xlsx", "/xl/media/zeros.bin inflates to more than 100 times its compressed size"},
    // Below 100 MB an entry inflates at any ratio: sheets of repeated rows
    // and runs of equal bytes do, and such a part of ours saves deflated.
    {"sheet-bomb-small.xlsx", nullptr, 1, 1},
    {"picture-zeros.xlsx", nullptr, 1, 1.5},
    {"bzip2-zeros.xlsx", nullptr, 1, 1.5},
    // A million rows through a temporary file are slow, and not different.
    {"million-rows.xlsx", nullptr, 1, 7.25, false},
    {"lying-size.xlsx", "entry is damaged: /xl/media/lying.bin"},
    {"past-4gb.xlsx", "/xl/media/huge.bin inflates to more than 4 GB: the package looks like a zip bomb"},
    {"stored-sizes-differ.xlsx", "incorrect file size in archive: /xl/media/stored.bin"},
    // Through a temporary file, these write hundreds of megabytes or
    // thousands of files before their refusal or load: slow, and not different.
    {"overlap.xlsx",
     "/xl/media/shared1.bin brings what the package inflates to past 100 times its size: the package looks like a "
     "zip bomb",
     0, 0, false},
    {"many-entries.xlsx", "brings what the package inflates to past 100 times its size", 0, 0, false},
    {"doctype-internal.xlsx", "DOCTYPE is not allowed"},
    {"doctype-external.xlsx", "DOCTYPE is not allowed"},
    {"doctype-types.xlsx", "DOCTYPE is not allowed"},
    {"undeclared-entity.xlsx", "Unable to read element value"},
    {"deep-nesting.xlsx", "Not well formed"},
    {"plain.xlsx", nullptr, 1, 1.5},
    {"streamed.xlsx", nullptr, 1, 1.5},
    {"bzip2.xlsx", nullptr, 1, 2.5},
    {"many-sheets.xlsx", nullptr, 15000, 0.5, false},
    {"honest-large.xlsx", nullptr, 1, 7.13, false},
};

enum class Form { File, Memory, TempFile };

// What a load in the child gave: "loaded <sheets> <A1>", "refused <message>",
// or what ended the child.
std::string loadInChild(const fs::path& package, Form form, const fs::path& tempDir) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The sanitizer's shadow memory needs an address space of its own.
        if (!addressSanitizer) {
            rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
            setrlimit(RLIMIT_AS, &limit);
        }
        rlimit cpu{30, 30};
        setrlimit(RLIMIT_CPU, &cpu);
        alarm(300);
        std::string bytes = form == Form::Memory ? readFile(package) : std::string();
        const std::string original = bytes;
        std::u16string name = package.u16string(), temp = tempDir.u16string();
        tabulix::IBook* book = tabulix::createXlsxBook();
        bool ok = form == Form::Memory ? book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)
                  : form == Form::File ? book->load(name.c_str(), nullptr)
                                       : book->load(name.c_str(), temp.c_str());
        std::string report;
        if (ok) {
            // Every sheet visited.
            double a1 = 0;
            for (int i = book->sheetCount() - 1; i >= 0; --i)
                if (tabulix::ISheet* sheet = book->getSheet(i)) a1 = sheet->readNumber(0, 0, nullptr);
            report = "loaded " + std::to_string(book->sheetCount()) + " " + std::to_string(a1);
        } else {
            report = std::string("refused ") + book->errorMessage();
        }
        if (bytes != original) report = "the caller's buffer changed";
        book->release();
        (void)!write(fds[1], report.data(), report.size());
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGXCPU  ? "took more than 30 s"
               : WTERMSIG(status) == SIGALRM ? "hung"
                                             : "ended by signal " + std::to_string(WTERMSIG(status));
    return report;
}

class HostileTable : public ::testing::TestWithParam<Case> {};

TEST_P(HostileTable, RefusedOrLoadedWithinBounds) {
    if (hostileDir().empty()) GTEST_SKIP() << "the build made no hostile packages";
    const Case& c = GetParam();
    const fs::path package = hostileDir() / c.file;
    const std::string packageBytes = readFile(package);
    // The caller's folder for temporary files, holding a file of its own.
    const fs::path folder = scratchDir() / (std::string("caller-") + c.file);
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(folder / "mine.txt", "the caller's");
    char expected[64];
    std::snprintf(expected, sizeof expected, "loaded %d %f", c.sheets, c.a1);
    for (Form form : {Form::File, Form::Memory, Form::TempFile}) {
        if (form == Form::TempFile && !c.viaTempFile) continue;
        SCOPED_TRACE(form == Form::File ? "from a file" : form == Form::Memory ? "from memory" : "through a temporary file");
        std::string report = loadInChild(package, form, folder);
        if (c.message)
            EXPECT_NE(report.find(c.message), std::string::npos) << report;
        else
            EXPECT_EQ(report, expected);
        EXPECT_EQ(report.rfind("refused", 0) == 0, c.message != nullptr) << report;
        // The caller's folder holds its file and nothing else.
        int entries = 0;
        for (const auto& entry : fs::directory_iterator(folder)) entries += entry.path().filename() != "mine.txt";
        EXPECT_EQ(entries, 0);
        EXPECT_EQ(readFile(folder / "mine.txt"), "the caller's");
    }
    EXPECT_EQ(readFile(package), packageBytes);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Packages, HostileTable, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

// A temporary path that names a directory (with or without a final "/"), a
// file of the caller's or a place that cannot be had: the directory and the
// file stay as they were, and a failure names the path and the system's reason.
TEST(HostileTempPaths, CallersPathsAreNeverRemoved) {
    if (hostileDir().empty()) GTEST_SKIP() << "the build made no hostile packages";
    const fs::path folder = scratchDir() / "temp-paths";
    fs::remove_all(folder);
    fs::create_directories(folder / "empty");
    writeFile(folder / "mine.txt", "the caller's");
    const std::u16string package = (hostileDir() / "plain.xlsx").u16string();
    struct Path {
        fs::path path;
        const char* reason;  // null: loads
    } paths[] = {
        {folder / "empty", nullptr},
        {folder / "empty/", nullptr},
        {folder / "mine.txt", nullptr},
        {folder / "fresh.tmp", nullptr},
        {folder / "missing" / "x.tmp", "No such file or directory"},
        {folder / "missing/", "No such file or directory"},
        {folder / "mine.txt/", "Not a directory"},
    };
    for (const Path& p : paths) {
        tabulix::IBook* book = tabulix::createXlsxBook();
        bool ok = book->load(package.c_str(), p.path.u16string().c_str());
        if (p.reason) {
            EXPECT_FALSE(ok) << p.path;
            EXPECT_EQ(std::string(book->errorMessage()),
                      "can't open temporary file for writing: " + p.path.string() + ": " + p.reason);
        } else {
            EXPECT_TRUE(ok) << p.path << ": " << book->errorMessage();
        }
        book->release();
        EXPECT_TRUE(fs::is_directory(folder / "empty"));
        EXPECT_TRUE(fs::is_empty(folder / "empty"));
        EXPECT_EQ(readFile(folder / "mine.txt"), "the caller's");
        EXPECT_FALSE(fs::exists(folder / "fresh.tmp"));
        EXPECT_FALSE(fs::exists(folder / "missing"));
        int entries = 0;
        for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
        EXPECT_EQ(entries, 1) << "only the caller's file";
    }
    fs::remove_all(folder);
}

}  // namespace
