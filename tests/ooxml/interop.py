"""Helpers of the interop tests of the bindings (run with Debian's python3).

  interop.py openpyxl OUT.xlsx      writes a workbook with openpyxl
  interop.py extract X.xlsx OUTDIR  writes the four package parts the bindings read
  interop.py compare IN OUT         compares two parts under canonical XML
  interop.py repack X.xlsx DIR OUT  X.xlsx with the four parts replaced by DIR/written<i>.xml
  interop.py drawing-openpyxl OUT.xlsx   a workbook with pictures and charts by openpyxl
  interop.py drawing-fods OUT.fods       a flat spreadsheet with a picture and a chart, for LibreOffice
  interop.py drawing-shapes-fods OUT    shapes, a text box, a connector, a group and a shadow
  interop.py drawing-extract X.xlsx OUT  the first drawing part of X.xlsx
  interop.py drawing-repack X.xlsx D OUT X.xlsx with its first drawing part replaced by file D
  interop.py drawing-summary X.fods      the shapes of a flat spreadsheet with their texts
  interop.py compare-drawing IN OUT      compares two drawing parts under canonical XML

  interop.py styled OUT.xlsx               a workbook with styles, comments and a table (openpyxl)
  interop.py parts X.xlsx OUTDIR           its styles, shared-strings, comments and table parts as
                                           OUTDIR/<n>.xml, listed in OUTDIR/parts.txt (kind, entry, file)
  interop.py compare-part KIND IN OUT      compares a written part with its input
  interop.py repack-parts X.xlsx DIR OUT   X.xlsx with those parts replaced by DIR/<n>.out.xml
  interop.py strict-comments IN OUT        a comments part moved into the strict namespace

  interop.py drawing-strict IN OUT         a transitional drawing part as a strict one (strict
                                           namespaces, the SpreadsheetML drawing names unprefixed)
  interop.py picture-book OUT.xlsx         a workbook with one picture (openpyxl)
  interop.py strict-package X.xlsx D OUT   X.xlsx moved into the strict namespaces, its first
                                           drawing part replaced by the strict part D
  interop.py compare-strict-drawing IN OUT compares two strict drawing parts under canonical XML
  interop.py image-frames X.fods           the number of frames holding an image

The comparison canonicalizes both documents (C14N 2.0, whitespace-only text
stripped) and then walks them together. What the bindings change on purpose
is accepted: boolean attributes written "true"/"false" for "1"/"0", numbers
written with at most 14 significant digits, and the documented drops
(unknown attributes on elements that do not keep them; for the workbook
parts, unknown attributes on elements other than the workbook root and
extension elements). Drawing parts are compared with their
prefixes rewritten (producers choose other prefixes); there the documented
drop is an attribute of another namespace on an element other than the root,
cNvPr, blip and srgbClr, which keep theirs; hexadecimal colour bytes are
written in upper case.
"""
import re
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


def rewrite(path, replaced, out):
    """The package at path written to out with the entries of replaced (entry -> file) taken from their files."""
    with zipfile.ZipFile(path) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        for info in z.infolist():
            if info.filename in replaced:
                with open(replaced[info.filename], 'rb') as f:
                    w.writestr(info.filename, f.read())
            else:
                w.writestr(info, z.read(info.filename))


def repack(path, partdir, out):
    rewrite(path, {name: '%s/written%d.xml' % (partdir, i) for i, name in enumerate(PARTS)}, out)


def canonical(path, rewrite_prefixes=False):
    # Texts are compared without the white space at their ends, whatever
    # xml:space says: the bindings mark every text that has some to keep it.
    with open(path, 'rb') as f:
        source = re.sub(rb"""\sxml:space=("preserve"|'preserve')""", b'', f.read())
    text = ET.canonicalize(source, strip_text=True, rewrite_prefixes=rewrite_prefixes)
    # Python's prefix rewriting declares a prefix for "no namespace" (xmlns:n1=""),
    # which is not namespace-well-formed; unqualified attributes need none.
    text = re.sub(r' xmlns:n[0-9]+=""', '', text)
    return ET.fromstring(text)


