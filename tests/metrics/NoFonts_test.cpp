// Measuring with no font available: fontconfig is pointed at a configuration
// without font folders before anything asks it for a font, so every request
// is met from the built-in width table and the results are the same on
// every machine.
#include "engine/TextMetrics.h"

#include "tests/metrics/EngineStubs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace metrics_test;

const bool kWithoutFonts = [] {
    const char* tmp = std::getenv("LEDGERLINE_TEST_TMP");
    const std::filesystem::path dir = tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    const std::filesystem::path config = dir / ("no-fonts-" + std::to_string(getpid()) + ".conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    return true;
}();

TEST(WithoutFonts, FacesComeFromTheBuiltInTable) {
    ASSERT_TRUE(kWithoutFonts);
    fonts::FontSet set;
    for (const char16_t* face : {u"Arial", u"Calibri", u"", u"No Such Face"}) {
        const auto font = set.font({face, 13, false, false});
        EXPECT_TRUE(font->builtin());
        EXPECT_EQ(font->maxDigitAdvance(), 7);
    }
}

TEST(WithoutFonts, DigitWidthsStayDeterministic) {
    struct Case {
        int points;
        int pixels;
    };
    // 1139/2048 of an em: 13 px give 7.2, 16 px 8.9; Calibri 11 takes
    // Excel's 7 px without any font.
    for (const Case& c : {Case{10, 7}, Case{11, 7}, Case{12, 9}, Case{8, 6}})
        EXPECT_EQ(tabulix::fontMaxDigitWidth(u"Calibri", c.points), c.pixels) << c.points;
}

TEST(WithoutFonts, ColumnWidthsStayDeterministic) {
    FakeBook book;
    FakeFont arial{u"Arial", 10};
    FakeFormat general{&arial};
    FakeSheet sheet;
    sheet.number(0, 0, 1234567890, &general);
    tabulix::TextMetrics metrics;
    metrics.setFont(false, &book);
    ASSERT_EQ(metrics.maxDigitWidth(), 7);
    // Ten digits of 7 px and the trailing space of 4 px (569/2048 of 13 px).
    EXPECT_DOUBLE_EQ(metrics.columnWidth(&sheet, 0, -1, -1, false, &book), 74.0 / 7.0);
    FakeFont bold{u"Arial", 10, true};
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"!", &bold, false, 0), 8.0 / 7.0);  // 682 + 569 of 2048
}

}  // namespace
