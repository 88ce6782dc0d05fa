// W1, one table: a 100,000 x 10 sheet (even columns the numbers r*10+c+0.5,
// odd ones "text<r mod 1000>") written by our engine, by libxlsxwriter (normal
// and constant_memory) and by openpyxl (write-only); loaded by our engine with
// every value read, and saved back at three deflate levels; its names read by
// loadInfo; every cell read by openpyxl in read-only mode. The same work on a
// strict book beside the transitional one: written, loaded through the
// factory (whose first, transitional try fails) and saved. Each step runs in a
// child process of its own, so its peak resident size is its own; the fastest
// of three runs is shown.
//   xlsx_package_bench [folder for the files]
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/ZipPackageWriter.h"

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

using namespace tabulix;
namespace fs = std::filesystem;

namespace {

constexpr int rows = 100000;
constexpr int cols = 10;

const char* pythonRead =
    "import sys, openpyxl\n"
    "b = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
    "n = 0\n"
    "for row in b.worksheets[0].iter_rows(values_only=True):\n"
    "    n += sum(1 for v in row if v is not None)\n"
    "sys.exit(0 if n == 1000000 else 1)\n";

const char* pythonWrite =
    "import sys, openpyxl\n"
    "b = openpyxl.Workbook(write_only=True)\n"
    "s = b.create_sheet('W1')\n"
    "for r in range(100000):\n"
    "    s.append([r * 10 + c + 0.5 if c % 2 == 0 else 'text%d' % (r % 1000) for c in range(10)])\n"
    "b.save(sys.argv[1])\n";

// A book of the factory (transitional) or a strict one.
bool writeOurs(const std::u16string& path, bool strict = false) {
    IBook* book = strict ? new XMLBookImplT<char16_t, excelStrict_tag>() : createXlsxBook();
    ISheet* sheet = book->addSheet(u"W1", nullptr);
    bool ok = sheet != nullptr;
    char text[32];
    char16_t wideText[32];
    for (int r = 0; ok && r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c % 2 == 0) {
                ok = ok && sheet->writeNumber(r, c, r * 10.0 + c + 0.5, nullptr);
            } else {
                int n = std::snprintf(text, sizeof text, "text%d", r % 1000);
                for (int i = 0; i <= n; ++i) wideText[i] = char16_t(text[i]);
                ok = ok && sheet->writeString(r, c, wideText, nullptr, TypeString);
            }
        }
    ok = ok && book->save(path.c_str(), false);
    book->release();
    return ok;
}

// Loads the book and reads every value as its type says; true when all million are there.
bool readOurs(const std::u16string& path) {
    IBook* book = createXlsxBook();
    bool ok = book->load(path.c_str(), nullptr);
    ISheet* sheet = ok ? book->getSheet(0) : nullptr;
    long values = 0;
    double sum = 0;
    for (int r = sheet ? sheet->firstRow() : 0; sheet && r < sheet->lastRow(); ++r)
        for (int c = sheet->firstCol(); c < sheet->lastCol(); ++c) {
            switch (sheet->cellType(r, c)) {
            case TypeNumber: sum += sheet->readNumber(r, c, nullptr), ++values; break;
            case TypeString: values += sheet->readString(r, c, nullptr) != nullptr; break;
            default: break;
            }
        }
    book->release();
    return ok && values == long(rows) * cols && sum > 0;
}

bool writeW1(const std::string& path, bool constantMemory) {
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "W1");
    char text[32];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c % 2 == 0) {
                worksheet_write_number(ws, r, c, r * 10.0 + c + 0.5, nullptr);
            } else {
                std::snprintf(text, sizeof text, "text%d", r % 1000);
                worksheet_write_string(ws, r, c, text, nullptr);
            }
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Step {
    double seconds = -1;  // the step's own time (reported by the child), else the child's
    long peakKiB = 0;
};

