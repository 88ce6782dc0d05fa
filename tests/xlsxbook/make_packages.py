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

# Packages of the sheet edits that must keep books whole.
import re
import zipfile
from openpyxl.worksheet.table import Table


def rewrite(src, dst, change):
    """Copies a package entry by entry; change(name, data) gives the new
    (name, data), or None to leave the entry out."""
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            made = change(item.filename, zin.read(item.filename))
            if made:
                zout.writestr(made[0], made[1])
    os.remove(src)


def book_with_picture():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append([1, "label", "=SUM(A1:A3)"])
    ws.append([2])
    ws.append([3])
    pics = wb.create_sheet("Pics")
    pics["A1"] = "picture below"
    pics.add_image(SheetImage(p("blue.png")), "B3")
    return wb


# The workbook part in /excel/ instead of /xl/.
book_with_picture().save(p("excel-tmp.xlsx"))
rewrite(p("excel-tmp.xlsx"), p("excel-layout.xlsx"),
        lambda name, data: ("excel/" + name[3:] if name.startswith("xl/") else name,
                            data.replace(b'"/xl/', b'"/excel/').replace(b'"xl/', b'"excel/')))

# Stray relationship parts where the next sheet's and drawing's would go.
book_with_picture().save(p("stray-tmp.xlsx"))
stray = (b'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
         b'2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
         b'relationships/hyperlink" Target="http://example.com/" TargetMode="External"/></Relationships>')

os.replace(p("stray-tmp.xlsx"), p("stray-rels.xlsx"))
with zipfile.ZipFile(p("stray-rels.xlsx"), "a") as z:
    z.writestr("xl/worksheets/_rels/sheet3.xml.rels", stray)
    z.writestr("xl/drawings/_rels/drawing2.xml.rels", stray)


# A table on a sheet; a second book whose table id is the largest there is.
def book_with_table():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for row in [["Item", "Amount"], ["a", 1], ["b", 2], ["c", 3]]:
        ws.append(row)
    ws["D1"] = "=SUM(B2:B4)"
    ws.add_table(Table(displayName="Tab1", ref="A1:B4"))
    wb.create_sheet("Other")["A1"] = "other"
    return wb


book_with_table().save(p("table.xlsx"))
book_with_table().save(p("table-id-tmp.xlsx"))
rewrite(p("table-id-tmp.xlsx"), p("table-last-id.xlsx"),
        lambda name, data: (name, re.sub(rb'(<table\b[^>]*?\bid=")\d+"', rb'\g<1>4294967295"', data)
                            if name.startswith("xl/tables/") else data))

# Names into every sheet, for a read of one.
wb = openpyxl.Workbook()
wb.active.title = "Data"
wb.create_sheet("Middle")["B2"] = 5
wb.create_sheet("Last")["C3"] = "last"
wb.defined_names.append(DefinedName("everything", attr_text="Data!$A$1:$C$8"))
wb.defined_names.append(DefinedName("total", attr_text="SUM(Last!$C$3,Middle!$A$1)"))
wb.defined_names.append(DefinedName("keep", attr_text="Middle!$A$1"))
wb.defined_names.append(DefinedName("local", localSheetId=1, attr_text="Middle!$B$2"))
wb.defined_names.append(DefinedName("_xlnm.Print_Area", localSheetId=2, attr_text="Last!$A$1:$B$2"))
wb.save(p("names.xlsx"))

# A drawing whose objects sit in a group and in kept alternate content.
book_with_picture().save(p("groups-tmp.xlsx"))
XDR = b'xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"'
A = b'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'


def shape(id):
    return (b'<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="%d" name="Shape %d"/><xdr:cNvSpPr/>'
            b'</xdr:nvSpPr><xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>' % (id, id))


def anchor(body, row):
    return (b'<xdr:twoCellAnchor><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
            b'<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff>'
            b'<xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
            % (row, row + 2, body))


def alternate(body):
    return (b'<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
            b'<mc:Choice xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" Requires="a14">%s'
            b'</mc:Choice></mc:AlternateContent>' % body)


group = (b'<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="2" name="Group 2"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr>'
         b'<xdr:grpSpPr/>' + shape(9) + b'<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="4" name="Inner"/>'
         b'<xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr/>' + shape(11) + b'</xdr:grpSp></xdr:grpSp>')


def add_objects(name, data):
    if name == "xl/drawings/drawing1.xml":
        data = data.replace(b"</wsDr>", anchor(group, 10) + anchor(alternate(shape(15)), 14) +
                            alternate(anchor(shape(20), 18)) + b"</wsDr>")
        data = data.replace(b"<wsDr ", b"<wsDr " + XDR + b" " + A + b" ", 1)
    return name, data


rewrite(p("groups-tmp.xlsx"), p("drawing-groups.xlsx"), add_objects)
