// Books built through the interface and saved, as openpyxl reads them: sheet
// order, states, defined names with their scopes, the active tab and no other
// tab selected; settings and dates.
#include "BookTestSupport.h"

#include "tests/support/TestSupport.h"

namespace ledgerline::test {
namespace {

TEST(BookInterop, OpenpyxlReadsSheetsNamesAndActiveTab) {
    auto book = bookWithSheets({u"Data", u"Middle", u"Last"});
    book->getSheet(0)->writeNumber(0, 0, 1, nullptr);
    addName(*book, u"_xlnm.Print_Area", u"Data!$A$1:$B$5", 0);
    addName(*book, u"total", u"Last!$C$3", -1);
    ASSERT_NE(book->insertSheet(0, u"First", nullptr), nullptr);
    ASSERT_NE(book->insertSheet(2, u"Data Copy", book->getSheet(1)), nullptr) << book->errorMessage();
    ASSERT_TRUE(book->moveSheet(4, 1));
    ASSERT_TRUE(book->delSheet(4)) << book->errorMessage();  // Middle
    book->setActiveSheet(2);
    ASSERT_TRUE(book->getSheet(3)->setHidden(tabulix::SheetStateHidden));
    book->setDate1904(true);
    book->setRefR1C1(true);
    book->addCustomNumFormat(u"0.000");
    book->getSheet(0)->writeNumber(0, 0, book->datePack(2024, 2, 29, 12, 0, 0, 0), nullptr);
    auto path = scratchDir() / "book-interop.xlsx";
    ASSERT_TRUE(book->save(path.u16string().c_str(), false)) << book->errorMessage();

    auto result = runPython(R"(
import sys, openpyxl
from openpyxl.utils.datetime import from_excel, CALENDAR_MAC_1904
wb = openpyxl.load_workbook(sys.argv[1])
print("order", [ws.title for ws in wb.worksheets])
print("states", [ws.sheet_state for ws in wb.worksheets])
print("active", wb.active.title)
print("selected", [ws.title for ws in wb.worksheets if ws.sheet_view.tabSelected])
names = [(d.localSheetId, d.name, d.attr_text) for d in wb.defined_names.definedName]
print("names", sorted(names, key=str))
print("print areas", [(ws.title, ws.print_area) for ws in wb.worksheets if ws.print_area])
print("epoch", wb.epoch == CALENDAR_MAC_1904)
print("date", from_excel(wb.worksheets[0]["A1"].value, wb.epoch))
)", {path.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    const char* expected[] = {
        "order ['First', 'Last', 'Data', 'Data Copy']",
        "states ['visible', 'visible', 'visible', 'hidden']",
        "active Data",
        "selected []",
        "names [(None, 'total', 'Last!$C$3')]",
        "print areas [('Data', ['$A$1:$B$5']), ('Data Copy', ['$A$1:$B$5'])]",
        "epoch True",
        "date 2024-02-29 12:00:00",
    };
    for (const char* line : expected) EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

}  // namespace
}  // namespace ledgerline::test