def dropped(element, name):
    """Attributes the binding documents as not kept."""
    if element.tag in (MAIN + 'workbook', MAIN + 'ext'):
        return False
    # Attributes of other namespaces on ordinary elements.
    return name.startswith('{') and not name.startswith(BOUND)


XDR = '{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}'
DML = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
KEEPS_ATTRIBUTES = (XDR + 'cNvPr', DML + 'blip', DML + 'srgbClr')


def dropped_in_drawing(element, name):
    """Attributes the drawing binding documents as not kept."""
    if element.tag == XDR + 'wsDr':
        return True
    if element.tag in KEEPS_ATTRIBUTES:
        return False
    return name.startswith('{') and not name.startswith(BOUND)


PNG = bytes.fromhex('89504e470d0a1a0a0000000d494844520000000100000001080600'
                    '00001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89'
                    '993d1d0000000049454e44ae426082')


def openpyxl_drawing(path, charts=True):
    try:
        import openpyxl
        from openpyxl.chart import BarChart, LineChart, Reference
        from openpyxl.drawing.image import Image
    except ImportError:
        sys.exit(77)
    import io
    wb = openpyxl.Workbook()
    ws = wb.active
    for i in range(1, 6):
        ws.append([i, i * i])
    image = Image(io.BytesIO(PNG))
    image.width, image.height = 40, 30
    ws.add_image(image, 'D2')
    if not charts:
        wb.save(path)
        return
    bars = BarChart()
    bars.add_data(Reference(ws, min_col=2, min_row=1, max_row=5))
    ws.add_chart(bars, 'D8')
    lines = LineChart()
    lines.add_data(Reference(ws, min_col=1, min_row=1, max_col=2, max_row=5))
    ws.add_chart(lines, 'L8')
    wb.save(path)


