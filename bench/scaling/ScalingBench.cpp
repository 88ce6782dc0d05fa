// Scaling of the public operations of both engines: each operation runs at N
// and at 4N, every run in a child process of its own with only the operation
// timed (books it works on are built or loaded first), the fastest of three
// runs kept (the first alone when it takes over a second, up to nine when
// the best is under 5 ms). An operation costing its own work shows a ratio
// near 4; one that rescans the sheet or book on every call shows 16. Ratios over 5 are flagged. Memory rows give
// the child's peak resident size instead of a time, and the growth per sheet
// between N and 4N (flagged past 64 KB, or 8 KB for a loaded sheet of one cell).
//   scaling_bench [--quick] [--list] [filter...]
// A filter keeps the rows whose "engine/operation" contains it ("xls/",
// "xlsx/setMerge", "merge"); --quick runs each size once.
#include "engine/tabulix.h"

#include "bench/support/ChildStep.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace tabulix;
namespace fs = std::filesystem;
using ledgerline::bench::Step;

namespace {

// Engine values double as indexes into engineNames and into Operation::n, so Xls must stay 0 and
// Xlsx 1 for those arrays to line up.
enum Engine { Xls, Xlsx };
// These names appear in the printed table and in the "engine/operation" keys that filters match,
// e.g. "xls/setMerge N times".
const char* const engineNames[] = {"xls", "xlsx"};

// The factory result may be null; runOnce and prepare check run.book.book or b.book before any
// body uses it.
IBook* newBook(Engine e) { return e == Xls ? createXlsBook() : createXlsxBook(); }

// Each byte becomes one UTF-16 unit, which gives the right text only for ASCII input; every text
// this file builds is ASCII.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// Joins a prefix and a decimal index, e.g. text("S", 12) gives u"S12", which gives each index its
// own sheet name, cell text or defined name.
std::u16string text(const char* prefix, int i) { return wide(prefix + std::to_string(i)); }

// A book owned by one run.
struct Book {
    // Null when the factory failed, which the destructor and the runs check before use.
    IBook* book;
    explicit Book(Engine e) : book(newBook(e)) {}
    // Released through the library's own call; because copying is deleted, each book has one owner
    // and is released once.
    ~Book() {
        if (book) book->release();
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    // Forwarding lets bodies write r.book->addSheet(...) as if Book were the IBook itself.
    IBook* operator->() const { return book; }
};

// What one run works on: a new book with one sheet, or the book its
// operation's builder made, saved and loaded again.
struct Run {
    Engine engine;
    int n;
    Book book;
    std::string bytes;  // the saved book, for operations that time the load themselves
    // The operation's own seconds, set by time; it stays -1 when a body never calls time, and
    // runOnce counts such a run as failed even if the body returned true.
    double own = -1;

    // Always starts from a new book of the engine; runOnce may load saved bytes into it
    // afterwards.
    Run(Engine e, int size) : engine(e), n(size), book(e) {}

    // A loaded book already has a sheet and gets its first one; a new book gets Sheet1 on the
    // first call, and later calls return that same sheet since sheetCount is then nonzero.
    ISheet* sheet() { return book->sheetCount() ? book->getSheet(0) : book->addSheet(u"Sheet1", nullptr); }

