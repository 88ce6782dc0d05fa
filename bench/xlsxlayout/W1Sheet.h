// The W1 sheet of the .xlsx benches (100,000 x 10: even columns the numbers
// r*10+c+0.5, odd ones the shared texts "text<r mod 1000>") and the timing of
// one operation on a freshly written W1, the fastest of three runs.
#pragma once

#include "engine/tabulix.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace ledgerline::bench {

constexpr int w1Rows = 100000;
constexpr int w1Cols = 10;

inline tabulix::ISheet* writeW1(tabulix::IBook* book) {
    tabulix::ISheet* sheet = book->addSheet(u"W1", nullptr);
    for (int r = 0; r < w1Rows; ++r)
        for (int c = 0; c < w1Cols; ++c) {
            if (c % 2 == 0) {
                sheet->writeNumber(r, c, r * 10.0 + c + 0.5, nullptr);
            } else {
                std::u16string text = u"text";
                for (char ch : std::to_string(r % 1000)) text += char16_t(ch);
                sheet->writeString(r, c, text.c_str(), nullptr, tabulix::TypeString);
            }
        }
    return sheet;
}

// Prints the fastest of three runs of operation, each on a new W1; a false
// result prints the book's message.
inline void measureOnW1(const char* what, const std::function<bool(tabulix::ISheet*)>& operation) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        tabulix::IBook* book = tabulix::createXlsxBook();
        tabulix::ISheet* sheet = writeW1(book);
        auto begin = std::chrono::steady_clock::now();
        bool ok = operation(sheet);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (!ok) std::printf("%s failed: %s\n", what, book->errorMessage());
        if (ms < best) best = ms;
        book->release();
    }
    std::printf("%-44s %9.2f ms\n", what, best);
}

}  // namespace ledgerline::bench
