// Writing a full binary sheet through the sheet interface: 65,536 rows of
// ten cells, numbers (whole numbers as RK cells, fractions as NUMBER cells)
// and texts (one in ten repeated, the rest new shared strings), then reading
// every cell back. Prints the times, the records made and the peak memory.
//   sheet_write_bench [rows]
#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tabulix;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ru_maxrss is the largest resident set the process has reached so far, so calling this after both
// passes covers the writing and the reading.
long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric or missing number yields 0 from atoi, so nothing is written or read and both
    // loops end at once.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 65536;
    const int cols = 10;
    IBook* book = createXlsBook();
    if (!book)
        return 1;
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    std::u16string text;
    auto start = std::chrono::steady_clock::now();
    long failures = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            bool ok;
            // With ten columns, col % 5 repeats each kind twice per row: columns 0 and 5 get the
            // whole row number, 1 and 6 a fraction (row 3, col 6 gives 3 × 0.37 + 6 = 7.11), 2 and
            // 7 a repeating text, 3 and 8 a text unique to the cell, 4 and 9 a boolean.
            switch (col % 5) {
            case 0: ok = sheet->writeNumber(row, col, row, nullptr); break;
            case 1: ok = sheet->writeNumber(row, col, row * 0.37 + col, nullptr); break;
            case 2:
                // Only 26 letters per column occur, so row 27, col 2 gives "item B-2" again, the
                // same as row 1.
                text = u"item " + std::u16string(1, char16_t(u'A' + row % 26)) + u"-" +
                       std::u16string(1, char16_t(u'0' + col));
                ok = sheet->writeString(row, col, text.c_str(), nullptr, TypeString);
                break;
            case 3: {
                text = u"row ";
                // Digits are pushed lowest first, so row 120 gives "row 021"; row 0 pushes no
                // digit at all.
                for (int n = row; n; n /= 10)
                    text.push_back(char16_t(u'0' + n % 10));
                text += u" col ";
                text.push_back(char16_t(u'0' + col));
                ok = sheet->writeString(row, col, text.c_str(), nullptr, TypeString);
                break;
            }
            default: ok = sheet->writeBool(row, col, row % 2 == 0, nullptr, TypeErrorNone); break;
            }
            // The bool adds 1 for each write the sheet refused.
            failures += !ok;
        }
    }
    double writeTime = secondsSince(start);

    start = std::chrono::steady_clock::now();
    double sum = 0;
    size_t chars = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // Numbers and booleans go into one checksum and texts into a character count; any
            // other reported type adds to the same failure count as refused writes.
            switch (sheet->cellType(row, col)) {
            case TypeNumber: sum += sheet->readNumber(row, col, nullptr); break;
            case TypeString: chars += std::char_traits<char16_t>::length(sheet->readString(row, col, nullptr)); break;
            case TypeBoolean: sum += sheet->readBool(row, col, nullptr); break;
            default: ++failures; break;
            }
        }
    }
    double readTime = secondsSince(start);

    // static_cast does no runtime check; the record lists and shared-string counts are reached
    // only through these concrete classes.
    auto& impl = static_cast<SheetImpl&>(*sheet);
    auto& sst = static_cast<BookImpl&>(*book).sst();
    std::printf("cells written: %d x %d in %.3f s (%.1f M cells/s)\n", rows, cols, writeTime,
                rows * cols / writeTime / 1e6);
    std::printf("cells read back: %.3f s (checksum %.1f, %zu characters)\n", readTime, sum, chars);
    std::printf("records: %zu RK, %zu NUMBER, %zu LABELSST; shared strings %u unique of %u\n", impl.rks().size(),
                impl.numbers().size(), impl.labelSsts().size(), sst.unique, sst.total);
    std::printf("used range: rows %d-%d, columns %d-%d; failures %ld\n", sheet->firstRow(), sheet->lastRow(),
                sheet->firstCol(), sheet->lastCol(), failures);
    std::printf("peak memory: %ld KiB\n", peakKiB());
    book->release();
    // The exit status is 1 if any write was refused or any cell read back with an unexpected type.
    return failures == 0 ? 0 : 1;
}
