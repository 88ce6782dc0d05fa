/* Writes a libxlsxwriter book for the comments and tables tests:
 *   parts_fixture_writer OUT.xlsx - comments on B3 and D7 and a table
 *   "Totals" over B10:D14 with a totals row on the sheet "Notes". */
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Notes");
    worksheet_write_string(ws, 2, 1, "cell", NULL);
    worksheet_write_comment(ws, 2, 1, "first note");
    worksheet_write_comment(ws, 6, 3, "second\nline");
    lxw_table_options options = {0};
    options.name = "Totals";
    options.total_row = LXW_TRUE;
    worksheet_add_table(ws, 9, 1, 13, 3, &options);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
