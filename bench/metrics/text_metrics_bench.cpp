// Measures a column's worth of cell texts the way column fitting does (number
// samples and texts, in one font and in alternating fonts) and the digit
// width of a book's font, and prints the time per call.
#include "engine/TextMetrics.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A font with just what the measuring reads.
class BenchFont final : public tabulix::IFont {
public:
    BenchFont(std::u16string face, int points, bool bold) : _face(std::move(face)), _points(points), _bold(bold) {}
    int size() override { return _points; }
    void setSize(int) override {}
    bool italic() override { return false; }
    void setItalic(bool) override {}
    bool strikeOut() override { return false; }
    void setStrikeOut(bool) override {}
    tabulix::Color color() override { return tabulix::ColorBlack; }
    void setColor(tabulix::Color) override {}
    bool bold() override { return _bold; }
    void setBold(bool) override {}
    tabulix::Script script() override { return {}; }
    void setScript(tabulix::Script) override {}
    tabulix::Underline underline() override { return {}; }
    void setUnderline(tabulix::Underline) override {}
    const char16_t* name() override { return _face.c_str(); }
    bool setName(const char16_t*) override { return false; }

private:
    std::u16string _face;
    int _points;
    bool _bold;
};

class BenchBook final : public tabulix::IBook {
public:
    // Only defaultFont is called; the rest answer defaults.
    bool load(const char16_t*, const char16_t*) override { return {}; }
    bool loadSheet(const char16_t*, int, const char16_t*) override { return {}; }
    bool loadPartially(const char16_t*, int, int, int, const char16_t*) override { return {}; }
    bool loadWithoutEmptyCells(const char16_t*) override { return {}; }
    bool loadInfo(const char16_t*) override { return {}; }
    bool save(const char16_t*, bool) override { return {}; }
    bool loadRaw(const char*, unsigned, int, int, int) override { return {}; }
    bool saveRaw(const char**, unsigned*) override { return {}; }
    tabulix::ISheet* addSheet(const char16_t*, tabulix::ISheet*) override { return {}; }
    tabulix::ISheet* insertSheet(int, const char16_t*, tabulix::ISheet*) override { return {}; }
    tabulix::ISheet* getSheet(int) override { return {}; }
    const char16_t* getSheetName(int) override { return {}; }
    tabulix::SheetType sheetType(int) override { return {}; }
    bool moveSheet(int, int) override { return {}; }
    bool delSheet(int) override { return {}; }
    int sheetCount() override { return {}; }
    tabulix::IFormat* addFormat(tabulix::IFormat*) override { return {}; }
    tabulix::IFont* addFont(tabulix::IFont*) override { return {}; }
    int addCustomNumFormat(const char16_t*) override { return {}; }
    const char16_t* customNumFormat(int) override { return {}; }
    tabulix::IFormat* format(int) override { return {}; }
    int formatSize() override { return {}; }
    tabulix::IFont* font(int) override { return {}; }
    int fontSize() override { return {}; }
    double datePack(int, int, int, int, int, int, int) override { return {}; }
    bool dateUnpack(double, int*, int*, int*, int*, int*, int*, int*) override { return {}; }
    tabulix::Color colorPack(int, int, int) override { return {}; }
    void colorUnpack(tabulix::Color, int*, int*, int*) override {}
    int activeSheet() override { return {}; }
    void setActiveSheet(int) override {}
    int pictureSize() override { return {}; }
    tabulix::PictureType getPicture(int, const char**, unsigned*) override { return {}; }
    int addPicture(const char16_t*) override { return {}; }
    int addPictureRaw(const char*, unsigned) override { return {}; }
    int addPictureAsLink(const char16_t*, bool) override { return {}; }
    const char16_t* defaultFont(int* size) override {
        *size = 11;
        return u"Calibri";
    }
    void setDefaultFont(const char16_t*, int) override {}
    bool refR1C1() override { return {}; }
    void setRefR1C1(bool) override {}
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
    int version() override { return {}; }
    int biffVersion() override { return {}; }
    bool isDate1904() override { return {}; }
    void setDate1904(bool) override {}
    bool isTemplate() override { return {}; }
    void setTemplate(bool) override {}
    bool setLocale(const char*) override { return {}; }
    const char* errorMessage() override { return "ok"; }
    void release() override {}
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
