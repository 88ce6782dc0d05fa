"""Makes the Open XML fixtures of the tests in the folder given:
images (PIL), workbooks by openpyxl (plain, template, keep_vba), by
libxlsxwriter (the fixture writer, whose path is the second argument), by
LibreOffice and Gnumeric conversions, and hostile packages.
Usage: make_fixtures.py OUTDIR FIXTURE_WRITER"""
import io
import os
import struct
import subprocess
import sys
import zipfile

import openpyxl
from PIL import Image

out, writer = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
p = lambda name: os.path.join(out, name)

# Images: sizes the picture tests read back.
Image.new("RGB", (640, 480), (10, 120, 200)).save(p("img640x480.png"))
Image.new("RGB", (33, 17), (200, 10, 10)).save(p("img33x17.jpg"), quality=80)
Image.new("P", (21, 9)).save(p("img21x9.gif"))
Image.new("RGB", (12, 7)).save(p("img12x7.bmp"))
with open(p("img12x7.bmp"), "rb") as f:
    bmp = bytearray(f.read())
struct.pack_into("<i", bmp, 22, -7)  # a top-down bitmap
open(p("img12x7-topdown.bmp"), "wb").write(bytes(bmp))
open(p("img12x7-dib.bmp"), "wb").write(bytes(bmp[14:]))  # no file header
jpg = open(p("img33x17.jpg"), "rb").read()
open(p("broken.jpg"), "wb").write(jpg[:21])  # cut inside the second segment's marker
open(p("broken.gif"), "wb").write(open(p("img21x9.gif"), "rb").read()[:14])

# openpyxl: a plain workbook (sheets are written before the workbook part), a template.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "First"
for r in range(1, 21):
    ws.cell(r, 1, r * 2.5)
    ws.cell(r, 2, "text %d" % r)
ws2 = wb.create_sheet("Second")
ws2["A1"] = "second sheet"
ws2["B2"] = 42
wb.create_sheet("Third")["C3"] = "third"
DefinedName = openpyxl.workbook.defined_name.DefinedName
wb.defined_names.append(DefinedName("Everything", attr_text="First!$A$1:$B$20"))
wb.defined_names.append(DefinedName("LocalFirst", localSheetId=0, attr_text="First!$A$1"))
wb.defined_names.append(DefinedName("LocalSecond", localSheetId=1, attr_text="Second!$B$2"))
wb.save(p("openpyxl.xlsx"))
wb.template = True
wb.save(p("openpyxl-template.xltx"))

# libxlsxwriter: pictures, chart, comments, table, links, rich strings; and with VBA.
vba = p("vbaProject.bin")
open(vba, "wb").write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(range(256)) * 4)
subprocess.run([writer, p("lxw.xlsx"), p("img640x480.png"), p("img33x17.jpg")], check=True)
subprocess.run([writer, p("lxw-vba.xlsm"), p("img640x480.png"), p("img33x17.jpg"), vba], check=True)
# openpyxl keeping the VBA project of a macro workbook.
wbm = openpyxl.load_workbook(p("lxw-vba.xlsm"), keep_vba=True)
wbm["Data"]["A12"] = "added by openpyxl"
wbm.save(p("openpyxl-vba.xlsm"))

# LibreOffice and Gnumeric conversions, one process each.
lo = os.path.join(out, "lo")
os.makedirs(lo, exist_ok=True)
subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.abspath(os.path.join(out, "lo-profile")),
                "--headless", "--norestore", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", lo,
                p("lxw.xlsx")], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.replace(os.path.join(lo, "lxw.xlsx"), p("libreoffice.xlsx"))
with open(p("gnumeric.csv"), "w") as f:
    f.write("a,b,c\n1,2.5,text\n3,4.25,more text\n")
