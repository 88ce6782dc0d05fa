"""Makes the small packages of the Open XML load tests (run with Debian's python3).

Usage: make_load_packages.py OUTDIR

Each NAME.xlsx is a transitional package written by hand, one fault a
package, beside NAME-strict.xlsx, the same rewritten to the strict edition
(tests/ooxml/strict_interop.py strictify):
  ss-no-override     the shared strings part has no content type override
  ss-no-rel          the workbook has no relationship to the shared strings
  ss-other-target    the workbook's shared strings relationship names a missing part
  styles-no-override, styles-no-rel, styles-other-target   the same for the style sheet
  date-cells         cells of type "d" (ISO 8601 dates, date and time, time alone)
  rows-without-r     five rows without r, then r="7"; cells without r; a row of 300 bare cells
  style-empty        a cell with s=""
  fill-past-list     a cell format naming a fill past the fill list
  row-past-grid      a row r="1048577" holding a cell without r
  row-far-past-grid  a row r="2147483647" holding a cell without r
  cell-past-xfd      a row of 16,385 cells without r
  cellref-past-grid  a cell r="A1048577"
  rels-override-only  relationship parts typed by an Override each, no Default for "rels"; a sheet
                      with a table, comments and a picture whose media part has an Override too
  sheet-part-missing  a sheet whose relationship names a missing part, one whose r:id names none
  unknown-attributes  dateCompatibility and xr2:uid in the workbook, xr:uid on a hyperlink, a
                      validation and a comment, their namespaces listed in mc:Ignorable
  edge-spaces         cached string results and inline strings with white space at their ends
"""
import importlib.util
import os
import sys
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("strict_interop", os.path.join(here, "..", "ooxml", "strict_interop.py"))
strict_interop = importlib.util.module_from_spec(spec)
spec.loader.exec_module(strict_interop)

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
SML = "application/vnd.openxmlformats-officedocument.spreadsheetml."
STYLES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="{MAIN}"><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>{{extra}}</cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>"""
STRINGS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="{MAIN}" count="1" uniqueCount="1"><si><t>old</t></si></sst>"""


def package(name, rows, *, ss=None, styles="rel", extra_xf='<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'):
    """ss/styles: None (no part), "rel" (bound), "no-override", "no-rel", "other-target"."""
    overrides = {"/xl/workbook.xml": SML + "sheet.main+xml", "/xl/worksheets/sheet1.xml": SML + "worksheet+xml"}
    rels = [("rId1", "worksheet", "worksheets/sheet1.xml")]
    parts = {"xl/worksheets/sheet1.xml": f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             f'<worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>'}
    for kind, state, entry, content, body in (
            ("sharedStrings", ss, "sharedStrings.xml", "sharedStrings+xml", STRINGS),
            ("styles", styles, "styles.xml", "styles+xml", STYLES.replace("{extra}", extra_xf))):
        if state is None:
            continue
        parts["xl/" + entry] = body
        if state != "no-override":
            overrides["/xl/" + entry] = SML + content
        if state != "no-rel":
            rels.append((f"rId{len(rels) + 1}", kind, "missing.xml" if state == "other-target" else entry))
    types = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>']
    types += [f'<Override PartName="{n}" ContentType="{t}"/>' for n, t in overrides.items()]
    types.append("</Types>")
    workbook_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_RELS}">'
                     + "".join(f'<Relationship Id="{i}" Type="{RELS}/{t}" Target="{target}"/>' for i, t, target in rels)
                     + "</Relationships>")
    path = os.path.join(out, name + ".xlsx")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", "".join(types))
        z.writestr("_rels/.rels", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_RELS}">'
                   f'<Relationship Id="rId1" Type="{RELS}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", workbook_rels)
        for entry, body in parts.items():
            z.writestr(entry, body)
    strict_interop.strictify(path, os.path.join(out, name + "-strict.xlsx"))


# Shared strings and style sheets that are in the package but not bound.
for state in ("no-override", "no-rel", "other-target"):
    package("ss-" + state, '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>1.5</v></c></row>', ss=state)
    package("styles-" + state, '<row r="1"><c r="A1" s="1"><v>46000</v></c></row>', styles=state)

package("date-cells", '<row r="1"><c r="A1" t="d"><v>2026-12-13T10:30:00</v></c><c r="B1" t="d"><v>2026-12-13</v></c>'
        '<c r="C1" t="d"><v>10:30:00</v></c><c r="D1" t="d" s="1"><v>1999-02-28T23:59:59.5Z</v></c></row>')
bare = "".join(f"<c><v>{k}</v></c>" for k in range(300))
package("rows-without-r", "".join(f"<row><c><v>{k + 1}</v></c></row>" for k in range(5))
        + '<row r="7"><c><v>7</v></c><c><v>8</v></c><c r="E7"><v>9</v></c><c><v>10</v></c></row>'
        + f"<row>{bare}</row>")
