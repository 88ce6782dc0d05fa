"""Helpers of the interop tests of the bindings (run with Debian's python3).

  interop.py openpyxl OUT.xlsx      writes a workbook with openpyxl
  interop.py extract X.xlsx OUTDIR  writes the four package parts the bindings read
  interop.py compare IN OUT         compares two parts under canonical XML
  interop.py repack X.xlsx DIR OUT  X.xlsx with the four parts replaced by DIR/written<i>.xml

The comparison canonicalizes both documents (C14N 2.0, whitespace-only text
stripped) and then walks them together. What the bindings change on purpose
is accepted: boolean attributes written "true"/"false" for "1"/"0", and the
documented drops (unknown attributes on elements other than the workbook root
and extension elements are not kept).
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

PARTS = ['[Content_Types].xml', '_rels/.rels', 'xl/_rels/workbook.xml.rels', 'xl/workbook.xml']
MAIN = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
BOUND = ('{http://schemas.openxmlformats.org/officeDocument/2006/relationships}',)
BOOLEANS = {'1': 'true', '0': 'false'}


def openpyxl_book(path):
    try:
        import openpyxl
    except ImportError:
        sys.exit(77)
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.workbook.protection import WorkbookProtection
    wb = openpyxl.Workbook()
    wb.active['A1'] = 1
    wb.create_sheet('Two')
    wb.security = WorkbookProtection(workbookPassword='secret', lockStructure=True)
    name = DefinedName('myname', attr_text='Sheet!$A$1')
    try:
        wb.defined_names['myname'] = name
    except (TypeError, AttributeError):   # older openpyxl keeps a list
        wb.defined_names.append(name)
    wb.save(path)


def extract(path, outdir):
    with zipfile.ZipFile(path) as z:
        for i, name in enumerate(PARTS):
            with open('%s/part%d.xml' % (outdir, i), 'wb') as f:
                f.write(z.read(name))


def repack(path, partdir, out):
    replaced = {name: '%s/written%d.xml' % (partdir, i) for i, name in enumerate(PARTS)}
    with zipfile.ZipFile(path) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        for info in z.infolist():
            if info.filename in replaced:
                with open(replaced[info.filename], 'rb') as f:
                    w.writestr(info.filename, f.read())
            else:
                w.writestr(info, z.read(info.filename))


def canonical(path):
    return ET.fromstring(ET.canonicalize(from_file=path, strip_text=True))


def dropped(element, name):
    """Attributes the binding documents as not kept."""
    if element.tag in (MAIN + 'workbook', MAIN + 'ext'):
        return False
    # Attributes of other namespaces on ordinary elements.
    return name.startswith('{') and not name.startswith(BOUND)


def compare(a, b, where, problems):
    path = where + '/' + a.tag
    if a.tag != b.tag:
        problems.append('%s: element %s became %s' % (where, a.tag, b.tag))
        return
    want = {k: BOOLEANS.get(v, v) for k, v in a.attrib.items() if not dropped(a, k)}
    have = {k: BOOLEANS.get(v, v) for k, v in b.attrib.items()}
    if want != have:
        problems.append('%s: attributes %s became %s' % (path, want, have))
    if (a.text or '') != (b.text or ''):
        problems.append('%s: text %r became %r' % (path, a.text, b.text))
    if len(a) != len(b):
        problems.append('%s: %d children became %d' % (path, len(a), len(b)))
    for x, y in zip(a, b):
        compare(x, y, path, problems)


def main():
    command = sys.argv[1]
    if command == 'openpyxl':
        openpyxl_book(sys.argv[2])
    elif command == 'extract':
        extract(sys.argv[2], sys.argv[3])
    elif command == 'repack':
        repack(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == 'compare':
        problems = []
        compare(canonical(sys.argv[2]), canonical(sys.argv[3]), '', problems)
        print('\n'.join(problems))
        sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
