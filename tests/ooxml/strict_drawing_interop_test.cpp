// Strict drawing parts: the round trip of a transitional part moved into the
// strict namespaces by interop.py (drawing_interop_test.cpp runs it on every
// fixture part), a part of strict-only content read and written back equal
// under canonical XML, and the engine's picture in a strict package, which
// LibreOffice opens with its image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ooxml/strictDrawing.h"
#include "tests/ooxml/DrawingInterop.h"

// The engine's picture part written by the strict binding (strict_drawing_test.cpp).
std::string strictEnginePicturePart(const std::u16string& embed);

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

std::string checkStrictPart(const fs::path& in, const fs::path& out) {
    return checkDrawingRoundTrip<strictdrawing::c_wsDr>(in, out, "compare-strict-drawing");
}

}  // namespace

void ledgerline::test::checkStrictEdition(const fs::path& transitionalPart, const fs::path& dir) {
    fs::path stem = dir / transitionalPart.stem();
    CommandResult moved = interopHelper({"drawing-strict", transitionalPart.string(), stem.string() + "-strict.xml"});
    ASSERT_EQ(moved.status, 0) << moved.output;
    checkStrictPart(stem.string() + "-strict.xml", stem.string() + "-strict-written.xml");
}

namespace {

TEST(StrictDrawingInterop, HandWrittenParts) {
    fs::path dir = scratchDir();
    // Content of the strict edition only.
    std::string written = checkStrictPart(sourceDir() / "tests/ooxml/fixtures/strict-only.xml", dir / "strict-only.xml");
    for (const char* piece : {"<contentPart r:id=\"rId3\"/>", "title=\"Its title\"", "<a:rtl val=\"1\"/>", "<a:rtl/>",
                              "pitchFamily=\"82\"", "<a:buSzPct val=\"075%\"/>", "val=\"slateGrey\"",
                              "<colOff>0.5in</colOff>", "<rowOff>-3mm</rowOff>", "cx=\"27273042316900\"",
                              "fontScale=\"92.5%\"", "<a:spcPct val=\"115%\"/>", "<a:srcRect l=\"1.5%\" t=\"0%\" r=\"0\" b=\"-2%\"/>"}) {
        EXPECT_NE(written.find(piece), std::string::npos) << piece;
    }
}

// The engine's picture in a strict package: LibreOffice opens it with its image.
TEST(StrictDrawingInterop, EnginePictureInAStrictPackage) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    CommandResult made = interopHelper({"picture-book", (dir / "picture.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    writeFile(dir / "engine-drawing.xml", strictEnginePicturePart(u"rId1"));
    CommandResult packed = interopHelper({"strict-package", (dir / "picture.xlsx").string(),
                                          (dir / "engine-drawing.xml").string(), (dir / "strict.xlsx").string()});
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::path opened = sofficeConvert(dir / "strict.xlsx", "fods", dir / "strict");
    ASSERT_FALSE(opened.empty()) << "LibreOffice could not open the strict package";
    CommandResult frames = interopHelper({"image-frames", opened.string()});
    ASSERT_EQ(frames.status, 0) << frames.output;
    EXPECT_EQ(frames.output, "1\n");
}

}  // namespace
