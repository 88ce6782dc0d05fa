// Structure edits on the W1 sheet of an .xlsx book (100,000 x 10: even
// columns numbers, odd ones shared texts): insertRow and removeRow at row 0,
// and clear of the 1,000 x 1,000 area at the top left. Each edit runs on a
// freshly written sheet; the fastest of three runs is shown.
//   xlsx_layout_bench
#include "engine/tabulix.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace tabulix;

namespace {

constexpr int rows = 100000;
constexpr int cols = 10;

ISheet* writeW1(IBook* book) {
    ISheet* sheet = book->addSheet(u"W1", nullptr);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c % 2 == 0) {
                sheet->writeNumber(r, c, r * 10.0 + c + 0.5, nullptr);
            } else {
                std::u16string text = u"text";
                for (char ch : std::to_string(r % 1000)) text += char16_t(ch);
                sheet->writeString(r, c, text.c_str(), nullptr, TypeString);
            }
        }
    return sheet;
}

void measure(const char* what, const std::function<bool(ISheet*)>& edit) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        IBook* book = createXlsxBook();
        ISheet* sheet = writeW1(book);
        auto begin = std::chrono::steady_clock::now();
        bool ok = edit(sheet);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (!ok) std::printf("%s failed: %s\n", what, book->errorMessage());
        if (ms < best) best = ms;
        book->release();
    }
    std::printf("%-34s %9.2f ms\n", what, best);
}

}  // namespace

int main() {
    measure("insertRow(0, 0) on W1", [](ISheet* s) { return s->insertRow(0, 0, true); });
    measure("removeRow(0, 0) on W1", [](ISheet* s) { return s->removeRow(0, 0, true); });
    measure("clear(0, 999, 0, 999) on W1", [](ISheet* s) { return s->clear(0, 999, 0, 999); });
    return 0;
}
