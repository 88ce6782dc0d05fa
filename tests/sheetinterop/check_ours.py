# What other programs read from the books of OursReadByOthers_test.cpp.
#   check_ours.py direct DIR     xlrd on our .xls files, and a record walker
#                                over their drawing ids
#   check_ours.py converted DIR  openpyxl on LibreOffice's .xlsx of them,
#                                pdftotext on LibreOffice's PDF of print.xls,
#                                and the colours of its PDF of shown.xls
#   check_ours.py walk FILE N    the record walker alone, over a book whose
#                                drawings are N
# Every finding is printed; the exit status is 1 when there was one.
import io
import os
import struct
import subprocess
import sys

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def equal(actual, expected, what):
    expect(actual == expected, f'{what}: {actual!r}, expected {expected!r}')


def password_hash(text):
    value = 0
    for i, ch in enumerate(text):
        shifted = ord(ch) << (i + 1)
        value ^= (shifted & 0x7FFF) | (shifted >> 15)
    return value ^ len(text) ^ 0xCE4B


# ---------------------------------------------------------------- direct

def check_xlrd(d):
    import xlrd
    book = xlrd.open_workbook(os.path.join(d, 'settings.xls'), formatting_info=True)
    setup = book.sheet_by_name('Setup')
    equal(setup.horizontal_page_breaks, [(20, 0, 255), (40, 0, 255)], 'xlrd Setup row breaks')
    equal(setup.vertical_page_breaks, [(3, 0, 65535)], 'xlrd Setup column breaks')
    equal(setup.panes_are_frozen, 1, 'xlrd Setup frozen')
    equal((setup.horz_split_pos, setup.vert_split_pos), (2, 1), 'xlrd Setup split')
    equal(setup.scl_mag_factor, 150, 'xlrd Setup zoom')
    equal(setup.show_grid_lines, 0, 'xlrd Setup gridlines')
    fit = book.sheet_by_name('Fit')
    equal((fit.panes_are_frozen, fit.horz_split_pos, fit.vert_split_pos), (1, 0, 3), 'xlrd Fit split')
    equal(fit.show_grid_lines, 1, 'xlrd Fit gridlines')
    equal([book.sheet_by_name(n).visibility for n in ('Setup', 'Fit', 'Locked', 'Hidden', 'VeryHidden')],
          [0, 0, 0, 1, 2], 'xlrd visibility')

    book = xlrd.open_workbook(os.path.join(d, 'drawings.xls'), formatting_info=True)
    expected = {
        'Pics': {(0, 0): ('First comment', 'Ann')},
        'C2': {(1, 1): ('New text', 'Bob'), (4, 2): ('Second on C2', 'Tabulix')},
        'C3': {(2, 2): ('Third sheet', 'Cy')},
        'Copy': {(1, 1): ('New text', 'Bob'), (4, 2): ('Second on C2', 'Tabulix'),
                 (8, 0): ('Only on the copy', 'Tabulix')},
    }
    for name, notes in expected.items():
        sheet = book.sheet_by_name(name)
        got = {cell: (note.text, note.author) for cell, note in sheet.cell_note_map.items()}
        equal(got, notes, f'xlrd notes of {name}')


def records(stream):
    at = 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, at)
        yield rid, stream[at + 4:at + 4 + size]
        at += 4 + size


def officeart(data, visit, start=0, end=None):
    at, end = start, len(data) if end is None else end
    while at + 8 <= end:
        ver_inst, rtype, length = struct.unpack_from('<HHI', data, at)
        body = at + 8
        if ver_inst & 0xF == 0xF:
            visit(rtype, ver_inst >> 4, data, body)
            officeart(data, visit, body, min(body + length, end))
        else:
            visit(rtype, ver_inst >> 4, data, body)
        at = body + length


