"""Writes the seed corpora of the comments, table and drawing part fuzz
targets into corpus/<target>: comments with runs, plain texts and odd
references, tables with and without their optional counts, and drawings with
pictures in every kind of anchor beside a shape; each also in the strict
edition's namespaces (a strict drawing with measures as offsets)."""
import os

here = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
STRICT_MAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"


def write(target, name, text):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text.encode())


write("xlsx_comments_fuzzer", "runs",
      '<comments xmlns="%s"><authors><author>Ann</author></authors><commentList>'
      '<comment ref="C5" authorId="0"><text><r><rPr><b/><sz val="9"/></rPr><t>Ann:</t></r>'
      '<r><t xml:space="preserve"> check</t></r></text></comment>'
      '<comment ref="B3" authorId="0"><text><t>plain</t></text></comment>'
      '<comment ref="XFD1048576"><text><t>far</t></text></comment>'
      '<comment ref="$Z$0"><text/></comment></commentList></comments>' % MAIN)
write("xlsx_comments_fuzzer", "strict",
      '<comments xmlns="%s"><authors><author>Ann</author></authors><commentList>'
      '<comment ref="A1" authorId="0"><text><r><t>one</t></r><r><t>two</t></r></text></comment>'
      '</commentList></comments>' % STRICT_MAIN)
write("xlsx_table_fuzzer", "strict",
      '<table xmlns="%s" id="3" name="S" displayName="S" ref="A1:B4" headerRowCount="1" totalsRowCount="1">'
      '<tableColumns count="2"><tableColumn id="1" name="a"/><tableColumn id="2" name="b"/></tableColumns>'
      '</table>' % STRICT_MAIN)
write("xlsx_table_fuzzer", "table",
      '<table xmlns="%s" id="1" name="Sales" displayName="Sales" ref="B2:D10" totalsRowCount="1">'
      '<autoFilter ref="B2:D9"/><tableColumns count="1"><tableColumn id="1" name="a"/></tableColumns>'
      '<tableStyleInfo name="TableStyleMedium9" showRowStripes="1"/></table>' % MAIN)
write("xlsx_table_fuzzer", "bare",
      '<table xmlns="%s" id="2" displayName="T" ref="A1" headerRowCount="0">'
      '<tableColumns><tableColumn id="1" name="a"/></tableColumns></table>' % MAIN)


XDR = ('xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
       'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
       'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')


def marker(name, col, col_off, row, row_off):
    return ('<xdr:%s><xdr:col>%s</xdr:col><xdr:colOff>%s</xdr:colOff><xdr:row>%s</xdr:row>'
            '<xdr:rowOff>%s</xdr:rowOff></xdr:%s>' % (name, col, col_off, row, row_off, name))


def pic(id, blip):
    return ('<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="%s" name="p"/><xdr:cNvPicPr/></xdr:nvPicPr>'
            '<xdr:blipFill>%s</xdr:blipFill><xdr:spPr/></xdr:pic>' % (id, blip))


write("xlsx_drawing_fuzzer", "anchors",
      '<xdr:wsDr %s>' % XDR +
      '<xdr:twoCellAnchor editAs="oneCell">' + marker("from", 1, 19050, 3, 38100) +
      marker("to", 2147483647, 27273042316900, 2147483647, 0) + pic(2, '<a:blip r:embed="rId1"/>') +
      '<xdr:clientData/></xdr:twoCellAnchor>'
      '<xdr:oneCellAnchor>' + marker("from", 0, 0, 0, 0) + '<xdr:ext cx="95250" cy="190500"/>' +
      pic(3, '<a:blip r:link="rId2"/>') + '<xdr:clientData/></xdr:oneCellAnchor>'
      '<xdr:twoCellAnchor>' + marker("from", 0, 0, 0, 0) + marker("to", 1, 0, 1, 0) +
      '<xdr:sp><xdr:nvSpPr><xdr:cNvPr id="4294967295" name="s"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>'
      '<xdr:clientData/></xdr:twoCellAnchor>'
      '<xdr:absoluteAnchor><xdr:pos x="0" y="0"/><xdr:ext cx="1" cy="1"/>' + pic(5, "") +
      '<xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>')

STRICT_XDR = ('xmlns="http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing" '
              'xmlns:a="http://purl.oclc.org/ooxml/drawingml/main" '
              'xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships"')
write("xlsx_drawing_fuzzer", "strict",
      ('<wsDr %s>' % STRICT_XDR +
       '<twoCellAnchor editAs="absolute">' + marker("from", 1, "0.5in", 3, "-3mm") +
       marker("to", 4, "99999999999999999999pt", 5, "junk") + pic(2, '<a:blip r:embed="rId1"/>') +
       '<clientData/></twoCellAnchor>'
       '<oneCellAnchor>' + marker("from", 0, 0, 0, 0) + '<ext cx="95250" cy="190500"/>' +
       pic(3, '<a:blip r:link="rId2"/>') + '<clientData/></oneCellAnchor>'
       '<twoCellAnchor>' + marker("from", 0, 0, 0, 0) + marker("to", 1, 0, 1, 0) +
       '<contentPart r:id="rId3"/><clientData/></twoCellAnchor></wsDr>').replace('xdr:', ''))
