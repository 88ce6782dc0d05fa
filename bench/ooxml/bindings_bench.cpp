// Speed of the binding interpreter: reads and writes a large workbook part
// (many sheets and defined names, about 30 MB), a large relationships part and
// a large shared-strings part (plain and rich items) and a large drawing part
// (pictures and shapes with text), printing MB/s and the process's peak
// memory; libxml2's xmlTextReader walks the shared strings too.
#include <libxml/xmlreader.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ooxml/dml-spreadsheetDrawing.h"
#include "ooxml/opc-relationships.h"
#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-workbook.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ru_maxrss is the peak of the whole process, in kilobytes on Linux. Each later line therefore
// shows the largest peak so far, not that part's own.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The read time covers building Root and unmarshal. The write time covers marshal into out.
template <class Root>
void measure(const char* what, const std::string& xml) {
    auto start = std::chrono::steady_clock::now();
    Root root;
    int code = root.unmarshal(xml.data(), xml.size());
    auto read = std::chrono::steady_clock::now();
    std::string out;
    // A nonzero unmarshal code skips the write, leaving out empty. The code is printed beside the
    // numbers.
    if (code == 0) code = root.marshal(out);
    auto written = std::chrono::steady_clock::now();
    // Sizes here are decimal megabytes. The write rate divides the output size, not the input
    // size, by the write time.
    double mb = xml.size() / 1e6;
    std::printf("%-14s %7.1f MB  read %7.1f MB/s  write %7.1f MB/s  (code %d, %zu bytes out, peak %ld MB)\n", what,
                mb, mb / seconds(read - start), out.size() / 1e6 / seconds(written - read), code, out.size(),
                peakKilobytes() / 1024);
}

// Visits every element, attribute and text of the document, as a reader that
// builds nothing would.
void walkLibxml2(const std::string& xml) {
    auto start = std::chrono::steady_clock::now();
    // The reader parses straight from the string's buffer, with no URL, no encoding override and
    // no options.
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
    std::size_t elements = 0, values = 0;
    while (xmlTextReaderRead(reader) == 1) {
        int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            ++elements;
            while (xmlTextReaderMoveToNextAttribute(reader) == 1) values += xmlStrlen(xmlTextReaderConstValue(reader));
            xmlTextReaderMoveToElement(reader);
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            values += xmlStrlen(xmlTextReaderConstValue(reader));
        }
    }
    xmlFreeTextReader(reader);
    double mb = xml.size() / 1e6;
    // The blank first column lines this row up under the sharedStrings row printed just before.
    std::printf("%-14s %7.1f MB  walk %7.1f MB/s  (libxml2 xmlTextReader, %zu elements, %zu value bytes)\n", "", mb,
                mb / seconds(std::chrono::steady_clock::now() - start), elements, values);
}

}  // namespace

int main() {
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<workbookPr defaultThemeVersion=\"166925\"/><sheets>";
    // There are 20000 sheets, each with an rId equal to its number.
    for (int i = 1; i <= 20000; ++i)
        book += "<sheet name=\"Sheet " + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId" +
                std::to_string(i) + "\"/>";
    book += "</sheets><definedNames>";
    // Defined names are added until the part reaches 30,000,000 bytes. Each covers nine rows:
    // name_0 is $A$1:$C$9, name_1 is $A$2:$C$10. localSheetId cycles 0 to 19999.
    for (int i = 0; book.size() < 30'000'000; ++i)
        book += "<definedName name=\"name_" + std::to_string(i) + "\" localSheetId=\"" + std::to_string(i % 20000) +
                "\" hidden=\"1\">'Sheet 1'!$A$" + std::to_string(i + 1) + ":$C$" + std::to_string(i + 9) +
                "</definedName>";
    book += "</definedNames><calcPr calcId=\"191029\"/></workbook>";
    measure<workbook::c_workbook>("workbook", book);

    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Relationships are added until the part reaches 30,000,000 bytes. Relationship i targets
    // worksheets/sheet i.
    for (int i = 1; rels.size() < 30'000'000; ++i)
        rels += "<Relationship Id=\"rId" + std::to_string(i) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    rels += "</Relationships>";
    measure<relationships::c_Relationships>("relationships", rels);

    // Shared strings: three plain items, one with xml:space, one rich item of three runs, in turn.
    std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\">";
    // Items are added until the part reaches 30,000,000 bytes. For i = 8 the item is <si><t
    // xml:space="preserve"> item 8 </t></si>. count and uniqueCount stay 1 whatever the number of
    // items.
    for (int i = 0; sst.size() < 30'000'000; ++i) {
        std::string n = std::to_string(i);
        switch (i % 5) {
        case 3: sst += "<si><t xml:space=\"preserve\"> item " + n + " </t></si>"; break;
        case 4:
            sst += "<si><r><t>Rich </t></r><r><rPr><b/><sz val=\"11\"/><color rgb=\"FFFF0000\"/><rFont "
                   "val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></rPr><t>bold " + n +
                   "</t></r><r><rPr><i/><sz val=\"11\"/><color theme=\"1\"/><rFont val=\"Calibri\"/></rPr>"
                   "<t xml:space=\"preserve\"> tail</t></r></si>";
            break;
        default: sst += "<si><t>Customer name " + n + "</t></si>"; break;
        }
    }
    sst += "</sst>";
    measure<sharedStringTable::c_sst>("sharedStrings", sst);
    // The same shared strings are walked by a reader that builds nothing, to set beside the
    // binding's read rate.
    walkLibxml2(sst);

    // Pictures as spreadsheet producers write them, and shapes with a styled two-paragraph text.
    std::string drawing = "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                          "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    // Each anchor spans columns 1 to 3 on row i. Odd i holds a picture and even i a shape.
    for (int i = 1; drawing.size() < 30'000'000; ++i) {
        std::string n = std::to_string(i);
        drawing += "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + n +
                   "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>9525</xdr:colOff>"
                   "<xdr:row>" + n + "</xdr:row><xdr:rowOff>9525</xdr:rowOff></xdr:to>";
        if (i % 2)
            drawing += "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + n + "\" name=\"Picture " + n + "\" descr=\"alt\"/><xdr:cNvPicPr>"
                       "<a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId" + n +
                       "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/>"
                       "<a:ext cx=\"3\" cy=\"4\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>";
        else
            drawing += "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"" + n + "\" name=\"Shape " + n + "\"/><xdr:cNvSpPr txBox=\"1\"/>"
                       "</xdr:nvSpPr><xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"FFFFA6\"/>"
                       "</a:solidFill><a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"tx1\"><a:lumMod val=\"75000\"/></a:schemeClr>"
                       "</a:solidFill></a:ln></xdr:spPr><xdr:txBody><a:bodyPr anchor=\"t\"><a:noAutofit/></a:bodyPr><a:p><a:r>"
                       "<a:rPr lang=\"en-US\" sz=\"1100\" b=\"1\"><a:latin typeface=\"Calibri\"/></a:rPr><a:t>Note " + n +
                       "</a:t></a:r></a:p><a:p><a:r><a:rPr lang=\"en-US\" sz=\"1100\"/><a:t>second line</a:t></a:r></a:p>"
                       "</xdr:txBody></xdr:sp>";
        // Every anchor closes with clientData, whichever kind it holds.
        drawing += "<xdr:clientData/></xdr:twoCellAnchor>";
    }
    drawing += "</xdr:wsDr>";
    // The drawing part is the last one measured, so its peak figure is the peak of the whole run.
    measure<drawing::c_wsDr>("drawing", drawing);
    return 0;
}
