"""Strict packages for the interop tests of the strict part bindings (run with Debian's python3).

No producer at hand writes strict packages (LibreOffice reads them but writes
transitional ones only), so books of openpyxl, LibreOffice and Gnumeric are
rewritten to the strict namespaces and relationship types.

  strict_interop.py openpyxl OUT.xlsx     a styled book with a table and shared strings
  strict_interop.py openpyxl-sheet OUT.xlsx  a book with worksheets of many features
  strict_interop.py strictify IN OUT      IN rewritten to the strict namespaces, relationship types
                                          and conformance
  strict_interop.py handmade OUT.xlsx     a strict book written by hand with the strict-only forms: hashes
                                          in base64, security descriptors, date cells (type "d"), paper
                                          measures, header and footer drawings, objects and controls anchored
                                          by markers
  strict_interop.py parts X.xlsx OUTDIR   the workbook, styles, shared-strings, table and worksheet parts as
                                          OUTDIR/<n>.xml, listed in OUTDIR/parts.txt (kind, entry, file)
  strict_interop.py compare-part KIND IN OUT   compares a written part with its input (canonical XML)
  strict_interop.py repack-parts X.xlsx DIR OUT  X.xlsx with those parts replaced by DIR/<n>.out.xml
  strict_interop.py same-csv A B          two comma-separated files hold the same values
"""
import csv
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interop  # noqa: E402  (the shared helpers of the binding interop tests)
import importlib.util  # noqa: E402

# The worksheet helpers of the worksheet binding tests: its featureful book and its comparison.
_spec = importlib.util.spec_from_file_location(
    'sheet_interop', os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sheetbind', 'interop.py'))
sheet_interop = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sheet_interop)

# Longest first: a relationship type starts with its namespace.
STRICT_URIS = [
    ('http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties',
     'http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/extended-properties',
     'http://purl.oclc.org/ooxml/officeDocument/extendedProperties'),
    ('http://schemas.openxmlformats.org/officeDocument/2006/relationships',
     'http://purl.oclc.org/ooxml/officeDocument/relationships'),
    ('http://schemas.openxmlformats.org/spreadsheetml/2006/main', 'http://purl.oclc.org/ooxml/spreadsheetml/main'),
    ('http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing',
     'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing'),
    ('http://schemas.openxmlformats.org/drawingml/2006/chart', 'http://purl.oclc.org/ooxml/drawingml/chart'),
    ('http://schemas.openxmlformats.org/drawingml/2006/main', 'http://purl.oclc.org/ooxml/drawingml/main'),
]
STRICT_MAIN = '{http://purl.oclc.org/ooxml/spreadsheetml/main}'

BOUND = [('workbook', 'xl/workbook.xml'), ('styles', 'xl/styles.xml'),
         ('sharedStrings', 'xl/sharedStrings.xml'), ('table', 'xl/tables/table'),
         ('worksheet', 'xl/worksheets/sheet')]
# Elements that keep unknown attributes, by part.
KEEP_ATTRIBUTES = dict(interop.KEEP_ATTRIBUTES, workbook={'workbook', 'workbookPr', 'ext'})


def strictify(source, out):
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        for info in z.infolist():
            data = z.read(info.filename)
            if info.filename.endswith(('.xml', '.rels')):
                for old, new in STRICT_URIS:
                    data = data.replace(old.encode(), new.encode())
                if info.filename == 'xl/workbook.xml' and b'conformance=' not in data:
                    data = re.sub(rb'<((?:\w+:)?workbook)(?=[\s>])', rb'<\1 conformance="strict"', data, count=1)
            w.writestr(info, data)


S = 'http://purl.oclc.org/ooxml/spreadsheetml/main'
R = 'http://purl.oclc.org/ooxml/officeDocument/relationships'
XDR = 'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing'
PKG = 'http://schemas.openxmlformats.org/package/2006/'
SML_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'


def marker(name, col, col_off, row, row_off):
    return ('<xdr:%s><xdr:col>%s</xdr:col><xdr:colOff>%s</xdr:colOff><xdr:row>%s</xdr:row>'
            '<xdr:rowOff>%s</xdr:rowOff></xdr:%s>' % (name, col, col_off, row, row_off, name))


