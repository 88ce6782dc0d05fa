// Time and peak memory of saving and loading a 65,536 x 10 sheet of mixed
// cells (integers, fractions, texts, booleans), each step in a child process
// of its own so that its peak resident size is its own; then xlrd (Debian's
// python3) reading the same file, measured the same way.
//   xlsio_sheet_bench [folder for the file]
#include "engine/tabulix.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace tabulix;
namespace fs = std::filesystem;

namespace {

constexpr int rows = 65536;
constexpr int cols = 10;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Wall-clock seconds of one step, -1 when it failed, and the peak resident size of its child
// process in KiB.
struct Step {
    double seconds = 0;
    long peakKiB = 0;
};

// Runs f in a child; the child's exit status says whether it worked.
Step measured(const std::function<bool()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    // The forked child runs f and leaves through _exit, which skips exit handlers and stdio
    // flushing inherited from the parent; the measured time includes the fork and the wait.
    pid_t child = fork();
    if (child == 0)
        _exit(f() ? 0 : 1);
    int status = 0;
    rusage usage{};
    // wait4 returns the rusage of this child alone, so ru_maxrss is the peak of that step rather
    // than of this process.
    wait4(child, &status, 0, &usage);
    Step step;
    step.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    step.peakKiB = usage.ru_maxrss;
    // A child killed by a signal or exiting with nonzero status marks the step failed; its peak
    // size is still kept.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        step.seconds = -1;
    return step;
}

bool writeSheet(const fs::path& file) {
    IBook* book = createXlsBook();
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    char16_t text[32];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Column c % 4 picks the kind: 0 integers, 1 fractions, 2 texts, 3 booleans; row 7,
            // column 6 writes the text "text 7/6".
            switch (c % 4) {
            case 0: sheet->writeNumber(r, c, r * 10 + c, nullptr); break;
            case 1: sheet->writeNumber(r, c, r / 7.0 + c, nullptr); break;
            case 2: {
                std::string s = "text " + std::to_string(r % 5000) + "/" + std::to_string(c);
                std::copy(s.begin(), s.end(), text);
                text[s.size()] = 0;
                sheet->writeString(r, c, text, nullptr, TypeString);
                break;
            }
            default: sheet->writeBool(r, c, r % 2 == 0, nullptr, TypeErrorNone);
            }
        }
    bool ok = book->save(wide(file.string()).c_str(), true);
    book->release();
    return ok;
}

bool readSheet(const fs::path& file) {
    IBook* book = createXlsBook();
    bool ok = book->load(wide(file.string()).c_str(), nullptr);
    double sum = 0;
    if (ok) {
        ISheet* sheet = book->getSheet(0);
        // Only columns 0, 4 and 8 are read, the integer columns, whose values r * 10 + c sum above
        // zero for any written sheet.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; c += 4)
                sum += sheet->readNumber(r, c, nullptr);
        ok = sheet->lastRow() == rows && sum > 0;
    }
    book->release();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    fs::path file = dir / "xlsio_sheet_bench.xls";
    Step write = measured([&] { return writeSheet(file); });
    // Runs after the save because it loads the file that the first child wrote.
    Step read = measured([&] { return readSheet(file); });
    Step xlrd = measured([&] {
        execl("/usr/bin/python3", "python3", "-c",
              "import sys,xlrd\nb=xlrd.open_workbook(sys.argv[1])\ns=b.sheet_by_index(0)\n"
              "sys.exit(0 if s.nrows == 65536 else 1)",
              file.c_str(), static_cast<char*>(nullptr));
        // execl returns only when it could not start python3, so the child then exits with status
        // 1.
        return false;
    });
    std::printf("%-22s %10s %12s\n", "65,536 x 10 mixed", "seconds", "peak KiB");
    std::printf("%-22s %10.3f %12ld\n", "tabulix save", write.seconds, write.peakKiB);
    std::printf("%-22s %10.3f %12ld\n", "tabulix load + read", read.seconds, read.peakKiB);
    std::printf("%-22s %10.3f %12ld\n", "xlrd open_workbook", xlrd.seconds, xlrd.peakKiB);
    std::printf("file: %s, %ju bytes\n", file.c_str(), std::uintmax_t(fs::file_size(file)));
    fs::remove(file);
    // Only our save and load decide the exit status; an xlrd failure shows only as -1 in the
    // table.
    return write.seconds < 0 || read.seconds < 0 ? 1 : 0;
}
