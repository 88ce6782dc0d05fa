# Prints, one line each, what openpyxl reads of every sheet's auto filter of
# a book: the range, each filter column, the sort state, the hidden rows, the
# values of column B; and the book's filter database names, read from the
# workbook part (openpyxl drops reserved names as it loads).
import sys
import zipfile
import xml.etree.ElementTree as ET
import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    af = ws.auto_filter
    out = lambda key, value: print(f"{ws.title}|{key}|{value}")
    out("ref", af.ref)
    for fc in af.filterColumn:
        if fc.filters is not None:
            out(f"col{fc.colId}", "values " + ",".join(fc.filters.filter))
        if fc.top10 is not None:
            t = fc.top10
            out(f"col{fc.colId}", f"top10 top={bool(t.top) if t.top is not None else True} "
                                  f"percent={bool(t.percent)} val={t.val:g}")
        if fc.customFilters is not None:
            c = fc.customFilters
            items = " ".join(f"{f.operator or 'equal'}:{f.val}" for f in c.customFilter)
            out(f"col{fc.colId}", f"custom and={bool(c._and)} {items}")
    if af.sortState is not None:
        conditions = " ".join(f"{c.ref}{' desc' if c.descending else ''}" for c in af.sortState.sortCondition)
        out("sort", f"{af.sortState.ref} {conditions}")
    hidden = [r for r, d in ws.row_dimensions.items() if d.hidden]
    out("hidden", ",".join(str(r) for r in sorted(hidden)))
    out("B", ",".join("" if c.value is None else f"{c.value}" for c in ws["B"][1:ws.max_row]))
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
with zipfile.ZipFile(sys.argv[1]) as z:
    root = ET.fromstring(z.read("xl/workbook.xml"))
names = [n for n in root.iter(MAIN + "definedName") if n.get("name") == "_xlnm._FilterDatabase"]
for n in sorted(names, key=lambda n: int(n.get("localSheetId", "-1"))):
    print(f"name|{n.get('localSheetId')}|{n.get('hidden') in ('1', 'true')}|{n.text}")
