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
