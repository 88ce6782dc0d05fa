// W1 and W2 beside the peers, in one run and one table.
// W1: 100,000 x 10 .xlsx (even columns the numbers r*10+c+0.5, odd ones
// "text<r mod 1000>") written by us, by libxlsxwriter (shared strings), by
// openpyxl write-only (inline strings), by LibreOffice (the libxlsxwriter
// file converted, shared strings), and the libxlsxwriter file with the markup
// Excel puts on every row; each producer's file loaded by us with
// every cell read through cellType, readNumber, readString and isDate, and
// read by openpyxl in read-only mode. Memory per cell is counted above the
// peak of a child that read a book of one row (the library's own pages and
// tables at work), and shown above an idle child too.
// W2: the same shape at 65,535 rows in .xls, written by us and by xlwt, read
// by us and by FreeXL.
// Every step runs in a child process of its own (its peak resident size is
// its own), the fastest of three runs. Run it pinned (taskset -c N) on a quiet
// machine.
//   peers_bench [folder for the files]
//   peers_bench --read FILE.xlsx|FILE.xls   (our read of one W1 or W2 file in-process, for a profiler)
//   peers_bench --write FILE.xlsx|FILE.xls  (our write of W1 or W2 to the file in-process, for a profiler)
#include "bench/support/Peers.h"
#include "engine/tabulix.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::bench;
namespace fs = std::filesystem;

namespace {

constexpr int w1Rows = 100000;
constexpr int w2Rows = 65535;
constexpr int cols = 10;

const char* xlwtScript =
    "import sys, xlwt\n"
    "rows = int(sys.argv[2])\n"
    "b = xlwt.Workbook()\n"
    "s = b.add_sheet('W2')\n"
    "for r in range(rows):\n"
    "    row = s.row(r)\n"
    "    for c in range(10):\n"
    "        row.write(c, r * 10 + c + 0.5 if c % 2 == 0 else 'text%d' % (r % 1000))\n"
    "    if r % 1000 == 999: s.flush_row_data()\n"
    "b.save(sys.argv[1])\n";

// libxlsxwriter's file with the markup Excel puts on a sheet's root and every
// row (its extension namespaces, and the row's x14ac:dyDescent): argv[1] the
// source, argv[2] the copy.
const char* excelLikeScript =
    "import sys, zipfile\n"
    "src = zipfile.ZipFile(sys.argv[1])\n"
    "out = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
    "for item in src.infolist():\n"
    "    data = src.read(item.filename)\n"
    "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
    "        data = data.replace(b'<worksheet ', b'<worksheet xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" '\n"
    "            b'xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" '\n"
    "            b'xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" mc:Ignorable=\"x14ac xr\" ', 1)\n"
    "        data = data.replace(b'<sheetFormatPr ', b'<sheetFormatPr x14ac:dyDescent=\"0.25\" ', 1)\n"
    "        data = data.replace(b' spans=\"1:10\">', b' spans=\"1:10\" x14ac:dyDescent=\"0.25\">')\n"
    "    out.writestr(item, data)\n"
    "out.close()\n";

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool writeOurs(IBook* book, const fs::path& file, int rows) {
    ISheet* sheet = book->addSheet(u"W", nullptr);
    bool ok = sheet != nullptr;
    char text[32];
    char16_t wideText[32];
    for (int r = 0; ok && r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c % 2 == 0) {
                ok = ok && sheet->writeNumber(r, c, w1Number(r, c), nullptr);
            } else {
                const int n = w1Text(r, text, sizeof text);
                for (int i = 0; i <= n; ++i) wideText[i] = char16_t(text[i]);
                ok = ok && sheet->writeString(r, c, wideText, nullptr, TypeString);
            }
        }
    ok = ok && book->save(wide(file.string()).c_str(), false);
    book->release();
    return ok;
}

