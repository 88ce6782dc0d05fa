# Images of one flat colour each, in the five formats a binary book stores:
# PNG, JPEG and BMP through PIL, WMF and EMF built record by record (a
# rectangle filled with the colour).
import struct
import sys

from PIL import Image

COLOURS = {
    'png': (220, 30, 30),
    'jpg': (30, 170, 40),
    'bmp': (30, 60, 220),
    'wmf': (230, 200, 20),
    'emf': (200, 40, 200),
}


def wmf(colour, size=(60, 40)):
    w, h = size
    r, g, b = colour

    def record(function, *words):
        return struct.pack('<IH', 3 + len(words), function) + b''.join(struct.pack('<H', v & 0xFFFF) for v in words)

    body = (record(0x020C, h, w) +                      # SETWINDOWEXT
            record(0x020B, 0, 0) +                      # SETWINDOWORG
            record(0x02FC, 0, r | (g << 8), b, 0) +     # CREATEBRUSHINDIRECT: style, colorref, hatch
            record(0x012D, 0) +                         # SELECTOBJECT
            record(0x041B, h, w, 0, 0) +                # RECTANGLE bottom, right, top, left
            record(0x0000))                             # EOF
    size_words = (18 + len(body)) // 2
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, size_words, 1, 7, 0)
    placeable = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, w, h, 96, 0)
    check = 0
    for (word,) in struct.iter_unpack('<H', placeable[:20]):
        check ^= word
    return placeable + struct.pack('<H', check) + header + body


def emf(colour, size=(60, 40)):
    w, h = size
    r, g, b = colour
    records = [
        struct.pack('<IIIIII', 39, 24, 1, 0, r | (g << 8) | (b << 16), 0),  # CREATEBRUSHINDIRECT (ihBrush 1)
        struct.pack('<III', 37, 12, 1),                             # SELECTOBJECT
        struct.pack('<IIiiii', 43, 24, 0, 0, w, h),                 # RECTANGLE
        struct.pack('<IIIII', 14, 20, 0, 16, 20),                   # EOF
    ]
    body = b''.join(records)
    header_size = 88
    total = header_size + len(body)
    header = struct.pack('<II', 1, header_size)
    header += struct.pack('<iiii', 0, 0, w - 1, h - 1)               # bounds (pixels)
    header += struct.pack('<iiii', 0, 0, w * 2646 // 100, h * 2646 // 100)  # frame (0.01 mm)
    header += struct.pack('<IIIIHHIII', 0x464D4520, 0x10000, total, len(records) + 1, 2, 0, 0, 0, 0)
    header += struct.pack('<ii', 1920, 1080)                          # device pixels
    header += struct.pack('<ii', 508, 286)                            # device millimetres
    assert len(header) == header_size, len(header)
    return header + body


def main():
    out = sys.argv[1]
    for ext, colour in COLOURS.items():
        path = f'{out}/picture.{ext}'
        if ext in ('png', 'jpg', 'bmp'):
            Image.new('RGB', (60, 40), colour).save(path, quality=95) if ext == 'jpg' else \
                Image.new('RGB', (60, 40), colour).save(path)
        else:
            with open(path, 'wb') as f:
                f.write(wmf(colour) if ext == 'wmf' else emf(colour))


if __name__ == '__main__':
    main()