    // Times f, which is the operation and nothing else.
    bool time(const std::function<bool()>& f) {
        // steady_clock is monotonic, so a clock adjustment during the run cannot make own negative
        // or skewed.
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = f();
        // Only the span around f is recorded, so setup before time and checks after it stay out of
        // the figure that main compares between N and 4N.
        own = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return ok;
    }
};

using Builder = std::function<bool(IBook*, int n)>;
using Body = std::function<bool(Run&)>;

// One table row: a name, a size per engine, how its book is prepared and the timed body; the flags
// below change how runOnce, measure and main treat it.
struct Operation {
    std::string name;
    int n[2] = {};    // N on the binary and on the Open XML engine; 0 leaves the engine out
    Builder build;    // when set, the run works on this book as loaded from its saved bytes
    Body body;
    bool loadsItself = false;  // the body loads run.bytes itself (the load is part of what it measures)
    bool memory = false;       // report the peak resident size, not the time
    int sheetBoundKiB = 64;    // a memory row's growth per sheet past this is flagged
    std::function<std::string(int n)> package;  // when set, the run works on this package of size n as loaded
};

// Cells of a grid: numbers in even columns, texts (one of 5,000) in odd ones.
bool writeGridCell(ISheet* s, int r, int c) {
    // Odd columns get a text whose number repeats every 5,000 rows (row 5003 gives "text 3"), so
    // repeated texts appear once N passes 5,000; even columns get r*10+c, e.g. row 2 column 4
    // gives 24.
    return c % 2 ? s->writeString(r, c, text("text ", r % 5000).c_str(), nullptr, TypeString)
                 : s->writeNumber(r, c, r * 10.0 + c, nullptr);
}

// Returns a builder that fills one new sheet with n*rowsPerN rows of cols cells; grid(10, 2) at
// n=1000 writes 2,000 rows of ten cells.
Builder grid(int cols, int rowsPerN = 1) {
    return [cols, rowsPerN](IBook* b, int n) {
        ISheet* s = b->addSheet(u"Sheet1", nullptr);
        // The first failed write fails the build, so prepare reports failure instead of saving a
        // partial book.
        for (int r = 0; r < n * rowsPerN; ++r)
            for (int c = 0; c < cols; ++c)
                if (!writeGridCell(s, r, c)) return false;
        return true;
    };
}

// n sheets of cells x 3 cells each (none when cells is 0).
Builder sheets(int cells) {
    // Sheets are named S0, S1, ... so no two names collide; with cells 0 they stay empty.
    return [cells](IBook* b, int n) {
        for (int i = 0; i < n; ++i) {
            ISheet* s = b->addSheet(text("S", i).c_str(), nullptr);
            // A failed addSheet leaves s null, and returning here keeps the writes below from
            // using it.
            if (!s) return false;
            for (int r = 0; r < cells; ++r)
                for (int c = 0; c < 3; ++c)
                    if (!writeGridCell(s, r, c)) return false;
        }
        return true;
    };
}

// The table is static and built once; each call returns a fresh string, and pngBytes(3) and
// pngBytes(4) differ only in their last byte.
std::string pngBytes(int variant) {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
        0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // Bytes after the end chunk make each picture a different one.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes) + std::to_string(variant);
}

// A package of one sheet whose column A is one shared formula (=B1*2 filled
// down n rows, one t="shared" group) beside numbers in column B, as Excel
// writes a filled-down column.
std::string sharedFormulaPackage(int n) {
    // These three URIs are shared by the parts below so the workbook, the relationships and the
    // sheet all name the same namespaces.
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string officeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string packageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
    std::string sheet = "<worksheet xmlns=\"" + main + "\"><sheetData>";
    // Rows are 1-based in the markup while bodies use 0-based rows, so body row 0 is r="1" here
    // and A1 is the group's first cell.
    for (int r = 1; r <= n; ++r) {
        const std::string k = std::to_string(r);
        sheet += "<row r=\"" + k + "\"><c r=\"A" + k + "\">";
        // Only row 1 carries the formula text and the group's ref (A1:A3 when n is 3); every later
        // row holds an empty reference to group si 0.
        sheet += r == 1 ? "<f t=\"shared\" ref=\"A1:A" + std::to_string(n) + "\" si=\"0\">B1*2</f>"
                        : std::string("<f t=\"shared\" si=\"0\"/>");
        // The cached value is twice the B value of the row, e.g. row 4 caches 8 beside B4 holding
        // 4, so cached values agree with the formula.
        sheet += "<v>" + std::to_string(2 * r) + "</v></c><c r=\"B" + k + "\"><v>" + k + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    // Five parts: content types, the package relationship to the workbook, the workbook, its
    // relationship to sheet1, and the sheet itself.
    const std::pair<std::string, std::string> entries[] = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + packageRels + "\"><Relationship Id=\"rId1\" Type=\"" + officeRels +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + officeRels +
                                "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + packageRels +
                                           "\"><Relationship Id=\"rId1\" Type=\"" + officeRels +
                                           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    // An empty growable memory source for the archive to write into, so the package is built
    // without a file.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    // ZIP_TRUNCATE starts the archive empty on top of that buffer.
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, nullptr) : nullptr;
    if (!archive) {
        // The open failed, so the archive took no ownership of target and it is freed here.
        zip_source_free(target);
        return {};
    }
    // The extra reference keeps target alive through zip_close, so its finished bytes can be read
    // back afterwards.
    zip_source_keep(target);
    for (const auto& [name, part] : entries) {
        // A freep of 0 leaves part's buffer with its string; entries lives until the function
        // returns, past zip_close, which reads the data.
        zip_source_t* source = zip_source_buffer(archive, part.data(), part.size(), 0);
        // A source that was not added still belongs to this code and is freed; discarding the
        // archive drops its reference to target, and the next free drops the kept one.
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            zip_source_free(target);
            return {};
        }
    }
    std::string out;
    // zip_close is what writes the archive into target; only after it succeeds is target opened to
    // read the result.
    if (zip_close(archive) == 0 && zip_source_open(target) == 0) {
        zip_stat_t st;
        if (zip_source_stat(target, &st) == 0) {
            out.resize(st.size);
            // A short read clears out, and prepare treats the resulting empty string as failure.
            if (zip_source_read(target, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        }
        zip_source_close(target);
    }
    // Drops the reference taken by zip_source_keep, so the buffer is released on every path that
    // reached it.
    zip_source_free(target);
    return out;
}

// The saved bytes of the operation's book at size n, built in a child so the
// parent stays small (a forked child starts from the parent's resident size).
bool prepare(const Operation& op, Engine e, int n, const fs::path& file) {
    // Only whether the child succeeded is used; its time and peak are discarded, and the bytes
    // reach runOnce through the file.
    const Step s = ledgerline::bench::measured([&](double&) {
        std::string bytes;
        // A package operation ignores the engine's builder and writes the hand-made archive;
        // measure calls this only for an engine whose size is nonzero.
        if (op.package) {
            bytes = op.package(n);
        } else {
            Book b(e);
            // Built through the public API and saved with saveRaw, so the run later loads bytes
            // this same engine wrote.
            if (!b.book || !op.build(b.book, n)) return false;
            const char* data = nullptr;
            unsigned size = 0;
            if (!b->saveRaw(&data, &size)) return false;
            // The copy is taken while b still holds the book; b releases it at the end of this
            // block.
            bytes.assign(data, size);
        }
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // An empty byte string fails the step, which covers a package whose archive could not be
        // built.
        return bool(out) && !bytes.empty();
    });
    return s.seconds >= 0;
}

// One run of the operation at size n in a fresh process.
Step runOnce(const Operation& op, Engine e, int n, const fs::path& file) {
    // The lambda hands back run.own as the step's time, so the figure excludes process start,
    // loading and setup.
    return ledgerline::bench::measured([&](double& own) {
        Run run(e, n);
        if (!run.book.book) return false;
        // An empty path means the operation had neither builder nor package and starts from the
        // new book.
        if (!file.empty()) {
            std::ifstream in(file, std::ios::binary);
            run.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A body that times its own load gets the raw bytes; every other body finds the book
            // already loaded here, outside its timed span.
            if (!op.loadsItself) {
                if (!run.book->loadRaw(run.bytes.data(), unsigned(run.bytes.size()), -1, -1, -1)) return false;
                // The bytes are dropped once loaded so they do not add to the child's peak
                // resident size, which memory rows report.
                run.bytes.clear();
                run.bytes.shrink_to_fit();
            }
        }
        const bool ok = op.body(run);
        own = run.own;
        // Failures go to stderr with the book's message, keeping stdout for the table.
        if (!ok) std::fprintf(stderr, "  %s/%s at %d: %s\n", engineNames[e], op.name.c_str(), n, run.book->errorMessage());
        // Without a call to time, own is still -1, so the run fails even when the body returned
        // true.
        return ok && run.own >= 0;
    });
}

// Prepares the saved book once per size, then runs the operation in fresh children and keeps the
// best; a failed prepare or run returns a failed Step at once.
Step measure(const Operation& op, Engine e, int n, int runs, const fs::path& dir) {
    fs::path file;
    if (op.build || op.package) {
        // The file is named by engine and size, e.g. xlsx-16000, and removed after the runs, so
        // the N and 4N files never coexist.
        file = dir / (std::string(engineNames[e]) + "-" + std::to_string(n));
        if (!prepare(op, e, n, file)) return {};
    }
    Step best;
    for (int i = 0; i < runs; ++i) {
        const Step s = runOnce(op, e, n, file);
        if (s.seconds < 0) return s;
        // Memory rows keep the lowest peak and time rows the shortest time; the first successful
        // run is always taken, since best starts failed.
        const bool better = op.memory ? (best.seconds < 0 || s.peakKiB < best.peakKiB) : (best.seconds < 0 || s.seconds < best.seconds);
        if (better) best = s;
        // A run of over a second is far above the noise: one is enough.
        if (!op.memory && s.seconds > 1.0) break;
        // Runs of a few milliseconds are near it: they get more tries.
        if (!op.memory && i + 1 == runs && runs > 1 && runs < 9 && best.seconds < 0.005) runs += 2;
    }
    // Removing each prepared file keeps the temporary folder down to one book at a time.
    if (!file.empty()) fs::remove(file);
    return best;
}

// Loops over i < n, failing at the first call that fails.
bool each(int n, const std::function<bool(int)>& f) {
    // A count of 0 gives true; otherwise the first false ends the loop, so no later call runs
    // after a failure.
    for (int i = 0; i < n; ++i)
        if (!f(i)) return false;
    return true;
}

// The first unit of a text read, 0 for none.
double firstUnit(const char16_t* text) { return text ? text[0] : 0; }

// Calls without a result: the book's message says whether they worked.
bool ok(IBook* b) { return std::strncmp(b->errorMessage(), "ok", 2) == 0; }

// A deque: what add returns stays valid while more are added.
std::deque<Operation> operations() {
    std::deque<Operation> ops;
    // add sets the shared fields and returns the new operation so its caller can set loadsItself,
    // memory, package or sheetBoundKiB; a size of 0 leaves that engine out.
    auto add = [&](std::string name, int nXls, int nXlsx, Builder build, Body body) {
        Operation& op = ops.emplace_back();
        op.name = std::move(name);
        op.n[Xls] = nXls;
        op.n[Xlsx] = nXlsx;
        op.build = std::move(build);
        op.body = std::move(body);
        return &op;
    };

    // Filling, saving, loading and reading, linear today.
    add("fill N rows x 10", 16000, 16000, nullptr, [](Run& r) {
        // On a new book this adds Sheet1 before timing begins, so the add is not part of the
        // figure.
        ISheet* s = r.sheet();
        return r.time([&] {
            return each(r.n, [&](int row) {
                for (int c = 0; c < 10; ++c)
                    if (!writeGridCell(s, row, c)) return false;
                return true;
            });
        });
    });
    add("save N rows x 10", 16000, 16000, grid(10), [](Run& r) {
        // The saved bytes are discarded; only saveRaw's success and time count.
        const char* data = nullptr;
        unsigned size = 0;
        return r.time([&] { return r.book->saveRaw(&data, &size); });
    });
    add("load N rows x 10", 16000, 16000, grid(10), [](Run& r) {
        // loadsItself makes runOnce skip its own load, so this timed loadRaw is the first load
        // into the new book.
        return r.time([&] { return r.book->loadRaw(r.bytes.data(), unsigned(r.bytes.size()), -1, -1, -1); });
    })->loadsItself = true;
    add("read N rows x 10 in order", 16000, 16000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        // sum uses every value read and checks that reads returned something: a run whose reads
        // all give 0 or null fails.
        double sum = 0;
        const bool done = r.time([&] {
            for (int row = 0; row < r.n; ++row)
                for (int c = 0; c < 10; ++c)
                    sum += c % 2 ? firstUnit(s->readString(row, c, nullptr)) : s->readNumber(row, c, nullptr);
            return true;
        });
        return done && sum > 0;
    });
    add("read N rows x 10 at random", 16000, 16000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        // One index per cell: index i is row i/10, column i%10, so 37 is row 3, column 7, a text
        // column since 37 is odd.
        std::vector<int> cells(size_t(r.n) * 10);
        std::iota(cells.begin(), cells.end(), 0);
        // The fixed seed gives every child the same order at a given size, so the three runs read
        // cells alike.
        std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
        double sum = 0;
        const bool done = r.time([&] {
            for (int i : cells)
                sum += i % 2 ? firstUnit(s->readString(i / 10, i % 10, nullptr)) : s->readNumber(i / 10, i % 10, nullptr);
            return true;
        });
        return done && sum > 0;
    });
    add("overwrite numbers, N rows x 5", 16000, 16000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        return r.time([&] {
            return each(r.n, [&](int row) {
                // Only even columns, which hold numbers, are written, five cells a row, so no cell
                // changes type.
                for (int c = 0; c < 10; c += 2)
                    if (!s->writeNumber(row, c, row + 0.5, nullptr)) return false;
                return true;
            });
        });
    });