// Loads the book and reads every cell as its type says; true when every one is there.
bool readOurs(IBook* book, const fs::path& file, int rows) {
    bool ok = book->load(wide(file.string()).c_str(), nullptr);
    ISheet* sheet = ok ? book->getSheet(0) : nullptr;
    long values = 0;
    double sum = 0;
    for (int r = sheet ? sheet->firstRow() : 0; sheet && r < sheet->lastRow(); ++r)
        for (int c = sheet->firstCol(); c < sheet->lastCol(); ++c) {
            switch (sheet->cellType(r, c)) {
            case TypeNumber:
                sum += sheet->readNumber(r, c, nullptr);
                values += !sheet->isDate(r, c);
                break;
            case TypeString: values += sheet->readString(r, c, nullptr) != nullptr; break;
            default: break;
            }
        }
    book->release();
    return ok && values == long(rows) * cols && sum > 0;
}

// LibreOffice's re-save of a file, in its own profile; the path of its copy, empty when it failed.
fs::path libreOfficeCopy(const fs::path& from, const fs::path& dir) {
    const fs::path out = dir / "lo";
    fs::create_directories(out);
    const std::string command = "soffice -env:UserInstallation=file://" + (out / "profile").string() +
                                " --headless --norestore --convert-to xlsx --outdir " + out.string() + " " +
                                from.string() + " >/dev/null 2>&1";
    const fs::path copy = out / from.filename();
    fs::remove(copy);
    if (std::system(command.c_str()) != 0 || !fs::exists(copy)) return {};
    const fs::path named = dir / "w1-libreoffice.xlsx";
    fs::rename(copy, named);
    return named;
}

void row(const std::string& what, const Step& s) {
    if (s.seconds < 0)
        std::printf("%-44s %9s\n", what.c_str(), "failed");
    else
        std::printf("%-44s %9.3f %10.1f\n", what.c_str(), s.seconds, s.peakKiB / 1024.0);
}

