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
#include "bench/support/Peers.h"
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/ZipPackageWriter.h"


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

using namespace tabulix;
using namespace ledgerline::bench;
namespace fs = std::filesystem;

namespace {

constexpr int rows = 100000;
constexpr int cols = 10;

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

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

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
    print("libxlsxwriter write", best([&](double&) { return lxwWriteW1(lxw, rows, cols, false); }), lxw);
    print("libxlsxwriter write, constant_memory", best([&](double&) { return lxwWriteW1(lxwConst, rows, cols, true); }), lxwConst);

    print("openpyxl write-only", python(openpyxlWriteScript, py, std::to_string(rows)), py);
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
    print("openpyxl read-only, every cell", python(openpyxlReadScript, lxw, std::to_string(rows * cols)));
    return 0;
}
