"""Makes the packages the sheet-operation tests change: an openpyxl book
(scoped and global names, a comment, a picture, a chart sheet), a
libxlsxwriter book (the fixture writer given as second argument: comment,
chart, pictures, table, chart sheet) and LibreOffice's conversion of it.
Usage: make_packages.py OUTDIR FIXTURE_WRITER"""
import os
import subprocess
import sys

import openpyxl
from openpyxl.chart import LineChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image as SheetImage
from openpyxl.workbook.defined_name import DefinedName
from PIL import Image

out, writer = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
p = lambda name: os.path.join(out, name)

Image.new("RGB", (40, 30), (10, 120, 200)).save(p("blue.png"))
Image.new("RGB", (20, 10), (200, 10, 10)).save(p("red.jpg"))

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Values"
for r in range(1, 9):
    ws.append([r, "row %d" % r, r * 1.5])
ws["A1"].comment = Comment("first", "tester")
pics = wb.create_sheet("My Pictures")
pics["A1"] = "picture below"
pics.add_image(SheetImage(p("blue.png")), "B3")
cs = wb.create_chartsheet("Plot")
chart = LineChart()
chart.add_data(Reference(ws, min_col=3, min_row=1, max_row=8))
cs.add_chart(chart)
wb.create_sheet("Last")["C3"] = "last"
wb.defined_names.append(DefinedName("everything", attr_text="Values!$A$1:$C$8"))
wb.defined_names.append(DefinedName("_xlnm.Print_Area", localSheetId=1, attr_text="'My Pictures'!$A$1:$D$9"))
wb.defined_names.append(DefinedName("lastCell", localSheetId=3, attr_text="Last!$C$3"))
wb.save(p("openpyxl.xlsx"))

subprocess.run([writer, p("lxw.xlsx"), p("blue.png"), p("red.jpg")], check=True)
lo = p("lo")
os.makedirs(lo, exist_ok=True)
subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.abspath(p("lo-profile")), "--headless",
                "--norestore", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", lo, p("lxw.xlsx")],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.replace(os.path.join(lo, "lxw.xlsx"), p("libreoffice.xlsx"))
