"""Writes the seed corpus of the sheet settings fuzz target into
corpus/xlsx_settings_fuzzer: worksheets with page setup, breaks (one without
an id), views with panes, protection, hyperlinks, rules and ignored errors."""
import os

here = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def write(name, body):
    folder = os.path.join(here, "corpus", "xlsx_settings_fuzzer")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(('<worksheet xmlns="%s" xmlns:r="%s">%s</worksheet>' % (MAIN, REL, body)).encode())


write("printing",
      '<sheetPr><tabColor rgb="FF102030"/><pageSetUpPr fitToPage="1"/></sheetPr><sheetData/>'
      '<printOptions gridLines="1"/><pageMargins left="0.5" right="0.5" top="1" bottom="1" header="0.3" footer="0.3"/>'
      '<pageSetup paperSize="9" scale="4294967295" fitToWidth="0" orientation="landscape"/>'
      '<headerFooter><oddHeader>&amp;CPage &amp;P</oddHeader></headerFooter>'
      '<rowBreaks count="9"><brk id="4294967295" max="16383" man="1"/><brk max="3"/></rowBreaks>'
      '<colBreaks count="1"><brk id="2"/></colBreaks>')
write("views",
      '<sheetViews><sheetView showGridLines="0" zoomScale="400" topLeftCell="XFD1048576" workbookViewId="0">'
      '<pane xSplit="1e300" ySplit="-5" topLeftCell="B2" state="frozen"/><selection sqref="A1 B2:C3"/></sheetView>'
      '<sheetView workbookViewId="1"/></sheetViews><sheetData/>')
write("links",
      '<sheetData/><sheetProtection password="CBEB" algorithmName="SHA-512" hashValue="AAAA" sheet="1"/>'
      '<dataValidations count="7"><dataValidation type="list" sqref="A1:A3"><formula1>"a,b"</formula1>'
      '</dataValidation></dataValidations><hyperlinks><hyperlink ref="A1" r:id="rId9"/>'
      '<hyperlink ref="B2:ZZZZ9" location="Sheet1!A1"/><hyperlink ref=":"/></hyperlinks>'
      '<ignoredErrors><ignoredError sqref="A1:C3 D4" numberStoredAsText="1"/></ignoredErrors>')
