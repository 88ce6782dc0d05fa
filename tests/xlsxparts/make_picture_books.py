# Writes the images and books of the picture interop tests:
#   make_picture_books.py DIR
# DIR/red.png (40 x 30), DIR/green.jpg (50 x 20), DIR/blue.gif (16 x 16);
# DIR/openpyxl-pictures.xlsx: red.png anchored at B3 (one cell) and blue.gif
#   from D2 to F6 (two cells, 7 and 3 pixels into D2).
import sys

from PIL import Image
from openpyxl import Workbook
from openpyxl.drawing.image import Image as XLImage
from openpyxl.drawing.spreadsheet_drawing import AnchorMarker, TwoCellAnchor

out = sys.argv[1]
Image.new("RGB", (40, 30), (255, 0, 0)).save(out + "/red.png")
Image.new("RGB", (50, 20), (0, 255, 0)).save(out + "/green.jpg")
Image.new("P", (16, 16), 3).save(out + "/blue.gif")

wb = Workbook()
ws = wb.active
ws.title = "Pictures"
ws.add_image(XLImage(out + "/red.png"), "B3")
gif = XLImage(out + "/blue.gif")
gif.anchor = TwoCellAnchor(_from=AnchorMarker(col=3, colOff=7 * 9525, row=1, rowOff=3 * 9525),
                           to=AnchorMarker(col=5, colOff=0, row=5, rowOff=0))
ws.add_image(gif)
wb.save(out + "/openpyxl-pictures.xlsx")
