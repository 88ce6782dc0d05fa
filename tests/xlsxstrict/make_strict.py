"""Makes the strict packages of the strict-flavour tests (run with Debian's python3).

Usage: make_strict.py OUTDIR FIXTURE_WRITER

Transitional books of four producers are written into OUTDIR:
  openpyxl.xlsx     cells of every kind (strings inline), styles, custom number
                    formats, global and sheet names, merges, page setup, a comment, a table, a picture
  lxw.xlsx          libxlsxwriter (FIXTURE_WRITER): strings, rich text, formulas, a date, a comment,
                    pictures, hyperlinks, a chart, a table, a chart sheet
  libreoffice.xlsx  LibreOffice's export of openpyxl.xlsx
  gnumeric.xlsx     Gnumeric's export of openpyxl.xlsx
each beside NAME-strict.xlsx (rewritten by tests/ooxml/strict_interop.py strictify) and NAME.txt, what
openpyxl reads of the transitional book, one fact a line (tab-separated), in the form the test writes
of what the engine reads of the strict one:
  sheet  INDEX  NAME
  cell   SHEET  REF  KIND  VALUE   KIND n number, s text, b boolean, d date (serial), f formula, e error
  numfmt SHEET  REF  CODE         custom number formats
  bold   SHEET  REF
  hidden SHEET  ROW               a hidden row (1-based) within the used rows
  merge  SHEET  RANGE
  name   NAME   SCOPE  FORMULA     SCOPE a sheet index or -1
  comment SHEET REF  TEXT
  table  SHEET  NAME  RANGE
  picture SHEET ROW  COL
  landscape SHEET / paper SHEET SIZE
and lxw-mixed-strict.xlsx, lxw-strict.xlsx with some relationships of the transitional types.
"""
import datetime
import importlib.util
import os
import subprocess
import sys
import warnings
import zipfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image as SheetImage
from openpyxl.styles.numbers import BUILTIN_FORMATS
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.utils.datetime import to_excel
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.table import Table
from PIL import Image

warnings.simplefilter("ignore")
out, writer = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
p = lambda name: os.path.join(out, name)
here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("strict_interop", os.path.join(here, "..", "ooxml", "strict_interop.py"))
strict_interop = importlib.util.module_from_spec(spec)
spec.loader.exec_module(strict_interop)


def openpyxl_book(path):
    Image.new("RGB", (40, 30), (10, 120, 200)).save(p("picture.png"))
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Cells"
    ws.append(["Name", "Amount", "When", "Flag", "Formula"])
    for i, name in enumerate(["alpha", "beta", "gamma", "delta"]):
        ws.append([name, 1.25 * (i + 1) - 2, datetime.datetime(2024, 1, i + 1, 6 * i, 30), i % 2 == 0,
                   "=B%d*2" % (i + 2)])
    ws["A7"] = "Total"
    ws["B7"] = "=SUM(B2:B5)"
    ws["C7"] = "inline"
    ws["D7"] = "#DIV/0!"
    ws["D7"].data_type = "e"
    ws["E7"] = 1e300
    ws["A8"] = "  spaced text  "
    ws["A9"] = "déjà vu ✓"
    ws["B2"].number_format = "#,##0.00;[Red]-#,##0.00"
    ws["B3"].number_format = "0.000%"
    ws["A1"].font = Font(bold=True, size=12)
    ws["B1"].font = Font(bold=True, italic=True)
    ws["A2"].fill = PatternFill("solid", fgColor="FFFFFF00")
    thin = Side(style="thin", color="FF00AA00")
    ws["C2"].border = Border(left=thin, right=thin, top=thin, bottom=thin)
    ws.merge_cells("A11:C12")
    ws["A11"] = "merged title"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = 9
    ws["A1"].comment = Comment("the names", "Ann")
    ws.add_image(SheetImage(p("picture.png")), "G3")
    second = wb.create_sheet("Second")
    second.append(["Key", "Value"])
    for i in range(3):
        second.append(["k%d" % i, i * 10])
    second.add_table(Table(displayName="Pairs", ref="A1:B4"))
    wb.defined_names.append(DefinedName("Amounts", attr_text="Cells!$B$2:$B$5"))
    wb.defined_names.append(DefinedName("LocalKey", localSheetId=1, attr_text="Second!$A$2"))
    wb.save(path)


