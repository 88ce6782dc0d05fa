"""Worksheet interop helper for the worksheet binding tests.

  interop.py make OUT.xlsx [plain]    a workbook made with openpyxl holding every cell
                                      kind, formulas, rich text, widths, a frozen and a
                                      split pane, merges, links out and in, validation
                                      with two formulas, colour scales, data bars, icon
                                      sets, filters of every kind with a sort state, page
                                      setup, margins, header and footer, breaks, a sheet
                                      protected with a hashed password, a comment and a
                                      picture
  interop.py parts PKG.xlsx DIR       extracts the worksheet parts as DIR/<n>.xml
  interop.py repack PKG.xlsx DIR OUT  PKG with its worksheet parts replaced by DIR/<n>.out.xml
  interop.py seen PKG.xlsx            what a spreadsheet shows of PKG, one line a fact:
                                      every sheet's cell values and merges, filters, sort,
                                      conditional formats, validation, links, panes, page
                                      setup, margins, header and footer, breaks, protection
  interop.py compare A.xml B.xml      0 when both are equal under canonical XML (booleans
                                      read as true/false, decimal attributes to 14
                                      significant digits and integers without leading
                                      zeros, as the binding writes them)
"""
import io
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

SHEET = re.compile(r'^xl/worksheets/sheet\d+\.xml$')


def make(out, kinds='all'):
    import openpyxl
    from openpyxl.comments import Comment
    from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
    from openpyxl.worksheet.datavalidation import DataValidation
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Data'
    ws['A1'] = 'text'
    ws['B1'] = 42
    ws['C1'] = 3.25
    ws['D1'] = True
    ws['E1'] = '=B1*2'
    ws['A2'] = '  spaces  '
    ws['B2'] = -1e-10
    ws['C2'] = '=SUM(B1:C1)'
    ws['D2'] = '#N/A'
    import datetime
    ws['E2'] = datetime.date(2024, 1, 31)
    ws['A3'] = '=B1+1'
    ws['B3'] = '=ROW()'
    ws.column_dimensions['A'].width = 25
    ws.row_dimensions[2].height = 30
    ws.freeze_panes = 'B2'
    ws.merge_cells('A5:C5')
    ws['A5'] = 'merged'
    ws['A6'].hyperlink = 'https://example.com/'
    ws['A6'] = 'link'
    dv = DataValidation(type='whole', operator='between', formula1='1', formula2='10')
    ws.add_data_validation(dv)
    dv.add('B6')
    ws.conditional_formatting.add('B1:C2', CellIsRule(operator='greaterThan', formula=['10']))
    ws.conditional_formatting.add('C1:C2', ColorScaleRule(start_type='min', start_color='FFFFFF', end_type='max', end_color='FF0000'))
    ws.auto_filter.ref = 'A8:B10'
    for r in range(8, 11):
        ws.cell(r, 1, 'k%d' % r)
        ws.cell(r, 2, r * 1.5)
    ws['A1'].comment = Comment('a note', 'me')
    try:
        from openpyxl.drawing.image import Image
        from PIL import Image as PILImage
        buf = io.BytesIO()
        PILImage.new('RGB', (8, 8), (255, 0, 0)).save(buf, 'PNG')
        buf.seek(0)
        ws.add_image(Image(buf), 'H2')
    except ImportError:
        pass
    from openpyxl.formatting.rule import DataBarRule, IconSetRule
    from openpyxl.worksheet.hyperlink import Hyperlink
    ws.conditional_formatting.add('D8:D10', DataBarRule(start_type='min', end_type='max', color='FF638EC6'))
    ws.conditional_formatting.add('E8:E10', IconSetRule('3Arrows', 'percent', [0, 33, 67]))
    ws.conditional_formatting.add('F8:F10', ColorScaleRule(start_type='min', start_color='F8696B', mid_type='percentile',
                                                           mid_value=50, mid_color='FFEB84', end_type='max',
                                                           end_color='63BE7B'))
    ws['A7'] = 'inside'
    ws['A7'].hyperlink = Hyperlink(ref='A7', location="'Second'!A1", display='inside')
    second = wb.create_sheet('Second')
    for r in range(1, 50):
        second.append([r, 'row %d' % r, r / 7.0])
    add_printing(second)
    add_filters(wb.create_sheet('Filters'), kinds)
    wb.save(out)