package("style-empty", '<row r="1"><c r="A1" s=""><v>3</v></c><c r="B1" s="1"><v>4</v></c></row>')
package("fill-past-list", '<row r="1"><c r="A1" s="1"><v>5</v></c></row>',
        extra_xf='<xf numFmtId="0" fontId="0" fillId="5" borderId="3" xfId="0" applyFill="1"/>')
package("row-past-grid", '<row r="1048577"><c><v>1</v></c></row>')
package("row-far-past-grid", '<row r="2147483647"><c><v>1</v></c></row>')
# Values that differ keep the part far from the inflation ratio of a zip bomb.
package("cell-past-xfd", "<row r=\"1\">" + "".join(f"<c><v>{k * 7919 % 100003}</v></c>" for k in range(16385)) + "</row>")
package("cellref-past-grid", '<row r="1"><c r="A1048577"><v>1</v></c></row>')


# ---- packages written back whole -------------------------------------------------

RELS_TYPE = "application/vnd.openxmlformats-package.relationships+xml"
DML = "http://schemas.openxmlformats.org/drawingml/2006/main"
XDR = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
XR = "http://schemas.microsoft.com/office/spreadsheetml/2014/revision"
XR2 = "http://schemas.microsoft.com/office/spreadsheetml/2015/revision2"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def png():
    """A PNG of one red pixel."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\0\xff\0\0")) + chunk(b"IEND", b""))


def relationships(rels):
    return (HEAD + f'<Relationships xmlns="{PKG_RELS}">'
            + "".join(f'<Relationship Id="{i}" Type="{RELS}/{t}" Target="{target}"/>' for i, t, target in rels)
            + "</Relationships>")


def whole_package(name, sheets, *, parts=(), defaults=(("rels", RELS_TYPE), ("xml", "application/xml")),
                  workbook_head="", workbook_attrs="", book_views=""):
    """sheets: (sheet name, target or None for a relationship-less r:id, body or None for no part);
    parts: (entry name, content type or None, bytes), typed by Override."""
    rels, entries, overrides = [], [], {"/xl/workbook.xml": SML + "sheet.main+xml",
                                        "/xl/styles.xml": SML + "styles+xml"}
    sheet_list = ""
    for k, (sheet, target, body) in enumerate(sheets, 1):
        rid = f"rId{k + 1}"
        if target:
            rels.append((rid, "worksheet", target))
            if body is not None:
                entries.append(("xl/" + target, body))
                overrides["/xl/" + target] = SML + "worksheet+xml"
        sheet_list += f'<sheet name="{sheet}" sheetId="{k}" r:id="{rid if target else "rId99"}"/>'
    rels.insert(0, ("rId1", "styles", "styles.xml"))
    entries.append(("xl/styles.xml", STYLES.replace("{extra}", "")))
    for entry, content_type, body in parts:
        entries.append((entry, body))
        if content_type:
            overrides["/" + entry] = content_type
    entries[:0] = [("_rels/.rels", relationships([("rId1", "officeDocument", "xl/workbook.xml")])),
                   ("xl/workbook.xml", HEAD + f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"{workbook_attrs}>'
                    f'{workbook_head}{book_views}<sheets>{sheet_list}</sheets></workbook>'),
                   ("xl/_rels/workbook.xml.rels", relationships(rels))]
    if not any(ext == "rels" for ext, _ in defaults):
        overrides.update({"/" + e: RELS_TYPE for e, _ in entries if e.endswith(".rels")})
    types = (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             + "".join(f'<Default Extension="{e}" ContentType="{t}"/>' for e, t in defaults)
             + "".join(f'<Override PartName="{n}" ContentType="{t}"/>' for n, t in overrides.items()) + "</Types>")
    path = os.path.join(out, name + ".xlsx")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", types)
        for entry, body in entries:
            z.writestr(entry, body)
    strict_interop.strictify(path, os.path.join(out, name + "-strict.xlsx"))


def worksheet(rows, tail="", attrs=""):
    return HEAD + f'<worksheet xmlns="{MAIN}" xmlns:r="{RELS}"{attrs}><sheetData>{rows}</sheetData>{tail}</worksheet>'


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


# Relationship parts typed by an Override each, with no Default for "rels"
# (as LibreOffice and others write them): a sheet holding a table, comments
# and a picture whose media part is typed by an Override too.
table_rows = (f'<row r="1">{inline("A1", "Name")}{inline("B1", "Amount")}</row>'
              f'<row r="2">{inline("A2", "tea")}<c r="B2"><v>4.5</v></c></row>')
drawing = (HEAD + f'<xdr:wsDr xmlns:xdr="{XDR}" xmlns:a="{DML}" xmlns:r="{RELS}"><xdr:twoCellAnchor editAs="oneCell">'
           '<xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
           '<xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>3</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>'
           '<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Picture 1"/><xdr:cNvPicPr/></xdr:nvPicPr>'
           '<xdr:blipFill><a:blip r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
           '<xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>'
           '</xdr:twoCellAnchor></xdr:wsDr>')
whole_package("rels-override-only",
              [("Sheet1", "worksheets/sheet1.xml",
                worksheet(table_rows, '<drawing r:id="rId3"/><tableParts count="1"><tablePart r:id="rId1"/></tableParts>'))],
              defaults=(("xml", "application/xml"),),
              parts=[("xl/worksheets/_rels/sheet1.xml.rels", None,
                      relationships([("rId1", "table", "../tables/table1.xml"), ("rId2", "comments", "../comments1.xml"),
                                     ("rId3", "drawing", "../drawings/drawing1.xml")])),
                     ("xl/tables/table1.xml", SML + "table+xml",
                      HEAD + f'<table xmlns="{MAIN}" id="1" name="Prices" displayName="Prices" ref="A1:B2">'
                      '<autoFilter ref="A1:B2"/><tableColumns count="2"><tableColumn id="1" name="Name"/>'
                      '<tableColumn id="2" name="Amount"/></tableColumns></table>'),
                     ("xl/comments1.xml", SML + "comments+xml",
                      HEAD + f'<comments xmlns="{MAIN}"><authors><author>Ann</author></authors><commentList>'
                      '<comment ref="B2" authorId="0"><text><t>checked</t></text></comment></commentList></comments>'),
                     ("xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml", drawing),
                     ("xl/drawings/_rels/drawing1.xml.rels", None,
                      relationships([("rId1", "image", "../media/image1.png")])),
                     ("xl/media/image1.png", "image/png", png())])

# Sheets whose parts are not in the package: a relationship to a missing
# part, and an r:id that names no relationship.
whole_package("sheet-part-missing",
              [("Sheet1", "worksheets/sheet1.xml", worksheet('<row r="1"><c r="A1"><v>1.5</v></c></row>')),
               ("Lost", "worksheets/nothere.xml", None),
               ("Unrelated", None, None)])

# Attributes the bindings do not know, in their namespaces, ignorable by the
# root's list: the workbook's date compatibility and view id, a hyperlink's,
# a validation's and a comment's ids.
uid = "{00000000-0001-0000-0000-000000000000}"
whole_package("unknown-attributes",
              [("Sheet1", "worksheets/sheet1.xml",
                worksheet('<row r="1"><c r="A1"><v>1</v></c></row>',
                          '<dataValidations count="1"><dataValidation type="whole" sqref="A1" '
                          f'xr:uid="{uid}"><formula1>0</formula1></dataValidation></dataValidations>'
                          f'<hyperlinks><hyperlink ref="A1" location="Sheet1!B2" xr:uid="{uid}"/></hyperlinks>',
                          f' xmlns:mc="{MC}" xmlns:xr="{XR}" mc:Ignorable="xr"'))],
              parts=[("xl/worksheets/_rels/sheet1.xml.rels", None,
                      relationships([("rId1", "comments", "../comments1.xml")])),
                     ("xl/comments1.xml", SML + "comments+xml",
                      HEAD + f'<comments xmlns="{MAIN}" xmlns:mc="{MC}" xmlns:xr="{XR}" mc:Ignorable="xr">'
                      '<authors><author>Ann</author></authors><commentList>'
                      f'<comment ref="A1" authorId="0" xr:uid="{uid}"><text><t>checked</t></text></comment>'
                      '</commentList></comments>')],
              workbook_attrs=f' xmlns:mc="{MC}" xmlns:xr2="{XR2}" mc:Ignorable="xr2"',
              workbook_head='<workbookPr dateCompatibility="false" defaultThemeVersion="166925"/>',
              book_views=f'<bookViews><workbookView xWindow="240" yWindow="120" windowWidth="9000" windowHeight="6000" '
                         f'xr2:uid="{uid}"/></bookViews>')

# A sheet that binds r, the relationships prefix, to a namespace of its own
# and lists it as ignorable, with attributes in it on the root and a row, and
# alternate content whose choice requires it (no reader knows urn:example:x,
# so each takes the fallback).
whole_package("foreign-r-prefix",
              [("Sheet1", "worksheets/sheet1.xml",
                HEAD + f'<worksheet xmlns="{MAIN}" xmlns:mc="{MC}" xmlns:r="urn:example:x" mc:Ignorable="r" r:a="1">'
                '<sheetData><row r="1" r:b="2"><c r="A1"><v>7</v></c></row></sheetData>'
                '<mc:AlternateContent><mc:Choice Requires="r"><q:thing xmlns:q="urn:example:q"/></mc:Choice>'
                '<mc:Fallback/></mc:AlternateContent></worksheet>')])

# Texts with spaces, tabs and line breaks at their ends: a formula's cached
# string result, an inline string.
whole_package("edge-spaces",
              [("Sheet1", "worksheets/sheet1.xml",
                worksheet('<row r="1"><c r="A1" t="str"><f>TEXT(12345.6,"#,##0 ")</f><v>12,346 </v></c>'
                          '<c r="B1" t="str"><f>" x"</f><v> x</v></c>'
                          '<c r="C1" t="inlineStr"><is><t>\tlead</t></is></c>'
                          '<c r="D1" t="inlineStr"><is><t>trail\n</t></is></c></row>'))])
