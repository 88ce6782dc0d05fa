// The flavours of SpreadsheetML an Open XML book is read and written in: the
// binding classes each one uses and the relationship types it writes.
// Transitional books use the ECMA-376 bindings, strict books their ISO/IEC
// 29500 strict twins; everything else is the same engine code.
#pragma once

#include "engine/xlsx/RelationshipTypes.h"
#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-sheet3.h"
#include "ooxml/sml-strict-sharedStringTable.h"
#include "ooxml/sml-strict-sheet3.h"
#include "ooxml/sml-strict-styles.h"
#include "ooxml/sml-strict-workbook.h"
#include "ooxml/sml-styles.h"
#include "ooxml/sml-workbook.h"

namespace drawing {
class c_wsDr;
}
namespace strictdrawing {
class c_wsDr;
}
namespace table {
class c_table;
}
namespace strict {
class c_table;
}

namespace tabulix {

template <class Root>
class DrawingT;
template <class Root>
class TableT;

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
    using DrawingPart = DrawingT<drawing::c_wsDr>;
    using TablePart = TableT<table::c_table>;
    static constexpr const RelTypes& rel = transitionalRelTypes;
    // Strict style sheets name a border's left and right sides start and end.
    static constexpr bool strict = false;
};

struct excelStrict_tag {
    using WorkbookRoot = strict::c_workbook;
    using StylesRoot = strict::c_styleSheet;
    using SharedStringsRoot = strict::c_sst;
    using SheetRoot = strict::c_worksheet;
    using ColorElement = strict::c_CT_Color;
    using XfElement = strict::c_CT_Xf;
    using FontElement = strict::c_CT_Font;
    using BorderElement = strict::c_CT_Border;
    using BorderSideElement = strict::c_CT_BorderPr;
    using FillElement = strict::c_CT_Fill;
    using DrawingPart = DrawingT<strictdrawing::c_wsDr>;
    using TablePart = TableT<strict::c_table>;
    static constexpr const RelTypes& rel = strictRelTypes;
    static constexpr bool strict = true;
};

}  // namespace tabulix