def walk_ids(path, label):
    import olefile
    stream = olefile.OleFileIO(path).openstream('Workbook').read()
    group = b''
    sheets = []  # per sheet: drawing bytes, OBJ (id, ot), NOTE idObj
    current = None
    last = None
    for rid, data in records(stream):
        if rid == 0x0809:
            kind = struct.unpack_from('<H', data, 2)[0]
            if kind != 0x0005 and current is None:
                current = {'drawing': b'', 'objs': [], 'notes': []}
            elif current is not None:
                current['depth'] = current.get('depth', 0) + 1
        elif rid == 0x000A and current is not None:
            if current.get('depth'):
                current['depth'] -= 1
            else:
                sheets.append(current)
                current = None
        elif rid == 0x00EB or (rid == 0x003C and last == 0x00EB):
            group += data
            rid = 0x00EB
        elif current is not None and (rid == 0x00EC or (rid == 0x003C and last == 0x00EC)):
            current['drawing'] += data
            rid = 0x00EC
        elif current is not None and rid == 0x005D:
            ft, cb, ot, oid = struct.unpack_from('<HHHH', data, 0)
            current['objs'].append((oid, ot))
        elif current is not None and rid == 0x001C:
            current['notes'].append(struct.unpack_from('<H', data, 6)[0])
        last = rid

    fdgg = {}

    def group_visit(rtype, inst, data, at):
        if rtype == 0xF006:
            spid_max, cidcl, csp_saved, cdg_saved = struct.unpack_from('<IIII', data, at)
            clusters = [struct.unpack_from('<II', data, at + 16 + 8 * i) for i in range(cidcl - 1)]
            fdgg.update(spidMax=spid_max, cspSaved=csp_saved, cdgSaved=cdg_saved, clusters=clusters)

    officeart(group, group_visit)
    expect(fdgg, f'{label}: the drawing group has no FDGG')
    all_spids, drawing_ids, owners = [], [], {}
    for index, sheet in enumerate(sheets):
        ids = [oid for oid, _ in sheet['objs']]
        equal(len(ids), len(set(ids)), f'{label} sheet {index}: unique OBJ ids {ids}')
        notes = {oid for oid, ot in sheet['objs'] if ot == 25}
        for id_obj in sheet['notes']:
            expect(id_obj in notes, f'{label} sheet {index}: NOTE names OBJ {id_obj}, not a note OBJ of {notes}')
        if not sheet['drawing']:
            continue
        found = {'fdg': None, 'spids': []}

        def visit(rtype, inst, data, at):
            if rtype == 0xF008:
                found['fdg'] = (inst,) + struct.unpack_from('<II', data, at)
            elif rtype == 0xF00A:
                found['spids'].append(struct.unpack_from('<I', data, at)[0])

        officeart(sheet['drawing'], visit)
        expect(found['fdg'] is not None, f'{label} sheet {index}: drawing without FDG')
        if found['fdg'] is None:
            continue
        dgid, csp, spid_cur = found['fdg']
        drawing_ids.append(dgid)
        equal(csp, len(found['spids']), f'{label} sheet {index}: FDG csp')
        equal(spid_cur, max(found['spids']), f'{label} sheet {index}: FDG spidCur')
        all_spids += found['spids']
        for spid in found['spids']:
            owners[spid >> 10] = dgid
    equal(len(all_spids), len(set(all_spids)), f'{label}: shape ids unique in the book')
    equal(len(drawing_ids), len(set(drawing_ids)), f'{label}: drawing ids distinct {drawing_ids}')
    if fdgg:
        equal(fdgg['cdgSaved'], len(drawing_ids), f'{label}: cdgSaved')
        equal(fdgg['cspSaved'], len(all_spids), f'{label}: cspSaved')
        equal(fdgg['spidMax'], max(all_spids) + 1, f'{label}: spidMax')
        for cluster, dgid in owners.items():
            expect(cluster - 1 < len(fdgg['clusters']) and fdgg['clusters'][cluster - 1][0] == dgid,
                   f'{label}: cluster {cluster} owned by drawing {dgid} in {fdgg["clusters"]}')
    return len(drawing_ids)


# ---------------------------------------------------------------- converted

def bare(reference):
    return (reference or '').replace('$', '').split('!')[-1]


