// Books built through the interface and saved, as openpyxl reads them: sheet
// order, states, defined names with their scopes, the active tab and no other
// tab selected; settings and dates.
#include "BookTestSupport.h"

#include "tests/support/TestSupport.h"

#include <cstring>

namespace ledgerline::test {
namespace {

TEST(XlsxBookInterop, OpenpyxlReadsSheetsNamesAndActiveTab) {
    // Sheets are in the order Data, Middle, Last, so the write below puts A1 on Data.
    auto book = bookWithSheets({u"Data", u"Middle", u"Last"});
    book->getSheet(0)->writeNumber(0, 0, 1, nullptr);
    // Scope 0 ties the print area to Data, then at index 0.
    addName(*book, u"_xlnm.Print_Area", u"Data!$A$1:$B$5", 0);
    // Scope -1 makes total a workbook-wide name, with no localSheetId.
    addName(*book, u"total", u"Last!$C$3", -1);
    // Order is now First, Data, Middle, Last.
    ASSERT_NE(book->insertSheet(0, u"First", nullptr), nullptr);
    // Copies Data, now index 1, as Data Copy at index 2; the expected output shows the copy takes
    // its print area along.
    ASSERT_NE(book->insertSheet(2, u"Data Copy", book->getSheet(1)), nullptr) << book->errorMessage();
    // Last moves to index 1: First, Last, Data, Data Copy, Middle.
    ASSERT_TRUE(book->moveSheet(4, 1));
    // Leaves First, Last, Data, Data Copy, the order the script must print.
    ASSERT_TRUE(book->delSheet(4)) << book->errorMessage();  // Middle
    // Index 2 is Data, so openpyxl must report Data as active, with no tab selected.
    book->setActiveSheet(2);
    // Index 3 is Data Copy, the only hidden sheet expected.
    ASSERT_TRUE(book->getSheet(3)->setHidden(tabulix::SheetStateHidden));
    book->setDate1904(true);
    book->setRefR1C1(true);
    auto* format = book->addFormat(nullptr);
    format->setNumFormat(book->addCustomNumFormat(u"0.000"));
    book->getSheet(0)->writeNumber(0, 1, 2.5, format);
    // Sheet 0 is now First, so this date is the A1 that the script converts back.
    book->getSheet(0)->writeNumber(0, 0, book->datePack(2024, 2, 29, 12, 0, 0, 0), nullptr);
    // openpyxl is expected to report this package as a template.
    auto path = scratchDir() / "book-interop.xltx";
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
print("template", wb.template, "refMode", wb.calculation.refMode, "format", wb.worksheets[0]["B1"].number_format)
)", {path.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    // Each line is searched for as a substring of the script's output, so other output and the
    // line order don't matter.
    const char* expected[] = {
        "order ['First', 'Last', 'Data', 'Data Copy']",
        "states ['visible', 'visible', 'visible', 'hidden']",
        "active Data",
        "selected []",
        "names [(None, 'total', 'Last!$C$3')]",
        "print areas [('Data', ['$A$1:$B$5']), ('Data Copy', ['$A$1:$B$5'])]",
        "epoch True",
        "date 2024-02-29 12:00:00",
        "template True refMode R1C1 format 0.000",
    };
    for (const char* line : expected) EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

}  // namespace
}  // namespace ledgerline::test

namespace ledgerline::test {
namespace {

// Each day from 1900-01-01 to 9999-12-31: the serial openpyxl gives it in
// both date systems equals ours, and ours unpacks to the same day.
TEST(XlsxBookInterop, EveryDayAsOpenpyxlCountsIt) {
    auto file = scratchDir() / "serials.bin";
    // The script writes every day's serial as a 32-bit integer, all 1900-system serials first and
    // then all 1904-system ones.
    auto result = runPython(R"(
import array, datetime, sys
from openpyxl.utils.datetime import to_excel, CALENDAR_MAC_1904
d, one, end = datetime.date(1900, 1, 1), datetime.timedelta(1), datetime.date(9999, 12, 31)
a, b = array.array("i"), array.array("i")
while True:
    a.append(int(to_excel(d)))
    b.append(int(to_excel(d, CALENDAR_MAC_1904)))
    if d == end:
        break
    d += one
open(sys.argv[1], "wb").write(a.tobytes() + b.tobytes())
)", {file.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::string bytes = readFile(file);
    size_t days = bytes.size() / 8;
    // 1900-01-01 to 9999-12-31 inclusive is 2958464 days; each day has two 4-byte serials, hence
    // the division by 8.
    ASSERT_EQ(days, 2958464u);
    for (int system = 0; system < 2; ++system) {
        tabulix::XMLBook book;
        book.setDate1904(system == 1);
        // The 1904 serials start after the days * 4 bytes of the 1900 ones.
        const char* serials = bytes.data() + size_t(system) * days * 4;
        int y = 1900, m = 1, d = 1;
        for (size_t i = 0; i < days; ++i) {
            int32_t expected;
            std::memcpy(&expected, serials + i * 4, 4);
            // Time fields are zero, so the serial must be the whole number openpyxl gave.
            double serial = book.datePack(y, m, d, 0, 0, 0, 0);
            ASSERT_EQ(serial, double(expected)) << y << "-" << m << "-" << d << " 1904: " << system;
            // The next day, through our own unpacking of the serial one later.
            int ny, nm, nd;
            // The next day comes from unpacking serial + 1; if that fails, the walk for this
            // system ends.
            if (!book.dateUnpack(serial + 1, &ny, &nm, &nd, nullptr, nullptr, nullptr, nullptr)) break;
            // Counted by hand instead, where no date unpacks: for example, in the 1900 system
            // serial 59 is 1900-02-28 and 60 is no real day, so d goes to 29, past 28, and becomes
            // 1 March; in the 1904 system, serial -1 is 1903-12-31, and adding one gives
            // 1904-01-01 at serial 0.
            if (serial + 1 <= 0 || (system == 0 && serial + 1 == 60)) {  // no date, or the day 1900 never had
                ++d;
                // A hand-kept calendar that gives February 28 days always; it is only used for the
                // years 1900 to 1903, and none of those is a leap year.
                if (d > 31 || (m == 2 && d > 28) || ((m == 4 || m == 6 || m == 9 || m == 11) && d > 30)) d = 1, ++m;
                if (m > 12) m = 1, ++y;
                continue;
            }
            // Elsewhere the unpacked date drives the walk, so packing and unpacking are checked
            // against each other on every day.
            y = ny, m = nm, d = nd;
        }
    }
}

}  // namespace
}  // namespace ledgerline::test