def text(value):
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def number(value):
    return "%.15g" % value


def facts(path):
    wb = openpyxl.load_workbook(path)
    lines = []
    for index, ws in enumerate(wb.worksheets):
        lines.append(("sheet", str(index), ws.title))
        s = ws.title
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                if c.data_type == "f":
                    lines.append(("cell", s, c.coordinate, "f", text(str(c.value)[1:])))
                elif c.data_type == "e":
                    lines.append(("cell", s, c.coordinate, "e", text(c.value)))
                elif isinstance(c.value, bool):
                    lines.append(("cell", s, c.coordinate, "b", str(int(c.value))))
                elif isinstance(c.value, (datetime.datetime, datetime.date, datetime.time)):
                    lines.append(("cell", s, c.coordinate, "d", "%.6f" % to_excel(c.value)))
                elif isinstance(c.value, (int, float)):
                    lines.append(("cell", s, c.coordinate, "n", number(c.value)))
                else:
                    lines.append(("cell", s, c.coordinate, "s", text(c.value)))
                if c.number_format not in BUILTIN_FORMATS.values():
                    lines.append(("numfmt", s, c.coordinate, text(c.number_format)))
                if c.font is not None and c.font.b:
                    lines.append(("bold", s, c.coordinate))
                if c.comment is not None:
                    lines.append(("comment", s, c.coordinate, text(c.comment.text)))
        for index_, dimension in ws.row_dimensions.items():
            if dimension.hidden:
                lines.append(("hidden", s, str(index_)))
        for merged in ws.merged_cells.ranges:
            lines.append(("merge", s, merged.coord))
        for name, ref in ws.tables.items():
            lines.append(("table", s, name, ref))
        for image in ws._images:
            anchor = image.anchor._from
            lines.append(("picture", s, str(anchor.row), str(anchor.col)))
        if ws.page_setup.orientation == "landscape":
            lines.append(("landscape", s))
        if ws.page_setup.paperSize:
            lines.append(("paper", s, str(int(ws.page_setup.paperSize))))
    for dn in wb.defined_names.definedName:
        if dn.name.startswith("_xlnm") or dn.hidden:
            continue
        scope = -1 if dn.localSheetId is None else int(dn.localSheetId)
        lines.append(("name", dn.name, str(scope), text(dn.attr_text)))
    return sorted("\t".join(line) for line in lines)


openpyxl_book(p("openpyxl.xlsx"))
subprocess.run([writer, p("lxw.xlsx"), p("picture.png"), p("picture.png")], check=True)
profile = "file://" + os.path.abspath(p("lo-profile"))
lo = p("lo")
subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to",
                "xlsx:Calc MS Excel 2007 XML", "--outdir", lo, p("openpyxl.xlsx")], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.replace(os.path.join(lo, "openpyxl.xlsx"), p("libreoffice.xlsx"))
subprocess.run(["ssconvert", p("openpyxl.xlsx"), p("gnumeric.xlsx")], check=True, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)

names = ["openpyxl", "lxw", "libreoffice", "gnumeric"]
for name in names:
    strict_interop.strictify(p(name + ".xlsx"), p(name + "-strict.xlsx"))
    with open(p(name + ".txt"), "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in facts(p(name + ".xlsx"))))
# A strict package of an older writer: its package relationship and the workbook's relationships to the style
# sheet and the shared strings of the transitional types.
MIXED = {"_rels/.rels": ["officeDocument"], "xl/_rels/workbook.xml.rels": ["styles", "sharedStrings"]}
with zipfile.ZipFile(p("lxw-strict.xlsx")) as z, zipfile.ZipFile(p("lxw-mixed-strict.xlsx"), "w") as w:
    for info in z.infolist():
        data = z.read(info.filename)
        for kind in MIXED.get(info.filename, []):
            data = data.replace(b"http://purl.oclc.org/ooxml/officeDocument/relationships/" + kind.encode() + b'"',
                                b"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
                                kind.encode() + b'"')
        w.writestr(info, data)
with open(p("books.txt"), "w") as f:
    f.write("".join(name + "\n" for name in names))
