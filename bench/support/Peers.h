// The peers the benches measure us against: libxlsxwriter and openpyxl
// writing W1, openpyxl reading every cell of a sheet, FreeXL reading every
// cell of an .xls sheet, and any Python script run on a file as a step.
#pragma once

#include "bench/support/ChildStep.h"

#include <xlsxwriter.h>

#ifdef LEDGERLINE_HAVE_FREEXL
#include <freexl.h>
#endif

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace ledgerline::bench {

// W1's cells: even columns r*10+c+0.5, odd ones "text<r mod 1000>". The
// text is made without stdio: snprintf would cost more than writing the cell.
inline double w1Number(int r, int c) { return r * 10.0 + c + 0.5; }
inline int w1Text(int r, char* out, size_t size) {
    if (size < 8) return 0;
    std::memcpy(out, "text", 4);
    char* end = std::to_chars(out + 4, out + size - 1, r % 1000).ptr;
    *end = '\0';
    return int(end - out);
}

// openpyxl write-only writing W1 (inline strings): the script's arguments
// are the file and the number of rows.
inline const char* openpyxlWriteScript =
    "import sys, openpyxl\n"
    "rows = int(sys.argv[2])\n"
    "b = openpyxl.Workbook(write_only=True)\n"
    "s = b.create_sheet('W1')\n"
    "for r in range(rows):\n"
    "    s.append([r * 10 + c + 0.5 if c % 2 == 0 else 'text%d' % (r % 1000) for c in range(10)])\n"
    "b.save(sys.argv[1])\n";

// openpyxl read-only over the first sheet: the script's arguments are the
// file and the number of cells that must hold a value.
inline const char* openpyxlReadScript =
    "import sys, openpyxl\n"
    "b = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
    "n = 0\n"
    "for row in b.worksheets[0].iter_rows(values_only=True):\n"
    "    n += sum(1 for v in row if v is not None)\n"
    "sys.exit(0 if n == int(sys.argv[2]) else 1)\n";

// Debian's python3 running script with the file and one more argument.
inline Step python(const char* script, const std::filesystem::path& file, const std::string& argument = "") {
    return best([&](double&) {
        execl("/usr/bin/python3", "python3", "-c", script, file.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        return false;
    });
}

// W1 written by libxlsxwriter, in its normal or its constant_memory mode.
inline bool lxwWriteW1(const std::string& path, int rows, int cols, bool constantMemory) {
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "W1");
    char text[32];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c % 2 == 0) {
                worksheet_write_number(ws, r, c, w1Number(r, c), nullptr);
            } else {
                w1Text(r, text, sizeof text);
                worksheet_write_string(ws, r, c, text, nullptr);
            }
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

#ifdef LEDGERLINE_HAVE_FREEXL
// FreeXL reading every cell of the first sheet; true when it has rows x cols values.
inline bool freexlReadAll(const std::filesystem::path& file, unsigned rows, unsigned cols) {
    const void* handle = nullptr;
    if (freexl_open(file.c_str(), &handle) != FREEXL_OK) return false;
    unsigned int nrows = 0;
    unsigned short ncols = 0;
    long seen = 0;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &nrows, &ncols) == FREEXL_OK)
        for (unsigned r = 0; r < nrows; ++r)
            for (unsigned short c = 0; c < ncols; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK && value.type != FREEXL_CELL_NULL)
                    ++seen;
            }
    freexl_close(handle);
    return nrows == rows && seen == long(rows) * cols;
}
#endif

}  // namespace ledgerline::bench
