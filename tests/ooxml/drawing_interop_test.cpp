// Drawing parts written by libxlsxwriter, openpyxl and LibreOffice read and
// write back equal under canonical XML (with rewritten prefixes), apart from
// documented drops, in the part's edition and moved into the strict one; what
// the bindings write is well-formed for xmllint.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ooxml/dml-spreadsheetDrawing.h"
#include "tests/ooxml/DrawingInterop.h"

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

// The part's round trip, and that of the same part moved into the strict edition.
void checkPart(const fs::path& in, const fs::path& out) {
    checkDrawingRoundTrip<drawing::c_wsDr>(in, out, "compare-drawing");
    checkStrictEdition(in, out.parent_path());
}

// The same for the first drawing part of a package.
void checkDrawing(const fs::path& xlsx) {
    ASSERT_TRUE(fs::exists(xlsx)) << xlsx;
    fs::path in = xlsx.parent_path() / (xlsx.stem().string() + "-drawing.xml");
    CommandResult extracted = interopHelper({"drawing-extract", xlsx.string(), in.string()});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    checkPart(in, xlsx.parent_path() / (xlsx.stem().string() + "-written.xml"));
}

TEST(DrawingInterop, LibxlsxwriterPicturesAndChart) {
#ifndef LEDGERLINE_XLSXWRITER_DRAWING
    GTEST_SKIP() << "libxlsxwriter is not installed";
#else
    fs::path dir = scratchDir();
    CommandResult made = run({LEDGERLINE_XLSXWRITER_DRAWING, (dir / "xw.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    checkDrawing(dir / "xw.xlsx");
#endif
}

TEST(DrawingInterop, OpenpyxlPictureAndCharts) {
    fs::path dir = scratchDir();
    CommandResult made = interopHelper({"drawing-openpyxl", (dir / "op.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    checkDrawing(dir / "op.xlsx");
}

TEST(DrawingInterop, LibreOfficePictureAndChart) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    CommandResult made = interopHelper({"drawing-fods", (dir / "lo.fods").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path xlsx = sofficeConvert(dir / "lo.fods", "xlsx", dir / "lo");
    ASSERT_FALSE(xlsx.empty());
    checkDrawing(xlsx);
}

// A part written by hand that holds every class of the fill, line, effect,
// 3-D and text vocabularies at least once.
TEST(DrawingInterop, HandWrittenPartWithEveryClass) {
    fs::path dir = scratchDir();
    fs::path in = sourceDir() / "tests/ooxml/fixtures/every-class.xml";
    fs::path out = dir / "written.xml";
    checkPart(in, out);
    // Run texts come back exactly: spaces at the ends and doubled, TAB and CR.
    std::string written = readFile(out);
    EXPECT_NE(written.find("<a:t xml:space=\"preserve\">  leading, doubled  and trailing  </a:t>"), std::string::npos);
    EXPECT_NE(written.find("<a:t>tab\tand cr&#13;here</a:t>"), std::string::npos);
    drawing::c_wsDr again;
    ASSERT_EQ(again.unmarshal(written.data(), written.size()), 0);
    auto& body = again.get_anchor(0).get_twoCellAnchor().get_object().get_anon_sp().get_sp().get_txBody();
    EXPECT_EQ(body.get_p(0).get_run(3).get_r().get_t(), u"tab\tand cr\rhere");
}

// Shapes, a text box, a connector, a group and a shadow from LibreOffice: the
// part comes back equal, and LibreOffice reads the package with our part as it
// reads its own (the same objects, sizes and texts).
TEST(DrawingInterop, LibreOfficeShapesTextAndGroups) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    CommandResult made = interopHelper({"drawing-shapes-fods", (dir / "shapes.fods").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path xlsx = sofficeConvert(dir / "shapes.fods", "xlsx", dir / "lo");
    ASSERT_FALSE(xlsx.empty());
    checkDrawing(xlsx);
    fs::path repacked = dir / "repacked.xlsx";
    CommandResult packed = interopHelper({"drawing-repack", xlsx.string(), (dir / "lo" / "shapes-written.xml").string(),
                                   repacked.string()});
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::path before = sofficeConvert(xlsx, "fods", dir / "before");
    fs::path after = sofficeConvert(repacked, "fods", dir / "after");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty()) << "LibreOffice could not open the package with the rewritten drawing";
    CommandResult want = interopHelper({"drawing-summary", before.string()});
    CommandResult have = interopHelper({"drawing-summary", after.string()});
    ASSERT_EQ(want.status, 0) << want.output;
    EXPECT_NE(want.output.find("bold blue"), std::string::npos) << want.output;
    EXPECT_NE(want.output.find("Shadowed"), std::string::npos) << want.output;
    EXPECT_EQ(have.output, want.output);
}

}  // namespace
