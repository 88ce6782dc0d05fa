"""Writes the seed corpora of the Open XML cell fuzz targets into
corpus/<target>: small worksheets (values of every kind, shared formulas,
formulas with the names of LET and LAMBDA and functions passed by name, rows
and cells without references or out of order, crafted column bounds)
and style sheets (shared and crafted border and fill ids, colours)."""
import os

here = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def sheet(body):
    return ('<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, body)).encode()


write("xlsx_sheet_fuzzer", "values", b"\0" + sheet(
    '<row r="1" spans="1:5"><c r="A1"><v>0.1</v></c><c r="B1" t="s"><v>0</v></c><c r="C1" t="b"><v>1</v></c>'
    '<c r="D1" t="e"><v>#N/A</v></c><c r="E1" t="str"><v>3.5</v></c></row>'
    '<row r="2"><c r="A2" t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c><c r="B2" s="3"/></row>'))
write("xlsx_sheet_fuzzer", "shared", b"\0" + sheet(
    '<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1*2</f></c></row>'
    '<row r="2"><c r="A2"><f t="shared" si="0"/></c></row><row r="3"><c r="A3"><f t="shared" si="0"/></c>'
    '<c r="B3"><f t="shared" si="9"/></c></row>'))
write("xlsx_sheet_fuzzer", "lambdas", b"\0" + sheet(
    '<row r="1"><c r="A1"><f>_xlfn.LET(_xlpm.f,_xleta.SUM,_xlfn.MAP(B1:B3,_xleta.ABS)+_xlpm.f(1))</f></c>'
    '<c r="B1"><f>_xlfn.LAMBDA(_xlpm.x,_xlop.y,_xlpm.x+_xlpm.y)(1)+_xlpm.S!A1</f></c>'
    '<c r="C1"><f>_xlfn.GROUPBY(A1:A3,B1:B3,_xlfn.HSTACK(_xleta.SUM,_xleta.PERCENTOF)</f></c></row>'))
write("xlsx_sheet_fuzzer", "unnumbered", b"\xc9" + sheet(
    '<row><c><v>1</v></c><c><v>2</v></c></row><row r="0"><c r="C3"><v>3</v></c></row><row/>'
    '<row r="9"><c r="C9"/><c r="A9"/></row><row r="2"><c r="B2"><v>4</v></c></row>'))
write("xlsx_sheet_fuzzer", "columns", b"\0" + (
    '<worksheet xmlns="%s"><cols><col min="1" max="4294967295" style="2"/></cols><sheetData/>'
    '<mergeCells count="1"><mergeCell ref="B2:C3"/></mergeCells></worksheet>' % MAIN).encode())

STYLES = ('<styleSheet xmlns="%s"><numFmts count="1"><numFmt numFmtId="166" formatCode="0.00"/></numFmts>'
          '<fonts count="2"><font><b/><sz val="10.5"/><color rgb="FF00FF00"/><name val="Arial"/></font>'
          '<font><u/><vertAlign val="superscript"/><color indexed="70"/></font></fonts>'
          '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><gradientFill degree="90">'
          '<stop position="0"><color theme="1"/></stop></gradientFill></fill></fills>'
          '<borders count="2"><border/><border diagonalUp="1"><left style="thin"><color indexed="10"/></left>'
          '</border></borders><cellXfs count="4"><xf numFmtId="166" fontId="1" fillId="1" borderId="1"/>'
          '<xf borderId="1" fillId="900"/><xf borderId="4000000000" fontId="99"/><xf applyAlignment="1">'
          '<alignment horizontal="centerContinuous" vertical="distributed" textRotation="255"/>'
          '<protection locked="0"/></xf></cellXfs><colors><indexedColors><rgbColor rgb="FF010203"/>'
          '</indexedColors></colors></styleSheet>' % MAIN)
write("xlsx_style_objects_fuzzer", "styles", STYLES.encode())
write("xlsx_style_objects_fuzzer", "bare", ('<styleSheet xmlns="%s"/>' % MAIN).encode())