// Runs f in a child; f may report its own time through the pipe.
Step measured(const std::function<bool(double&)>& f) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    auto t0 = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        double own = -1;
        bool ok = f(own);
        (void)!write(fds[1], &own, sizeof own);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    double own = -1;
    (void)!read(fds[0], &own, sizeof own);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Step step;
    step.seconds = own >= 0 ? own : std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    step.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) step.seconds = -1;
    return step;
}

Step best(const std::function<bool(double&)>& f) {
    Step b;
    for (int i = 0; i < 3; ++i) {
        Step s = measured(f);
        if (s.seconds < 0) return s;
        if (b.seconds < 0 || s.seconds < b.seconds) b = s;
    }
    return b;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Loads a package and saves it elsewhere; own is the time of the save.
bool loadThenSave(const std::string& from, const std::string& out, double& own) {
    IBook* book = createXlsxBook();
    bool ok = book->load(wide(from).c_str(), nullptr);
    auto t0 = std::chrono::steady_clock::now();
    ok = ok && book->save(wide(out).c_str(), false);
    own = since(t0);
    book->release();
    return ok;
}

void print(const char* what, const Step& s, const std::string& file = {}) {
    if (s.seconds < 0) {
        std::printf("%-44s failed\n", what);
        return;
    }
    std::printf("%-44s %8.3f s %8.1f MB", what, s.seconds, s.peakKiB / 1024.0);
    if (!file.empty()) std::printf("   file %6.2f MB", fs::file_size(file) / 1048576.0);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "xlsx_package_bench";
    fs::create_directories(dir);
    std::string lxw = (dir / "w1-lxw.xlsx").string(), lxwConst = (dir / "w1-lxw-constant.xlsx").string();

    std::string ours = (dir / "w1-ours-written.xlsx").string(), py = (dir / "w1-openpyxl.xlsx").string();
    std::string strict = (dir / "w1-ours-strict.xlsx").string();
    std::printf("W1: %d rows x %d columns\n", rows, cols);
    print("ours write", best([&](double&) { return writeOurs(wide(ours)); }), ours);
    print("ours write, strict", best([&](double&) { return writeOurs(wide(strict), true); }), strict);
    print("libxlsxwriter write", best([&](double&) { return writeW1(lxw, false); }), lxw);
    print("libxlsxwriter write, constant_memory", best([&](double&) { return writeW1(lxwConst, true); }), lxwConst);

    print("openpyxl write-only", best([&](double&) {
              execl("/usr/bin/python3", "python3", "-c", pythonWrite, py.c_str(), (char*)nullptr);
              return false;
          }),
          py);
    print("ours load, every value read", best([&](double&) { return readOurs(wide(lxw)); }));
    print("ours load of our own file, every value read", best([&](double&) { return readOurs(wide(ours)); }));
    print("ours load of our strict file, every value read", best([&](double&) { return readOurs(wide(strict)); }));
    for (const std::string* file : {&ours, &strict}) {
        std::string out = (dir / (file == &ours ? "w1-ours-resaved.xlsx" : "w1-ours-strict-resaved.xlsx")).string();
        print(file == &ours ? "ours save of our own file" : "ours save of our strict file",
              best([&](double& own) { return loadThenSave(*file, out, own); }), out);
    }
    print("ours loadInfo", best([&](double& own) {
              IBook* book = createXlsxBook();
              auto t0 = std::chrono::steady_clock::now();
              bool ok = book->loadInfo(wide(lxw).c_str());
              own = since(t0);
              book->release();
              return ok;
          }));
    for (int level : {1, 3, 6}) {
        std::string out = (dir / ("w1-ours-" + std::to_string(level) + ".xlsx")).string();
        char label[64];
        std::snprintf(label, sizeof label, "ours save, deflate level %d", level);
        print(label, best([&](double& own) {
                  ZipPackageWriter::compressionLevel = level;
                  return loadThenSave(lxw, out, own);
              }),
              out);
    }
    print("openpyxl read-only, every cell", best([&](double&) {
              execl("/usr/bin/python3", "python3", "-c", pythonRead, lxw.c_str(), (char*)nullptr);
              return false;
          }));
    return 0;
}
