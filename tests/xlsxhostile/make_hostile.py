"""Writes hostile Open XML packages into the folder given, from scratch (its
own ZIP writer over zlib and bz2): zip bombs of every kind (honest and lying
sizes, entries sharing their data, many small entries, bzip2), document type
declarations, deep nesting, and beside them packages that must still load
(many sheets, a large honest sheet, bzip2 entries, streamed entries, and
entries below 100 MB that inflate far past 100:1 as honest ones do: a million
identical rows, a picture of zeros).
Bombs repeat one deflated block, so they are small on disk and quick to make.
Usage: make_hostile.py OUTDIR"""
import bz2
import os
import random
import struct
import sys
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

STORE, DEFLATE, BZIP2 = 0, 8, 12
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
OFFICE_RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
SHEET_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"
BOOK_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"


class Content:
    """Bytes to store: a chunk repeated count times between a head and a tail, deflated once."""

    def __init__(self, chunk, count=1, head=b"", tail=b""):
        self.chunk, self.count, self.head, self.tail = chunk, count, head, tail
        self.size = len(head) + len(chunk) * count + len(tail)
        self.packed = {}
        crc = zlib.crc32(head)
        for _ in range(count):
            crc = zlib.crc32(chunk, crc)
        self.crc = zlib.crc32(tail, crc)

    def compressed(self, method):
        if method not in self.packed:
            self.packed[method] = self.pack(method)
        return self.packed[method]

    def pack(self, method):
        if method == STORE:
            return self.head + self.chunk * self.count + self.tail
        if method == BZIP2:
            return bz2.compress(self.head + self.chunk * self.count + self.tail, 9)

        # A fully flushed block does not depend on what came before, so it
        # can stand any number of times in a row; the tail's last block ends it.
        def flushed(data):
            block = zlib.compressobj(9, zlib.DEFLATED, -15)
            return block.compress(data) + block.flush(zlib.Z_FULL_FLUSH)

        end = zlib.compressobj(9, zlib.DEFLATED, -15)
        return flushed(self.head) + flushed(self.chunk) * self.count + end.compress(self.tail) + end.flush()


class Zip:
    def __init__(self):
        self.data = bytearray()
        self.central = []

    def add(self, name, content, method=DEFLATE, size=None, csize=None, streamed=False):
        """Adds an entry; size and csize, when given, are recorded in place of the true ones."""
        if isinstance(content, (bytes, str)):
            content = Content(content.encode() if isinstance(content, str) else content)
        body = content.compressed(method)
        name = name.encode()
        size = content.size if size is None else size
        csize = len(body) if csize is None else csize
        flags = 8 if streamed else 0
        offset = len(self.data)
        local = (0, 0, 0) if streamed else (content.crc, min(csize, 0xFFFFFFFF), min(size, 0xFFFFFFFF))
        self.data += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0, 0x21, *local, len(name), 0)
        self.data += name + body
        if streamed:
            self.data += struct.pack("<IIII", 0x08074B50, content.crc, csize, size)
        self.entry(name, method, content.crc, csize, size, offset, flags)
        return offset

    def entry(self, name, method, crc, csize, size, offset, flags=0):
        """A central record; several may share one local entry."""
        name = name.encode() if isinstance(name, str) else name
        extra = b""
        if size > 0xFFFFFFFF:
            extra = struct.pack("<HHQQ", 1, 16, size, csize)
            size = csize = 0xFFFFFFFF
        self.central.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 45 if extra else 20, flags, method, 0,
                                        0x21, crc, csize, size, len(name), len(extra), 0, 0, 0, 0, offset)
                            + name + extra)

    def write(self, name):
        cd = b"".join(self.central)
        end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(self.central), len(self.central), len(cd),
                          len(self.data), 0)
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes(self.data) + cd + end)


def sheet_xml(rows_xml=""):
    return '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, rows_xml)


def sheet_rows(rows, count):
    """A worksheet whose rows are the given ones repeated count times."""
    head, tail = sheet_xml("\0").encode().split(b"\0")
    return Content(rows, count, head, tail)


def book(name, sheets=None, extra=(), defaults=(), method=DEFLATE, prologue="", types_prologue="",
         streamed=False):
    """A package of the given sheets (names to content), its parts in the usual
    order, then the extra entries (name, content[, method[, size, csize]])."""
    sheets = sheets or {"Sheet1": sheet_xml('<row r="1"><c r="A1"><v>1.5</v></c></row>')}
    z = Zip()
    types = types_prologue + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' \
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' \
        '<Default Extension="xml" ContentType="application/xml"/>' \
        '<Default Extension="png" ContentType="image/png"/>' \
        '<Default Extension="bin" ContentType="application/octet-stream"/>'
    for ext, ct in defaults:
        types += '<Default Extension="%s" ContentType="%s"/>' % (ext, ct)
    types += '<Override PartName="/xl/workbook.xml" ContentType="%s"/>' % BOOK_TYPE
    workbook = prologue + '<workbook xmlns="%s" xmlns:r="%s"><sheets>' % (MAIN, OFFICE_RELS)
    rels = '<Relationships xmlns="%s">' % PKG_RELS
    parts = []
    for i, (sheet, content) in enumerate(sheets.items(), 1):
        types += '<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="%s"/>' % (i, SHEET_TYPE)
        workbook += '<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (sheet, i, i)
        rels += '<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>' % (i, OFFICE_RELS, i)
        parts.append(("xl/worksheets/sheet%d.xml" % i, content))
    z.add("[Content_Types].xml", types + "</Types>", method, streamed=streamed)
    z.add("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                         'Target="xl/workbook.xml"/></Relationships>' % (PKG_RELS, OFFICE_RELS), method,
          streamed=streamed)
    z.add("xl/workbook.xml", workbook + "</sheets></workbook>", method, streamed=streamed)
    z.add("xl/_rels/workbook.xml.rels", rels + "</Relationships>", method, streamed=streamed)
    for part, content in parts:
        z.add(part, content, method, streamed=streamed)
    for entry in extra:
        z.add(*entry)
    z.write(name)
    return z


