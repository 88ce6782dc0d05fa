// Structural edits of a big sheet: LibreOffice makes a 65,536 x 10 sheet of
// numbers and texts (a ROW record per row) as .xls and .xlsx; we time
// removeRow(0, 0) and then insertRow(0, 0) on the loaded .xls and setAutoFitArea
// over its ten columns, and openpyxl times insert_rows and delete_rows on the
// .xlsx. Loading is not timed. Each edit runs five times; the fastest run is
// shown (the machine may be busy).
//   layout_edit_bench [folder for the files]
#include "engine/tabulix.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace tabulix;
namespace fs = std::filesystem;

namespace {

constexpr int runs = 5;

const char* openpyxlEdits =
    "import sys, time, openpyxl\n"
    "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
    "def best(f):\n"
    "    t = []\n"
    "    for _ in range(5):\n"
    "        s = time.perf_counter(); f(); t.append(time.perf_counter() - s)\n"
    "    return min(t)\n"
    "ins = best(lambda: ws.insert_rows(1))\n"
    "rem = best(lambda: ws.delete_rows(1))\n"
    "print('%.6f %.6f %d' % (ins, rem, ws.max_row))\n";

double bestOf(const std::function<bool()>& f) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (!f())
            return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "layout_edit_bench";
    fs::create_directories(dir);
    const fs::path csv = dir / "big.csv";
    {
        std::ofstream out(csv);
        for (int r = 0; r < 65536; ++r) {
            for (int c = 0; c < 10; ++c)
                out << (c ? "," : "") << (c % 2 ? "text " + std::to_string(r % 5000) : std::to_string(r * 10 + c));
            out << '\n';
        }
    }
    const std::string profile = "-env:UserInstallation=file://" + fs::absolute(dir / "lo-profile").string();
    for (const char* format : {"xls", "xlsx"})
        if (!fs::exists(dir / (std::string("big.") + format)) &&
            shell("soffice " + profile + " --headless --norestore --convert-to " + format + " --outdir " +
                  dir.string() + " " + csv.string() + " > /dev/null 2>&1") != 0) {
            std::fprintf(stderr, "LibreOffice could not make big.%s\n", format);
            return 1;
        }

    IBook* book = createXlsBook();
    const std::u16string xls = (dir / "big.xls").u16string();
    if (!book->load(xls.c_str(), nullptr)) {
        std::fprintf(stderr, "load: %s\n", book->errorMessage());
        return 1;
    }
    ISheet* sheet = book->getSheet(0);
    // The sheet fills the grid, so rows are removed before others go in: an
    // insert that would push the last row off the grid is refused.
    const double remove = bestOf([&] { return sheet->removeRow(0, 0, false); });
    const double insert = bestOf([&] { return sheet->insertRow(0, 0, false); });
    const double fit = bestOf([&] {
        sheet->setAutoFitArea(0, 0, 65535, 9);
        return std::string(book->errorMessage()) == "ok";
    });
    const int rows = sheet->lastRow();
    book->release();

    double pyInsert = -1, pyRemove = -1;
    const std::string command = "/usr/bin/python3 -c \"$(cat " + (dir / "edits.py").string() + ")\" " +
                                (dir / "big.xlsx").string();
    std::ofstream(dir / "edits.py") << openpyxlEdits;
    if (FILE* p = popen(command.c_str(), "r")) {
        int pyRows = 0;
        if (std::fscanf(p, "%lf %lf %d", &pyInsert, &pyRemove, &pyRows) != 3)
            pyInsert = pyRemove = -1;
        pclose(p);
    }

    std::printf("65,536 x 10 sheet from LibreOffice (%d rows after the edits), best of %d\n", rows, runs);
    std::printf("%-28s %12s %12s %8s\n", "", "ours (ms)", "openpyxl (ms)", "ratio");
    std::printf("%-28s %12.2f %12.2f %7.0fx\n", "insertRow(0, 0)", insert * 1e3, pyInsert * 1e3, pyInsert / insert);
    std::printf("%-28s %12.2f %12.2f %7.0fx\n", "removeRow(0, 0)", remove * 1e3, pyRemove * 1e3, pyRemove / remove);
    std::printf("%-28s %12.2f\n", "setAutoFitArea, 10 columns", fit * 1e3);
    return 0;
}
