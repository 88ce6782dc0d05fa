# Writes the openpyxl books of the comments and tables tests:
#   make_parts_books.py DIR
# DIR/openpyxl.xlsx: sheet "Data" with comments on B3 and C5 and the tables
#   "Sales" (B2:D10) and "Sums" (F2:G6, totals row); sheet "Bare" with neither.
# DIR/runs.xlsx: the same book whose comment texts are runs and whose
#   tableParts count says one table more than it lists.
import re
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.worksheet.table import Table

out = sys.argv[1]
wb = Workbook()
ws = wb.active
ws.title = "Data"
ws["B2"], ws["C2"], ws["D2"] = "Item", "Count", "Price"
for r in range(3, 11):
    ws.cell(r, 2, "item%d" % r)
    ws.cell(r, 3, r)
    ws.cell(r, 4, r * 1.5)
ws["B3"].comment = Comment("Author:\nnote", "Ann")
ws["C5"].comment = Comment("check total", "Bob")
ws.add_table(Table(displayName="Sales", ref="B2:D10"))
ws["F2"], ws["G2"] = "Key", "Sum"
for r in range(3, 6):
    ws.cell(r, 6, "k%d" % r)
    ws.cell(r, 7, r)
ws["F6"] = "Total"
sums = Table(displayName="Sums", ref="F2:G6")
sums.totalsRowCount = 1
ws.add_table(sums)
wb.create_sheet("Bare")["A1"] = 1
wb.save(out + "/openpyxl.xlsx")

# The second book: runs in the comment texts, a count above the list.
with zipfile.ZipFile(out + "/openpyxl.xlsx") as src, zipfile.ZipFile(out + "/runs.xlsx", "w") as dst:
    for info in src.infolist():
        data = src.read(info.filename)
        if re.match(r"xl/comments/comment\d+\.xml$", info.filename):
            text = data.decode()
            text = text.replace("<t>Author:\nnote</t>", "<r><rPr><b/></rPr><t>Author:</t></r><r><t>note</t></r>")
            text = text.replace("<t>check total</t>", "<r><t>Ann:</t></r><r><t xml:space=\"preserve\"> check total</t></r>")
            data = text.encode()
        if info.filename == "xl/worksheets/sheet1.xml":
            data = re.sub(rb'<tableParts count="2"', b'<tableParts count="3"', data)
        dst.writestr(info, data)
