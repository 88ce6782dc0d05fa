/* Writes a workbook with libxlsxwriter for the worksheet binding's interop test:
 * every cell kind, formulas (an array formula too), rich strings, widths, a
 * frozen pane, merges, links out and in, validation with two formulas,
 * conditional formats (colour scale, data bar, icon set), filters with
 * criteria, a comment; and a second sheet with split panes, page setup,
 * margins, header and footer, page breaks and protection. */
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    /* No output path: exit with 2, kept apart from 1, which means the workbook failed to close. */
    if (argc < 2) return 2;
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(ws, 0, 0, "text", NULL);
    worksheet_write_number(ws, 0, 1, 42, NULL);
    /* The sum is a double that is not exactly 0.3, so a lossy number round trip would show. */
    worksheet_write_number(ws, 0, 2, 0.1 + 0.2, NULL);
    worksheet_write_boolean(ws, 0, 3, 1, NULL);
    worksheet_write_formula(ws, 0, 4, "=B1*2", NULL);
    /* Rows 1 to 2 of column 4 are E2:E3, one array formula over two cells. */
    worksheet_write_array_formula(ws, 1, 4, 2, 4, "{=B1:B2*2}", NULL);
    /* A blank cell is kept only with a format, so bold is given here. */
    worksheet_write_blank(ws, 1, 0, bold);
    /* Leading and trailing spaces and XML special characters test escaping and space preservation. */
    worksheet_write_string(ws, 1, 1, "  spaces & <angles>  ", NULL);
    lxw_rich_string_tuple f1 = {.format = NULL, .string = "plain "};
    lxw_rich_string_tuple f2 = {.format = bold, .string = "bold"};
    /* The tuple list ends with NULL. */
    lxw_rich_string_tuple* rich[] = {&f1, &f2, NULL};
    worksheet_write_rich_string(ws, 2, 0, rich, NULL);
    worksheet_set_column(ws, 0, 0, 25, NULL);
    worksheet_set_row(ws, 1, 30, NULL);
    /* Freezing one row and one column gives the pane the "frozen" state. */
    worksheet_freeze_panes(ws, 1, 1);
    worksheet_merge_range(ws, 4, 0, 4, 2, "merged", NULL);
    worksheet_write_url(ws, 5, 0, "https://example.com/", NULL);
    /* This validation has numbers, not formulas; the two-formula case comes further down. */
    lxw_data_validation dv = {.validate = LXW_VALIDATION_TYPE_INTEGER, .criteria = LXW_VALIDATION_CRITERIA_BETWEEN,
                              .minimum_number = 1, .maximum_number = 10};
    worksheet_data_validation_cell(ws, 5, 1, &dv);
    lxw_conditional_format cf = {.type = LXW_CONDITIONAL_TYPE_CELL, .criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN,
                                 .value = 10, .format = bold};
    /* A plain greater-than rule: noteSections records no name for it. */
    worksheet_conditional_format_range(ws, 0, 1, 1, 2, &cf);
    for (int r = 7; r < 10; ++r) {
        worksheet_write_string(ws, r, 0, "k", NULL);
        worksheet_write_number(ws, r, 1, r * 1.5, NULL);
    }
    /* The filter range is A8:B10. The values in column B are 10.5, 12 and 13.5, so the rule ">11
       and <14" below keeps 12 and 13.5. */
    worksheet_autofilter(ws, 7, 0, 9, 1);
    lxw_filter_rule custom = {.criteria = LXW_FILTER_CRITERIA_GREATER_THAN, .value = 11};
    lxw_filter_rule custom2 = {.criteria = LXW_FILTER_CRITERIA_LESS_THAN, .value = 14};
    /* Two criteria on column B give a custom filter; the list on column A gives filter values. */
    worksheet_filter_column2(ws, 1, &custom, &custom2, LXW_FILTER_AND);
    char* keys[] = {"k", NULL};
    worksheet_filter_list(ws, 0, keys);
    worksheet_write_comment(ws, 0, 0, "a note");
    /* The "internal:" prefix makes a link within the book, to Print!A1. */
    worksheet_write_url(ws, 6, 0, "internal:Print!A1", NULL);
    /* The colour scale, data bar and icon set go on columns B, C and D of rows 8 to 10. */
    lxw_conditional_format scale = {.type = LXW_CONDITIONAL_3_COLOR_SCALE};
    worksheet_conditional_format_range(ws, 7, 1, 9, 1, &scale);
    lxw_conditional_format bar = {.type = LXW_CONDITIONAL_DATA_BAR};
    worksheet_conditional_format_range(ws, 7, 2, 9, 2, &bar);
    lxw_conditional_format icons = {.type = LXW_CONDITIONAL_TYPE_ICON_SETS,
                                    .icon_style = LXW_CONDITIONAL_ICONS_3_ARROWS_COLORED};
    worksheet_conditional_format_range(ws, 7, 3, 9, 3, &icons);
    /* A decimal validation given two formulas sets both formula1 and formula2. */
    lxw_data_validation two = {.validate = LXW_VALIDATION_TYPE_DECIMAL_FORMULA,
                               .criteria = LXW_VALIDATION_CRITERIA_NOT_BETWEEN,
                               .minimum_formula = "=B1", .maximum_formula = "=B1*2"};
    worksheet_data_validation_cell(ws, 6, 1, &two);

    lxw_worksheet* print = workbook_add_worksheet(wb, "Print");
    /* 40 rows by 6 columns of numbers, each r*10+c; row 3, column 2 holds 32. */
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 6; ++c) worksheet_write_number(print, r, c, r * 10 + c, NULL);
    /* Split panes take positions, not a frozen cell, so this pane's state is "split". */
    worksheet_split_panes(print, 30, 40);
    worksheet_set_landscape(print);
    worksheet_set_paper(print, 9);
    worksheet_set_margins(print, 0.5, 0.5, 1.0, 1.0);
    worksheet_set_header(print, "&C&A");
    worksheet_set_footer(print, "&LPage &P of &N");
    worksheet_print_row_col_headers(print);
    worksheet_gridlines(print, LXW_SHOW_ALL_GRIDLINES);
    /* Both break lists end with 0: row breaks at 10 and 20, a column break at 3. The sheet needs
       both kinds for "breaks". */
    lxw_row_t row_breaks[] = {10, 20, 0};
    worksheet_set_h_pagebreaks(print, row_breaks);
    lxw_col_t col_breaks[] = {3, 0};
    worksheet_set_v_pagebreaks(print, col_breaks);
    /* The merge lies below the 40 numbered rows, so it covers no values. */
    worksheet_merge_range(print, 41, 0, 42, 3, "merged block", NULL);
    lxw_protection options = {.format_cells = 1, .sort = 1};
    /* Protection with a password; the options leave formatting cells and sorting allowed. */
    worksheet_protect(print, "secret", &options);
    /* The file is written only on close; exit 0 only if that succeeds. */
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