    // Structure edits.
    add("insertRow(0) once, N rows", 16000, 16000, grid(10), [](Run& r) {
        // One call on a sheet of N rows: the ratio shows how one shift grows with the rows behind
        // it.
        return r.time([&] { return r.sheet()->insertRow(0, 0, false); });
    });
    add("removeRow(0) once, N rows", 16000, 16000, grid(10), [](Run& r) {
        return r.time([&] { return r.sheet()->removeRow(0, 0, false); });
    });
    add("insertCol(0) once, N rows", 16000, 16000, grid(10), [](Run& r) {
        return r.time([&] { return r.sheet()->insertCol(0, 0, false); });
    });
    add("removeCol(0) once, N rows", 16000, 16000, grid(10), [](Run& r) {
        return r.time([&] { return r.sheet()->removeCol(0, 0, false); });
    });
    add("insertRow N times before the last row", 1000, 1000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        // After i calls the row that was last sits at n-1+i, so each call inserts just before it;
        // at n=1000 calls insert at 999, 1000, 1001 and so on.
        return r.time([&] { return each(r.n, [&](int i) { return s->insertRow(r.n - 1 + i, r.n - 1 + i, false); }); });
    });
    add("removeRow N times before the last row, 2N rows", 1000, 1000, grid(10, 2), [](Run& r) {
        ISheet* s = r.sheet();
        // The sheet has 2N rows, the last at 2n-1; each call removes the row just above the
        // current last, e.g. 1998, then 1997, at n=1000.
        return r.time([&] { return each(r.n, [&](int i) { return s->removeRow(2 * r.n - 2 - i, 2 * r.n - 2 - i, false); }); });
    });
    add("insertCol/removeCol(5) N times, 100 rows", 250, 2000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // The 100 rows are written before timing and their results are not checked; each timed
        // step inserts and then removes column F, so the sheet keeps its shape.
        for (int row = 0; row < 100; ++row)
            for (int c = 0; c < 10; ++c) writeGridCell(s, row, c);
        return r.time([&] {
            return each(r.n, [&](int) { return s->insertCol(5, 5, false) && s->removeCol(5, 5, false); });
        });
    });
    add("copyCell N times", 16000, 16000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        // Copies column B of each row to column M, past the ten filled columns.
        return r.time([&] { return each(r.n, [&](int row) { return s->copyCell(row, 1, row, 12); }); });
    });
    add("setCol N times (one column each)", 16000, 16000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // i % 200 cycles over 200 columns, so past 200 calls columns are set again; i=205 sets
        // column 5 to width 8 + 205%7 = 10.
        return r.time([&] { return each(r.n, [&](int i) { return s->setCol(i % 200, i % 200, 8 + i % 7, nullptr, false); }); });
    });
    add("setCol N overlapping column ranges", 250, 4000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // span plus the +2 keeps every range within the last column index of each engine, 255 and
        // 16383; e.g. i=251 on the binary engine sets columns 1 to 3.
        const int span = r.engine == Xls ? 250 : 16000;
        return r.time([&] {
            return each(r.n, [&](int i) { return s->setCol(i % span, i % span + 2, 8 + i % 7, nullptr, false); });
        });
    });
    // Fitting columns to their cells: the cost follows the cells the columns
    // hold, not the rows between the first and the last.
    auto farApart = [](Run& r) -> ISheet* {
        ISheet* s = r.sheet();
        // The last row indices of the two formats; text at both ends means a fit that walked every
        // row between them would cost the whole span.
        const int lastRow = r.engine == Xls ? 65535 : 1048575;
        const bool written = s->writeString(0, 0, u"the first row", nullptr, TypeString) &&
                             s->writeString(lastRow, 0, u"the last row", nullptr, TypeString);
        return written ? s : nullptr;
    };
    // One text a column, each in a row of its own: the rows grow with the columns.
    auto diagonal = [](Run& r, int cols) -> ISheet* {
        ISheet* s = r.sheet();
        // Column c's text sits in row c, so N columns spread over N rows.
        for (int c = 0; c < cols; ++c)
            if (!s->writeString(c, c, text("text ", c).c_str(), nullptr, TypeString)) return nullptr;
        return s;
    };
    add("setCol(0, 0, -1) N times, A1 and the last row", 250, 250, nullptr, [farApart](Run& r) {
        ISheet* s = farApart(r);
        // N fits of column A while the only cells are A1 and the last row.
        return s && r.time([&] { return each(r.n, [&](int) { return s->setCol(0, 0, -1, nullptr, false); }); });
    });
    add("setCol(0, N-1, -1) once, A1 and the last row", 64, 1024, nullptr, [farApart](Run& r) {
        ISheet* s = farApart(r);
        // One call fits N columns while only column A holds text.
        return s && r.time([&] { return s->setCol(0, r.n - 1, -1, nullptr, false); });
    });
    add("setCol(0, N-1, -1) once, a text a column, N rows", 64, 1024, nullptr, [diagonal](Run& r) {
        ISheet* s = diagonal(r, r.n);
        return s && r.time([&] { return s->setCol(0, r.n - 1, -1, nullptr, false); });
    });
    add("setAutoFitArea of N columns, a text a column, N rows", 64, 1024, nullptr, [diagonal](Run& r) {
        ISheet* s = diagonal(r, r.n);
        return s && r.time([&] {
            // The call's result is not used; ok reads the book's message once it returns.
            s->setAutoFitArea(0, 0, r.n, r.n - 1);
            return ok(r.book.book);
        });
    });
    add("setCol(0, 9, -1) once, N rows x 10", 16000, 16000, grid(10), [](Run& r) {
        return r.time([&] { return r.sheet()->setCol(0, 9, -1, nullptr, false); });
    });
    // Each fitted column takes an entry of its own among the entries after it.
    add("setCol(0, N-1, -1) once before N columns set one by one", 0, 1024, nullptr, [](Run& r) {
        // Columns N to 2N-1 get width 12 one by one before timing, e.g. 1024 to 2047 at N=1024;
        // the timed fit covers columns 0 to N-1, all in front of them.
        ISheet* s = r.sheet();
        for (int c = r.n; c < 2 * r.n; ++c)
            if (!s->setCol(c, c, 12, nullptr, false)) return false;
        return r.time([&] { return s->setCol(0, r.n - 1, -1, nullptr, false); });
    });
    add("setCellFormat N cells", 16000, 16000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        IFormat* f = r.book->addFormat(nullptr);
        if (!f) return false;
        f->setNumFormat(NumFormatPercent);
        return r.time([&] {
            // One shared format is set on column A of each row; its success is read from the
            // book's message after the loop.
            for (int row = 0; row < r.n; ++row) s->setCellFormat(row, 0, f);
            return ok(r.book.book);
        });
    });
    add("clear N rows x 10 at once", 16000, 16000, grid(10), [](Run& r) {
        // One call clears the whole block, rows 0 to N-1 and columns A to J.
        return r.time([&] { return r.sheet()->clear(0, r.n - 1, 0, 9); });
    });
    add("clear N cells one at a time", 1000, 1000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        // N calls, each clearing column A of one row.
        return r.time([&] { return each(r.n, [&](int row) { return s->clear(row, row, 0, 0); }); });
    });
    add("clear N rows of 10 one at a time", 1000, 1000, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        return r.time([&] { return each(r.n, [&](int row) { return s->clear(row, row, 0, 9); }); });
    });
    add("clear N whole-width rows one at a time", 12500, 12500, grid(10), [](Run& r) {
        ISheet* s = r.sheet();
        // Each call reaches the last column, 255 or 16383, though only ten hold cells, so the
        // ratio shows whether clear follows the cells or the width.
        const int lastCol = r.engine == Xls ? 255 : 16383;
        return r.time([&] { return each(r.n, [&](int row) { return s->clear(row, row, 0, lastCol); }); });
    });
    // The Open XML engine reads comments but writes none.
    add("writeComment N times", 2000, 0, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        return r.time([&] {
            // Calls are not checked one by one; ok reads the book's message once the loop ends.
            for (int row = 0; row < r.n; ++row) s->writeComment(row, 0, u"note", u"bench", 120, 60);
            return ok(r.book.book);
        });
    });
    add("readComment of each of N comments", 2000, 0, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Comments are written before timing; sum > 0 needs at least one of them to read back with
        // a nonzero first unit.
        for (int row = 0; row < r.n; ++row) s->writeComment(row, 0, u"note", u"bench", 120, 60);
        double sum = 0;
        const bool done = r.time([&] {
            for (int row = 0; row < r.n; ++row) sum += firstUnit(s->readComment(row, 0));
            return true;
        });
        return done && sum > 0;
    });
    add("addHyperlink N times", 4000, 4000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        return r.time([&] {
            // Each row gets a link on its cell in column A.
            for (int row = 0; row < r.n; ++row) s->addHyperlink(u"https://example.com/", row, row, 0, 0);
            return ok(r.book.book);
        });
    });

    // Merged areas.
    add("setMerge N times", 8000, 2000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Each merge covers columns A:B of its own row, so no two merges overlap.
        return r.time([&] { return each(r.n, [&](int row) { return s->setMerge(row, row, 0, 1); }); });
    });
    add("getMerge on N cells, N/2 merges", 6000, 2000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Merges sit on even rows only, so getMerge on every row finds one for half of them.
        for (int row = 0; row < r.n; row += 2)
            if (!s->setMerge(row, row, 0, 1)) return false;
        int found = 0;
        const bool done = r.time([&] {
            int rf, rl, cf, cl;
            for (int row = 0; row < r.n; ++row) found += s->getMerge(row, 0, &rf, &rl, &cf, &cl);
            return true;
        });
        // (r.n + 1) / 2 counts the even rows below n, e.g. n=5 has rows 0, 2 and 4, giving 3.
        return done && found == (r.n + 1) / 2;
    });
    add("delMerge N times", 8000, 2000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        for (int row = 0; row < r.n; ++row)
            if (!s->setMerge(row, row, 0, 1)) return false;
        // Each call names column A of a row, the first cell of the merge set on that row.
        return r.time([&] { return each(r.n, [&](int row) { return s->delMerge(row, 0); }); });
    });
    add("setAutoFitArea, N rows, N/10 merges", 8000, 2000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        for (int row = 0; row < r.n; ++row)
            for (int c = 0; c < 3; ++c)
                if (!s->writeString(row, c, text("some text ", row).c_str(), nullptr, TypeString)) return false;
        // Every tenth row merges columns B:C, so N/10 merges lie inside the fitted area of three
        // text columns.
        for (int row = 0; row < r.n; row += 10)
            if (!s->setMerge(row, row, 1, 2)) return false;
        return r.time([&] {
            s->setAutoFitArea(0, 0, r.n - 1, 2);
            return ok(r.book.book);
        });
    });

    // Defined names.
    auto names = [](Run& r) {
        ISheet* s = r.sheet();
        // Names name0 to name(N-1), name i covering column A of row i; the -1 is passed as it
        // stands.
        return each(r.n, [&](int i) { return s->setNamedRange(text("name", i).c_str(), i, i, 0, 0, -1, false); });
    };
    add("setNamedRange N times", 2000, 2000, nullptr, [names](Run& r) {
        return r.time([&] { return names(r); });
    });
    add("namedRange(i) for each of N names", 2000, 2000, nullptr, [names](Run& r) {
        if (!names(r)) return false;
        ISheet* s = r.sheet();
        return r.time([&] {
            int rf, rl, cf, cl, scope;
            bool hidden;
            return each(r.n, [&](int i) { return s->namedRange(i, &rf, &rl, &cf, &cl, &scope, &hidden) != nullptr; });
        });
    });
    add("getNamedRange(name) for each of N names", 2000, 2000, nullptr, [names](Run& r) {
        if (!names(r)) return false;
        ISheet* s = r.sheet();
        std::vector<std::u16string> keys;
        // Keys are built before timing, so only the lookups are measured.
        for (int i = 0; i < r.n; ++i) keys.push_back(text("name", i));
        return r.time([&] {
            int rf, rl, cf, cl;
            bool hidden;
            return each(r.n, [&](int i) { return s->getNamedRange(keys[i].c_str(), &rf, &rl, &cf, &cl, -1, &hidden); });
        });
    });

    // Rows of a loaded sheet, and of a new one.
    add("rowHeight of each of N loaded rows", 8000, 8000, grid(2), [](Run& r) {
        ISheet* s = r.sheet();
        double sum = 0;
        return r.time([&] {
            // The run fails when the heights sum to 0 or less.
            for (int row = 0; row < r.n; ++row) sum += s->rowHeight(row);
            return sum > 0;
        });
    });
    add("setRow on each of N loaded rows", 8000, 8000, grid(2), [](Run& r) {
        ISheet* s = r.sheet();
        return r.time([&] { return each(r.n, [&](int row) { return s->setRow(row, 20, nullptr, false); }); });
    });
    add("setRowHidden on each of N loaded rows", 8000, 8000, grid(2), [](Run& r) {
        ISheet* s = r.sheet();
        // Every odd row is passed true and every even one false.
        return r.time([&] { return each(r.n, [&](int row) { return s->setRowHidden(row, row % 2); }); });
    });
    add("cellFormat of an empty cell of N loaded rows", 8000, 8000, grid(2), [](Run& r) {
        ISheet* s = r.sheet();
        // Column F holds no cell in a two-column grid; the first null format fails the run.
        return r.time([&] { return each(r.n, [&](int row) { return s->cellFormat(row, 5) != nullptr; }); });
    });
    add("setRow N new rows", 8000, 8000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Rows made by setRow on a new sheet, none of them holding cells.
        return r.time([&] { return each(r.n, [&](int row) { return s->setRow(row, 20, nullptr, false); }); });
    });
    add("groupRows N times, new sheet", 6000, 6000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Rows 0, 2, 4 and so on, each grouped alone, so no two groups touch.
        return r.time([&] { return each(r.n, [&](int i) { return s->groupRows(2 * i, 2 * i, false); }); });
    });
    add("groupRows every third of 3N loaded rows", 4000, 4000, grid(2, 3), [](Run& r) {
        ISheet* s = r.sheet();
        // The loaded sheet has 3N rows, grouped at rows 0, 3, 6 and so on.
        return r.time([&] { return each(r.n, [&](int i) { return s->groupRows(3 * i, 3 * i, false); }); });
    });
    // Rows a call makes in front of N rows that hold cells.
    auto rowsBelow = [](Run& r) {
        ISheet* s = r.sheet();
        // Numbers go to rows N to 2N-1, e.g. 8000 to 15999 at N=8000, leaving rows 0 to N-1 for
        // the timed call to make.
        return each(r.n, [&](int i) { return s->writeNumber(r.n + i, 0, i, nullptr); }) ? s : nullptr;
    };
    add("groupRows(0, N-1) in front of N rows", 8000, 32768, nullptr, [rowsBelow](Run& r) {
        ISheet* s = rowsBelow(r);
        return s && r.time([&] { return s->groupRows(0, r.n - 1, false); });
    });
    add("setMerge of N rows x 2 in front of N rows", 8000, 32768, nullptr, [rowsBelow](Run& r) {
        ISheet* s = rowsBelow(r);
        IFormat* f = r.book->addFormat(nullptr);
        if (!s || !f) return false;
        f->setWrap(true);
        // A wrapped blank in A1 sits inside the area the timed merge spans, rows 0 to N-1 and
        // columns A:B.
        if (!s->writeBlank(0, 0, f)) return false;
        return r.time([&] { return s->setMerge(0, r.n - 1, 0, 1); });
    });
    // The binary engine keeps no filter.
    add("applyFilter hiding N empty rows in front of N rows", 0, 32768, nullptr, [rowsBelow](Run& r) {
        ISheet* s = rowsBelow(r);
        if (!s) return false;
        IAutoFilter* filter = s->autoFilter();
        // The range is A1 down to row 2N, covering the N empty rows and the N rows holding
        // numbers.
        filter->setRef(0, 2 * r.n - 1, 0, 0);
        filter->column(0)->addFilter(u"0");
        return r.time([&] {
            s->applyFilter();
            return ok(r.book.book);
        });
    });
    // Excel keeps at most 1,026 breaks a direction: 4N stays within them.
    add("setHorzPageBreak N distinct rows", 250, 250, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Rows 1, 3, 5 and so on are all distinct, and at 4N=1000 they stay within the bound
        // above.
        return r.time([&] { return each(r.n, [&](int i) { return s->setHorzPageBreak(2 * i + 1, true); }); });
    });

    // Pictures.
    add("addPictureRaw N times", 1000, 400, nullptr, [](Run& r) {
        std::vector<std::string> pictures;
        for (int i = 0; i < r.n; ++i) pictures.push_back(pngBytes(i));
        const bool done = r.time([&] {
            // Each picture must come back with id i, the count added so far, and the book must
            // hold N pictures at the end.
            return each(r.n, [&](int i) { return r.book->addPictureRaw(pictures[i].data(), unsigned(pictures[i].size())) == i; });
        });
        return done && r.book->pictureSize() == r.n;
    });
    add("setPicture N times", 1000, 400, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        const std::string png = pngBytes(0);
        // One picture is added before timing and then placed N times, at rows 0, 2, 4 and so on of
        // column A; the sheet must then hold N.
        const int id = r.book->addPictureRaw(png.data(), unsigned(png.size()));
        if (id < 0) return false;
        const bool done = r.time([&] {
            for (int i = 0; i < r.n; ++i) s->setPicture(2 * i, 0, id, 1.0, 0, 0, PositionMoveAndSize);
            return ok(r.book.book);
        });
        return done && s->pictureSize() == r.n;
    });

    // Formats and fonts.
    // A binary book holds 4,000 XF records, its defaults among them: N stays
    // where 4N fits.
    add("addFormat N times", 900, 4000, nullptr, [](Run& r) {
        // A null format fails the run at the first call that fails.
        return r.time([&] { return each(r.n, [&](int) { return r.book->addFormat(nullptr) != nullptr; }); });
    });
    add("addFont N times", 4000, 4000, nullptr, [](Run& r) {
        return r.time([&] { return each(r.n, [&](int) { return r.book->addFont(nullptr) != nullptr; }); });
    });
    add("writeNumber with one of N formats", 900, 4000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        std::vector<IFormat*> formats;
        // The formats are made before timing; row i is written with format i, so every format is
        // used once.
        for (int i = 0; i < r.n; ++i)
            if (IFormat* f = r.book->addFormat(nullptr)) formats.push_back(f);
            else return false;
        return r.time([&] { return each(r.n, [&](int i) { return s->writeNumber(i, 0, i, formats[i]); }); });
    });

    // Texts written over texts.
    auto overStrings = [](Run& r, bool fresh) {
        // fresh writes the old texts on a new sheet; the loaded variant has them from its builder.
        ISheet* s = r.sheet();
        if (fresh)
            for (int row = 0; row < r.n; ++row)
                if (!s->writeString(row, 0, text("old ", row).c_str(), nullptr, TypeString)) return false;
        std::vector<std::u16string> texts;
        // The new texts are built before timing, so only the writes are measured.
        for (int row = 0; row < r.n; ++row) texts.push_back(text("new ", row));
        return r.time([&] {
            return each(r.n, [&](int row) { return s->writeString(row, 0, texts[row].c_str(), nullptr, TypeString); });
        });
    };
    add("writeString over N texts, new sheet", 8000, 8000, nullptr, [overStrings](Run& r) { return overStrings(r, true); });
    // This builder writes the old texts, so the book the body overwrites has them from the load.
    add("writeString over N texts, loaded sheet", 8000, 8000,
        [](IBook* b, int n) {
            ISheet* s = b->addSheet(u"Sheet1", nullptr);
            return each(n, [&](int row) { return s->writeString(row, 0, text("old ", row).c_str(), nullptr, TypeString); });
        },
        [overStrings](Run& r) { return overStrings(r, false); });

    // A filled-down shared formula of a loaded sheet, written over top down.
    add("writeNumber down a shared-formula column", 0, 4000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // Row 0 is A1, the cell holding the group's formula text, so it is replaced first and then
        // every cell below it.
        return r.time([&] { return each(r.n, [&](int row) { return s->writeNumber(row, 0, row, nullptr); }); });
    })->package = sharedFormulaPackage;
    add("writeFormula down a shared-formula column", 0, 2000, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        std::vector<std::u16string> formulas;
        // text("B", row + 1) gives 1-based references, so row 0 gets B1*3 and row 9 gets B10*3.
        for (int row = 0; row < r.n; ++row) formulas.push_back(text("B", row + 1) + u"*3");
        return r.time([&] { return each(r.n, [&](int row) { return s->writeFormula(row, 0, formulas[row].c_str(), nullptr); }); });
    })->package = sharedFormulaPackage;

    // Sheets of a book.
    add("addSheet N times", 200, 800, nullptr, [](Run& r) {
        // The new book has no sheet, so these are its first N sheets, S0 to S(N-1).
        return r.time([&] { return each(r.n, [&](int i) { return r.book->addSheet(text("S", i).c_str(), nullptr) != nullptr; }); });
    });
    add("insertSheet(0) N times", 200, 200, nullptr, [](Run& r) {
        return r.time([&] {
            // Each new sheet goes to position 0, in front of every earlier one.
            return each(r.n, [&](int i) { return r.book->insertSheet(0, text("S", i).c_str(), nullptr) != nullptr; });
        });
    });
    add("addSheet copying a sheet N times", 200, 400, nullptr, [](Run& r) {
        ISheet* s = r.sheet();
        // A 3x3 source is filled before timing, and s is passed to each addSheet as the sheet to
        // copy.
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c) writeGridCell(s, row, c);
        return r.time([&] { return each(r.n, [&](int i) { return r.book->addSheet(text("C", i).c_str(), s) != nullptr; }); });
    });
    add("setName of each of N sheets", 400, 800, sheets(0), [](Run& r) {
        std::vector<ISheet*> all;
        // The loaded book holds N empty sheets from sheets(0); their pointers are gathered before
        // timing.
        for (int i = 0; i < r.n; ++i) all.push_back(r.book->getSheet(i));
        return r.time([&] {
            for (int i = 0; i < r.n; ++i) all[i]->setName(text("Renamed", i).c_str());
            return ok(r.book.book);
        });
    });
    // The builder makes N+1 sheets, so N deletions at position 0 leave one.
    add("delSheet(0) N times, N + 1 sheets", 400, 100,
        [](IBook* b, int n) { return sheets(0)(b, n + 1); },
        [](Run& r) { return r.time([&] { return each(r.n, [&](int) { return r.book->delSheet(0); }); }); });

    // Memory: the child's peak resident size.
    auto loadBytes = [](Run& r) {
        // Shared by the memory rows; with loadsItself set, this load runs inside the child whose
        // peak is reported.
        return r.time([&] { return r.book->loadRaw(r.bytes.data(), unsigned(r.bytes.size()), -1, -1, -1); });
    };
    // Both operations receive the same two flags through their pointers.
    for (Operation* op : {add("memory: load N sheets of 3 x 3 cells", 200, 200, sheets(3), loadBytes),
                          add("memory: load N empty sheets", 200, 200, sheets(0), loadBytes)}) {
        op->loadsItself = true;
        op->memory = true;
    }
    // The bound a hostile book of many tiny sheets is held to.
    Operation* oneCell = add("memory: load N sheets of one cell", 0, 200, [](IBook* b, int n) {
        for (int i = 0; i < n; ++i) {
            ISheet* s = b->addSheet(text("S", i).c_str(), nullptr);
            if (!s || !s->writeNumber(0, 0, i, nullptr)) return false;
        }
        return true;
    }, loadBytes);
    oneCell->loadsItself = true;
    oneCell->memory = true;
    // The one-cell row is flagged past 8 KB a sheet instead of the default 64.
    oneCell->sheetBoundKiB = 8;
    // No load: the peak covers N sheets added to a new book.
    add("memory: N new empty sheets", 1600, 1600, nullptr, [](Run& r) {
        return r.time([&] { return each(r.n, [&](int i) { return r.book->addSheet(text("S", i).c_str(), nullptr) != nullptr; }); });
    })->memory = true;
    return ops;
}

