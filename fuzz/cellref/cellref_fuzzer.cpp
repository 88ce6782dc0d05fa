// Cell references and sheet names read from files: parseCellRef on any text
// stays within its range and agrees with makeCellRef, and quoting a sheet
// name is undone by unquoting it. The input is taken as UTF-16 code units.
#include "engine/CellRef.h"
#include "engine/SheetName.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);

    int row = 0, col = 0;
    bool rowRelative = true, colRelative = true;
    tabulix::parseCellRef(text, &row, &col, &rowRelative, &colRelative);
    if (row < -1 || row > INT_MAX - 1 || col < -1 || col > INT_MAX - 1) __builtin_trap();
    if (row <= 1048575 && col <= 16383) {
        int row2 = 0, col2 = 0;
        tabulix::parseCellRef(tabulix::makeCellRef(row, col, rowRelative, colRelative), &row2, &col2);
        if (row2 != row || col2 != col) __builtin_trap();
    }

    if (tabulix::unquoteSheetName(tabulix::quoteSheetName(text)) != text) __builtin_trap();
    return 0;
}