def add_printing(ws):
    """A split pane, page setup, margins, header and footer, breaks, merges and
    a sheet protected with a hashed password."""
    import base64
    import hashlib
    from openpyxl.worksheet.pagebreak import Break
    from openpyxl.worksheet.views import Pane
    ws.sheet_view.pane = Pane(xSplit=3000, ySplit=2000, topLeftCell='D5', activePane='bottomRight', state='split')
    ws.page_setup.orientation = 'landscape'
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_options.gridLines = True
    ws.print_options.horizontalCentered = True
    ws.page_margins.left = 0.5
    ws.page_margins.top = 1.25
    ws.oddHeader.center.text = '&A'
    ws.oddFooter.right.text = 'Page &P of &N'
    ws.row_breaks.append(Break(id=10))
    ws.row_breaks.append(Break(id=30))
    ws.col_breaks.append(Break(id=2))
    ws.merge_cells('E2:F3')
    # The SHA-512 password hash of later Excel versions: salt then the UTF-16 text,
    # hashed again with each iteration's number.
    salt = bytes(range(16))
    digest = hashlib.sha512(salt + 'secret'.encode('utf-16-le')).digest()
    for i in range(1000):
        digest = hashlib.sha512(digest + i.to_bytes(4, 'little')).digest()
    ws.protection.sheet = True
    ws.protection.algorithmName = 'SHA-512'
    ws.protection.hashValue = base64.b64encode(digest).decode()
    ws.protection.saltValue = base64.b64encode(salt).decode()
    ws.protection.spinCount = 1000
    ws.protection.formatCells = False


def add_filters(ws, kinds):
    """An auto filter with a value list and date groups, a top ten, custom
    criteria and a dynamic filter, and its sort state. With kinds 'plain' only
    the value list and custom criteria (Gnumeric writes broken markup for the
    others)."""
    import datetime
    from openpyxl.worksheet.filters import (CustomFilter, CustomFilters, DateGroupItem, DynamicFilter,
                                            FilterColumn, Filters, SortCondition, SortState, Top10)
    ws.append(['key', 'amount', 'count', 'score', 'when'])
    for r in range(20):
        ws.append(['k%d' % (r % 4), r * 2.5, r, (r * 7) % 11, datetime.date(2024, 1 + r % 12, 1 + r)])
    af = ws.auto_filter
    af.ref = 'A1:E21'
    af.filterColumn.append(FilterColumn(colId=0, filters=Filters(filter=['k1', 'k2'])))
    af.filterColumn.append(FilterColumn(colId=2, customFilters=CustomFilters(_and=True, customFilter=[
        CustomFilter(operator='greaterThan', val='2'), CustomFilter(operator='lessThan', val='15')])))
    if kinds == 'plain':
        return
    af.filterColumn.insert(1, FilterColumn(colId=1, top10=Top10(top=True, percent=True, val=10)))
    af.filterColumn.append(FilterColumn(colId=3, dynamicFilter=DynamicFilter(type='aboveAverage')))
    af.filterColumn.append(FilterColumn(colId=4, filters=Filters(dateGroupItem=[
        DateGroupItem(year=2024, month=3, dateTimeGrouping='month'),
        DateGroupItem(year=2024, month=5, day=6, dateTimeGrouping='day')])))
    af.sortState = SortState(ref='A2:E21', sortCondition=[SortCondition(ref='B2:B21', descending=True),
                                                          SortCondition(ref='C2:C21')])


def parts(pkg, folder):
    with zipfile.ZipFile(pkg) as z:
        for name in z.namelist():
            if SHEET.match(name):
                n = re.search(r'(\d+)', name.rsplit('/', 1)[1]).group(1)
                with open('%s/%s.xml' % (folder, n), 'wb') as f:
                    f.write(z.read(name))


def repack(pkg, folder, out):
    with zipfile.ZipFile(pkg) as src, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if SHEET.match(item.filename):
                n = re.search(r'(\d+)', item.filename.rsplit('/', 1)[1]).group(1)
                with open('%s/%s.out.xml' % (folder, n), 'rb') as f:
                    data = f.read()
            dst.writestr(item, data)


