"""Worksheet interop helper for the worksheet binding tests.

  interop.py make OUT.xlsx            a workbook made with openpyxl holding every cell
                                      kind, formulas, rich text, widths, a frozen pane,
                                      merges, links, validation, conditional formats,
                                      a filter, a comment and a picture
  interop.py parts PKG.xlsx DIR       extracts the worksheet parts as DIR/<n>.xml
  interop.py repack PKG.xlsx DIR OUT  PKG with its worksheet parts replaced by DIR/<n>.out.xml
  interop.py compare A.xml B.xml      0 when both are equal under canonical XML (booleans
                                      read as true/false and decimal attributes to 14
                                      significant digits, as the binding writes them)
"""
import io
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

SHEET = re.compile(r'^xl/worksheets/sheet\d+\.xml$')


def make(out):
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
    second = wb.create_sheet('Second')
    for r in range(1, 50):
        second.append([r, 'row %d' % r, r / 7.0])
    wb.save(out)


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


def canonical(path):
    root = ET.parse(path).getroot()
    for el in root.iter():
        for k, v in list(el.attrib.items()):
            v = {'1': 'true', '0': 'false'}.get(v, v)
            if re.fullmatch(r'-?\d+\.\d{12,}', v):
                v = '%.14g' % float(v)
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
        make(sys.argv[2])
    elif cmd == 'parts':
        parts(sys.argv[2], sys.argv[3])
    elif cmd == 'repack':
        repack(sys.argv[2], sys.argv[3], sys.argv[4])
    elif cmd == 'compare':
        sys.exit(compare(sys.argv[2], sys.argv[3]))
