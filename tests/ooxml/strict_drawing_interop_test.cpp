// Strict drawing parts: the drawing parts of libxlsxwriter, openpyxl and
// LibreOffice moved into the strict namespaces by a script, and a part of
// strict-only content, read and written back equal under canonical XML; the
// engine's picture in a strict package opens in LibreOffice with its image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ooxml/strictDrawing.h"
#include "tests/support/TestSupport.h"

// The engine's picture part written by the strict binding (strict_drawing_test.cpp).
std::string strictEnginePicturePart(const std::u16string& embed);

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

CommandResult helper(const std::vector<std::string>& args) {
    std::vector<std::string> argv{systemPython(), (sourceDir() / "tests/ooxml/interop.py").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// Reads a strict part, writes it and checks the result: well-formed, equal to
// the input under canonical XML, the same bytes once more; answers the output.
std::string checkStrictPart(const fs::path& in, const fs::path& out) {
    std::string bytes = readFile(in);
    strictdrawing::c_wsDr root;
    lmx::c_error_report report;
    EXPECT_EQ(root.unmarshal(bytes.data(), bytes.size(), &report), 0)
        << lmx::error_text(report.code) << " at " << report.item << " line " << report.xml_line;
    EXPECT_EQ(root.marshal(out.string().c_str(), &report), 0) << report.item;
    CommandResult lint = run({"xmllint", "--noout", out.string()});
    EXPECT_EQ(lint.status, 0) << lint.output;
    CommandResult same = helper({"compare-strict-drawing", in.string(), out.string()});
    EXPECT_EQ(same.status, 0) << same.output;
    std::string first = readFile(out), second;
    strictdrawing::c_wsDr again;
    EXPECT_EQ(again.unmarshal(first.data(), first.size()), 0);
    EXPECT_EQ(again.marshal(second), 0);
    EXPECT_EQ(second, first);
    return first;
}

// The first drawing part of a package, moved into the strict namespaces and checked.
void checkPackageDrawing(const fs::path& xlsx) {
    ASSERT_TRUE(fs::exists(xlsx)) << xlsx;
    fs::path stem = xlsx.parent_path() / xlsx.stem();
    CommandResult extracted = helper({"drawing-extract", xlsx.string(), stem.string() + "-drawing.xml"});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    CommandResult moved = helper({"drawing-strict", stem.string() + "-drawing.xml", stem.string() + "-strict.xml"});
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
    CommandResult made = helper({"drawing-openpyxl", (dir / "op.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    checkPackageDrawing(dir / "op.xlsx");
}

TEST(StrictDrawingInterop, HandWrittenParts) {
    fs::path dir = scratchDir();
    // Every class of the vocabulary, moved into the strict namespaces.
    fs::path every = dir / "every-class-strict.xml";
    CommandResult moved =
        helper({"drawing-strict", (sourceDir() / "tests/ooxml/fixtures/every-class.xml").string(), every.string()});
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
    ASSERT_EQ(helper({"drawing-fods", (dir / "lo.fods").string()}).status, 0);
    ASSERT_EQ(helper({"drawing-shapes-fods", (dir / "shapes.fods").string()}).status, 0);
    std::vector<fs::path> books = sofficeConvertAll({dir / "lo.fods", dir / "shapes.fods"}, "xlsx", dir / "lo");
    ASSERT_EQ(books.size(), 2u);
    for (const fs::path& book : books) {
        SCOPED_TRACE(book.string());
        ASSERT_FALSE(book.empty());
        checkPackageDrawing(book);
    }

    CommandResult made = helper({"picture-book", (dir / "picture.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    writeFile(dir / "engine-drawing.xml", strictEnginePicturePart(u"rId1"));
    CommandResult packed = helper({"strict-package", (dir / "picture.xlsx").string(),
                                   (dir / "engine-drawing.xml").string(), (dir / "strict.xlsx").string()});
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::path opened = sofficeConvert(dir / "strict.xlsx", "fods", dir / "strict");
    ASSERT_FALSE(opened.empty()) << "LibreOffice could not open the strict package";
    CommandResult frames = helper({"image-frames", opened.string()});
    ASSERT_EQ(frames.status, 0) << frames.output;
    EXPECT_EQ(frames.output, "1\n");
}

}  // namespace
