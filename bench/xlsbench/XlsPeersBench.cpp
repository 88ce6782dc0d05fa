// One run, one table: writing a 65,536 x 10 sheet of mixed cells (integers,
// fractions, texts, booleans) with our engine and with Python's xlwt, then
// reading every cell of our file with our engine, xlrd and FreeXL. Each step
// runs in a child process of its own, so its peak resident size is its own;
// each runs three times and the fastest run is shown (the machine may be busy).
//   xlsbench_peers [folder for the files]
//   xlsbench_peers --only write|read FILE   (one of our steps in-process, for a profiler)
#include "bench/support/Peers.h"
#include "engine/tabulix.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace tabulix;
using namespace ledgerline::bench;
namespace fs = std::filesystem;

namespace {

constexpr int rows = 65536;
constexpr int cols = 10;

// The same cells in both writers: column c % 4 says the kind.
const char* pythonWrite =
    "import sys, xlwt\n"
    "b = xlwt.Workbook()\n"
    "s = b.add_sheet('Data')\n"
    "for r in range(65536):\n"
    "    row = s.row(r)\n"
    "    for c in range(10):\n"
    "        k = c % 4\n"
    "        if k == 0: row.write(c, r * 10 + c)\n"
    "        elif k == 1: row.write(c, r / 7.0 + c)\n"
    "        elif k == 2: row.write(c, 'text %d/%d' % (r % 5000, c))\n"
    "        else: row.write(c, r % 2 == 0)\n"
    "    if r % 1000 == 999: s.flush_row_data()\n"
    "b.save(sys.argv[1])\n";

const char* pythonRead =
    "import sys, xlrd\n"
    "b = xlrd.open_workbook(sys.argv[1])\n"
    "s = b.sheet_by_index(0)\n"
    "n = 0\n"
    "for r in range(s.nrows):\n"
    "    for c in range(s.ncols):\n"
    "        v = s.cell_value(r, c)\n"
    "        if v != '': n += 1\n"
    "sys.exit(0 if s.nrows == 65536 and n == 655360 else 1)\n";

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The fastest of three runs, each in a child of its own; a failed run fails the step.
Step fastest(const std::function<bool()>& f) {
    return best([&](double&) { return f(); });
}

bool writeSheet(const fs::path& file) {
    IBook* book = createXlsBook();
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    char16_t text[32];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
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

// Loads the file and reads every cell by its type.
// With split, prints how long the load and the cell pass took.
bool readSheet(const fs::path& file, bool split = false) {
    auto t0 = std::chrono::steady_clock::now();
    IBook* book = createXlsBook();
    bool ok = book->load(wide(file.string()).c_str(), nullptr);
    auto t1 = std::chrono::steady_clock::now();
    long seen = 0;
    if (ok) {
        ISheet* sheet = book->getSheet(0);
        sheet->lastRow();  // the used range, found once after a load
        auto t2 = std::chrono::steady_clock::now();
        for (int r = sheet->firstRow(); r < sheet->lastRow(); ++r)
            for (int c = sheet->firstCol(); c < sheet->lastCol(); ++c) {
                switch (sheet->cellType(r, c)) {
                case TypeNumber: seen += sheet->readNumber(r, c, nullptr) >= 0; break;
                case TypeString: seen += sheet->readString(r, c, nullptr) != nullptr; break;
                case TypeBoolean: sheet->readBool(r, c, nullptr); ++seen; break;
                default: break;
                }
            }
        ok = sheet->lastRow() == rows && seen == long(rows) * cols;
        auto t3 = std::chrono::steady_clock::now();
        using secs = std::chrono::duration<double>;
        if (split)
            std::printf("load %.3f s, used range %.3f s, every cell %.3f s\n", secs(t1 - t0).count(),
                        secs(t2 - t1).count(), secs(t3 - t2).count());
    }
    book->release();
    return ok;
}

void row(const char* name, const Step& s) {
    if (s.seconds < 0)
        std::printf("%-28s %10s %12s\n", name, "failed", "-");
    else
        std::printf("%-28s %10.3f %12ld\n", name, s.seconds, s.peakKiB);
}

void ratio(const char* what, const Step& ours, const Step& peer, double goal) {
    if (ours.seconds <= 0 || peer.seconds <= 0)
        return;
    double speed = peer.seconds / ours.seconds;
    double memory = double(peer.peakKiB) / double(ours.peakKiB);
    std::printf("%-28s %8.1fx faster (goal %sx: %s)   %5.2fx less memory (%s)\n", what, speed,
                goal >= 1 ? std::to_string(int(goal)).c_str() : "0.5", speed >= goal ? "met" : "MISSED", memory,
                memory > 1 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--only") {
        std::string step = argv[2];
        bool ok = step == "write" ? writeSheet(argv[3]) : step == "read" ? readSheet(argv[3], true) : false;
        return ok ? 0 : 1;
    }
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    fs::path ours = dir / "xlsbench_tabulix.xls";
    fs::path theirs = dir / "xlsbench_xlwt.xls";

    Step write = fastest([&] { return writeSheet(ours); });
    Step xlwt = python(pythonWrite, theirs);
    Step read = fastest([&] { return readSheet(ours); });
    Step xlrd = python(pythonRead, ours);
    Step freexl;
#ifdef LEDGERLINE_HAVE_FREEXL
    freexl = fastest([&] { return freexlReadAll(ours, rows, cols); });
#endif
    // The startup of an empty process, and a step that does nothing, so the
    // table can be read net of them.
    Step idle = python("pass", ours);
    Step nothing = fastest([] { return true; });

    std::printf("%-28s %10s %12s\n", "65,536 x 10 mixed .xls", "seconds", "peak KiB");
    row("write: tabulix", write);
    row("write: xlwt (python3)", xlwt);
    row("read:  tabulix", read);
    row("read:  xlrd (python3)", xlrd);
#ifdef LEDGERLINE_HAVE_FREEXL
    row("read:  FreeXL", freexl);
#else
    std::printf("%-28s %10s\n", "read:  FreeXL", "not built");
#endif
    row("(python3 startup alone)", idle);
    row("(a step doing nothing)", nothing);
    std::printf("\n");
    ratio("write vs xlwt", write, xlwt, 10);
    ratio("read vs xlrd", read, xlrd, 10);
    // Within 2x of FreeXL: our time at most twice its.
    ratio("read vs FreeXL", read, freexl, 0.5);
    if (fs::exists(ours))
        std::printf("files: tabulix %ju bytes", std::uintmax_t(fs::file_size(ours)));
    if (fs::exists(theirs))
        std::printf(", xlwt %ju bytes", std::uintmax_t(fs::file_size(theirs)));
    std::printf("\n");
    fs::remove(ours);
    fs::remove(theirs);
    return write.seconds < 0 || read.seconds < 0 ? 1 : 0;
}
