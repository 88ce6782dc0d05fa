/* Writes a libxlsxwriter book for the Open XML cell tests:
 *   cells_fixture_writer OUT.xlsx - numbers, texts, booleans, errors, blanks,
 *   formulas with cached results and formatted cells on two sheets. */
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    /* Exit code 2 means no output path was given; 1 means the book could not be closed and
       written. */
    if (argc < 2) return 2;
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* a = workbook_add_worksheet(wb, "Values");
    lxw_worksheet* b = workbook_add_worksheet(wb, "More");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00 \"EUR\"");
    format_set_bold(money);
    format_set_border(money, LXW_BORDER_THIN);
    format_set_bg_color(money, 0xFFCC00);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    worksheet_write_number(a, 0, 0, 0.1, NULL);
    worksheet_write_number(a, 1, 0, -1e-300, money);
    worksheet_write_number(a, 2, 0, 1234567.891, money);
    /* The text is given as UTF-8 byte escapes because libxlsxwriter takes UTF-8; the cached result
       on the formula below is this same text with "!" appended. */
    worksheet_write_string(a, 0, 1, "caf\xc3\xa9 \xe2\x82\xac", NULL);
    worksheet_write_string(a, 1, 1, "two\nlines", NULL);
    worksheet_write_boolean(a, 0, 2, 1, NULL);
    worksheet_write_boolean(a, 1, 2, 0, NULL);
    /* The cached 0.2 equals A1*2 with A1 = 0.1, so a reader that trusts cached values sees the
       right result. */
    worksheet_write_formula_num(a, 0, 3, "=A1*2", NULL, 0.2);
    worksheet_write_formula_str(a, 1, 3, "=B1&\"!\"", NULL, "caf\xc3\xa9 \xe2\x82\xac!");
    /* No cached result is passed here, unlike the two formulas above. */
    worksheet_write_formula(a, 2, 3, "=SUM(A1:A3)", NULL);
    /* libxlsxwriter only writes a blank cell that has a format, which is why this one carries
       money. */
    worksheet_write_blank(a, 4, 4, money);
    lxw_datetime when = {2001, 9, 11, 8, 46, 0};
    worksheet_write_datetime(a, 5, 0, &when, date);
    /* Fifty rows on the second sheet: column A holds r*3+0.25 (row 0 gives 0.25, row 49 gives
       147.25) and column B alternates "even" and "odd" by r. */
    for (int r = 0; r < 50; ++r) {
        worksheet_write_number(b, r, 0, r * 3 + 0.25, NULL);
        worksheet_write_string(b, r, 1, r % 2 ? "odd" : "even", NULL);
    }
    /* Placed in row 50, just below the data, so its range A1:A50 covers all 50 numbers. */
    worksheet_write_formula(b, 50, 0, "=AVERAGE(A1:A50)", NULL);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