subprocess.run(["ssconvert", p("gnumeric.csv"), p("gnumeric.xlsx")], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# Hostile packages, from the openpyxl workbook's entries.
entries = []
with zipfile.ZipFile(p("openpyxl.xlsx")) as z:
    for info in z.infolist():
        entries.append((info.filename, z.read(info.filename)))


def package(name, items, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(p(name), "w", compression) as z:
        for n, data in items:
            z.writestr(n, data)


def without(*names):
    return [(n, d) for n, d in entries if n not in names]


package("no-content-types.xlsx", without("[Content_Types].xml"))
package("no-workbook.xlsx", without("xl/workbook.xml"))
package("no-workbook-rels.xlsx", without("xl/_rels/workbook.xml.rels"))
package("no-sheet-part.xlsx", without("xl/worksheets/sheet2.xml"))
package("no-styles.xlsx", without("xl/styles.xml"))
package("case-collision.xlsx", entries + [("XL/Workbook.xml", dict(entries)["xl/workbook.xml"])])
package("traversal.xlsx", entries + [("../evil.xml", b"<x/>"), ("xl/./dot.xml", b"<x/>"), ("xl//empty.xml", b"<x/>")])
ct = dict(entries)["[Content_Types].xml"].replace(
    b"</Types>", b'<Override PartName="/xl/second.xml" ContentType="application/vnd.openxmlformats-'
                 b'officedocument.spreadsheetml.sheet.main+xml"/></Types>')
package("two-workbooks.xlsx", [(n, ct if n == "[Content_Types].xml" else d) for n, d in entries] +
        [("xl/second.xml", dict(entries)["xl/workbook.xml"])])
rels = dict(entries)["xl/_rels/workbook.xml.rels"].replace(
    b"</Relationships>", b'<Relationship Id="rId99999999999" Type="http://schemas.openxmlformats.org/'
                         b'officeDocument/2006/relationships/worksheet" Target="/xl/workbook.xml"/></Relationships>')
package("self-reference.xlsx", [(n, rels if n == "xl/_rels/workbook.xml.rels" else d) for n, d in entries])
# A calculation chain, which every save drops.
chain_ct = dict(entries)["[Content_Types].xml"].replace(
    b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-'
                 b'officedocument.spreadsheetml.calcChain+xml"/></Types>')
chain_rels = dict(entries)["xl/_rels/workbook.xml.rels"].replace(
    b"</Relationships>", b'<Relationship Id="rId50" Type="http://schemas.openxmlformats.org/officeDocument/'
                         b'2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
chained = {"[Content_Types].xml": chain_ct, "xl/_rels/workbook.xml.rels": chain_rels}
package("calcchain.xlsx", [(n, chained.get(n, d)) for n, d in entries] +
        [("xl/calcChain.xml", b'<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                              b'<c r="A1" i="1"/></calcChain>')])
# A workbook part of another name, and a damaged image part.
renamed = {"xl/workbook.xml": "xl/main.xml", "xl/_rels/workbook.xml.rels": "xl/_rels/main.xml.rels"}
fixes = {"[Content_Types].xml": (b"/xl/workbook.xml", b"/xl/main.xml"), "_rels/.rels": (b"xl/workbook.xml", b"xl/main.xml")}
package("renamed-workbook.xlsx", [(renamed.get(n, n), d.replace(*fixes[n]) if n in fixes else d) for n, d in entries])
with zipfile.ZipFile(p("lxw.xlsx")) as z:
    lxw_entries = [(i.filename, z.read(i.filename)) for i in z.infolist()]
package("damaged-image.xlsx", [(n, d[:21] if n.endswith(".jpeg") else d) for n, d in lxw_entries])
whole = open(p("openpyxl.xlsx"), "rb").read()
open(p("truncated.xlsx"), "wb").write(whole[: len(whole) * 2 // 3])
open(p("not-a-zip.xlsx"), "wb").write(b"this is not a package" * 10)

# A zip bomb: an entry inflating to 64 MB whose headers claim 1 KB, and
# entries whose recorded sizes are far beyond what their data could hold.
bomb = zipfile.ZipFile(p("bomb-lying.xlsx"), "w", zipfile.ZIP_DEFLATED)
for n, d in entries:
    bomb.writestr(n, d)
bomb.writestr("xl/media/bomb.xml", b"\0" * (64 << 20))
bomb.close()


def patch_sizes(name, entry, size):
    data = bytearray(open(p(name), "rb").read())
    cd = data.rfind(b"PK\x05\x06")
    cd_offset = struct.unpack_from("<I", data, cd + 16)[0]
    at = cd_offset
    while data[at:at + 4] == b"PK\x01\x02":
        n_len, x_len, c_len = struct.unpack_from("<HHH", data, at + 28)
        fname = bytes(data[at + 46:at + 46 + n_len]).decode()
        local = struct.unpack_from("<I", data, at + 42)[0]
        if fname == entry:
            struct.pack_into("<I", data, at + 24, size)
            struct.pack_into("<I", data, local + 22, size)
        at += 46 + n_len + x_len + c_len
    open(p(name), "wb").write(bytes(data))


patch_sizes("bomb-lying.xlsx", "xl/media/bomb.xml", 1024)
package("size-ffffffff.xlsx", entries)
patch_sizes("size-ffffffff.xlsx", "xl/workbook.xml", 0xFFFFFFFF)
package("size-4gb.xlsx", entries)
patch_sizes("size-4gb.xlsx", "xl/styles.xml", 0xFFFFFFF0)
