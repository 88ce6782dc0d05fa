// The hyperlinks independent readers find in a workbook, one line a link:
// xlrd's view of an .xls file ("row type url_or_path textmark") and
// openpyxl's view of an .xlsx file ("value target location" for column A).
#pragma once

#include "tests/support/TestSupport.h"

#include <filesystem>

namespace ledgerline::test {

inline CommandResult xlrdHyperlinks(const std::filesystem::path& xls) {
    return runPython("import xlrd,sys\n"
                     "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                     "for h in s.hyperlink_list: print(h.frowx, h.type, h.url_or_path, h.textmark)\n",
                     {xls.string()});
}

inline CommandResult openpyxlHyperlinks(const std::filesystem::path& xlsx) {
    return runPython("import openpyxl,sys\n"
                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                     "for row in ws.iter_rows(min_col=1, max_col=1):\n"
                     "    c=row[0]; h=c.hyperlink\n"
                     "    print(c.value, h.target if h else None, h.location if h else None)\n",
                     {xlsx.string()});
}

}  // namespace ledgerline::test
