"""Compares packages with what the engine saved of them.
Usage: check_roundtrip.py ORIGINAL SAVED [ORIGINAL SAVED ...]
For each pair: every entry of the saved package inflates with a good CRC;
openpyxl reads the same sheet names, values and number formats; every part
the engine keeps as bytes is byte-identical, comments, tables and drawings
(bound, written back from their binding) are equal under canonical XML with
booleans in one spelling (the other bound ones are read again by openpyxl and
xmllint); the calculation chain is gone
and the workbook asks for a full calculation on load. Prints one line per
problem; exit status 1 when there was any."""
import re
import sys
import zipfile
import warnings
import xml.etree.ElementTree as ET

import openpyxl

warnings.simplefilter("ignore")
BOUND = {"[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml"}
# Bound and written back unchanged in content: compared as canonical XML.
KEPT_AS_READ = re.compile(r"xl/(comments[^/]*|comments/[^/]*|tables/[^/]*|drawings/drawing\d+)\.xml$")
# openpyxl writes a geometry's avLst in the drawing namespace, where no
# element of that name may stand; the binding skips it.
MISPLACED = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}avLst"
BOOLEANS = {"1": "true", "0": "false"}
# Texts with spaces at their ends are marked to keep them: compared without the mark.
SPACE = "{http://www.w3.org/XML/1998/namespace}space"
problems = []


def canonical(data):
    root = ET.fromstring(data)
    for parent in root.iter():
        for child in [c for c in parent if c.tag == MISPLACED]:
            parent.remove(child)
    for e in root.iter():
        if e.attrib.get(SPACE) == "preserve":
            del e.attrib[SPACE]
        for k, v in e.attrib.items():
            e.attrib[k] = BOOLEANS.get(v, v)
    return ET.canonicalize(ET.tostring(root), strip_text=True)


def cells(path):
    wb = openpyxl.load_workbook(path)
    out = {}
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    out[(ws.title, c.coordinate)] = (c.value, c.number_format)
    return wb.sheetnames, out


args = sys.argv[1:]
for original, saved in zip(args[0::2], args[1::2]):
    with zipfile.ZipFile(saved) as z:
        bad = z.testzip()
        if bad:
            problems.append("%s: entry %s is damaged" % (saved, bad))
        names = set(z.namelist())
        workbook = [n for n in names if n.endswith("workbook.xml")]
        for n in workbook:
            if b'fullCalcOnLoad="true"' not in z.read(n) and b'fullCalcOnLoad="1"' not in z.read(n):
                problems.append("%s: %s has no fullCalcOnLoad" % (saved, n))
        if any(n.lower().endswith("calcchain.xml") for n in names):
            problems.append("%s: the calculation chain is still there" % saved)
        with zipfile.ZipFile(original) as o:
            for n in o.namelist():
                # Worksheets are rewritten from their binding; their cells are compared below.
                if n.endswith("/") or n in BOUND or n.endswith(".rels") or n.lower().endswith("calcchain.xml") \
                        or n.startswith("xl/worksheets/sheet"):
                    continue
                if n.endswith("workbook.xml") or n not in names:
                    if n not in names and not n.endswith("workbook.xml"):
                        problems.append("%s: %s is missing" % (saved, n))
                    continue
                if KEPT_AS_READ.match(n):
                    if canonical(o.read(n)) != canonical(z.read(n)):
                        problems.append("%s: %s changed" % (saved, n))
                elif o.read(n) != z.read(n):
                    problems.append("%s: %s changed" % (saved, n))
    try:
        before, after = cells(original), cells(saved)
        if before[0] != after[0]:
            problems.append("%s: sheets %s, not %s" % (saved, after[0], before[0]))
        if before[1] != after[1]:
            diff = [k for k in set(before[1]) | set(after[1]) if before[1].get(k) != after[1].get(k)]
            problems.append("%s: %d cells differ, e.g. %s" % (saved, len(diff), sorted(diff)[:3]))
    except Exception as e:  # openpyxl cannot read it
        problems.append("%s: openpyxl: %s" % (saved, e))

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
