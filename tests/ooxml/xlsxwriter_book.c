/* Writes, with libxlsxwriter, the workbook the part binding interop tests read:
 * number formats, fonts, fills, borders, rich strings, comments and a table
 * with its filter. Usage: xlsxwriter_book OUT.xlsx */
#include <stdio.h>

#include "xlsxwriter.h"

int main(int argc, char** argv) {
    /* Exit code 2 marks a wrong call, so it cannot be mistaken for a failed write, which returns
       1. */
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.xlsx\n", argv[0]);
        return 2;
    }
    lxw_workbook* book = workbook_new(argv[1]);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");

    lxw_format* money = workbook_add_format(book);
    /* Two sections: the first for positive values, the second for negative ones, shown in red. */
    format_set_num_format(money, "\\$#,##0.00;[Red]-\\$#,##0.00");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_font_color(bold, LXW_COLOR_RED);
    lxw_format* italic = workbook_add_format(book);
    format_set_italic(italic);
    format_set_underline(italic, LXW_UNDERLINE_DOUBLE_ACCOUNTING);
    format_set_font_name(italic, "Courier New");
    format_set_font_size(italic, 9.5);
    format_set_font_script(italic, LXW_FONT_SUBSCRIPT);
    /* Gathers pattern, border, diagonal, alignment, rotation, shrink and unlocked protection into
       one format, so that a single cell carries all of these settings. */
    lxw_format* filled = workbook_add_format(book);
    format_set_pattern(filled, LXW_PATTERN_LIGHT_GRID);
    format_set_bg_color(filled, 0x336699);
    format_set_fg_color(filled, 0xFFCC00);
    format_set_border(filled, LXW_BORDER_DASH_DOT_DOT);
    format_set_border_color(filled, 0x00FF00);
    format_set_diag_type(filled, LXW_DIAGONAL_BORDER_UP_DOWN);
    format_set_diag_border(filled, LXW_BORDER_HAIR);
    format_set_align(filled, LXW_ALIGN_CENTER);
    /* This second call sets the vertical alignment and leaves the centred horizontal alignment in
       place. */
    format_set_align(filled, LXW_ALIGN_VERTICAL_TOP);
    format_set_rotation(filled, 90);
    format_set_shrink(filled);
    format_set_unlocked(filled);

    worksheet_write_string(sheet, 0, 0, "Item", bold);
    worksheet_write_string(sheet, 0, 1, "Price", bold);
    worksheet_write_string(sheet, 0, 2, "Note", bold);
    const char* items[] = {"apple", "pear", "plum"};
    /* Data rows 2 to 4 hold prices 1.25, 2.5 and 3.75. Only the middle row, pear, takes the filled
       format; the other two take the italic one. */
    for (int i = 0; i < 3; ++i) {
        worksheet_write_string(sheet, i + 1, 0, items[i], NULL);
        worksheet_write_number(sheet, i + 1, 1, 1.25 * (i + 1), money);
        worksheet_write_string(sheet, i + 1, 2, "  spaced  ", i == 1 ? filled : italic);
    }

    lxw_rich_string_tuple plain = {.format = NULL, .string = "plain "};
    lxw_rich_string_tuple strong = {.format = bold, .string = "bold red "};
    lxw_rich_string_tuple slanted = {.format = italic, .string = " and italic"};
    /* The array must end with NULL so libxlsxwriter can tell where the list of runs stops. */
    lxw_rich_string_tuple* rich[] = {&plain, &strong, &slanted, NULL};
    worksheet_write_rich_string(sheet, 5, 0, rich, NULL);

    lxw_comment_options note = {.author = "Writer"};
    worksheet_write_comment_opt(sheet, 1, 1, "Cheapest item", &note);
    /* Cell A6 holds both this comment and the rich string, and the text includes characters that
       XML must escape. */
    worksheet_write_comment(sheet, 5, 0, "Rich text above & <markup>");

    lxw_table_column price = {.header = "Price", .total_function = LXW_TABLE_FUNCTION_SUM};
    lxw_table_column item = {.header = "Item", .total_string = "Total"};
    lxw_table_column note_column = {.header = "Note"};
    lxw_table_column* columns[] = {&item, &price, &note_column, NULL};
    lxw_table_options table = {.name = "Prices", .style_type = LXW_TABLE_STYLE_TYPE_MEDIUM, .style_type_number = 4,
                               .total_row = LXW_TRUE, .columns = columns};
    /* Zero-based rows 8 to 12 cover A9:C13: a header row, three data rows, then the total row. The
       total row shows "Total" under Item and a sum under Price. */
    worksheet_add_table(sheet, 8, 0, 12, 2, &table);

    /* Nothing reaches the file until this call, so its result decides the exit code. */
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