MB = 1 << 20
row_block = ("<row>" + '<c t="n"><v>1</v></c>' * 8 + "</row>").encode() * 4096
PNG = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0) + b"\0" * 4

# Bombs with honest sizes: a worksheet and a picture of 256 MB each, about 250 KB on disk.
book("sheet-bomb.xlsx", {"Sheet1": Content(row_block * 16, (256 * MB) // (len(row_block) * 16))})
book("picture-bomb.xlsx", extra=[("xl/media/image1.png", Content(PNG + b"\0" * (16 * MB - len(PNG)), 16))])
# Below 100 MB an entry may inflate at any ratio, within the bound of the whole package.
book("sheet-bomb-small.xlsx", {"Sheet1": sheet_rows(row_block, 4 * MB // len(row_block))})
book("picture-zeros.xlsx", extra=[("xl/media/image1.png", Content(PNG + b"\0" * (16 * MB - len(PNG)), 1))])
# bzip2 is not deflate: its ratio can be far higher, and the bounds hold for it too.
book("bzip2-bomb.xlsx", extra=[("xl/media/zeros.bin", Content(b"\0" * MB, 120), BZIP2)])
book("bzip2-zeros.xlsx", extra=[("xl/media/zeros.bin", Content(b"\0" * MB, 20), BZIP2)])
# A million identical rows, 29 MB inflated from some 150 KB.
book("million-rows.xlsx", {"Sheet1": sheet_rows(b"<row><c><v>7.25</v></c></row>" * 1000, 1000)})

# Lying sizes: an entry that records 64 KB and inflates to 64 MB.
book("lying-size.xlsx", extra=[("xl/media/lying.bin", Content(b"\0" * MB, 64), DEFLATE, 64 * 1024)])

# A size past 4 GB recorded in a ZIP64 field, and a stored entry whose sizes disagree.
book("past-4gb.xlsx", extra=[("xl/media/huge.bin", b"\0" * 1024, DEFLATE, 5 << 30, 60 * MB)])
book("stored-sizes-differ.xlsx", extra=[("xl/media/stored.bin", b"x" * 1000, STORE, 2000, 1000)])

# Entries sharing one entry's data: each within the ratio, together 2.4 GB from 0.8 MB.
noise = random.Random(39).randbytes(700 * 1024)
shared = Content(noise + b"\0" * (60 * MB), 1)
z = book("overlap.xlsx")
offset = z.add("xl/media/shared0.bin", shared)
for i in range(1, 40):
    z.entry("xl/media/shared%d.bin" % i, DEFLATE, shared.crc, len(shared.compressed(DEFLATE)), shared.size, offset)
z.write("overlap.xlsx")

# Many small entries, each within the free 100 KB: 400 MB from about 1 MB.
small = Content(b"\0" * (100 * 1024), 1)
book("many-entries.xlsx", extra=[("xl/media/part%d.bin" % i, small) for i in range(4000)])

# Document type declarations: internal entities (a billion laughs), external ones, anywhere.
laughs = '<!DOCTYPE workbook [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">' \
         '<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>'
book("doctype-internal.xlsx", prologue='<?xml version="1.0"?>' + laughs)
book("doctype-external.xlsx", {"Sheet1": '<!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
                                         '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="inlineStr">'
                                         '<is><t>&x;</t></is></c></row></sheetData></worksheet>' % MAIN})
book("doctype-types.xlsx", types_prologue='<!DOCTYPE Types SYSTEM "http://example.invalid/types.dtd">')
# An undeclared entity without any DOCTYPE.
book("undeclared-entity.xlsx", {"Sheet1": sheet_xml('<row r="1"><c r="A1" t="inlineStr"><is><t>&lol;</t></is>'
                                                     '</c></row>')})

# Nesting far deeper than any part needs, within the free 100 KB.
deep = "<x:e xmlns:x=\"urn:deep\">" + "<x:e>" * 8000 + "</x:e>" * 8001
book("deep-nesting.xlsx", {"Sheet1": '<worksheet xmlns="%s"><sheetData/><extLst>%s</extLst></worksheet>'
                                     % (MAIN, deep)})

# Packages that must load.
book("plain.xlsx")
book("many-sheets.xlsx", {"S%d" % i: sheet_xml('<row r="1"><c r="A1"><v>%d.5</v></c></row>' % i)
                          for i in range(15000)})
# bzip2 entries, one far past deflate's 1032:1 (yet within the free 100 KB).
book("bzip2.xlsx", {"Sheet1": sheet_xml(("<row>" + "<c><v>2.5</v></c>" * 10 + "</row>") * 400)}, method=BZIP2,
     extra=[("xl/media/zeros.bin", b"\0" * (99 * 1024), BZIP2)])
book("streamed.xlsx", streamed=True)
honest = "".join('<row r="%d">%s</row>' % (r, "".join('<c r="%s%d"><v>%d.%d</v></c>' % ("ABCDEFGHIJ"[c], r, r * 7 + c,
                                                                                          (r * 13 + c) % 97)
                                                                  for c in range(10)))
                 for r in range(1, 20001))
book("honest-large.xlsx", {"Sheet1": sheet_xml(honest)})
