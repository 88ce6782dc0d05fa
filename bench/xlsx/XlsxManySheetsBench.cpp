// Books of many small sheets: packages of 1,000, 10,000 and 30,000 sheets of
// one number each, loaded by our engine (peak resident size and time), then
// every sheet visited (its name, type, the cell read back). Each load runs in
// a child process of its own, so its peak resident size is its own; the
// growth per sheet is the difference of two books' peaks over their sheets.
//   xlsx_many_sheets_bench [folder for the files [sheet counts...]]
#include "engine/tabulix.h"

#include <zip.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tabulix;
namespace fs = std::filesystem;

namespace {

// Namespace URIs shared by the workbook part, every sheet part and the relationship targets built
// below.
const char* main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* officeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A package of n sheets, each holding the number i + 0.5 in A1.
bool writeBook(const std::string& path, int n) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string workbook = std::string("<workbook xmlns=\"") + main + "\" xmlns:r=\"" + officeRels + "\"><sheets>";
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<std::pair<std::string, std::string>> sheets;
    // Sheet k (1-based) gets the name Sk, sheetId k, relationship rId k and the value k - 1 plus
    // .5: the third sheet is S3 holding 2.5, which measure reads back at index 2.
    for (int i = 1; i <= n; ++i) {
        std::string k = std::to_string(i);
        types += "<Override PartName=\"/xl/worksheets/sheet" + k +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        workbook += "<sheet name=\"S" + k + "\" sheetId=\"" + k + "\" r:id=\"rId" + k + "\"/>";
        rels += "<Relationship Id=\"rId" + k + "\" Type=\"" + officeRels + "/worksheet\" Target=\"worksheets/sheet" + k +
                ".xml\"/>";
        sheets.emplace_back("xl/worksheets/sheet" + k + ".xml",
                            std::string("<worksheet xmlns=\"") + main + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>" +
                                std::to_string(i - 1) + ".5</v></c></row></sheetData></worksheet>");
    }
    // The package parts go in first, then the sheets; the content types list an override for every
    // sheet part.
    entries.emplace_back("[Content_Types].xml", types + "</Types>");
    entries.emplace_back("_rels/.rels",
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"" +
                             std::string(officeRels) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    entries.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    entries.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    for (auto& s : sheets) entries.push_back(std::move(s));

    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, bytes] : entries) {
        // With freep 0 libzip neither copies nor frees these buffers and reads them only at
        // zip_close, so entries must outlive that call, as it does here.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // zip_file_add does not take the source when it fails, so it is freed here, and
        // zip_discard drops the archive without writing it.
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times stay -1 unless the child reports them; the struct travels through the pipe as raw bytes,
// so it must stay trivially copyable.
struct Figures {
    double load = -1;   // seconds
    double visit = -1;  // seconds
    long peakKiB = 0;
};

// Loads the book in a child and visits every sheet.
Figures measure(const std::string& path, int n) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Flushes stdio buffers before the fork so the child starts with no pending output copied from
    // the parent.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Figures f;
        IBook* book = createXlsxBook();
        auto t0 = std::chrono::steady_clock::now();
        // The load counts as failed when the book does not hold exactly n sheets.
        bool ok = book->load(wide(path).c_str(), nullptr) && book->sheetCount() == n;
        f.load = since(t0);
        t0 = std::chrono::steady_clock::now();
        // The visit stops at the first sheet that fails any check, so its time then covers only
        // the sheets before it.
        for (int i = 0; ok && i < n; ++i) {
            ISheet* sheet = book->getSheet(i);
            ok = sheet && book->getSheetName(i) && sheet->cellType(0, 0) == TypeNumber &&
                 sheet->readNumber(0, 0, nullptr) == i + 0.5 && sheet->name() && !sheet->readComment(0, 0) &&
                 sheet->hyperlinkSize() == 0 && sheet->pictureSize() == 0;
        }
        // The child then sends both times through the pipe; its own peakKiB stays 0, since the
        // parent fills it from wait4.
        f.visit = since(t0);
        (void)!write(fds[1], &f, sizeof f);
        _exit(ok ? 0 : 1);
    }
    // Closing the write end here lets read return end of file if the child dies without writing,
    // leaving f at its defaults.
    close(fds[1]);
    Figures f;
    (void)!read(fds[0], &f, sizeof f);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    // A failing child gives default Figures, whose load of -1 main prints as failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    f.peakKiB = usage.ru_maxrss;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "xlsx_many_sheets_bench";
    fs::create_directories(dir);
    std::printf("%8s %10s %10s %10s %10s %12s\n", "sheets", "file MB", "load s", "visit s", "peak MB", "KB per sheet");
    long firstPeak = 0;
    int firstCount = 0;
    std::vector<int> counts = {1000, 10000, 30000};
    // Given any sheet counts after the folder, they replace the default list entirely.
    if (argc > 2) counts.clear();
    for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    for (int n : counts) {
        std::string path = (dir / ("sheets-" + std::to_string(n) + ".xlsx")).string();
        if (!writeBook(path, n)) {
            std::printf("%8d cannot write the book\n", n);
            return 1;
        }
        Figures f = measure(path, n);
        if (f.load < 0) {
            std::printf("%8d failed\n", n);
            continue;
        }
        // Growth is measured against the first book that loaded: if 1,000 sheets peak at 40,000
        // KiB and 10,000 at 76,000 KiB, that is 36,000 / 9,000 = 4 KiB per sheet; the first row
        // shows 0.
        double perSheet = firstCount ? double(f.peakKiB - firstPeak) / (n - firstCount) : 0;
        std::printf("%8d %10.2f %10.3f %10.3f %10.1f %12.2f\n", n, fs::file_size(path) / 1048576.0, f.load, f.visit,
                    f.peakKiB / 1024.0, perSheet);
        // A failed count is skipped by continue above, so it never becomes the baseline.
        if (!firstCount) firstPeak = f.peakKiB, firstCount = n;
    }
    return 0;
}
