"""Strict packages for the interop tests of the strict part bindings (run with Debian's python3).

No producer at hand writes strict packages (LibreOffice reads them but writes
transitional ones only), so books of openpyxl, LibreOffice and Gnumeric are
rewritten to the strict namespaces and relationship types.

  strict_interop.py openpyxl OUT.xlsx     a styled book with a table and shared strings
  strict_interop.py openpyxl-sheet OUT.xlsx  a book with worksheets of many features
  strict_interop.py strictify IN OUT      IN rewritten to the strict namespaces, relationship types
                                          and conformance
  strict_interop.py parts X.xlsx OUTDIR   the workbook, styles, shared-strings, table and worksheet parts as
                                          OUTDIR/<n>.xml, listed in OUTDIR/parts.txt (kind, entry, file)
  strict_interop.py compare-part KIND IN OUT   compares a written part with its input (canonical XML)
  strict_interop.py repack-parts X.xlsx DIR OUT  X.xlsx with those parts replaced by DIR/<n>.out.xml
  strict_interop.py same-csv A B          two comma-separated files hold the same values
"""
import csv
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interop  # noqa: E402  (the shared helpers of the binding interop tests)
import importlib.util  # noqa: E402

# The worksheet helpers of the worksheet binding tests: its featureful book and its comparison.
_spec = importlib.util.spec_from_file_location(
    'sheet_interop', os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sheetbind', 'interop.py'))
sheet_interop = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sheet_interop)

# Longest first: a relationship type starts with its namespace.
STRICT_URIS = [
    ('http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties',
     'http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/extended-properties',
     'http://purl.oclc.org/ooxml/officeDocument/extendedProperties'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties',
     'http://purl.oclc.org/ooxml/officeDocument/relationships/customProperties'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/custom-properties',
     'http://purl.oclc.org/ooxml/officeDocument/customProperties'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes',
     'http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/relationships',
     'http://purl.oclc.org/ooxml/officeDocument/relationships'),
    ('http://schemas.openxmlformats.org/spreadsheetml/2006/main', 'http://purl.oclc.org/ooxml/spreadsheetml/main'),
    ('http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing',
     'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing'),
    ('http://schemas.openxmlformats.org/drawingml/2006/chart', 'http://purl.oclc.org/ooxml/drawingml/chart'),
    ('http://schemas.openxmlformats.org/drawingml/2006/main', 'http://purl.oclc.org/ooxml/drawingml/main'),
]
STRICT_MAIN = '{http://purl.oclc.org/ooxml/spreadsheetml/main}'

BOUND = [('workbook', 'xl/workbook.xml'), ('styles', 'xl/styles.xml'),
         ('sharedStrings', 'xl/sharedStrings.xml'), ('table', 'xl/tables/table'),
         ('worksheet', 'xl/worksheets/sheet')]
# Elements that keep unknown attributes, by part.
KEEP_ATTRIBUTES = dict(interop.KEEP_ATTRIBUTES, workbook={'workbook', 'workbookPr', 'ext'})


def strictify(source, out):
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        for info in z.infolist():
            data = z.read(info.filename)
            if info.filename.endswith(('.xml', '.rels')):
                for old, new in STRICT_URIS:
                    data = data.replace(old.encode(), new.encode())
                if info.filename == 'xl/workbook.xml' and b'conformance=' not in data:
                    data = re.sub(rb'<((?:\w+:)?workbook)(?=[\s>])', rb'<\1 conformance="strict"', data, count=1)
            w.writestr(info, data)


def dropper(kind):
    keep = KEEP_ATTRIBUTES[kind]

    def drop(element, name):
        if element.tag.rpartition('}')[2] in keep:
            return False
        return name.startswith('{') and not name.startswith((interop.XML_NS,
                                                            '{http://purl.oclc.org/ooxml/officeDocument/relationships}'))
    return drop


def same_csv(a, b):
    with open(a, newline='', encoding='utf-8') as f:
        x = list(csv.reader(f))
    with open(b, newline='', encoding='utf-8') as f:
        y = list(csv.reader(f))
    if x != y:
        print('%r\nbecame\n%r' % (x, y))
        sys.exit(1)
    if not any(any(cell for cell in row) for row in x):
        sys.exit('%s holds no value' % a)


def main():
    command = sys.argv[1]
    if command == 'openpyxl':
        interop.styled_book(sys.argv[2])
    elif command == 'openpyxl-sheet':
        sheet_interop.make(sys.argv[2])
    elif command == 'strictify':
        strictify(sys.argv[2], sys.argv[3])
    elif command == 'parts':
        interop.bound_parts(sys.argv[2], sys.argv[3], BOUND)
    elif command == 'compare-part' and sys.argv[2] == 'worksheet':
        sys.exit(sheet_interop.compare(sys.argv[3], sys.argv[4]))
    elif command == 'compare-part':
        problems = []
        interop.compare(interop.canonical(sys.argv[3]), interop.canonical(sys.argv[4]), '', problems,
                        dropper(sys.argv[2]))
        print('\n'.join(problems))
        sys.exit(1 if problems else 0)
    elif command == 'repack-parts':
        interop.repack_parts(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == 'same-csv':
        same_csv(sys.argv[2], sys.argv[3])
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
