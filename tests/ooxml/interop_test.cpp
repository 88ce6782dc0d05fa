// Parts written by LibreOffice, openpyxl and Gnumeric read and write back
// equal under canonical XML (apart from documented drops), and what the
// bindings write is well-formed for xmllint.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ooxml/opc-contentTypes.h"
#include "ooxml/opc-relationships.h"
#include "ooxml/sml-workbook.h"
#include "tests/ooxml/PartPackages.h"

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

// Runs the Python helper of these tests with Debian's python3.
CommandResult helper(const std::vector<std::string>& args) { return ooxmlScript("interop.py", args); }

// Reads and writes the four parts of a package and checks each result.
void checkPackage(const fs::path& xlsx) {
    ASSERT_TRUE(fs::exists(xlsx)) << xlsx;
    fs::path dir = xlsx.parent_path() / (xlsx.stem().string() + "-parts");
    fs::create_directories(dir);
    CommandResult extracted = helper({"extract", xlsx.string(), dir.string()});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    const char* names[] = {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        fs::path in = dir / ("part" + std::to_string(i) + ".xml");
        fs::path out = dir / ("written" + std::to_string(i) + ".xml");
        std::string message;
        int code = i == 0   ? roundTrip<contentypes::c_Types>(in, out, message)
                   : i == 3 ? roundTrip<workbook::c_workbook>(in, out, message)
                            : roundTrip<relationships::c_Relationships>(in, out, message);
        ASSERT_EQ(code, 0) << message;
        CommandResult lint = run({"xmllint", "--noout", out.string()});
        EXPECT_EQ(lint.status, 0) << lint.output;
        CommandResult same = helper({"compare", in.string(), out.string()});
        EXPECT_EQ(same.status, 0) << same.output;
    }
    if (!haveProgram("soffice")) return;
    // The package with the rewritten parts opens in LibreOffice with the same cells.
    fs::path repacked = dir / "repacked.xlsx";
    CommandResult packed = helper({"repack", xlsx.string(), dir.string(), repacked.string()});
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::path before = sofficeConvert(xlsx, "csv", dir / "before");
    fs::path after = sofficeConvert(repacked, "csv", dir / "after");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty()) << "LibreOffice could not open the rewritten package";
    EXPECT_EQ(readFile(after), readFile(before));
}

TEST(BindingInterop, LibreOfficePackage) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    writeFile(dir / "data.csv", "name,value\nalpha,1\nbeta,2.5\n");
    fs::path xlsx = sofficeConvert(dir / "data.csv", "xlsx", dir / "lo");
    checkPackage(xlsx);
}

TEST(BindingInterop, OpenpyxlPackage) {
    fs::path dir = scratchDir();
    CommandResult made = helper({"openpyxl", (dir / "op.xlsx").string()});
    if (made.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(made.status, 0) << made.output;
    checkPackage(dir / "op.xlsx");
}

TEST(BindingInterop, GnumericPackage) {
    if (!haveProgram("ssconvert")) GTEST_SKIP() << "Gnumeric is not installed";
    fs::path dir = scratchDir();
    writeFile(dir / "data.csv", "name,value\nalpha,1\nbeta,2.5\n");
    CommandResult made = run({"ssconvert", (dir / "data.csv").string(), (dir / "gn.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    checkPackage(dir / "gn.xlsx");
}

}  // namespace
