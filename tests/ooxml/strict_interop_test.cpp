// Strict packages (books of openpyxl, LibreOffice and Gnumeric rewritten to the
// strict namespaces and relationship types, and one written by hand in the
// strict-only forms): their workbook, styles,
// shared-strings, table and worksheet parts read into the strict model and write back
// equal under canonical XML (apart from documented drops), pass xmllint, and
// the repacked packages open in LibreOffice with the same cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ooxml/sml-strict-sharedStringTable.h"
#include "ooxml/sml-strict-sheet3.h"
#include "ooxml/sml-strict-styles.h"
#include "ooxml/sml-strict-table.h"
#include "ooxml/sml-strict-workbook.h"
#include "tests/ooxml/PartPackages.h"

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

CommandResult helper(const std::vector<std::string>& args) { return ooxmlScript("strict_interop.py", args); }

int roundTripPart(const std::string& kind, const fs::path& in, const fs::path& out, std::string& message) {
    if (kind == "workbook") return roundTrip<strict::c_workbook>(in, out, message);
    if (kind == "styles") return roundTrip<strict::c_styleSheet>(in, out, message);
    if (kind == "sharedStrings") return roundTrip<strict::c_sst>(in, out, message);
    if (kind == "worksheet") return roundTrip<strict::c_worksheet>(in, out, message);
    return roundTrip<strict::c_table>(in, out, message);
}

// openpyxl's book and LibreOffice's and Gnumeric's conversions of it, made strict, by name.
std::map<std::string, fs::path> makePackages(const fs::path& dir) {
    std::map<std::string, fs::path> made;
    fs::path book = dir / "openpyxl.xlsx";
    if (helper({"openpyxl", book.string()}).status != 0) return made;
    made["openpyxl"] = book;
    fs::path sheets = dir / "openpyxl-sheets.xlsx";
    if (helper({"openpyxl-sheet", sheets.string()}).status == 0) made["openpyxl-sheets"] = sheets;
    if (haveProgram("soffice")) {
        fs::path converted = sofficeConvertAll({book}, "xlsx", dir / "lo")[0];
        if (!converted.empty()) made["libreoffice"] = converted;
    }
    fs::path gnumeric = dir / "gnumeric.xlsx";
    if (haveProgram("ssconvert") && run({"ssconvert", book.string(), gnumeric.string()}).status == 0)
        made["gnumeric"] = gnumeric;
    std::map<std::string, fs::path> packages;
    // Written by hand in the strict-only forms: strict already.
    fs::path handmade = dir / "strict-handmade.xlsx";
    CommandResult written = helper({"handmade", handmade.string()});
    EXPECT_EQ(written.status, 0) << written.output;
    if (written.status == 0) packages["handmade"] = handmade;
    for (const auto& [name, path] : made) {
        fs::path strictBook = dir / ("strict-" + name + ".xlsx");
        CommandResult r = helper({"strictify", path.string(), strictBook.string()});
        EXPECT_EQ(r.status, 0) << r.output;
        if (r.status == 0) packages[name] = strictBook;
    }
    return packages;
}

// One test, so that the packages and LibreOffice's work are made once.
TEST(StrictInterop, PartsOfEveryProducerRoundTripAndReopen) {
    fs::path dir = scratchDir();
    std::map<std::string, fs::path> packages = makePackages(dir);
    if (packages.empty()) GTEST_SKIP() << "openpyxl is not available";
    EXPECT_EQ(packages.size(), 5u) << "a producer is missing on this machine";

    std::vector<fs::path> inputs;  // strict package and its repacked copy, in pairs
    for (const auto& [name, package] : packages) {
        SCOPED_TRACE(name);
        fs::path parts = dir / (name + "-parts");
        // Workbook and styles at least (Gnumeric drops the table).
        checkParts("strict_interop.py", roundTripPart, package, parts, 2);
        fs::path repacked = dir / ("repacked-" + name + ".xlsx");
        CommandResult packed = helper({"repack-parts", package.string(), parts.string(), repacked.string()});
        ASSERT_EQ(packed.status, 0) << packed.output;
        inputs.push_back(package);
        inputs.push_back(repacked);
    }

    if (!haveProgram("soffice")) return;
    std::vector<fs::path> csv = sofficeConvertAll(inputs, "csv", dir / "csv");
    for (std::size_t i = 0; i < inputs.size(); i += 2) {
        SCOPED_TRACE(inputs[i].filename().string());
        ASSERT_FALSE(csv[i].empty()) << "LibreOffice could not open the strict package";
        ASSERT_FALSE(csv[i + 1].empty()) << "LibreOffice could not open the repacked package";
        CommandResult same = helper({"same-csv", csv[i].string(), csv[i + 1].string()});
        EXPECT_EQ(same.status, 0) << same.output;
    }
}

}  // namespace
