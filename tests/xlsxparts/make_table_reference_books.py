"""Writes the book of the table reference tests (run with Debian's python3).

Usage: make_table_reference_books.py DIR INTEROP (the path of tests/ooxml/interop.py)

DIR/table-references.xlsx (and DIR/table-references-strict.xlsx, the same package in the strict
namespaces), sheets in this order:
  "Data":   table "Sales" A1:D5: header Item, Qty, Price, Total; three data rows; a totals row.
            Total is a calculated column reading Qty, Price and 'Rates'!$A$1; the totals row
            sums Total and counts Item with a custom formula that also reads 'Rates'!$A$1.
  "Rates":  A1 1.1.
  "Report": A1 =SUM(Sales[Qty]), A2 =COUNTA(Sales[Item])+Rates!A1, A3 a text;
            B1 the array formula {=SUM(Sales[Qty]*Sales[Price])+COUNTA(Lookup[Item])};
            C1:C3 one shared formula, =Sales[[#Totals],[Total]]+ROWS(Lookup[Item])+ROW();
            a data validation on A5 (a list from Sales[Item]) and a conditional format on A6
            (Lookup[Item]="pen");
            table "Lookup" E1:F3 (header Item, Sold; Sold a calculated column of SUMIFS over
            Sales and Lookup).
  defined names: Quantities = Sales[Qty] (the book's), LocalSold = Lookup[Sold] (scoped to
  Report), RateCell = Rates!$A$1.
"""
import importlib.util
import os
import re
import sys
import zipfile

import openpyxl
from openpyxl.formatting.rule import FormulaRule
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.filters import AutoFilter
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableColumn, TableFormula

out = sys.argv[1]
wb = openpyxl.Workbook()
data = wb.active
data.title = 'Data'
rates = wb.create_sheet('Rates')
report = wb.create_sheet('Report')

TOTAL = "Sales[[#This Row],[Qty]]*Sales[[#This Row],[Price]]*Rates!$A$1"
COUNT = "COUNTA(Sales[Item])&\" at \"&Rates!$A$1"
data.append(('Item', 'Qty', 'Price', 'Total'))
for item, qty, price in (('pen', 2, 1.5), ('ink', 5, 3), ('pad', 1, 4)):
    data.append((item, qty, price, '=' + TOTAL))
data.append(('=' + COUNT, None, None, '=SUBTOTAL(109,Sales[Total])'))
sales = Table(displayName='Sales', ref='A1:D5', totalsRowCount=1, autoFilter=AutoFilter(ref='A1:D4'))
sales.tableColumns = [
    TableColumn(id=1, name='Item', totalsRowFunction='custom', totalsRowFormula=TableFormula(attr_text=COUNT)),
    TableColumn(id=2, name='Qty'),
    TableColumn(id=3, name='Price'),
    TableColumn(id=4, name='Total', totalsRowFunction='sum', calculatedColumnFormula=TableFormula(attr_text=TOTAL)),
]
data.add_table(sales)

rates['A1'] = 1.1

SOLD = "SUMIFS(Sales[Qty],Sales[Item],Lookup[[#This Row],[Item]])"
report['A1'] = '=SUM(Sales[Qty])'
report['A2'] = '=COUNTA(Sales[Item])+Rates!A1'
report['A3'] = 'Sales[Qty] in a text'
report['B1'] = '=SUM(Sales[Qty]*Sales[Price])+COUNTA(Lookup[Item])'
report.formula_attributes['B1'] = {'t': 'array', 'ref': 'B1'}
for row in range(1, 4):
    report.cell(row, 3, '=Sales[[#Totals],[Total]]+ROWS(Lookup[Item])+ROW()')
for row, values in enumerate((('Item', 'Sold'), ('pen', '=' + SOLD), ('pad', '=' + SOLD)), start=1):
    report.cell(row, 5, values[0])
    report.cell(row, 6, values[1])
lookup = Table(displayName='Lookup', ref='E1:F3')
lookup.tableColumns = [
    TableColumn(id=1, name='Item'),
    TableColumn(id=2, name='Sold', calculatedColumnFormula=TableFormula(attr_text=SOLD)),
]
report.add_table(lookup)
validation = DataValidation(type='list', formula1='Sales[Item]')
validation.add('A5')
report.add_data_validation(validation)
report.conditional_formatting.add('A6', FormulaRule(formula=['Lookup[Item]="pen"']))

wb.defined_names.append(DefinedName('Quantities', attr_text='Sales[Qty]'))
wb.defined_names.append(DefinedName('LocalSold', attr_text='Lookup[Sold]', localSheetId=2))
wb.defined_names.append(DefinedName('RateCell', attr_text='Rates!$A$1'))
plain = os.path.join(out, 'plain.xlsx')
wb.save(plain)

# C1:C3 become one shared formula, as Excel writes a filled column.
spec = importlib.util.spec_from_file_location('interop', sys.argv[2])
interop = importlib.util.module_from_spec(spec)
spec.loader.exec_module(interop)
with zipfile.ZipFile(plain) as z, \
        zipfile.ZipFile(os.path.join(out, 'table-references.xlsx'), 'w', zipfile.ZIP_DEFLATED) as w, \
        zipfile.ZipFile(os.path.join(out, 'table-references-strict.xlsx'), 'w', zipfile.ZIP_DEFLATED) as strict:
    for info in z.infolist():
        part = z.read(info.filename)
        if info.filename == 'xl/worksheets/sheet3.xml':
            text = part.decode('utf-8')
            for row in range(1, 4):
                formula = ('<f t="shared" ref="C1:C3" si="0">Sales[[#Totals],[Total]]+ROWS(Lookup[Item])+ROW()</f>'
                           if row == 1 else '<f t="shared" si="0"/>')
                text, n = re.subn(r'(<c r="C%d"[^>]*>)<f>[^<]*</f>' % row, r'\g<1>' + formula, text)
                assert n == 1, row
            part = text.encode('utf-8')
        w.writestr(zipfile.ZipInfo(info.filename, info.date_time), part)
        if info.filename.endswith('.xml') or info.filename.endswith('.rels'):
            part = interop.strict_uris(part)
            if info.filename == 'xl/workbook.xml':
                part = re.sub(rb'<workbook ', b'<workbook conformance="strict" ', part, count=1)
        strict.writestr(zipfile.ZipInfo(info.filename, info.date_time), part)
os.remove(plain)