def fods_drawing(path):
    """A picture (alt text with a TAB) and a bar chart of two columns."""
    import base64
    ns = ' '.join('xmlns:%s="%s"' % pair for pair in (
        ('office', 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'),
        ('table', 'urn:oasis:names:tc:opendocument:xmlns:table:1.0'),
        ('draw', 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0'),
        ('svg', 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0'),
        ('chart', 'urn:oasis:names:tc:opendocument:xmlns:chart:1.0')))
    rows = ''.join('<table:table-row><table:table-cell office:value-type="float" office:value="%d"/>'
                   '<table:table-cell office:value-type="float" office:value="%d"/></table:table-row>'
                   % (i, i * i) for i in range(1, 6))
    chart = ('<draw:frame draw:name="Squares" svg:width="4in" svg:height="2.5in" svg:x="0in" svg:y="0in">'
             '<draw:object><office:document office:version="1.3" '
             'office:mimetype="application/vnd.oasis.opendocument.chart"><office:body><office:chart>'
             '<chart:chart svg:width="4in" svg:height="2.5in" chart:class="chart:bar">'
             '<chart:plot-area table:cell-range-address="Sheet1.A1:Sheet1.B5">'
             '<chart:axis chart:dimension="x" chart:name="primary-x"/>'
             '<chart:axis chart:dimension="y" chart:name="primary-y"/>'
             '<chart:series chart:values-cell-range-address="Sheet1.B1:Sheet1.B5" chart:class="chart:bar"/>'
             '</chart:plot-area></chart:chart></office:chart></office:body></office:document>'
             '</draw:object></draw:frame>')
    picture = ('<draw:frame draw:name="Logo" svg:width="1in" svg:height="1in" svg:x="3in" svg:y="0.2in">'
               '<draw:image><office:binary-data>%s</office:binary-data></draw:image>'
               '<svg:desc>Picture\twith a tab</svg:desc></draw:frame>' % base64.b64encode(PNG).decode())
    with open(path, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
                'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body>'
                '<office:spreadsheet><table:table table:name="Sheet1"><table:shapes>%s</table:shapes>'
                '<table:table-column table:number-columns-repeated="2"/>%s<table:table-row><table:table-cell>'
                '%s</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>'
                '</office:document>\n' % (ns, picture, rows, chart))


def fods_shapes(path):
    """Filled and outlined shapes (one with a shadow), a text box of two
    paragraphs with formatted runs, a connector between two shapes and a group."""
    ns = ' '.join('xmlns:%s="%s"' % pair for pair in (
        ('office', 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'),
        ('style', 'urn:oasis:names:tc:opendocument:xmlns:style:1.0'),
        ('text', 'urn:oasis:names:tc:opendocument:xmlns:text:1.0'),
        ('table', 'urn:oasis:names:tc:opendocument:xmlns:table:1.0'),
        ('draw', 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0'),
        ('fo', 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'),
        ('svg', 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0'),
        ('loext', 'urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0')))
    graphic = '<style:style style:name="%s" style:family="graphic"><style:graphic-properties %s/></style:style>'
    styles = ''.join([
        graphic % ('filled', 'draw:fill="solid" draw:fill-color="#ff8000" svg:stroke-color="#004586" '
                             'svg:stroke-width="0.05cm" draw:stroke="solid" draw:shadow="visible" '
                             'draw:shadow-offset-x="0.2cm" draw:shadow-offset-y="0.2cm" draw:shadow-color="#808080" '
                             'draw:shadow-opacity="50%" loext:shadow-blur="0.1cm"'),
        graphic % ('dashed', 'draw:fill="none" draw:stroke="dash" draw:stroke-dash="d1" svg:stroke-color="#00a933" '
                             'svg:stroke-width="0.1cm"'),
        graphic % ('line', 'draw:stroke="solid" svg:stroke-color="#c9211e" draw:marker-end="Arrow" '
                           'draw:marker-end-width="0.3cm"'),
        graphic % ('box', 'draw:fill="solid" draw:fill-color="#ffffa6" draw:stroke="solid" svg:stroke-color="#000000"'),
        '<style:style style:name="bold" style:family="text"><style:text-properties fo:font-weight="bold" '
        'fo:color="#2a6099" fo:font-size="14pt"/></style:style>',
        '<style:style style:name="italic" style:family="text"><style:text-properties fo:font-style="italic" '
        'style:text-underline-style="solid" style:text-underline-width="auto" '
        'style:text-underline-color="font-color"/></style:style>'])
    shapes = (
        '<draw:rect draw:name="Filled" draw:style-name="box" svg:x="0.5cm" svg:y="0.5cm" svg:width="3cm" '
        'svg:height="2cm" draw:id="s1"/>'
        '<draw:ellipse draw:name="Ring" draw:style-name="dashed" svg:x="5cm" svg:y="0.5cm" svg:width="3cm" '
        'svg:height="2cm" draw:id="s2"/>'
        '<draw:connector draw:name="Link" draw:style-name="line" draw:start-shape="s1" draw:end-shape="s2" '
        'svg:x1="3.5cm" svg:y1="1.5cm" svg:x2="5cm" svg:y2="1.5cm"/>'
        '<draw:frame draw:name="Note" draw:style-name="box" svg:x="0.5cm" svg:y="3.5cm" svg:width="6cm" '
        'svg:height="2.5cm"><draw:text-box><text:p>First <text:span text:style-name="bold">bold blue</text:span> '
        'words</text:p><text:p><text:span text:style-name="italic">Second, underlined</text:span> after'
        '</text:p></draw:text-box></draw:frame>'
        '<draw:custom-shape draw:name="Shadowed" draw:style-name="filled" svg:x="0.5cm" svg:y="7cm" svg:width="3cm" '
        'svg:height="2cm"><draw:enhanced-geometry draw:type="ellipse" svg:viewBox="0 0 21600 21600"/>'
        '</draw:custom-shape>'
        '<draw:g draw:name="Pair"><draw:rect draw:style-name="box" svg:x="9cm" svg:y="0.5cm" svg:width="1cm" '
        'svg:height="1cm"/><draw:rect draw:style-name="dashed" svg:x="10.5cm" svg:y="0.5cm" svg:width="1cm" '
        'svg:height="1cm"/></draw:g>')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
                'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:styles>'
                '<draw:stroke-dash draw:name="d1" draw:style="rect" draw:dots1="1" draw:dots1-length="0.2cm" '
                'draw:distance="0.1cm"/><draw:marker draw:name="Arrow" svg:viewBox="0 0 20 30" '
                'svg:d="M10 0l-10 30h20z"/></office:styles><office:automatic-styles>%s</office:automatic-styles>'
                '<office:body><office:spreadsheet><table:table table:name="Sheet1"><table:shapes>%s</table:shapes>'
                '<table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row>'
                '</table:table></office:spreadsheet></office:body></office:document>\n' % (ns, styles, shapes))


def drawing_summary(path):
    """One line per drawing object of a flat spreadsheet: its kind, name, size and text."""
    draw = '{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}'
    svg = '{urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0}'
    lines = []
    for element in ET.parse(path).iter():
        if not element.tag.startswith(draw) or element.tag in (draw + 'enhanced-geometry', draw + 'text-box',
                                                               draw + 'image', draw + 'object'):
            continue
        if element.get(svg + 'width') is None and element.get(svg + 'x1') is None and element.tag != draw + 'g':
            continue
        text = '|'.join(''.join(p.itertext()) for p in element.iter('{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'))
        size = element.get(svg + 'width') or element.get(svg + 'x1')
        lines.append('%s %s %s %s %s' % (element.tag[len(draw):], element.get(draw + 'name'), size,
                                         element.get(svg + 'height') or element.get(svg + 'y2'), text))
    print('\n'.join(lines))


def repack_drawing(path, drawing, out):
    with zipfile.ZipFile(path) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        names = sorted(n for n in z.namelist() if n.startswith('xl/drawings/drawing') and n.endswith('.xml'))
        for info in z.infolist():
            if names and info.filename == names[0]:
                with open(drawing, 'rb') as f:
                    w.writestr(info.filename, f.read())
            else:
                w.writestr(info, z.read(info.filename))


def extract_drawing(path, out):
    with zipfile.ZipFile(path) as z:
        names = sorted(n for n in z.namelist() if n.startswith('xl/drawings/drawing') and n.endswith('.xml'))
        if not names:
            sys.exit('no drawing part in %s' % path)
        with open(out, 'wb') as f:
            f.write(z.read(names[0]))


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
    'comments': {'comments', 'comment', 'ext'},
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


def bound_parts(path, outdir, bound=None):
    """The parts of path whose entries start as a (kind, start) of bound says, listed in outdir/parts.txt."""
    with zipfile.ZipFile(path) as z, open('%s/parts.txt' % outdir, 'w') as listing:
        n = 0
        for name in z.namelist():
            for kind, start in bound or BOUND_PARTS:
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
    rewrite(path, replaced, out)


def strict_comments(source, out):
    with open(source, 'rb') as f:
        text = f.read()
    text = text.replace(b'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
                        b'http://purl.oclc.org/ooxml/spreadsheetml/main')
    with open(out, 'wb') as f:
        f.write(text)


# Transitional namespaces and relationship types and their strict counterparts.
STRICT_URIS = [
    (b'http://schemas.openxmlformats.org/spreadsheetml/2006/main', b'http://purl.oclc.org/ooxml/spreadsheetml/main'),
    (b'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing',
     b'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing'),
    (b'http://schemas.openxmlformats.org/drawingml/2006/main', b'http://purl.oclc.org/ooxml/drawingml/main'),
    (b'http://schemas.openxmlformats.org/drawingml/2006/chart', b'http://purl.oclc.org/ooxml/drawingml/chart'),
    (b'http://schemas.openxmlformats.org/officeDocument/2006/relationships',
     b'http://purl.oclc.org/ooxml/officeDocument/relationships'),
    (b'http://schemas.openxmlformats.org/officeDocument/2006/extended-properties',
     b'http://purl.oclc.org/ooxml/officeDocument/extendedProperties'),
]
STRICT_XDR = b'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing'


def strict_uris(data):
    for old, new in STRICT_URIS:
        data = data.replace(old, new)
    return data


def strict_drawing_text(data):
    """A transitional drawing part in the strict namespaces, its SpreadsheetML
    drawing names in the default namespace. Values that the strict edition
    writes as text with a unit (bullet sizes) get their percent form."""
    data = strict_uris(data)
    m = re.search(rb'xmlns:(\w+)="' + re.escape(STRICT_XDR) + b'"', data)
    if m:
        prefix = m.group(1)
        data = data.replace(m.group(0), b'xmlns="' + STRICT_XDR + b'"')
        data = re.sub(rb'<(/?)' + prefix + rb':', rb'<\1', data)

    def percent(match):
        thousandths = int(match.group(2))
        text = b'%d' % (thousandths // 1000)
        if thousandths % 1000:
            text += b'.' + (b'%03d' % (thousandths % 1000)).rstrip(b'0')
        return match.group(1) + text + b'%"'
    return re.sub(rb'(<a:buSzPct val=")([0-9]+)"', percent, data)


def drawing_strict(source, out):
    with open(source, 'rb') as f:
        data = f.read()
    with open(out, 'wb') as f:
        f.write(strict_drawing_text(data))


def picture_book(path):
    openpyxl_drawing(path, charts=False)


def strict_package(path, drawing, out):
    """Every XML entry of the package moved into the strict namespaces and
    relationship types; the first drawing part becomes the file drawing."""
    with zipfile.ZipFile(path) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        names = sorted(n for n in z.namelist() if n.startswith('xl/drawings/drawing') and n.endswith('.xml'))
        for info in z.infolist():
            data = z.read(info.filename)
            if names and info.filename == names[0]:
                with open(drawing, 'rb') as f:
                    data = f.read()
            elif info.filename.endswith('.xml') or info.filename.endswith('.rels'):
                data = strict_uris(data)
                if info.filename == 'xl/workbook.xml':
                    data = re.sub(rb'<workbook ', b'<workbook conformance="strict" ', data, count=1)
            w.writestr(info, data)


def image_frames(path):
    draw = '{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}'
    root = ET.parse(path).getroot()
    print(sum(1 for frame in root.iter(draw + 'frame') if frame.find(draw + 'image') is not None))


STRICT_BOUND = ('{http://purl.oclc.org/ooxml/officeDocument/relationships}',)


def dropped_in_strict_drawing(element, name):
    """Attributes the strict drawing binding documents as not kept: those of
    other namespaces anywhere (no element keeps them), the root's, and the
    built-in flag of a sound."""
    if element.tag == '{' + STRICT_XDR.decode() + '}wsDr':
        return True
    # The strict sound element has no built-in flag.
    if element.tag == '{http://purl.oclc.org/ooxml/drawingml/main}snd' and name == 'builtIn':
        return True
    return name.startswith('{') and not name.startswith(STRICT_BOUND)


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
    elif command == 'drawing-openpyxl':
        openpyxl_drawing(sys.argv[2])
    elif command == 'drawing-fods':
        fods_drawing(sys.argv[2])
    elif command == 'drawing-shapes-fods':
        fods_shapes(sys.argv[2])
    elif command == 'drawing-summary':
        drawing_summary(sys.argv[2])
    elif command == 'drawing-repack':
        repack_drawing(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == 'drawing-extract':
        extract_drawing(sys.argv[2], sys.argv[3])
    elif command == 'drawing-strict':
        drawing_strict(sys.argv[2], sys.argv[3])
    elif command == 'picture-book':
        picture_book(sys.argv[2])
    elif command == 'strict-package':
        strict_package(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == 'image-frames':
        image_frames(sys.argv[2])
    elif command == 'compare-strict-drawing':
        problems = []
        compare(canonical(sys.argv[2], True), canonical(sys.argv[3], True), '', problems, dropped_in_strict_drawing)
        print('\n'.join(problems))
        sys.exit(1 if problems else 0)
    elif command == 'compare-drawing':
        problems = []
        compare(canonical(sys.argv[2], True), canonical(sys.argv[3], True), '', problems, dropped_in_drawing)
        print('\n'.join(problems))
        sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
