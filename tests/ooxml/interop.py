"""Helpers of the interop tests of the bindings (run with Debian's python3).

  interop.py openpyxl OUT.xlsx      writes a workbook with openpyxl
  interop.py extract X.xlsx OUTDIR  writes the four package parts the bindings read
  interop.py compare IN OUT         compares two parts under canonical XML
  interop.py repack X.xlsx DIR OUT  X.xlsx with the four parts replaced by DIR/written<i>.xml

  interop.py styled OUT.xlsx               a workbook with styles, comments and a table (openpyxl)
  interop.py parts X.xlsx OUTDIR           its styles, shared-strings, comments and table parts as
                                           OUTDIR/<n>.xml, listed in OUTDIR/parts.txt (kind, entry, file)
  interop.py compare-part KIND IN OUT      compares a written part with its input
  interop.py repack-parts X.xlsx DIR OUT   X.xlsx with those parts replaced by DIR/<n>.out.xml
  interop.py strict-comments IN OUT        a comments part moved into the strict namespace

The comparison canonicalizes both documents (C14N 2.0, whitespace-only text
stripped) and then walks them together. What the bindings change on purpose
is accepted: boolean attributes written "true"/"false" for "1"/"0", numbers
written with at most 14 significant digits, and the documented drops
(unknown attributes on elements that do not keep them; for the workbook
parts, unknown attributes on elements other than the workbook root and
extension elements).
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


def same_value(x, y):
    try:
        a, b = float(x), float(y)
        return abs(a - b) <= 1e-13 * max(abs(a), abs(b))
    except ValueError:
        pass
    x, y = BOOLEANS.get(x, x), BOOLEANS.get(y, y)
    if x == y:
        return True
    # Hexadecimal bytes are written in upper case.
    return x.upper() == y.upper() and all(c in '0123456789abcdefABCDEF' for c in x)


def compare(a, b, where, problems, drop=None):
    drop = drop or dropped
    path = where + '/' + a.tag
    if a.tag != b.tag:
        problems.append('%s: element %s became %s' % (where, a.tag, b.tag))
        return
    want = {k: v for k, v in a.attrib.items() if not drop(a, k)}
    have = dict(b.attrib)
    if want.keys() != have.keys() or not all(same_value(want[k], have[k]) for k in want):
        problems.append('%s: attributes %s became %s' % (path, want, have))
    if (a.text or '') != (b.text or ''):
        problems.append('%s: text %r became %r' % (path, a.text, b.text))
    if len(a) != len(b):
        problems.append('%s: %d children became %d' % (path, len(a), len(b)))
    for x, y in zip(a, b):
        compare(x, y, path, problems, drop)


# The parts of the second group of bindings, by the start of their entry names,
# and the elements of each that keep unknown attributes.
BOUND_PARTS = [('styles', 'xl/styles.xml'), ('sharedStrings', 'xl/sharedStrings.xml'),
               ('comments', 'xl/comments'), ('table', 'xl/tables/table')]
KEEP_ATTRIBUTES = {
    'styles': {'styleSheet', 'fonts', 'xf', 'cellStyle', 'tableStyle', 'ext'},
    'sharedStrings': {'sst', 'ext'},
    'comments': {'ext'},
    'table': {'table', 'tableColumn', 'calculatedColumnFormula', 'totalsRowFormula', 'autoFilter', 'ext'},
}
XML_NS = '{http://www.w3.org/XML/1998/namespace}'


def part_dropper(kind):
    keep = KEEP_ATTRIBUTES[kind]

    def drop(element, name):
        local = element.tag.rpartition('}')[2]
        if local in keep:
            return False
        # Unknown attributes are those of other namespaces (xml:space is known where it is bound).
        return name.startswith('{') and not name.startswith(XML_NS)
    return drop


def styled_book(path):
    try:
        import openpyxl
    except ImportError:
        sys.exit(77)
    from openpyxl.comments import Comment
    from openpyxl.styles import Alignment, Border, Font, GradientFill, NamedStyle, PatternFill, Protection, Side
    from openpyxl.worksheet.filters import SortCondition, SortState
    from openpyxl.worksheet.table import Table, TableStyleInfo
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Data'
    ws.append(['Name', 'Amount', 'When'])
    for i, name in enumerate(['alpha', 'beta', 'gamma', 'delta']):
        ws.append([name, 1.5 * (i + 1), '2024-01-0%d' % (i + 1)])
    ws['B2'].number_format = '#,##0.00;[Red]-#,##0.00'
    ws['B3'].number_format = '0.000%'
    ws['A2'].font = Font(name='Arial', size=12, bold=True, italic=True, underline='double', color='FF112233',
                         strike=True, vertAlign='superscript')
    ws['A3'].fill = PatternFill(patternType='darkTrellis', fgColor='FF00FF00', bgColor='FF0000FF')
    ws['A4'].fill = GradientFill(type='linear', degree=45, stop=('FFFFFFFF', 'FF4472C4'))
    ws['A5'].fill = GradientFill(type='path', left=0.2, right=0.8, top=0.2, bottom=0.8, stop=('FF000000', 'FFFF0000'))
    thin, thick = Side(style='thin', color='FF00AA00'), Side(style='mediumDashDot', color='FF0000AA')
    ws['C2'].border = Border(left=thin, right=thick, top=thin, bottom=thick, diagonal=thin, diagonalUp=True)
    ws['C3'].alignment = Alignment(horizontal='centerContinuous', vertical='justify', wrap_text=True, indent=2,
                                   text_rotation=45)
    ws['C4'].protection = Protection(locked=False, hidden=True)
    highlight = NamedStyle(name='highlight', font=Font(bold=True, color='FFFF0000'),
                           fill=PatternFill('solid', fgColor='FFFFFF00'), number_format='0.0')
    wb.add_named_style(highlight)
    ws['B5'].style = 'highlight'
    ws['A1'].comment = Comment('First column holds the names', 'Ann')
    ws['B4'].comment = Comment('Checked twice', 'Bob')
    table = Table(displayName='Amounts', ref='A1:C5')
    table.tableStyleInfo = TableStyleInfo(name='TableStyleMedium9', showRowStripes=True)
    table.sortState = SortState(ref='A2:C5', sortCondition=[SortCondition(ref='B2:B5', descending=True)])
    ws.add_table(table)
    wb.save(path)
    # openpyxl writes a table's filter without its columns: the filter is put in afterwards.
    patch_entry(path, 'xl/tables/table1.xml', b'<autoFilter ref="A1:C5"/>',
                b'<autoFilter ref="A1:C5"><filterColumn colId="0"><filters><filter val="alpha"/>'
                b'<filter val="beta"/></filters></filterColumn></autoFilter>')


def patch_entry(path, entry, old, new):
    with zipfile.ZipFile(path) as z:
        items = [(info, z.read(info.filename)) for info in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as w:
        for info, data in items:
            if info.filename == entry:
                if old not in data:
                    sys.exit('%s: %r not found' % (entry, old))
                data = data.replace(old, new)
            w.writestr(info, data)


def bound_parts(path, outdir):
    with zipfile.ZipFile(path) as z, open('%s/parts.txt' % outdir, 'w') as listing:
        n = 0
        for name in z.namelist():
            for kind, start in BOUND_PARTS:
                if name.startswith(start) and name.endswith('.xml'):
                    with open('%s/%d.xml' % (outdir, n), 'wb') as f:
                        f.write(z.read(name))
                    listing.write('%s\t%s\t%d.xml\n' % (kind, name, n))
                    n += 1


def repack_parts(path, partdir, out):
    replaced = {}
    with open('%s/parts.txt' % partdir) as listing:
        for line in listing:
            kind, name, file = line.rstrip('\n').split('\t')
            replaced[name] = '%s/%s' % (partdir, file.replace('.xml', '.out.xml'))
    with zipfile.ZipFile(path) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        for info in z.infolist():
            if info.filename in replaced:
                with open(replaced[info.filename], 'rb') as f:
                    w.writestr(info.filename, f.read())
            else:
                w.writestr(info, z.read(info.filename))


def strict_comments(source, out):
    with open(source, 'rb') as f:
        text = f.read()
    text = text.replace(b'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
                        b'http://purl.oclc.org/ooxml/spreadsheetml/main')
    with open(out, 'wb') as f:
        f.write(text)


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
    elif command == 'styled':
        styled_book(sys.argv[2])
    elif command == 'parts':
        bound_parts(sys.argv[2], sys.argv[3])
    elif command == 'repack-parts':
        repack_parts(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == 'strict-comments':
        strict_comments(sys.argv[2], sys.argv[3])
    elif command == 'compare-part':
        problems = []
        compare(canonical(sys.argv[3]), canonical(sys.argv[4]), '', problems, part_dropper(sys.argv[2]))
        print('\n'.join(problems))
        sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
