// The flavours of SpreadsheetML an Open XML book is read and written in: the
// binding classes each one uses. Transitional packages are bound today.
#pragma once

#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-styles.h"
#include "ooxml/sml-workbook.h"

namespace tabulix {

struct excelNormal_tag {
    using WorkbookRoot = workbook::c_workbook;
    using StylesRoot = styles::c_styleSheet;
    using SharedStringsRoot = sharedStringTable::c_sst;
};

}  // namespace tabulix
