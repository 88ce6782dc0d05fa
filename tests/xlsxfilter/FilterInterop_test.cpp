// Auto filters against other tools: openpyxl reads our ranges, value lists,
// top-N and custom filters, sort states, the rows applyFilter hid and the
// hidden sheet-local filter database names, also after rows and columns were
// inserted under a filter; LibreOffice's .xlsx re-export
// keeps them all but the sort condition, which it writes its own way.
#include "tests/support/TestSupport.h"
#include "tests/xlsxcells/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Region in A and a number in B under a header, rows 2 to 11.
ISheet* dataSheet(XMLBook& book, const char16_t* name) {
    static const char16_t* regions[] = {u"North", u"South", u"Northwest", u"East", u"West",
                                        u"North", u"South", u"East", u"Northeast", u"West"};
    static const double sales[] = {40, 15, 70, 15, 90, 25, 60, 35, 80, 10};
    ISheet* sheet = book.addSheet(name, nullptr);
    sheet->writeString(0, 0, u"Region", nullptr, TypeString);
    sheet->writeString(0, 1, u"Sales", nullptr, TypeString);
    for (int r = 1; r <= 10; ++r) {
        sheet->writeString(r, 0, regions[r - 1], nullptr, TypeString);
        sheet->writeNumber(r, 1, sales[r - 1], nullptr);
    }
    sheet->autoFilter()->setRef(0, 10, 0, 1);
    return sheet;
}

TEST(FilterInterop, OpenpyxlAndLibreOfficeReadOurFilters) {
    const fs::path dir = scratchDir();
    XMLBook book;
    dataSheet(book, u"Values")->autoFilter()->column(0)->addFilter(u"North*");
    dataSheet(book, u"Top")->autoFilter()->column(1)->setTop10(3, true, false);
    dataSheet(book, u"Custom")->autoFilter()->column(1)->setCustomFilter(OperatorGreaterThan, u"20",
                                                                          OperatorLessThanOrEqual, u"70", true);
    ISheet* sorted = dataSheet(book, u"Sorted");
    sorted->autoFilter()->column(0)->addFilter(u"South");
    sorted->autoFilter()->column(0)->addFilter(u"West");
    ASSERT_TRUE(sorted->autoFilter()->setSort(1, true));
    ISheet* edited = dataSheet(book, u"Edited");
    edited->autoFilter()->column(0)->addFilter(u"North*");
    ASSERT_TRUE(edited->autoFilter()->setSort(1, true));
    for (int i = 0; i < book.sheetCount(); ++i) {
        book.getSheet(i)->applyFilter();
        ASSERT_STREQ(book.errorMessage(), "ok");
    }
    // A column before the filter and two rows inside it: the filter, its sort
    // and its name move and widen with the cells.
    ASSERT_TRUE(edited->insertCol(0, 0, true));
    ASSERT_TRUE(edited->insertRow(3, 4, true));
    const fs::path ours = dir / "filters.xlsx";
    ASSERT_TRUE(book.save(ours.u16string().c_str(), false)) << book.errorMessage();

    const std::string script = readFile(fs::path(FILTER_SCRIPTS) / "filter_dump.py");
    const std::vector<std::string> expected = {
        "Values|ref|A1:B11",
        "Values|col0|values North*",
        "Values|hidden|3,5,6,8,9,11",
        "Values|B|40,15,70,15,90,25,60,35,80,10",
        "Top|ref|A1:B11",
        "Top|col1|top10 top=True percent=False val=3",
        "Top|hidden|2,3,5,7,8,9,11",
        "Top|B|40,15,70,15,90,25,60,35,80,10",
        "Custom|ref|A1:B11",
        "Custom|col1|custom and=True greaterThan:20 lessThanOrEqual:70",
        "Custom|hidden|3,5,6,10,11",
        "Custom|B|40,15,70,15,90,25,60,35,80,10",
        "Sorted|ref|A1:B11",
        "Sorted|col0|values South,West",
        "Sorted|sort|A2:B11 B1:B11 desc",
        "Sorted|hidden|3,4,6,7,8,10",
        "Sorted|B|90,80,70,60,40,35,25,15,15,10",
        "Edited|ref|B1:C13",
        "Edited|col0|values North*",
        "Edited|sort|B2:C13 C1:C13 desc",
        "Edited|hidden|2,7,9,11,12,13",
        "Edited|B|West,Northeast,,,Northwest,South,North,East,North,South,East,West",
        "name|0|True|Values!$A$1:$B$11",
        "name|1|True|Top!$A$1:$B$11",
        "name|2|True|Custom!$A$1:$B$11",
        "name|3|True|Sorted!$A$1:$B$11",
        "name|4|True|Edited!$B$1:$C$13",
    };
    CommandResult read = runPython(script, {ours.string()});
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(nonEmptyLines(read.output), expected) << read.output;

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path again = sofficeConvertAll({ours}, "xlsx", dir / "lo").at(0);
    ASSERT_FALSE(again.empty());
    CommandResult reread = runPython(script, {again.string()});
    ASSERT_EQ(reread.status, 0) << reread.output;
    std::vector<std::string> kept = nonEmptyLines(reread.output);
    for (const std::string& line : expected) {
        // LibreOffice writes its own sort condition (over the range's first column).
        if (line.find("|sort|") != std::string::npos) continue;
        EXPECT_NE(std::find(kept.begin(), kept.end(), line), kept.end()) << line << "\n" << reread.output;
    }
}

}  // namespace
