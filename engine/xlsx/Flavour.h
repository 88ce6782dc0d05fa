// The flavours of SpreadsheetML an Open XML book is read and written in: the
// binding classes each one uses. Transitional packages are bound today.
#pragma once

#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-sheet3.h"
#include "ooxml/sml-styles.h"
#include "ooxml/sml-workbook.h"

namespace tabulix {

struct excelNormal_tag {
    using WorkbookRoot = workbook::c_workbook;
    using StylesRoot = styles::c_styleSheet;
    using SharedStringsRoot = sharedStringTable::c_sst;
    using SheetRoot = sheet::c_worksheet;
    using ColorElement = styles::c_CT_Color;
    using XfElement = styles::c_CT_Xf;
    using FontElement = styles::c_CT_Font;
    using BorderElement = styles::c_CT_Border;
    using BorderSideElement = styles::c_CT_BorderPr;
    using FillElement = styles::c_CT_Fill;
    // Strict style sheets name a border's left and right sides start and end.
    static constexpr bool strict = false;
};

}  // namespace tabulix
