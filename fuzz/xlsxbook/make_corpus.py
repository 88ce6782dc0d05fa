"""Writes the seed corpus of the book-sheets fuzz target into
corpus/xlsx_book_sheets_fuzzer: small openpyxl packages (scoped and global
names, a hidden sheet, a comment, a chart sheet, a table, a picture) each preceded by a count of
operations and the operations' bytes."""
import io
import os

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image as SheetImage
from openpyxl.worksheet.table import Table
from PIL import Image as PILImage
from openpyxl.workbook.defined_name import DefinedName

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(here, "corpus", "xlsx_book_sheets_fuzzer")
os.makedirs(folder, exist_ok=True)


def package(wb):
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def write(name, ops, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes([len(ops)]) + bytes(ops) + data)


wb = openpyxl.Workbook()
wb.active.title = "A"
wb.active["A1"] = 1
wb.active["A1"].comment = Comment("note", "me")
wb.create_sheet("B")["B2"] = "b"
wb.create_sheet("C").sheet_state = "hidden"
wb.defined_names.append(DefinedName("g", attr_text="A!$A$1"))
wb.defined_names.append(DefinedName("_xlnm.Print_Area", localSheetId=1, attr_text="B!$A$1:$B$2"))
wb.defined_names.append(DefinedName("stray", localSheetId=9, attr_text="A!$A$1"))
names = package(wb)

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for r in range(1, 5):
    ws.append([r, r * r])
cs = wb.create_chartsheet("Chart")
chart = BarChart()
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=4))
cs.add_chart(chart)
wb.create_sheet("Tail")["A1"] = "t"
charts = package(wb)

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for row in [["Item", "Amount"], ["a", 1], ["b", 2]]:
    ws.append(row)
ws.add_table(Table(displayName="Tab1", ref="A1:B3"))
pics = wb.create_sheet("Pics")
image = io.BytesIO()
PILImage.new("RGB", (4, 3), (10, 120, 200)).save(image, "PNG")
pics.add_image(SheetImage(image), "B2")
wb.create_sheet("Quiet").sheet_state = "hidden"
parts = package(wb)

write("names-mixed", [0x09, 0x21, 0x0A, 0x13, 0x45, 0x2E, 0x0B, 0x07], names)
write("names-delete-all", [0x03, 0x03, 0x0B, 0x04], names)
write("chartsheet-moves", [0x1A, 0x02, 0x29, 0x0B, 0x31, 0x14], charts)
write("pictures-tables", [0x21, 0x01, 0x8F, 0x0B, 0x45, 0x19, 0x03, 0xE7, 0x09, 0x13], parts)
write("new-book", [0x00, 0x08, 0x11, 0x22, 0x0B, 0x05, 0x0D], b"")
