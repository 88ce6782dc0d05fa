"""Writes openpyxl.xlsx, a book with page setup, print titles and area, breaks,
panes, view settings, protection, validation, hyperlinks, a comment and defined names,
and columns-first.xlsx, the same package with its print titles rewritten
columns first. Usage: make_settings_books.py DIR"""
import os
import re
import sys
import zipfile

import openpyxl
import openpyxl.comments
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.pagebreak import Break, ColBreak, RowBreak

out = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Sheet One"
other = wb.create_sheet("Second")
for r in range(1, 31):
    for c in range(1, 5):
        ws.cell(r, c, f"v{r}-{c}")
ws.page_setup.orientation = "landscape"
ws.page_setup.paperSize = 8
ws.page_setup.scale = 75
ws.page_margins.left = 0.4
ws.page_margins.right = 0.45
ws.page_margins.top = 1.1
ws.page_margins.bottom = 0.9
ws.page_margins.header = 0.25
ws.page_margins.footer = 0.2
ws.oddHeader.center.text = "Title &D"
ws.oddFooter.right.text = "Page &P"
ws.print_options.verticalCentered = True
ws.print_options.headings = True
ws.print_title_rows = "1:3"
ws.print_title_cols = "A:B"
ws.print_area = "A1:D30"
ws.row_breaks = RowBreak()
ws.row_breaks.append(Break(id=10))
ws.row_breaks.append(Break(id=4))
ws.col_breaks = ColBreak()
ws.col_breaks.append(Break(id=2))
ws.freeze_panes = "C4"
ws.sheet_view.zoomScale = 120
ws.sheet_view.showGridLines = False
ws.protection.sheet = True
ws.protection.password = "pass"
ws.protection.formatColumns = False
ws["B2"].hyperlink = "https://example.org/x"
ws["C3"].hyperlink = "#Second!B2"
ws["A1"].comment = openpyxl.comments.Comment("a note", "tester")
dv = DataValidation(type="whole", operator="between", formula1="1", formula2="9", showErrorMessage=True)
dv.add("D2:D8")
ws.add_data_validation(dv)
other.sheet_view.rightToLeft = True
other.sheet_view.topLeftCell = "E12"
other.sheet_state = "hidden"
other.page_setup.fitToWidth = 2
other.page_setup.fitToHeight = 3
other.sheet_properties.pageSetUpPr.fitToPage = True
wb.defined_names.append(DefinedName("Block", attr_text="'Sheet One'!$B$2:$C$9"))
wb.defined_names.append(DefinedName("Row5", attr_text="Second!$5:$5", localSheetId=1))
first = os.path.join(out, "openpyxl.xlsx")
wb.save(first)

# The same package with "rows,columns" print titles written "columns,rows".
with zipfile.ZipFile(first) as src, zipfile.ZipFile(os.path.join(out, "columns-first.xlsx"), "w") as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/workbook.xml":
            text = data.decode("utf-8")
            text, n = re.subn(r"(>)('Sheet One'!\$?1:\$?3),('Sheet One'!\$?A:\$?B)(<)", r"\1\3,\2\4", text)
            if n != 1:
                sys.exit("print titles not found in " + text)
            data = text.encode("utf-8")
        dst.writestr(item, data)
