"""Writes the seed corpus of the auto filter fuzz target into
corpus/xlsx_filter_fuzzer: worksheets with value lists, top-N and custom
filters, a sort state, shared formulas in the sorted rows, and ranges that
leave the sheet."""
import os

here = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def write(name, body):
    folder = os.path.join(here, "corpus", "xlsx_filter_fuzzer")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(('<worksheet xmlns="%s">%s</worksheet>' % (MAIN, body)).encode())


ROWS = ('<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Head</t></is></c></row>'
        '<row r="2"><c r="A2"><v>5</v></c><c r="B2" t="b"><v>1</v></c></row>'
        '<row r="3"><c r="A3" t="str"><v>North</v></c><c r="B3"><f t="shared" ref="B3:B5" si="0">A3*2</f></c></row>'
        '<row r="4"><c r="A4" t="e"><v>#N/A</v></c><c r="B4"><f t="shared" si="0"/></c></row>'
        '<row r="5" hidden="1"><c r="A5"><v>-1e308</v></c><c r="B5"><f t="shared" si="0"/></c></row></sheetData>')
write("lists",
      ROWS + '<autoFilter ref="A1:B5"><filterColumn colId="0"><filters blank="1"><filter val="5"/>'
      '<filter val="North*"/><filter/></filters></filterColumn>'
      '<filterColumn colId="1"><filters><filter val="TRUE"/></filters></filterColumn></autoFilter>')
write("top-custom",
      ROWS + '<autoFilter ref="$A$1:$B$5"><filterColumn colId="0"><top10 percent="1" val="0"/></filterColumn>'
      '<filterColumn colId="1"><customFilters and="1"><customFilter operator="greaterThan" val="abc"/>'
      '<customFilter val="*"/></customFilters></filterColumn>'
      '<sortState ref="A2:B5"><sortCondition descending="1" ref="A1:A5"/></sortState></autoFilter>')
write("off-sheet",
      ROWS + '<autoFilter ref="A1048576:XFE9"><filterColumn colId="4294967295"><dynamicFilter type="today"/>'
      '</filterColumn><sortState ref="B3"><sortCondition ref="C1:C1048576"/></sortState></autoFilter>')
# A filter of column A alone: the edits remove its only column, and with it
# the filter whose objects the target still holds.
write("one-column",
      ROWS + '<autoFilter ref="A1:A5"><filterColumn colId="0"><filters><filter val="5"/></filters></filterColumn>'
      '<sortState ref="A2:A5"><sortCondition ref="A1:A5"/></sortState></autoFilter>')
