#!/usr/bin/env python3
"""Writes the seed corpus of host_objects_fuzzer: the call scripts of the host
object tests in the fuzzer's byte language (see host_objects_fuzzer.cpp)."""
import os, struct, sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-=:$()!"
WORKBOOK, WORKSHEET, CELL, FONT, FORMAT = range(5)

def text(s): return bytes([5, len(s)] + [ALPHABET.index(c) for c in s])
def integer(v): return bytes([0]) + struct.pack("<i", v)
def number(v): return bytes([2]) + struct.pack("<d", v)
def extreme(k): return bytes([3, k])
def boolean(v): return bytes([4, 1 if v else 0])
def constant(v): return bytes([6, v + 2])
def date(y, m, d, h=0, mi=0, s=0, flags=1, subtype=1):
    return bytes([7]) + struct.pack("<h", y) + bytes([m, d, h, mi, s, 0, flags, subtype])
def binary(bs): return bytes([8, len(bs)]) + bytes(bs)
def lst(): return bytes([9, 0])
def obj(i, ref=False): return bytes([10, i, 1 if ref else 0])

def new(cls): return bytes([0, cls])
def call(i, offset, *params): return bytes([1, i, offset, len(params)]) + b"".join(params)
def get(i, offset): return bytes([3, i, offset])
def put(i, offset, value): return bytes([4, i, offset]) + value
def destruct(i): return bytes([5, i, 1])
def handler(owner, victim, kind): return bytes([7, owner, victim, kind])
def column(kind, name): return bytes([len(name)] + [ord(c) - ord("a") for c in name] + [kind, 0, 10])
def rows(*cells_per_row): return bytes([len(cells_per_row)]) + b"".join(bytes([len(r)]) + b"".join(r) for r in cells_per_row)
def listed(cols, body): return bytes([len(cols)]) + b"".join(cols) + body
def row_list(cols, cells): return bytes([len(cols)]) + b"".join(cols) + bytes([len(cells)]) + b"".join(cells)
def lists_through_book(i, style, data, header=None, formats=None, extract=0, definition=listed([], rows())):
    flags = bytes([1 if header else 0]) + (header or b"") + bytes([1 if formats else 0]) + (formats or b"")
    return bytes([8, i]) + data + bytes([style + 1]) + flags + bytes([extract + 1]) + definition

# Instance 0 is the Workbook; results join in order: 1 the sheet, then cells.
SEEDS = {
    "rows-and-formula": call(0, 5, text("Data")) + call(1, 0, integer(2), text("B")) + put(2, 3, integer(42))
        + call(1, 0, integer(3), text("B")) + call(3, 1, number(42.5)) + call(1, 0, integer(4), text("B"))
        + call(4, 5, text("SUM(B2:B3)")) + get(4, 3) + call(4, 4) + call(0, 4, binary([]))
        + call(0, 3, binary([0xD0, 0xCF, 0x11, 0xE0])),
    "dates-and-extremes": call(0, 5, text("S")) + call(1, 0, integer(1), integer(1)) + put(2, 3, date(2024, 2, 29))
        + call(2, 1, date(0, 0, 0, 13, 45, 30, flags=7, subtype=6)) + call(2, 1, extreme(0)) + put(2, 3, extreme(1))
        + call(1, 0, integer(-2147483648), text("ZZ")) + get(2, 3) + get(2, 0),
    "formats-and-fonts": call(0, 8) + call(0, 9) + put(1, 4, constant(3)) + put(1, 20, text("FillPatternSolid"))
        + put(1, 2, obj(2)) + put(1, 2, obj(1)) + put(2, 3, text("ColorRed")) + call(1, 0, integer(2))
        + put(1, 7, integer(181)) + call(1, 2, boolean(False)) + call(2, 0, integer(9)),
    "wrong-classes": call(0, 5, text("A")) + call(0, 8) + call(0, 5, text("B"), obj(2)) + call(0, 9, obj(1))
        + call(1, 4, integer(1), number(20), obj(0)) + call(0, 8, obj(1, True)) + new(CELL) + get(3, 3),
    "error-handlers": handler(0, 0, 1) + call(0, 6, integer(9)) + new(WORKBOOK) + handler(1, 1, 2)
        + call(1, 5, text("")) + call(1, 7, integer(5)) + destruct(1),
    "lists": lists_through_book(0, 1, listed([column(0, "ab"), column(1, "b"), column(4, "c")],
        rows([text("x"), integer(3), date(2024, 1, 2)], [text("y"), number(2.5), date(0, 0, 0, 9, 30, 0, 2, 6)])),
        extract=2)
        + lists_through_book(0, 3, listed([column(2, "a")], rows([extreme(0)], [boolean(True)])),
        header=row_list([], [text("H")]), formats=row_list([], [obj(0)]), extract=5,
        definition=listed([column(3, "a")], rows())),
    "sheet-methods": call(0, 5, text("M")) + call(1, 6, integer(1), integer(3), text("A"), integer(3))
        + call(1, 5, integer(2), text("B"), integer(0), integer(0), integer(0), integer(0))
        + call(1, 13, integer(2)) + call(1, 23, text("kXL"), integer(1), integer(1), integer(1), integer(1))
        + put(1, 6, text("PaperLetter")) + put(1, 12, text("head")) + put(1, 13, number(0.5)) + get(1, 1),
}

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "host_objects_fuzzer")
os.makedirs(out, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
