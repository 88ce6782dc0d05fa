// Fuzz target: unmarshal_from_memory of one strict part root, chosen when the
// target is built (STRICT_ROOT_workbook, _styles, _sharedStrings, _table or
// _worksheet). Whatever reads must write, read back and write again to the
// same bytes, and a copy writes the same.
#include <cstddef>
#include <cstdint>

#include "fuzz/ooxml/RoundTrip.h"

#if defined(STRICT_ROOT_workbook)
#include "ooxml/sml-strict-workbook.h"
using Root = strict::c_workbook;
#elif defined(STRICT_ROOT_styles)
#include "ooxml/sml-strict-styles.h"
using Root = strict::c_styleSheet;
#elif defined(STRICT_ROOT_sharedStrings)
#include "ooxml/sml-strict-sharedStringTable.h"
using Root = strict::c_sst;
#elif defined(STRICT_ROOT_table)
#include "ooxml/sml-strict-table.h"
using Root = strict::c_table;
#elif defined(STRICT_ROOT_worksheet)
#include "ooxml/sml-strict-sheet3.h"
using Root = strict::c_worksheet;
#else
#error "the target names its root: STRICT_ROOT_<part>"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledgerline::fuzz::roundTrip<Root>(data, size);
    return 0;
}