def handmade(out):
    """A strict book of one sheet, written by hand, in the forms only strict parts have."""
    anchor = '<anchor moveWithCells="1">%s%s</anchor>' % (marker('from', 3, '0', 1, '12700'),
                                                        marker('to', 5, '1.5mm', 4, '0'))
    sheet = (
        '<worksheet xmlns="%s" xmlns:r="%s" xmlns:xdr="%s">'
        '<dimension ref="A1:D3"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>'
        '<sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="20" customWidth="1"/></cols>'
        '<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>2.5</v></c></row>'
        '<row r="2"><c r="A2" s="1" t="d"><v>2024-02-29T00:00:00</v></c><c r="B2"><f>B1*4</f><v>10</v></c>'
        '<c r="C2" t="b"><v>1</v></c><c r="D2" t="inlineStr"><is><t>inline</t></is></c></row>'
        '<row r="3"><c r="A3" t="str"><f>"x"&amp;"y"</f><v>xy</v></c></row></sheetData>'
        '<sheetProtection algorithmName="SHA-512" hashValue="q83vEjRWeJqrze8SNFZ4mg==" saltValue="AAECAwQFBgc=" '
        'spinCount="100000" sheet="1" objects="1"/>'
        '<protectedRanges><protectedRange sqref="A1:B2 D4" name="edit">'
        '<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>'
        '<securityDescriptor>O:BAG:BAD:(A;;CC;;;BA)</securityDescriptor></protectedRange></protectedRanges>'
        '<conditionalFormatting sqref="B1:B2"><cfRule type="dataBar" priority="1"><dataBar>'
        '<cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar></cfRule></conditionalFormatting>'
        '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
        '<pageSetup paperHeight="297mm" paperWidth="210mm" orientation="portrait"/>'
        '<headerFooter><oddHeader>&amp;L&amp;G</oddHeader></headerFooter>'
        '<drawingHF r:id="rId1" lho="1025"/>'
        '<oleObjects><oleObject progId="Package" shapeId="1026" r:id="rId2"><objectPr defaultSize="0" r:id="rId3">'
        '%s</objectPr></oleObject></oleObjects>'
        '<controls><control shapeId="1027" r:id="rId4" name="Check Box 1"><controlPr cf="emf" '
        'linkedCell="C2">%s</controlPr></control></controls>'
        '</worksheet>' % (S, R, XDR, anchor, anchor))
    book = (
        '<workbook xmlns="%s" xmlns:r="%s" conformance="strict"><workbookPr dateCompatibility="0"/>'
        '<workbookProtection workbookAlgorithmName="SHA-512" workbookHashValue="3q2+7w==" '
        'workbookSaltValue="AAEC" workbookSpinCount="100000" lockStructure="1"/>'
        '<bookViews><workbookView activeTab="0"/></bookViews>'
        '<sheets><sheet name="Strict" sheetId="1" r:id="rId1"/></sheets>'
        '<definedNames><definedName name="Amount">Strict!$B$1</definedName></definedNames>'
        '<calcPr calcId="191029" iterateDelta="0.001"/></workbook>' % (S, R))
    styles = (
        '<styleSheet xmlns="%s"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy-mm-dd"/></numFmts>'
        '<fonts count="1"><font><sz val="11"/><color theme="1"/><name val="Carlito"/><family val="2"/></font></fonts>'
        '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/>'
        '</fill></fills><borders count="1"><border><start/><end/><top/><bottom/><diagonal/></border></borders>'
        '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
        '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
        '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
        '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>' % S)
    strings = ('<sst xmlns="%s" count="1" uniqueCount="1"><si><r><rPr><b/><family val="20"/></rPr><t>rich</t></r>'
               '<r><t xml:space="preserve"> text</t></r></si></sst>' % S)
    main = SML_TYPE + 'sheet.main+xml'
    types = ('<Types xmlns="%scontent-types"><Default Extension="rels" ContentType="application/'
             'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="%s"/>'
             '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%sworksheet+xml"/>'
             '<Override PartName="/xl/styles.xml" ContentType="%sstyles+xml"/>'
             '<Override PartName="/xl/sharedStrings.xml" ContentType="%ssharedStrings+xml"/></Types>'
             % (PKG, main, SML_TYPE, SML_TYPE, SML_TYPE))

    def rels(*items):
        return ('<Relationships xmlns="%srelationships">' % PKG +
                ''.join('<Relationship Id="rId%d" Type="%s/%s" Target="%s"/>' % (n + 1, R, kind, target)
                        for n, (kind, target) in enumerate(items)) + '</Relationships>')
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as w:
        w.writestr('[Content_Types].xml', types)
        w.writestr('_rels/.rels', rels(('officeDocument', 'xl/workbook.xml')))
        w.writestr('xl/workbook.xml', book)
        w.writestr('xl/_rels/workbook.xml.rels', rels(('worksheet', 'worksheets/sheet1.xml'),
                                                      ('styles', 'styles.xml'), ('sharedStrings', 'sharedStrings.xml')))
        w.writestr('xl/worksheets/sheet1.xml', sheet)
        w.writestr('xl/styles.xml', styles)
        w.writestr('xl/sharedStrings.xml', strings)


def dropper(kind):
    keep = KEEP_ATTRIBUTES[kind]

    def drop(element, name):
        if element.tag.rpartition('}')[2] in keep:
            return False
        return name.startswith('{') and not name.startswith((interop.XML_NS,
                                                            '{http://purl.oclc.org/ooxml/officeDocument/relationships}'))
    return drop


def same_csv(a, b):
    with open(a, newline='', encoding='utf-8') as f:
        x = list(csv.reader(f))
    with open(b, newline='', encoding='utf-8') as f:
        y = list(csv.reader(f))
    if x != y:
        print('%r\nbecame\n%r' % (x, y))
        sys.exit(1)
    if not any(any(cell for cell in row) for row in x):
        sys.exit('%s holds no value' % a)


def main():
    command = sys.argv[1]
    if command == 'openpyxl':
        interop.styled_book(sys.argv[2])
    elif command == 'openpyxl-sheet':
        sheet_interop.make(sys.argv[2])
    elif command == 'handmade':
        handmade(sys.argv[2])
    elif command == 'strictify':
        strictify(sys.argv[2], sys.argv[3])
    elif command == 'parts':
        interop.bound_parts(sys.argv[2], sys.argv[3], BOUND)
    elif command == 'compare-part' and sys.argv[2] == 'worksheet':
        sys.exit(sheet_interop.compare(sys.argv[3], sys.argv[4]))
    elif command == 'compare-part':
        problems = []
        interop.compare(interop.canonical(sys.argv[3]), interop.canonical(sys.argv[4]), '', problems,
                        dropper(sys.argv[2]))
        print('\n'.join(problems))
        sys.exit(1 if problems else 0)
    elif command == 'repack-parts':
        interop.repack_parts(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == 'same-csv':
        same_csv(sys.argv[2], sys.argv[3])
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
