/* Writes a workbook with libxlsxwriter for the worksheet binding's interop test:
 * every cell kind, formulas (an array formula too), rich strings, widths, a
 * frozen pane, merges, links, validation, a conditional format, a filter and a comment. */
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(ws, 0, 0, "text", NULL);
    worksheet_write_number(ws, 0, 1, 42, NULL);
    worksheet_write_number(ws, 0, 2, 0.1 + 0.2, NULL);
    worksheet_write_boolean(ws, 0, 3, 1, NULL);
    worksheet_write_formula(ws, 0, 4, "=B1*2", NULL);
    worksheet_write_array_formula(ws, 1, 4, 2, 4, "{=B1:B2*2}", NULL);
    worksheet_write_blank(ws, 1, 0, bold);
    worksheet_write_string(ws, 1, 1, "  spaces & <angles>  ", NULL);
    lxw_rich_string_tuple f1 = {.format = NULL, .string = "plain "};
    lxw_rich_string_tuple f2 = {.format = bold, .string = "bold"};
    lxw_rich_string_tuple* rich[] = {&f1, &f2, NULL};
    worksheet_write_rich_string(ws, 2, 0, rich, NULL);
    worksheet_set_column(ws, 0, 0, 25, NULL);
    worksheet_set_row(ws, 1, 30, NULL);
    worksheet_freeze_panes(ws, 1, 1);
    worksheet_merge_range(ws, 4, 0, 4, 2, "merged", NULL);
    worksheet_write_url(ws, 5, 0, "https://example.com/", NULL);
    lxw_data_validation dv = {.validate = LXW_VALIDATION_TYPE_INTEGER, .criteria = LXW_VALIDATION_CRITERIA_BETWEEN,
                              .minimum_number = 1, .maximum_number = 10};
    worksheet_data_validation_cell(ws, 5, 1, &dv);
    lxw_conditional_format cf = {.type = LXW_CONDITIONAL_TYPE_CELL, .criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN,
                                 .value = 10, .format = bold};
    worksheet_conditional_format_range(ws, 0, 1, 1, 2, &cf);
    for (int r = 7; r < 10; ++r) {
        worksheet_write_string(ws, r, 0, "k", NULL);
        worksheet_write_number(ws, r, 1, r * 1.5, NULL);
    }
    worksheet_autofilter(ws, 7, 0, 9, 1);
    worksheet_write_comment(ws, 0, 0, "a note");
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
