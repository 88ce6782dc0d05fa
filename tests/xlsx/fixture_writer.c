/* Writes the libxlsxwriter fixtures of the Open XML tests:
 *   fixture_writer OUT.xlsx IMAGE.png IMAGE.jpg            - images, a chart, comments,
 *       a table, links, rich strings, a date and a formula over three sheets, and a chart sheet;
 *   fixture_writer OUT.xlsm IMAGE.png IMAGE.jpg VBA.bin    - the same with a VBA project. */
#include <stdio.h>
#include <string.h>
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    /* Fewer than three arguments prints usage and exits with 2, apart from the 1 used for
       failures. */
    if (argc < 4) {
        fprintf(stderr, "usage: %s out.xlsx image.png image.jpg [vbaProject.bin]\n", argv[0]);
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    /* The VBA project is added only when a fifth argument is given; if adding it fails, the
       program exits 1 without closing the workbook. */
    if (argc > 4 && workbook_add_vba_project(wb, argv[4]) != LXW_NO_ERROR) return 1;
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* pics = workbook_add_worksheet(wb, "Pictures & Links");
    lxw_worksheet* table = workbook_add_worksheet(wb, "Table");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* red = workbook_add_format(wb);
    format_set_font_color(red, LXW_COLOR_RED);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");

    worksheet_write_string(data, 0, 0, "Name", bold);
    worksheet_write_string(data, 0, 1, "Value", bold);
    /* Rows 1 to 6 hold r * 1.5, that is 1.5, 3, 4.5, 6, 7.5 and 9. */
    for (int r = 1; r <= 6; ++r) {
        char name[32];
        snprintf(name, sizeof name, "item %d", r);
        worksheet_write_string(data, r, 0, name, NULL);
        worksheet_write_number(data, r, 1, r * 1.5, NULL);
    }
    /* 31.5 is the cached result stored with the formula, the sum of those six values, so readers
       that do not recalculate show it. */
    worksheet_write_formula_num(data, 7, 1, "=SUM(B2:B7)", NULL, 31.5);
    /* 29 February 2024, a leap day. */
    lxw_datetime when = {2024, 2, 29, 0, 0, 0};
    worksheet_write_datetime(data, 8, 1, &when, date);
    worksheet_write_comment(data, 1, 0, "first item");
    lxw_rich_string_tuple plain = {.format = NULL, .string = "plain "};
    lxw_rich_string_tuple hot = {.format = red, .string = "red"};
    /* The run list ends with NULL, which is how libxlsxwriter finds its length. */
    lxw_rich_string_tuple* runs[] = {&plain, &hot, NULL};
    worksheet_write_rich_string(data, 9, 0, runs, NULL);

    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
    chart_add_series(chart, "=Data!$A$2:$A$7", "=Data!$B$2:$B$7");
    worksheet_insert_chart(data, 1, 3, chart);

    worksheet_insert_image(pics, 1, 1, argv[2]);
    worksheet_insert_image(pics, 20, 1, argv[3]);
    worksheet_write_url(pics, 0, 0, "https://example.com/a b", NULL);
    worksheet_write_url(pics, 0, 1, "internal:Data!A1", NULL);

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) worksheet_write_number(table, r + 1, c, r * 10 + c, NULL);
    /* The table spans rows 0 to 4 and columns 0 to 2, with header row 0 over the four data rows. */
    worksheet_add_table(table, 0, 0, 4, 2, NULL);

    lxw_chartsheet* chartsheet = workbook_add_chartsheet(wb, "Chart");
    lxw_chart* pie = workbook_add_chart(wb, LXW_CHART_PIE);
    /* Values only: the pie series has no categories. */
    chart_add_series(pie, NULL, "=Table!$A$2:$A$5");
    chartsheet_set_chart(chartsheet, pie);

    /* The exit status follows workbook_close, which writes the file. */
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
