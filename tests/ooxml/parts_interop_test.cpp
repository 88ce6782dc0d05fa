// Styles, shared-strings, comments and table parts written by openpyxl,
// libxlsxwriter, LibreOffice and Gnumeric read and write back equal under
// canonical XML (apart from documented drops), pass xmllint, and the packages
// with the rewritten parts open in LibreOffice with the same cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ooxml/sml-comments.h"
#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-styles.h"
#include "ooxml/sml-table.h"
#include "tests/ooxml/PartPackages.h"

namespace fs = std::filesystem;
using namespace ledgerline::test;

namespace {

CommandResult helper(const std::vector<std::string>& args) { return ooxmlScript("interop.py", args); }

int roundTripPart(const std::string& kind, const fs::path& in, const fs::path& out, std::string& message) {
    if (kind == "styles") return roundTrip<styles::c_styleSheet>(in, out, message);
    if (kind == "sharedStrings") return roundTrip<sharedStringTable::c_sst>(in, out, message);
    if (kind == "comments") return roundTrip<comments::c_comments>(in, out, message);
    return roundTrip<table::c_table>(in, out, message);
}

// The packages: openpyxl's and libxlsxwriter's books, and LibreOffice's and
// Gnumeric's conversions of both, by name.
std::map<std::string, fs::path> makePackages(const fs::path& dir) {
    std::map<std::string, fs::path> packages;
    std::vector<fs::path> made;
    if (helper({"styled", (dir / "openpyxl.xlsx").string()}).status == 0) made.push_back(dir / "openpyxl.xlsx");
#ifdef LEDGERLINE_XLSXWRITER_BOOK
    if (run({LEDGERLINE_XLSXWRITER_BOOK, (dir / "xlsxwriter.xlsx").string()}).status == 0)
        made.push_back(dir / "xlsxwriter.xlsx");
#endif
    for (const fs::path& p : made) packages[p.stem().string()] = p;
    if (haveProgram("soffice")) {
        std::vector<fs::path> converted = sofficeConvertAll(made, "xlsx", dir / "lo");
        for (std::size_t i = 0; i < made.size(); ++i)
            if (!converted[i].empty()) packages["libreoffice-" + made[i].stem().string()] = converted[i];
    }
    if (haveProgram("ssconvert")) {
        for (const fs::path& p : made) {
            fs::path out = dir / ("gnumeric-" + p.filename().string());
            if (run({"ssconvert", p.string(), out.string()}).status == 0) packages[out.stem().string()] = out;
        }
    }
    return packages;
}

// One test, so that the packages and LibreOffice's work are made once.
TEST(PartInterop, PartsOfEveryProducerRoundTripAndReopen) {
    fs::path dir = scratchDir();
    std::map<std::string, fs::path> packages = makePackages(dir);
    if (packages.empty()) GTEST_SKIP() << "neither openpyxl nor libxlsxwriter is available";
    EXPECT_EQ(packages.size(), 6u) << "a producer is missing on this machine";

    std::vector<fs::path> inputs;  // original and repacked package, in pairs
    for (const auto& [name, path] : packages) {
        fs::path parts = dir / (name + "-parts");
        {
            SCOPED_TRACE(name);
            checkParts("interop.py", roundTripPart, path, parts);
        }
        fs::path repacked = dir / ("repacked-" + name + ".xlsx");
        CommandResult packed = helper({"repack-parts", path.string(), parts.string(), repacked.string()});
        ASSERT_EQ(packed.status, 0) << packed.output;
        fs::path original = dir / ("original-" + name + ".xlsx");
        fs::copy_file(path, original, fs::copy_options::overwrite_existing);
        inputs.push_back(original);
        inputs.push_back(repacked);
    }

    // A comments part moved into the strict namespace is read and written in it.
    fs::path op = dir / "openpyxl-parts";
    for (const Part& p : listParts(op)) {
        if (p.kind != "comments") continue;
        SCOPED_TRACE("strict comments");
        fs::path strict = op / "strict.xml";
        fs::path out = op / "strict.out.xml";
        ASSERT_EQ(helper({"strict-comments", (op / p.file).string(), strict.string()}).status, 0);
        std::string message;
        ASSERT_EQ(roundTrip<comments::c_comments>(strict, out, message), 0) << message;
        std::string written = readFile(out);
        EXPECT_NE(written.find("<comments xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\">"), std::string::npos)
            << written;
        CommandResult same = helper({"compare-part", "comments", strict.string(), out.string()});
        EXPECT_EQ(same.status, 0) << same.output;
    }

    if (!haveProgram("soffice")) return;
    // The packages with the rewritten parts open in LibreOffice with the same cells.
    std::vector<fs::path> csv = sofficeConvertAll(inputs, "csv", dir / "csv");
    for (std::size_t i = 0; i < inputs.size(); i += 2) {
        SCOPED_TRACE(inputs[i].filename().string());
        ASSERT_FALSE(csv[i].empty());
        ASSERT_FALSE(csv[i + 1].empty()) << "LibreOffice could not open the rewritten package";
        EXPECT_EQ(readFile(csv[i + 1]), readFile(csv[i]));
    }
}

}  // namespace
