"""What openpyxl reads of saved books (run with Debian's python3).

Usage: read_saved.py FILE...
Prints, for each file, one line a cell of its first sheet with a value:
  FILE-NAME  REF  VALUE     numbers as repr, dates as their 1900 serial, texts as they are
and "FILE-NAME error MESSAGE" for a file openpyxl refuses.
"""
import datetime
import os
import sys
import warnings

import openpyxl
from openpyxl.utils.datetime import to_excel

warnings.simplefilter("ignore")
for path in sys.argv[1:]:
    name = os.path.basename(path)
    try:
        sheet = openpyxl.load_workbook(path).worksheets[0]
    except Exception as e:  # noqa: BLE001  (any refusal is the finding)
        print(f"{name}\terror\t{type(e).__name__}: {e}")
        continue
    for row in sheet.iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                v = repr(float(to_excel(v)))
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                v = repr(float(v))
            print(f"{name}\t{cell.coordinate}\t{v}")