def drawing_anchors(path):
    import posixpath
    import re
    import zipfile
    z = zipfile.ZipFile(path)

    def rels(part):
        folder, name = posixpath.split(part)
        data = z.read(posixpath.join(folder, '_rels', name + '.rels')).decode()
        return {m.group(1): posixpath.normpath(posixpath.join(folder, m.group(2)))
                for m in re.finditer(r'Id="([^"]+)"[^>]*Target="([^"]+)"', data)}

    book_rels = rels('xl/workbook.xml')
    out = {}
    for m in re.finditer(r'<sheet [^>]*name="([^"]+)"[^>]*r:id="([^"]+)"', z.read('xl/workbook.xml').decode()):
        sheet = book_rels[m.group(2)]
        drawing = re.search(r'<drawing r:id="([^"]+)"', z.read(sheet).decode())
        if not drawing:
            continue
        xml = z.read(rels(sheet)[drawing.group(1)]).decode()
        cells = []
        for a in re.finditer(r'<xdr:twoCellAnchor.*?</xdr:twoCellAnchor>', xml, re.S):
            numbers = [int(v) for v in re.findall(r'<xdr:(?:col|row)>(\d+)<', a.group(0))]
            cells.append((numbers[1], numbers[0], numbers[3], numbers[2]))
        out[m.group(1)] = cells
    return out


