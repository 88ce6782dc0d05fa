// Worksheet parts made by openpyxl, LibreOffice, Gnumeric and libxlsxwriter:
// each reads and writes back equal under canonical XML, the output passes
// xmllint, and LibreOffice shows the repacked package as the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ooxml/sml-sheet3.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace ledgerline::test;

// Runs the helper script with Debian's python3.
CommandResult helper(std::vector<std::string> args) {
    args.insert(args.begin(), {systemPython(), (sourceDir() / "tests/sheetbind/interop.py").string()});
    return run(args);
}

TEST(WorksheetInterop, PartsOfFourProducersRoundTrip) {
    if (!haveProgram("soffice") || !haveProgram("ssconvert") || !haveProgram("xmllint"))
        GTEST_SKIP() << "LibreOffice, Gnumeric or xmllint missing";
    fs::path dir = scratchDir();
    fs::path made = dir / "made";
    fs::create_directories(made / "lo");
    ASSERT_EQ(helper({"make", (made / "openpyxl.xlsx").string()}).status, 0);
    ASSERT_EQ(run({XLSXWRITER_MAKER, (made / "xlsxwriter.xlsx").string()}).status, 0);
    ASSERT_EQ(run({"ssconvert", (made / "openpyxl.xlsx").string(), (made / "gnumeric.xlsx").string()}).status, 0);
    fs::path lo = sofficeConvert(made / "openpyxl.xlsx", "xlsx", made / "lo");
    ASSERT_FALSE(lo.empty());
    fs::rename(lo, made / "libreoffice.xlsx");

    std::vector<fs::path> originals, repacked;
    for (const char* name : {"openpyxl", "xlsxwriter", "gnumeric", "libreoffice"}) {
        SCOPED_TRACE(name);
        fs::path package = made / (std::string(name) + ".xlsx");
        fs::path parts = dir / name;
        fs::create_directories(parts);
        ASSERT_EQ(helper({"parts", package.string(), parts.string()}).status, 0);
        int count = 0;
        for (const auto& entry : fs::directory_iterator(parts)) {
            fs::path in = entry.path();
            std::string bytes = readFile(in);
            sheet::c_worksheet sheet;
            lmx::c_error_report report;
            ASSERT_EQ(sheet.unmarshal(bytes.data(), bytes.size(), &report), 0) << in << " item " << report.item;
            fs::path out = in;
            out.replace_extension(".out.xml");
            ASSERT_EQ(sheet::marshal_to_file(sheet, out.string().c_str()), 0);
            EXPECT_EQ(run({"xmllint", "--noout", out.string()}).status, 0) << out;
            auto same = helper({"compare", in.string(), out.string()});
            EXPECT_EQ(same.status, 0) << in << "\n" << same.output;
            ++count;
        }
        EXPECT_GE(count, 1);
        fs::path again = dir / "repacked" / package.filename();
        fs::create_directories(again.parent_path());
        ASSERT_EQ(helper({"repack", package.string(), parts.string(), again.string()}).status, 0);
        originals.push_back(package);
        repacked.push_back(again);
    }

    // One LibreOffice start converts all eight packages.
    fs::path csv = dir / "csv";
    fs::create_directories(csv / "profile");
    std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + fs::absolute(csv / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "csv", "--outdir", csv.string()};
    for (std::size_t i = 0; i < originals.size(); ++i) {
        fs::copy_file(originals[i], csv / ("original-" + originals[i].filename().string()));
        fs::copy_file(repacked[i], csv / ("repacked-" + repacked[i].filename().string()));
        argv.push_back((csv / ("original-" + originals[i].filename().string())).string());
        argv.push_back((csv / ("repacked-" + repacked[i].filename().string())).string());
    }
    auto converted = [&] {
        for (const fs::path& p : originals)
            if (!fs::exists(csv / ("repacked-" + p.stem().string() + ".csv"))) return false;
        return true;
    };
    // A busy machine now and then makes LibreOffice give up while it sets up its profile.
    for (int attempt = 0; attempt < 3 && !converted(); ++attempt) run(argv);
    for (const fs::path& p : originals) {
        std::string a = readFile(csv / ("original-" + p.stem().string() + ".csv"));
        EXPECT_FALSE(a.empty()) << p;
        EXPECT_EQ(a, readFile(csv / ("repacked-" + p.stem().string() + ".csv"))) << p;
    }
}

}  // namespace
