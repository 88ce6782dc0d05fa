// Measures a column's worth of cell texts the way column fitting does (number
// samples and texts, in one font and in alternating fonts) and the digit
// width of a book's font, and prints the time per call.
#include "engine/TextMetrics.h"
#include "tests/support/EngineStubs.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A font with just what the measuring reads.
class BenchFont final : public ledgerline::test::StubFont {
public:
    BenchFont(std::u16string face, int points, bool bold) : _face(std::move(face)), _points(points), _bold(bold) {}
    int size() override { return _points; }
    bool bold() override { return _bold; }
    const char16_t* name() override { return _face.c_str(); }

private:
    std::u16string _face;
    int _points;
    bool _bold;
};

// Only the default font is asked of the book.
class BenchBook final : public ledgerline::test::StubBook {
public:
    const char16_t* defaultFont(int* size) override {
        *size = 11;
        return u"Calibri";
    }
};

template <class F>
double nanosPerCall(int calls, F&& f) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
}

}  // namespace

int main() {
    constexpr int kCells = 200000;
    std::vector<std::u16string> texts;
    texts.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
        if (i % 2)
            texts.push_back(tabulix::TextMetrics::numberText(i * 1.37, i % 50, u"#,##0.00"));
        else
            texts.push_back(u"Customer " + std::u16string(static_cast<std::size_t>(i % 23), u'x') + u"\u00e9");
    }

    BenchBook book;
    BenchFont calibri(u"Calibri", 11, false);
    BenchFont arialBold(u"Arial", 10, true);
    tabulix::TextMetrics metrics;
    const double setFont = nanosPerCall(100, [&](int) { metrics.setFont(false, &book); });

    double sink = 0;
    const double oneFont = nanosPerCall(kCells, [&](int i) {
        sink += metrics.textWidth(texts[i].c_str(), &calibri, false, 0);
    });
    const double twoFonts = nanosPerCall(kCells, [&](int i) {
        sink += metrics.textWidth(texts[i].c_str(), i % 2 ? &calibri : &arialBold, false, 0);
    });
    const double digit = nanosPerCall(kCells, [&](int i) {
        sink += tabulix::fontMaxDigitWidth(u"Calibri", 10 + i % 3);
    });

    std::printf("setFont (book default font):       %10.0f ns/call\n", setFont);
    std::printf("textWidth, one font:               %10.0f ns/cell\n", oneFont);
    std::printf("textWidth, fonts alternating:      %10.0f ns/cell\n", twoFonts);
    std::printf("fontMaxDigitWidth, 3 sizes cached: %10.0f ns/call\n", digit);
    std::printf("(checksum %.3f)\n", sink);
    return 0;
}
