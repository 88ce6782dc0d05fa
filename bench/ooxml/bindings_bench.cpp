// Speed of the binding interpreter: reads and writes a large workbook part
// (many sheets and defined names, about 30 MB) and a large relationships part,
// printing MB/s and the process's peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ooxml/opc-relationships.h"
#include "ooxml/sml-workbook.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <class Root>
void measure(const char* what, const std::string& xml) {
    auto start = std::chrono::steady_clock::now();
    Root root;
    int code = root.unmarshal(xml.data(), xml.size());
    auto read = std::chrono::steady_clock::now();
    std::string out;
    if (code == 0) code = root.marshal(out);
    auto written = std::chrono::steady_clock::now();
    double mb = xml.size() / 1e6;
    std::printf("%-14s %7.1f MB  read %7.1f MB/s  write %7.1f MB/s  (code %d, %zu bytes out, peak %ld MB)\n", what,
                mb, mb / seconds(read - start), out.size() / 1e6 / seconds(written - read), code, out.size(),
                peakKilobytes() / 1024);
}

}  // namespace

int main() {
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<workbookPr defaultThemeVersion=\"166925\"/><sheets>";
    for (int i = 1; i <= 20000; ++i)
        book += "<sheet name=\"Sheet " + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId" +
                std::to_string(i) + "\"/>";
    book += "</sheets><definedNames>";
    for (int i = 0; book.size() < 30'000'000; ++i)
        book += "<definedName name=\"name_" + std::to_string(i) + "\" localSheetId=\"" + std::to_string(i % 20000) +
                "\" hidden=\"1\">'Sheet 1'!$A$" + std::to_string(i + 1) + ":$C$" + std::to_string(i + 9) +
                "</definedName>";
    book += "</definedNames><calcPr calcId=\"191029\"/></workbook>";
    measure<workbook::c_workbook>("workbook", book);

    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; rels.size() < 30'000'000; ++i)
        rels += "<Relationship Id=\"rId" + std::to_string(i) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    rels += "</Relationships>";
    measure<relationships::c_Relationships>("relationships", rels);
    return 0;
}
