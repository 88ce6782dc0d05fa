// Formula cells written through a binary sheet against LibreOffice: the
// expressions the sheet compiles, saved as the FORMULA records of a one-sheet
// workbook, open in LibreOffice as the same formulas, and LibreOffice's own
// calculation of them (the records ask for it) gives the right values.
#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/records/RecordBytes.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

}  // namespace

TEST(FormulaInterop, CompiledFormulasOpenInLibreOffice) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    ledgerline::test::BookPtr book(createXlsBook());
    ISheet& s = *book->addSheet(u"Formulas", nullptr);
    // Column B: formulas over the numbers 1 to 3 of column A.
    const char16_t* formulas[] = {
        u"SUM(A1:A3)*2",
        u"IF(A1>0,\"yes\",\"no\")",
        u"$A$1+A2^2-(A3-1)/4",
        u"ROUND(AVERAGE(A1:A3),1)&\"!\"",
        u"-A1%",
        u"MAX(A1,MIN(A2,A3))",
        u"#N/A",
        u"A1<>A2",
    };
    const int rows = int(std::size(formulas));
    for (int row = 0; row < rows; ++row)
        ASSERT_TRUE(s.writeFormula(row, 1, formulas[row], nullptr)) << book->errorMessage();
    ASSERT_TRUE(s.writeFormulaNumber(0, 1, formulas[0], 12.0, nullptr));
    ASSERT_TRUE(s.writeFormulaString(1, 1, formulas[1], u"yes", nullptr));
    ASSERT_TRUE(s.writeFormulaBool(7, 1, formulas[7], true, nullptr));

    std::string records;
    for (int row = 0; row < rows; ++row) {
        if (row < 3) records += record(0x0203, u16(uint16_t(row)) + u16(0) + u16(15) + f64(row + 1.0));
        const SheetImpl& impl = static_cast<SheetImpl&>(s);
        FormulaBlock block = impl.formulas()[cellword::index(impl.cells().cell(uint16_t(row), 1))];
        records += writtenBy([&](Xls& x) { return block.write(x); });
    }
    const fs::path dir = scratchDir();
    const fs::path file = dir / "compiled.xls";
    writeFile(file, saveNew(workbookWithCells("Formulas", records, uint16_t(rows), 2)));
    const fs::path xlsx = sofficeConvert(file, "xlsx", dir);
    ASSERT_FALSE(xlsx.empty()) << "LibreOffice did not open the workbook";
    auto shown = runPython(
        "import openpyxl,sys\n"
        "f=openpyxl.load_workbook(sys.argv[1]).active\n"
        "v=openpyxl.load_workbook(sys.argv[1],data_only=True).active\n"
        "for r in range(1,f.max_row+1): print(f.cell(r,2).value, '|', v.cell(r,2).value)\n",
        {xlsx.string()});
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_EQ(shown.output,
              "=SUM(A1:A3)*2 | 12\n"
              "=IF(A1>0,\"yes\",\"no\") | yes\n"
              "=$A$1+A2^2-(A3-1)/4 | 4.5\n"
              "=ROUND(AVERAGE(A1:A3),1)&\"!\" | 2!\n"
              "=-A1% | -0.01\n"
              "=MAX(A1,MIN(A2,A3)) | 2\n"
              "=NA() | #N/A\n"  // LibreOffice's own form of the error constant
              "=A1<>A2 | 1\n");   // a boolean kept as a number
}