def seen(pkg):
    import openpyxl
    wb = openpyxl.load_workbook(pkg, data_only=True)
    out = []
    for ws in wb.worksheets:
        out.append('sheet %s' % ws.title)
        for row in ws.iter_rows():
            values = [repr(c.value) for c in row if c.value is not None]
            if values:
                out.append('  row %d: %s' % (row[0].row, ', '.join(values)))
        out.append('  merges %s' % sorted(str(r) for r in ws.merged_cells.ranges))
        af = ws.auto_filter
        out.append('  filter %s %s' % (af.ref, [(c.colId, c.filters is not None, c.top10 is not None,
                                                 c.customFilters is not None, c.dynamicFilter is not None)
                                                for c in af.filterColumn]))
        if af.sortState is not None:
            out.append('  sort %s %s' % (af.sortState.ref, [(c.ref, c.descending) for c in af.sortState.sortCondition]))
        for cf in ws.conditional_formatting:
            out.append('  format %s %s' % (cf.sqref, sorted(r.type for r in cf.rules)))
        for dv in ws.data_validations.dataValidation:
            out.append('  valid %s %s %s %s %s' % (dv.sqref, dv.type, dv.operator, dv.formula1, dv.formula2))
        for row in ws.iter_rows():
            for c in row:
                if c.hyperlink is not None:
                    out.append('  link %s %s %s' % (c.coordinate, c.hyperlink.target, c.hyperlink.location))
        pane = ws.sheet_view.pane
        if pane is not None:
            out.append('  pane %s %s %s %s' % (pane.xSplit, pane.ySplit, pane.topLeftCell, pane.state))
        ps, pm, po = ws.page_setup, ws.page_margins, ws.print_options
        out.append('  page %s %s %s %s' % (ps.orientation, ps.paperSize, ps.scale, ps.fitToHeight))
        out.append('  margins %s %s %s %s' % (pm.left, pm.right, pm.top, pm.bottom))
        out.append('  print %s %s %s' % (po.gridLines, po.headings, po.horizontalCentered))
        out.append('  header %s | %s' % (ws.oddHeader.center.text, ws.oddFooter.right.text or ws.oddFooter.left.text))
        out.append('  breaks %s %s' % ([b.id for b in ws.row_breaks.brk], [b.id for b in ws.col_breaks.brk]))
        out.append('  protected %s' % ws.protection.sheet)
    print('\n'.join(out))


XML_SPACE = '{http://www.w3.org/XML/1998/namespace}space'


def canonical(path):
    root = ET.parse(path).getroot()
    for el in root.iter():
        # Texts keep their spaces either way: the bindings mark every text with spaces at its ends.
        if el.attrib.get(XML_SPACE) == 'preserve':
            del el.attrib[XML_SPACE]
        for k, v in list(el.attrib.items()):
            v = {'1': 'true', '0': 'false'}.get(v, v)
            if re.fullmatch(r'-?\d+\.\d{12,}', v):
                v = '%.14g' % float(v)
            elif re.fullmatch(r'0\d+', v):
                v = str(int(v))
            el.attrib[k] = v
        if el.text is not None and not el.text.strip() and len(el):
            el.text = None
        if el.tail is not None and not el.tail.strip():
            el.tail = None
    return ET.canonicalize(ET.tostring(root, encoding='unicode'))


def compare(a, b):
    ca, cb = canonical(a), canonical(b)
    if ca == cb:
        return 0
    i = next((k for k in range(min(len(ca), len(cb))) if ca[k] != cb[k]), min(len(ca), len(cb)))
    print('differ at %d:\n  %s\n  %s' % (i, ca[max(0, i - 80):i + 80], cb[max(0, i - 80):i + 80]))
    return 1


if __name__ == '__main__':
    cmd = sys.argv[1]
    if cmd == 'make':
        make(sys.argv[2], *sys.argv[3:])
    elif cmd == 'parts':
        parts(sys.argv[2], sys.argv[3])
    elif cmd == 'repack':
        repack(sys.argv[2], sys.argv[3], sys.argv[4])
    elif cmd == 'seen':
        seen(sys.argv[2])
    elif cmd == 'compare':
        sys.exit(compare(sys.argv[2], sys.argv[3]))
