"""Writes the seed corpora of the Open XML fuzz targets into corpus/<target>.
Small packages and parts: a minimal workbook (also in the strict edition),
the orders and damage the loader must survive, and picture headers."""
import io
import os
import struct
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.'
      'spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/'
      'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" '
      'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override '
      'PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.'
      'spreadsheetml.sharedStrings+xml"/></Types>')
ROOT_RELS = ('<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
             'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
WB = ('<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/>'
      '<sheet name="T" sheetId="2" r:id="rId4"/></sheets></workbook>' % (MAIN, REL))
WB_RELS = ('<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
           '<Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/>'
           '<Relationship Id="rId3" Type="%s/sharedStrings" Target="/xl/sharedStrings.xml"/>'
           '<Relationship Id="rId4" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'
           % (PKG, REL, REL, REL, REL))
SHEET = '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>' % MAIN
STYLES = ('<styleSheet xmlns="%s"><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
          '<cellXfs count="1"><xf numFmtId="0" fontId="0" borderId="7"/></cellXfs></styleSheet>' % MAIN)
SST = '<sst xmlns="%s" count="1"><si><t xml:space="preserve"> a_x0007_</t></si><si><r><t>b</t></r></si></sst>' % MAIN
PNG = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", 3, 2) + b"\x08\x02\0\0\0"
GIF = b"GIF89a\x02\0\x03\0\x80\0\0" + bytes(6) + b"!\xf9\x04\0\0\0\0\0,\0\0\0\0\x02\0\x03\0\0"
JPG = b"\xff\xd8\xff\xe0\0\x04ab\xff\xc0\0\x0b\x08\0\x05\0\x07\x01\x01\x11\0"

parts = {"[Content_Types].xml": CT, "_rels/.rels": ROOT_RELS, "xl/workbook.xml": WB,
         "xl/_rels/workbook.xml.rels": WB_RELS, "xl/worksheets/sheet1.xml": SHEET, "xl/styles.xml": STYLES,
         "xl/sharedStrings.xml": SST, "xl/media/image1.png": PNG}


def package(items, compression=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for name, data in items:
            z.writestr(name, data)
    return out.getvalue()


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


items = list(parts.items())
seeds = {
    "minimal": package(items),
    "stored": package(items, zipfile.ZIP_STORED),
    "workbook-last": package(items[1:2] + items[3:] + items[2:3] + items[:1]),
    "no-rels": package([i for i in items if i[0] != "xl/_rels/workbook.xml.rels"]),
    "collision": package(items + [("XL/WORKBOOK.XML", WB)]),
    "traversal": package(items + [("../x.xml", "<x/>"), ("xl//y.xml", "<y/>")]),
    "truncated": package(items)[:300],
}
# The same package in the strict edition, whole and with a transitional style sheet.
STRICT = [(MAIN, "http://purl.oclc.org/ooxml/spreadsheetml/main"),
          (REL, "http://purl.oclc.org/ooxml/officeDocument/relationships")]
strict_items = []
for name, data in items:
    if isinstance(data, str):
        for old, new in STRICT:
            data = data.replace(old, new)
    strict_items.append((name, data))
seeds["strict"] = package(strict_items)
seeds["strict-mixed"] = package([(n, STYLES if n == "xl/styles.xml" else d) for n, d in strict_items])
for name, data in seeds.items():
    write("xlsx_zip_reader_fuzzer", name, data)
    write("xlsx_load_raw_fuzzer", name, data)
for i, (name, data) in enumerate([("ct", CT), ("rels", WB_RELS), ("styles", STYLES), ("sst", SST)]):
    write("xlsx_parts_fuzzer", name, bytes([i]) + data.encode())
for name, data, kind in [("strict-styles", STYLES, 5), ("strict-sst", SST, 6)]:
    for old, new in STRICT:
        data = data.replace(old, new)
    write("xlsx_parts_fuzzer", name, bytes([kind]) + data.encode())
for name, data in [("png", PNG), ("gif", GIF), ("jpg", JPG)]:
    write("xlsx_parts_fuzzer", name, b"\x04" + data)