// A key is kept when any filter is a substring of it, and no filters keeps all; matching is
// case-sensitive, so "merge" matches "N/2 merges" but not "setMerge".
bool selected(const std::string& key, const std::vector<std::string>& filters) {
    if (filters.empty()) return true;
    for (const std::string& f : filters)
        if (key.find(f) != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Three runs a size unless --quick makes it one.
    int runs = 3;
    bool list = false;
    std::vector<std::string> filters;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Any other argument, an unknown flag included, becomes a filter.
        if (arg == "--quick") runs = 1;
        else if (arg == "--list") list = true;
        else filters.push_back(arg);
    }
    // The process id in the folder name keeps two runs at once from sharing prepared files.
    const fs::path dir = fs::temp_directory_path() / ("scaling_bench." + std::to_string(getpid()));
    fs::create_directories(dir);

    if (!list)
        std::printf("%-48s %-5s %7s %11s %11s %7s\n", "operation", "eng", "N", "t(N) ms", "t(4N) ms", "ratio");
    std::vector<std::string> flagged;
    for (const Operation& op : operations()) {
        for (Engine e : {Xls, Xlsx}) {
            const int n = op.n[e];
            const std::string key = std::string(engineNames[e]) + "/" + op.name;
            // An engine whose size is 0 is left out, both from the list and from the table.
            if (!n || !selected(key, filters)) continue;
            if (list) {
                std::printf("%s\n", key.c_str());
                continue;
            }
            const Step a = measure(op, e, n, runs, dir);
            // 4N is measured only when N succeeded; otherwise b stays a default Step, which the
            // check below treats as failed.
            const Step b = a.seconds < 0 ? Step{} : measure(op, e, 4 * n, runs, dir);
            if (a.seconds < 0 || b.seconds < 0) {
                std::printf("%-48s %-5s %7d %11s\n", op.name.c_str(), engineNames[e], n, "failed");
                flagged.push_back(key + " failed");
                continue;
            }
            if (op.memory) {
                // Ratio of the two peaks, e.g. 40 MB at N and 100 MB at 4N give 2.5.
                const double ratio = double(b.peakKiB) / double(a.peakKiB);
                // 4N holds 3N more sheets than N, so the KiB growth is divided by 3N; at N=200,
                // peaks of 20,000 and 26,000 KiB give 6000/600 = 10 KB a sheet, flagged only
                // against the 8 KB bound.
                const double perSheet = double(b.peakKiB - a.peakKiB) / (3.0 * n);
                const bool over = perSheet > op.sheetBoundKiB;
                std::printf("%-48s %-5s %7d %8.1f MB %8.1f MB %7.2f  %.1f KB a sheet%s\n", op.name.c_str(),
                            engineNames[e], n, a.peakKiB / 1024.0, b.peakKiB / 1024.0, ratio, perSheet,
                            over ? "  !!" : "");
                if (over) flagged.push_back(key);
            } else {
                // E.g. 12 ms at N and 50 ms at 4N give 4.2, unflagged; 200 ms at 4N would give
                // 16.7, flagged.
                const double ratio = b.seconds / a.seconds;
                std::printf("%-48s %-5s %7d %11.2f %11.2f %7.1f%s\n", op.name.c_str(), engineNames[e], n,
                            a.seconds * 1e3, b.seconds * 1e3, ratio, ratio > 5 ? "  !!" : "");
                if (ratio > 5) flagged.push_back(key);
            }
            // Flushing after each row shows progress while children run and leaves no buffered
            // output for a forked child to copy.
            std::fflush(stdout);
        }
    }
    // Removes the temporary folder with any prepared file a failed size left behind.
    fs::remove_all(dir);
    if (!list) {
        // The colon is printed only when flagged keys follow.
        std::printf("\n%zu rows over the bound (ratio > 5, or a sheet over 64 KB, 8 KB for one of one cell)%s\n",
                    flagged.size(),
                    flagged.empty() ? "" : ":");
        for (const std::string& key : flagged) std::printf("  %s\n", key.c_str());
    }
    // Flagged rows do not change the exit status; it is always 0.
    return 0;
}
