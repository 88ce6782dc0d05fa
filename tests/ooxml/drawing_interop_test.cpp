// Drawing parts written by libxlsxwriter, openpyxl and LibreOffice read and
// write back equal under canonical XML (with rewritten prefixes), apart from
// documented drops; what the binding writes is well-formed for xmllint.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ooxml/dml-spreadsheetDrawing.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

CommandResult helper(const std::vector<std::string>& args) {
    std::vector<std::string> argv{systemPython(), (sourceDir() / "tests/ooxml/interop.py").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// Reads the package's drawing part, writes it back, checks the result and
// answers the number of pictures the engine would count.
void checkDrawing(const fs::path& xlsx) {
    ASSERT_TRUE(fs::exists(xlsx)) << xlsx;
    fs::path in = xlsx.parent_path() / (xlsx.stem().string() + "-drawing.xml");
    fs::path out = xlsx.parent_path() / (xlsx.stem().string() + "-written.xml");
    CommandResult extracted = helper({"drawing-extract", xlsx.string(), in.string()});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    std::string bytes = readFile(in);
    drawing::c_wsDr root;
    lmx::c_error_report report;
    ASSERT_EQ(root.unmarshal(bytes.data(), bytes.size(), &report), 0)
        << lmx::error_text(report.code) << " at " << report.item << " line " << report.xml_line;
    ASSERT_EQ(root.marshal(out.string().c_str(), &report), 0) << report.item;
    CommandResult lint = run({"xmllint", "--noout", out.string()});
    EXPECT_EQ(lint.status, 0) << lint.output;
    CommandResult same = helper({"compare-drawing", in.string(), out.string()});
    EXPECT_EQ(same.status, 0) << same.output;
    // A second pass gives the same bytes.
    drawing::c_wsDr again;
    std::string first = readFile(out), second;
    ASSERT_EQ(again.unmarshal(first.data(), first.size()), 0);
    ASSERT_EQ(again.marshal(second), 0);
    EXPECT_EQ(second, first);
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
    CommandResult made = helper({"drawing-openpyxl", (dir / "op.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    checkDrawing(dir / "op.xlsx");
}

TEST(DrawingInterop, LibreOfficePictureAndChart) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    CommandResult made = helper({"drawing-fods", (dir / "lo.fods").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path xlsx = sofficeConvert(dir / "lo.fods", "xlsx", dir / "lo");
    ASSERT_FALSE(xlsx.empty());
    checkDrawing(xlsx);
}

}  // namespace
