"""Checks packages our sheet operations wrote. Arguments: a folder of CSV
exports (LibreOffice, one file per sheet: BOOK-SHEET.csv) and lines
"RESULT ORIGINAL COPY=SOURCE" (COPY=SOURCE may be "-"). For each result: every
relationship target is present, every Override names a part, no part is left
unreachable, every localSheetId is in range, no comments or VML drawing part
serves two sheets and no two VML drawings share a block of shape ids;
openpyxl opens it and a copied sheet shows as many pictures as its source,
through a drawing of its own, and its source's comments;
each sheet's CSV equals the CSV of the sheet of that name (or the copy's
source) in the original. Prints one line per fault; nothing when all hold."""
import os
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

csvdir = sys.argv[1]
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
faults = []


def rels_name(part):
    d, f = posixpath.split(part)
    return posixpath.join(d, "_rels", f + ".rels")


def check_zip(path):
    z = zipfile.ZipFile(path)
    names = set("/" + n for n in z.namelist())
    reached, queue = set(), ["/"]
    while queue:
        part = queue.pop()
        rp = "/_rels/.rels" if part == "/" else rels_name(part)
        if rp not in names:
            continue
        reached.add(rp)
        for rel in ET.fromstring(z.read(rp[1:])).iter(REL):
            if rel.get("TargetMode") == "External":
                continue
            t = rel.get("Target")
            target = posixpath.normpath(t if t.startswith("/") else posixpath.join(posixpath.dirname(part) or "/", t))
            if target not in names:
                faults.append("%s: %s names missing %s" % (path, rp, target))
            elif target not in reached:
                reached.add(target)
                queue.append(target)
    for o in ET.fromstring(z.read("[Content_Types].xml")).iter(CT + "Override"):
        if o.get("PartName") not in names:
            faults.append("%s: Override for missing %s" % (path, o.get("PartName")))
    for n in names - reached - {"/[Content_Types].xml"}:
        faults.append("%s: unreachable %s" % (path, n))
    # Comments and VML drawings belong to one sheet each, and no two VML
    # drawings share a block of shape ids.
    owners, blocks = {}, {}
    for rp in names:
        if not rp.endswith(".rels") or "/worksheets/_rels/" not in rp:
            continue
        for rel in ET.fromstring(z.read(rp[1:])).iter(REL):
            if rel.get("Type").endswith(("/comments", "/vmlDrawing")):
                t = rel.get("Target")
                sheet = rp.replace("/_rels/", "/")[:-5]
                target = posixpath.normpath(t if t.startswith("/") else posixpath.join(posixpath.dirname(sheet), t))
                owners.setdefault(target, []).append(sheet)
    for target, sheets in owners.items():
        if len(sheets) > 1:
            faults.append("%s: %s shared by %s" % (path, target, " ".join(sorted(sheets))))
        if target.endswith(".vml") and target in names:
            vml = z.read(target[1:]).decode("utf-8")
            used = set(int(n) // 1024 for n in re.findall(r"_x0000_s(\d+)", vml))
            for data in re.findall(r"idmap[^>]*data=[\"']([^\"']*)", vml):
                used |= set(int(n) for n in re.findall(r"\d+", data))
            for block in used:
                if block in blocks:
                    faults.append("%s: shape id block %d in %s and %s" % (path, block, blocks[block], target))
                blocks[block] = target
    wbx = ET.fromstring(z.read("xl/workbook.xml"))
    count = len(list(wbx.iter(MAIN + "sheet")))
    for d in wbx.iter(MAIN + "definedName"):
        if d.get("localSheetId") is not None and int(d.get("localSheetId")) >= count:
            faults.append("%s: name %s scoped out of range" % (path, d.get("name")))
    return z


def csv_of(book, sheet):
    f = os.path.join(csvdir, "%s-%s.csv" % (os.path.splitext(os.path.basename(book))[0], sheet))
    return open(f, "rb").read() if os.path.exists(f) else None


def drawing_of(z, sheet_title):
    wbx = ET.fromstring(z.read("xl/workbook.xml"))
    rels = {r.get("Id"): r.get("Target") for r in ET.fromstring(z.read("xl/_rels/workbook.xml.rels")).iter(REL)}
    for s in wbx.iter(MAIN + "sheet"):
        if s.get("name") == sheet_title:
            target = rels[s.get("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id")]
            part = posixpath.normpath(posixpath.join("/xl", target))
            rp = rels_name(part)[1:]
            if rp not in z.namelist():
                return None
            for rel in ET.fromstring(z.read(rp)).iter(REL):
                if rel.get("Type").endswith("/drawing"):
                    return posixpath.normpath(posixpath.join(posixpath.dirname(part), rel.get("Target")))
    return None


for line in sys.stdin:
    if not line.strip():
        continue
    result, original, copy = line.rstrip("\n").split("\t")
    z = check_zip(result)
    wb = openpyxl.load_workbook(result)
    copy_name, source = copy.split("=") if copy != "-" else (None, None)
    if copy_name:
        a, b = wb[copy_name], wb[source]
        if len(a._images) != len(b._images):
            faults.append("%s: %d pictures in the copy, %d in its source" % (result, len(a._images), len(b._images)))
        for row in b.iter_rows():
            for cell in row:
                if cell.comment and (not a[cell.coordinate].comment or
                                     a[cell.coordinate].comment.text != cell.comment.text):
                    faults.append("%s: the copy lacks the comment on %s" % (result, cell.coordinate))
        da, db = drawing_of(z, copy_name), drawing_of(z, source)
        if db is not None and (da is None or da == db):
            faults.append("%s: the copy has no drawing of its own (%s, %s)" % (result, da, db))
    for title in wb.sheetnames:
        mine = csv_of(result, title)
        theirs = csv_of(original, source if title == copy_name else title)
        if mine != theirs:
            faults.append("%s: sheet %s differs from the original's" % (result, title))
print("\n".join(faults))
