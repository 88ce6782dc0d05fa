"""Writes the books of the table edit tests (run with Debian's python3).

Usage: make_table_books.py DIR INTEROP (the path of tests/ooxml/interop.py)

DIR/tables.xlsx: sheet "Sheet 1" with
  table "Sales" A1:C4 (header Item, Qty, Price; three data rows; an auto filter),
  table "Totals" E1:F5 (header Name, Amount; three data rows and a totals row of formulas
  naming the column Amount, one of them the Name column's custom totals formula).
DIR/tables-strict.xlsx: the same package in the strict namespaces.
"""
import importlib.util
import os
import re
import sys
import zipfile

import openpyxl
from openpyxl.worksheet.filters import AutoFilter
from openpyxl.worksheet.table import Table, TableColumn, TableFormula

out = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Sheet 1'
for row in (('Item', 'Qty', 'Price'), ('pen', 2, 1.5), ('ink', 5, 3), ('pad', 1, 4)):
    ws.append(row)
ws.add_table(Table(displayName='Sales', ref='A1:C4'))
for r, (name, amount) in enumerate((('Name', 'Amount'), ('a', 1), ('b', 2), ('c', 3)), start=1):
    ws.cell(r, 5, name)
    ws.cell(r, 6, amount)
ws['E5'] = '=COUNTA(Totals[[#Data],[Amount]])'
ws['F5'] = '=SUBTOTAL(109,Totals[Amount])'
totals = Table(displayName='Totals', ref='E1:F5', totalsRowCount=1, autoFilter=AutoFilter(ref='E1:F4'))
totals.tableColumns = [TableColumn(id=1, name='Name', totalsRowFunction='custom',
                                   totalsRowFormula=TableFormula(attr_text='COUNTA(Totals[[#Data],[Amount]])')),
                       TableColumn(id=2, name='Amount', totalsRowFunction='sum')]
ws.add_table(totals)
plain = os.path.join(out, 'tables.xlsx')
wb.save(plain)

spec = importlib.util.spec_from_file_location('interop', sys.argv[2])
interop = importlib.util.module_from_spec(spec)
spec.loader.exec_module(interop)
with zipfile.ZipFile(plain) as z, zipfile.ZipFile(os.path.join(out, 'tables-strict.xlsx'), 'w',
                                                  zipfile.ZIP_DEFLATED) as w:
    for info in z.infolist():
        data = z.read(info.filename)
        if info.filename.endswith('.xml') or info.filename.endswith('.rels'):
            data = interop.strict_uris(data)
            if info.filename == 'xl/workbook.xml':
                data = re.sub(rb'<workbook ', b'<workbook conformance="strict" ', data, count=1)
        w.writestr(info, data)