// A goal line: what it compares, the figure, the goal, met or missed.
void goal(const std::string& what, double figure, const char* unit, bool met, const char* target) {
    std::printf("  %-46s %8.2f%s  (goal %s: %s)\n", what.c_str(), figure, unit, target, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read") {
        const fs::path file = argv[2];
        const bool xls = file.extension() == ".xls";
        return readOurs(xls ? createXlsBook() : createXlsxBook(), file, xls ? w2Rows : w1Rows) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--write") {
        const fs::path file = argv[2];
        const bool xls = file.extension() == ".xls";
        return writeOurs(xls ? createXlsBook() : createXlsxBook(), file, xls ? w2Rows : w1Rows) ? 0 : 1;
    }
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "peers_bench";
    fs::create_directories(dir);
    const fs::path lxw = dir / "w1-libxlsxwriter.xlsx", py = dir / "w1-openpyxl.xlsx", ours = dir / "w1-ours.xlsx";
    const fs::path xls = dir / "w2-ours.xls", xlwt = dir / "w2-xlwt.xls";

    const Step nothing = best([](double&) { return true; });
    // The baseline of a process that reads books: the library at work on a book of one row.
    const fs::path small = dir / "w1-one-row.xlsx";
    writeOurs(createXlsxBook(), small, 1);
    const Step oneRow = best([&](double&) { return readOurs(createXlsxBook(), small, 1); });
    std::printf("%-44s %9s %10s\n", "step", "seconds", "peak MB");
    row("(a step doing nothing)", nothing);
    row("(a book of one row read: the baseline)", oneRow);

    std::printf("W1: %d x %d .xlsx\n", w1Rows, cols);
    const Step w1Write = best([&](double&) { return writeOurs(createXlsxBook(), ours, w1Rows); });
    const Step lxwWriteStep = best([&](double&) { return lxwWriteW1(lxw.string(), w1Rows, cols, false); });
    row("write: ours", w1Write);
    row("write: libxlsxwriter", lxwWriteStep);
    row("write: openpyxl write-only", python(openpyxlWriteScript, py, std::to_string(w1Rows)));
    const fs::path lo = libreOfficeCopy(lxw, dir);
    if (lo.empty()) std::printf("LibreOffice copy failed\n");

    struct Producer {
        const char* name;
        fs::path file;
        Step ours, openpyxl;
    };
    std::vector<Producer> producers{{"libxlsxwriter", lxw, {}, {}}, {"openpyxl", py, {}, {}}};
    if (!lo.empty()) producers.push_back({"LibreOffice", lo, {}, {}});
    const fs::path excel = dir / "w1-excel-like.xlsx";
    if (python(excelLikeScript, lxw, excel.string()).seconds >= 0) producers.push_back({"Excel-like", excel, {}, {}});
    for (Producer& p : producers) {
        p.ours = best([&](double&) { return readOurs(createXlsxBook(), p.file, w1Rows); });
        p.openpyxl = python(openpyxlReadScript, p.file, std::to_string(w1Rows * cols));
        row(std::string("read ") + p.name + "'s file: ours", p.ours);
        row(std::string("read ") + p.name + "'s file: openpyxl read-only", p.openpyxl);
    }

    std::printf("W2: %d x %d .xls\n", w2Rows, cols);
    const Step w2Write = best([&](double&) { return writeOurs(createXlsBook(), xls, w2Rows); });
    const Step xlwtWrite = python(xlwtScript, xlwt, std::to_string(w2Rows));
    const Step w2Read = best([&](double&) { return readOurs(createXlsBook(), xls, w2Rows); });
    row("write: ours", w2Write);
    row("write: xlwt", xlwtWrite);
    row("read: ours", w2Read);
    Step freexl;
#ifdef LEDGERLINE_HAVE_FREEXL
    freexl = best([&](double&) { return freexlReadAll(xls, w2Rows, cols); });
    row("read: FreeXL", freexl);
#else
    std::printf("%-44s %9s\n", "read: FreeXL", "not built");
#endif

    std::printf("goals:\n");
    const double baseKiB = double(oneRow.peakKiB), idleKiB = double(nothing.peakKiB);
    for (const Producer& p : producers) {
        if (p.ours.seconds <= 0) continue;
        if (p.openpyxl.seconds > 0)
            goal(std::string("W1 read vs openpyxl, ") + p.name, p.openpyxl.seconds / p.ours.seconds, "x faster",
                 p.openpyxl.seconds >= 8 * p.ours.seconds, ">= 8x");
        const double perCell = (p.ours.peakKiB - baseKiB) * 1024.0 / (double(w1Rows) * cols);
        goal(std::string("W1 read memory, ") + p.name, perCell, " B/cell", perCell <= 60, "<= 60");
        std::printf("  %-46s %8.2f B/cell\n", "  (above a child doing nothing)",
                    (p.ours.peakKiB - idleKiB) * 1024.0 / (double(w1Rows) * cols));
    }
    if (w1Write.seconds > 0 && lxwWriteStep.seconds > 0) {
        goal("W1 write time vs libxlsxwriter", w1Write.seconds / lxwWriteStep.seconds, "x its time",
             w1Write.seconds <= lxwWriteStep.seconds, "<= 1x");
        goal("W1 write memory vs libxlsxwriter", double(w1Write.peakKiB) / double(lxwWriteStep.peakKiB), "x its peak",
             w1Write.peakKiB <= lxwWriteStep.peakKiB, "<= 1x");
    }
    if (w2Read.seconds > 0 && freexl.seconds > 0) {
        goal("W2 read time vs FreeXL", w2Read.seconds / freexl.seconds, "x its time", w2Read.seconds <= freexl.seconds,
             "<= 1x");
        goal("W2 read memory vs FreeXL", double(w2Read.peakKiB) / double(freexl.peakKiB), "x its peak",
             w2Read.peakKiB <= 1.5 * freexl.peakKiB, "<= 1.5x");
    }
    if (w2Write.seconds > 0 && xlwtWrite.seconds > 0)
        goal("W2 write vs xlwt", xlwtWrite.seconds / w2Write.seconds, "x faster", xlwtWrite.seconds >= 30 * w2Write.seconds,
             ">= 30x");
    return w1Write.seconds < 0 || w2Write.seconds < 0 || w2Read.seconds < 0 ? 1 : 0;
}
