# An .xlsx made by openpyxl with page setup, print titles and area, frozen
# panes, breaks, protection, a comment and a picture: LibreOffice turns it
# into the .xls that TheirsReadByUs_test.cpp reads.
import sys

from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image as SheetImage
from openpyxl.worksheet.pagebreak import Break
from PIL import Image


def main():
    out = sys.argv[1]
    Image.new('RGB', (48, 32), (200, 40, 40)).save(f'{out}/theirs.png')
    book = Workbook()
    ws = book.active
    ws.title = 'Theirs'
    for r in range(1, 41):
        for c in range(1, 7):
            ws.cell(r, c, r * 10 + c)
    ws.page_setup.orientation = 'landscape'
    ws.page_setup.paperSize = 9
    ws.page_setup.scale = 85
    m = ws.page_margins
    m.left, m.right, m.top, m.bottom, m.header, m.footer = 0.5, 0.6, 1.2, 1.3, 0.4, 0.45
    ws.oddHeader.center.text = 'TheirHead'
    ws.oddFooter.right.text = 'TheirFoot'
    ws.print_options.horizontalCentered = True
    ws.print_options.gridLines = True
    ws.print_title_rows = '1:3'
    ws.print_title_cols = 'A:B'
    ws.print_area = 'A1:E30'
    ws.freeze_panes = 'C4'
    ws.sheet_view.zoomScale = 120
    ws.row_breaks.append(Break(id=15))
    ws.col_breaks.append(Break(id=4))
    ws['B2'].comment = Comment('Their note', 'Zed')
    ws['E9'].comment = Comment('Second note', 'Zed')
    ws.add_image(SheetImage(f'{out}/theirs.png'), 'D6')

    second = book.create_sheet('Second')
    second['A1'] = 'locked'
    second.protection.sheet = True
    second.protection.password = 'pw'
    book.save(f'{out}/theirs.xlsx')


if __name__ == '__main__':
    main()
