"""Writes the seed corpora of the comments and table part fuzz targets into
corpus/<target>: comments with runs, plain texts and odd references, and
tables with and without their optional counts."""
import os

here = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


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
write("xlsx_table_fuzzer", "table",
      '<table xmlns="%s" id="1" name="Sales" displayName="Sales" ref="B2:D10" totalsRowCount="1">'
      '<autoFilter ref="B2:D9"/><tableColumns count="1"><tableColumn id="1" name="a"/></tableColumns>'
      '<tableStyleInfo name="TableStyleMedium9" showRowStripes="1"/></table>' % MAIN)
write("xlsx_table_fuzzer", "bare",
      '<table xmlns="%s" id="2" displayName="T" ref="A1" headerRowCount="0">'
      '<tableColumns><tableColumn id="1" name="a"/></tableColumns></table>' % MAIN)
