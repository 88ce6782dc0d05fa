// Packages of openpyxl, libxlsxwriter and LibreOffice (names, comments,
// charts, pictures, tables, chart sheets) after a sheet removal, a move and a
// copy: every part reachable and present, names in range, openpyxl opens
// them, a copied picture shows through a drawing of the copy's own, copied
// comments through comments and VML parts of the copy's own (with shape ids
// no other VML part has), and LibreOffice shows each sheet as it showed the
// original's.
#include "BookTestSupport.h"

#include "tests/support/TestSupport.h"

#include <filesystem>

namespace ledgerline::test {
namespace {

namespace fs = std::filesystem;

TEST(PackageOps, RemovedMovedAndCopiedSheetsKeepPackagesWhole) {
    struct Op {
        const char* suffix;
        int del, moveFrom, moveTo, copy;
    } ops[] = {{"del", 0, -1, -1, -1},
               {"move", -1, 3, 0, -1},
               {"copy", -1, -1, -1, 1},
               {"copy-comments", -1, -1, -1, 0}};
    fs::path dir = scratchDir() / "package-ops";
    fs::remove_all(dir);
    fs::create_directories(dir / "csv");
    std::vector<fs::path> all;
    std::string lines;
    for (const char* package : {"openpyxl", "lxw", "libreoffice"}) {
        fs::path original = fs::path(PACKAGE_FIXTURE_DIR) / (std::string(package) + ".xlsx");
        fs::copy_file(original, dir / original.filename());
        all.push_back(dir / original.filename());
        for (const auto& op : ops) {
            tabulix::XMLBook book;
            ASSERT_TRUE(book.load(original.u16string().c_str(), nullptr)) << book.errorMessage();
            std::string copy = "-";
            if (op.del >= 0) {
                ASSERT_TRUE(book.delSheet(op.del)) << package << " " << book.errorMessage();
            }
            if (op.moveFrom >= 0) {
                ASSERT_TRUE(book.moveSheet(op.moveFrom, op.moveTo)) << book.errorMessage();
            }
            if (op.copy >= 0) {
                ASSERT_NE(book.addSheet(u"Copy", book.getSheet(op.copy)), nullptr) << book.errorMessage();
                std::u16string source = book.getSheetName(op.copy);
                copy = "Copy=" + std::string(source.begin(), source.end());
            }
            fs::path result = dir / (std::string(package) + "-" + op.suffix + ".xlsx");
            ASSERT_TRUE(book.save(result.u16string().c_str(), false)) << book.errorMessage();
            all.push_back(result);
            lines += result.string() + "\t" + (dir / original.filename()).string() + "\t" + copy + "\n";
        }
    }
    std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + (dir / "lo-profile").string(),
                                  "--headless", "--norestore", "--convert-to",
                                  "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                  "--outdir", (dir / "csv").string()};
    for (const auto& file : all) argv.push_back(file.string());
    auto converted = run(argv);
    ASSERT_EQ(converted.status, 0) << converted.output;
    writeFile(dir / "lines.txt", lines);
    auto checked = run({"/bin/sh", "-c",
                        std::string(systemPython()) + " " + (sourceDir() / "tests/xlsxbook/check_packages.py").string() +
                            " " + (dir / "csv").string() + " < " + (dir / "lines.txt").string()});
    ASSERT_EQ(checked.status, 0) << checked.output;
    EXPECT_EQ(checked.output, "\n");
}

}  // namespace
}  // namespace ledgerline::test
