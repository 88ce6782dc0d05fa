// Strict drawing parts: the drawing parts of libxlsxwriter, openpyxl and
// LibreOffice moved into the strict namespaces by a script, and a part of
// strict-only content, read and written back equal under canonical XML; the
// engine's picture in a strict package opens in LibreOffice with its image.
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

// The first drawing part of a package, moved into the strict namespaces and checked.
void checkPackageDrawing(const fs::path& xlsx) {
    ASSERT_TRUE(fs::exists(xlsx)) << xlsx;
    fs::path stem = xlsx.parent_path() / xlsx.stem();
    CommandResult extracted = interopHelper({"drawing-extract", xlsx.string(), stem.string() + "-drawing.xml"});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    CommandResult moved = interopHelper({"drawing-strict", stem.string() + "-drawing.xml", stem.string() + "-strict.xml"});
    ASSERT_EQ(moved.status, 0) << moved.output;
    checkStrictPart(stem.string() + "-strict.xml", stem.string() + "-written.xml");
}

TEST(StrictDrawingInterop, LibxlsxwriterPicturesAndChart) {
#ifndef LEDGERLINE_XLSXWRITER_DRAWING
    GTEST_SKIP() << "libxlsxwriter is not installed";
#else
    fs::path dir = scratchDir();
    CommandResult made = run({LEDGERLINE_XLSXWRITER_DRAWING, (dir / "xw.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    checkPackageDrawing(dir / "xw.xlsx");
#endif
}

TEST(StrictDrawingInterop, OpenpyxlPictureAndCharts) {
    fs::path dir = scratchDir();
    CommandResult made = interopHelper({"drawing-openpyxl", (dir / "op.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    checkPackageDrawing(dir / "op.xlsx");
}

TEST(StrictDrawingInterop, HandWrittenParts) {
    fs::path dir = scratchDir();
    // Every class of the vocabulary, moved into the strict namespaces.
    fs::path every = dir / "every-class-strict.xml";
    CommandResult moved =
        interopHelper({"drawing-strict", (sourceDir() / "tests/ooxml/fixtures/every-class.xml").string(), every.string()});
    ASSERT_EQ(moved.status, 0) << moved.output;
    checkStrictPart(every, dir / "every-class-written.xml");
    // Content of the strict edition only.
    std::string written = checkStrictPart(sourceDir() / "tests/ooxml/fixtures/strict-only.xml", dir / "strict-only.xml");
    for (const char* piece : {"<contentPart r:id=\"rId3\"/>", "title=\"Its title\"", "<a:rtl val=\"1\"/>", "<a:rtl/>",
                              "pitchFamily=\"82\"", "<a:buSzPct val=\"075%\"/>", "val=\"slateGrey\"",
                              "<colOff>0.5in</colOff>", "<rowOff>-3mm</rowOff>", "cx=\"27273042316900\"",
                              "fontScale=\"92.5%\"", "<a:spcPct val=\"115%\"/>", "<a:srcRect l=\"1.5%\" t=\"0%\" r=\"0\" b=\"-2%\"/>"}) {
        EXPECT_NE(written.find(piece), std::string::npos) << piece;
    }
}

// LibreOffice's parts (a picture and a chart; shapes, text, a connector, a
// group and a shadow) moved into the strict namespaces; and the engine's
// picture in a strict package, which LibreOffice opens with its image.
TEST(StrictDrawingInterop, LibreOfficePartsAndTheEnginePicture) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    ASSERT_EQ(interopHelper({"drawing-fods", (dir / "lo.fods").string()}).status, 0);
    ASSERT_EQ(interopHelper({"drawing-shapes-fods", (dir / "shapes.fods").string()}).status, 0);
    std::vector<fs::path> books = sofficeConvertAll({dir / "lo.fods", dir / "shapes.fods"}, "xlsx", dir / "lo");
    ASSERT_EQ(books.size(), 2u);
    for (const fs::path& book : books) {
        SCOPED_TRACE(book.string());
        ASSERT_FALSE(book.empty());
        checkPackageDrawing(book);
    }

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
