"""Reads packages our sheet edits wrote. For each file argument prints
"FILE: faults [...]" (relationship targets that name no part, Overrides of
missing parts, table names or ids used twice, drawing object ids used twice
in one drawing, new parts outside the workbook part's folder), then, as
openpyxl reads it, "FILE: sheets [...]", and for each sheet
"FILE SHEET: images N tables [...] cells [...]" (the cells holding values, as
coordinate=value) and "FILE: names [...]"."""
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

REL = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"


def rels_name(part):
    d, f = posixpath.split(part)
    return posixpath.join(d, "_rels", f + ".rels")


def structure(path):
    faults = []
    z = zipfile.ZipFile(path)
    names = set("/" + n for n in z.namelist())
    workbook = None
    for part in sorted(n for n in names if n.endswith(".rels")):
        source = "/" if part == "/_rels/.rels" else posixpath.join(posixpath.dirname(posixpath.dirname(part)),
                                                                   posixpath.basename(part)[:-5])
        for rel in ET.fromstring(z.read(part[1:])).iter(REL):
            if rel.get("TargetMode") == "External":
                continue
            t = rel.get("Target")
            target = posixpath.normpath(t if t.startswith("/") else posixpath.join(posixpath.dirname(source), t))
            if part == "/_rels/.rels" and rel.get("Type").endswith("/officeDocument"):
                workbook = target
            if target not in names and source in names | {"/"}:
                faults.append("%s names missing %s" % (part, target))
    for o in ET.fromstring(z.read("[Content_Types].xml")).iter(CT + "Override"):
        if o.get("PartName") not in names:
            faults.append("Override of missing %s" % o.get("PartName"))
    top = posixpath.dirname(workbook) + "/"
    for n in names:
        if re.search(r"/(worksheets|drawings|media|tables)/", n) and not n.startswith(top):
            faults.append("%s outside %s" % (n, top))
    tables = [ET.fromstring(z.read(n[1:])).attrib for n in names if "/tables/" in n and n.endswith(".xml")]
    for key in ("name", "displayName", "id"):
        values = [t.get(key).lower() for t in tables]
        for v in sorted(set(values)):
            if values.count(v) > 1:
                faults.append("table %s %s used twice" % (key, v))
    for n in sorted(names):
        if re.search(r"/drawings/[^/]*\.xml$", n):
            ids = re.findall(rb'<(?:\w+:)?cNvPr\b[^>]*?\sid="(\d+)"', z.read(n[1:]))
            if len(ids) != len(set(ids)):
                faults.append("%s ids %s" % (n, b" ".join(ids).decode()))
    return faults


for path in sys.argv[1:]:
    print("%s: faults %s" % (path, structure(path)))
    wb = openpyxl.load_workbook(path)
    print("%s: sheets %s" % (path, wb.sheetnames))
    for ws in wb.worksheets:
        tables = sorted((t.name, t.displayName, t.id, t.ref) for t in ws.tables.values())
        cells = ["%s=%s" % (c.coordinate, c.value) for row in ws.iter_rows() for c in row if c.value is not None]
        print("%s %s: images %d tables %s cells %s" % (path, ws.title, len(ws._images), tables, cells))
    names = sorted((d.name, d.localSheetId, d.attr_text) for d in wb.defined_names.definedName)
    print("%s: names %s" % (path, names))