def check_openpyxl(d):
    from openpyxl import load_workbook
    book = load_workbook(os.path.join(d, 'converted', 'settings.xlsx'))
    s = book['Setup']
    equal(s.page_setup.orientation, 'landscape', 'Setup orientation')
    equal(int(s.page_setup.paperSize), 9, 'Setup paper')
    equal(int(s.page_setup.scale), 80, 'Setup scale')
    m = s.page_margins
    equal([round(v, 2) for v in (m.left, m.right, m.top, m.bottom)], [0.3, 0.4, 0.9, 1.1], 'Setup margins')
    equal(round(m.header, 2), 0.25, 'Setup header margin')
    equal(round(m.footer, 2), 0.35, 'Setup footer margin')
    equal(s.oddHeader.center.text, 'Head', 'Setup header')
    equal(s.oddFooter.right.text, 'Foot', 'Setup footer')
    p = s.print_options
    equal((p.horizontalCentered, p.verticalCentered, p.gridLines, p.headings), (True, True, True, True),
          'Setup centring, gridlines and headings')
    equal(bare(s.print_title_rows), '1:2', 'Setup title rows')
    equal(bare(s.print_title_cols), 'A:A', 'Setup title columns')
    equal(bare(s.print_area if isinstance(s.print_area, str) else ','.join(s.print_area)), 'A1:F60', 'Setup area')
    equal(s.freeze_panes, 'B3', 'Setup frozen panes')
    equal(s.sheet_view.zoomScale, 150, 'Setup zoom')
    equal(s.sheet_view.showGridLines, False, 'Setup gridlines shown')
    equal((getattr(s.sheet_properties.tabColor, 'rgb', None) or '')[-6:], 'FF0000', 'Setup tab colour')
    equal([b.id for b in s.row_breaks.brk], [20, 40], 'Setup row breaks')
    equal([b.id for b in s.col_breaks.brk], [3], 'Setup column breaks')

    f = book['Fit']
    equal(f.sheet_properties.pageSetUpPr.fitToPage, True, 'Fit fit to page')
    equal((int(f.page_setup.fitToWidth), int(f.page_setup.fitToHeight)), (1, 2), 'Fit pages')
    equal(f.sheet_view.rightToLeft, True, 'Fit right to left')
    equal(f.freeze_panes, 'D1', 'Fit frozen panes')
    equal((getattr(f.sheet_properties.tabColor, 'rgb', None) or '')[-6:], '0000FF', 'Fit tab colour')

    locked = book['Locked']
    equal(locked.protection.sheet, True, 'Locked protected')
    equal((locked.protection.password or '').upper(), '%04X' % password_hash('secret'), 'Locked password hash')
    equal(locked.sheet_view.topLeftCell, 'C11', 'Locked top-left cell')
    equal(book['Hidden'].sheet_state, 'hidden', 'Hidden state')
    # LibreOffice has no very hidden state of its own (xlrd sees ours above).
    expect(book['VeryHidden'].sheet_state in ('hidden', 'veryHidden'), 'VeryHidden state')
    equal(book['Setup'].sheet_state, 'visible', 'Setup state')

    book = load_workbook(os.path.join(d, 'converted', 'drawings.xlsx'))
    comments = {
        'Pics': {'A1': ('First comment', 'Ann')},
        'C2': {'B2': ('New text', 'Bob'), 'C5': ('Second on C2', 'Tabulix')},
        'C3': {'C3': ('Third sheet', 'Cy')},
        'Copy': {'B2': ('New text', 'Bob'), 'C5': ('Second on C2', 'Tabulix'), 'A9': ('Only on the copy', 'Tabulix')},
    }
    for name, expected in comments.items():
        ws = book[name]
        got = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.comment is not None:
                    got[cell.coordinate] = cell.comment.text.strip()
        # LibreOffice writes every author as a blank; xlrd reads ours above.
        equal(got, {cell: text for cell, (text, _) in expected.items()}, f'comments of {name}')

    anchors = {}
    with open(os.path.join(d, 'anchors.txt')) as f:
        for line in f:
            name, *cells = line.split()
            anchors.setdefault(name, []).append(tuple(int(v) for v in cells))
    from PIL import Image
    colours = []
    drawn = drawing_anchors(os.path.join(d, 'converted', 'drawings.xlsx'))
    for name, expected in anchors.items():
        # Metafiles come out of LibreOffice as anchors without a picture, so
        # anchors are read from the drawing part, colours from openpyxl's images.
        equal(sorted(drawn.get(name, [])), sorted(expected), f'picture anchors of {name} (row, col, row, col)')
        for image in book[name]._images:
            picture = Image.open(io.BytesIO(image._data())).convert('RGB')
            colours.append(picture.getpixel((picture.size[0] // 2, picture.size[1] // 2)))
    for wanted in [(220, 30, 30), (30, 170, 40), (30, 60, 220)]:
        expect(any(all(abs(a - b) <= 12 for a, b in zip(c, wanted)) for c in colours),
               f'no picture of colour {wanted} among {colours}')


def check_pdf(d):
    text = subprocess.run(['pdftotext', '-layout', os.path.join(d, 'converted', 'print.pdf'), '-'],
                          capture_output=True, text=True, check=True).stdout
    pages = [p for p in text.split('\f') if p.strip()]
    equal(len(pages), 3, 'printed pages')
    for i, page in enumerate(pages):
        for wanted in ('HeaderText', 'FooterText', 'TitleRow', 'SecondTitle'):
            expect(wanted in page, f'page {i + 1} lacks {wanted}')
        expect('Outside' not in page, f'page {i + 1} prints outside the print area')


def check_pictures_printed(d):
    # shown.xls: no margins, rows of 20 points, columns of 60 points; each
    # picture covers 2 x 2 cells from its top-left cell. At 72 dpi a pixel is
    # a point.
    prefix = os.path.join(d, 'converted', 'shown')
    subprocess.run(['pdftoppm', '-r', '72', '-png', '-f', '1', '-l', '1', '-singlefile',
                    os.path.join(d, 'converted', 'shown.pdf'), prefix], check=True)
    from PIL import Image
    page = Image.open(prefix + '.png').convert('RGB')
    for (row, col), colour in [((2, 1), (220, 30, 30)), ((6, 3), (30, 170, 40)), ((12, 0), (30, 60, 220))]:
        centre = (col * 60 + 60, row * 20 + 20)
        got = page.getpixel(centre)
        expect(all(abs(a - b) <= 16 for a, b in zip(got, colour)),
               f'printed picture at row {row}, col {col}: {got} at {centre}, expected {colour}')


def main():
    mode, d = sys.argv[1], sys.argv[2]
    if mode == 'walk':
        equal(walk_ids(d, os.path.basename(d)), int(sys.argv[3]), 'drawings')
    elif mode == 'direct':
        check_xlrd(d)
        equal(walk_ids(os.path.join(d, 'drawings.xls'), 'drawings.xls'), 4, 'drawings in drawings.xls')
    else:
        check_openpyxl(d)
        check_pdf(d)
        check_pictures_printed(d)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
