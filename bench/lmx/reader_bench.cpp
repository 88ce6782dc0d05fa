// Walks a generated worksheet-sized document (well over 30 MB) with our pull
// reader and with libxml2's xmlTextReader in the same run, visiting every
// element, attribute value and text, and prints both throughputs.
#include <libxml/xmlreader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/lmx/reader.h"

namespace {

// <worksheet ...><sheetData><row r="1" spans="1:12"><c r="A1" t="s"><v>17</v></c><c r="B1" s="3"><v>2.5</v></c>
// ... a formula cell every row ... </row>...</sheetData></worksheet>
std::string make_worksheet(std::size_t min_bytes) {
    // The root declares four namespaces. walk_libxml2 drops namespace declarations from its
    // attribute count, so the totals match only if the lmx walk leaves them out too.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
        "<dimension ref=\"A1:L1\"/><sheetData>";
    // The extra room covers the last row, which can pass min_bytes, so the appends do not
    // reallocate.
    xml.reserve(min_bytes + 4096);
    char buf[128];
    // Whole rows are added until the size reaches min_bytes. The document ends up min_bytes plus
    // at most one row and the closing tags.
    for (unsigned row = 1; xml.size() < min_bytes; ++row) {
        std::snprintf(buf, sizeof buf, "<row r=\"%u\" spans=\"1:12\" x14ac:dyDescent=\"0.25\">", row);
        xml += buf;
        // Columns A to L fall into four kinds by col % 4. For row 3, column B holds 3.25, and the
        // inline text's &amp; is an entity both readers must decode.
        for (unsigned col = 0; col < 12; ++col) {
            char letter = static_cast<char>('A' + col);
            // For row 2, column A holds index (14 + 0) % 5000 = 14.
            if (col % 4 == 0)
                std::snprintf(buf, sizeof buf, "<c r=\"%c%u\" t=\"s\"><v>%u</v></c>", letter, row, (row * 7 + col) % 5000);
            else if (col % 4 == 1)
                std::snprintf(buf, sizeof buf, "<c r=\"%c%u\" s=\"3\"><v>%u.%u</v></c>", letter, row, row, col * 25);
            else if (col % 4 == 2)
                std::snprintf(buf, sizeof buf, "<c r=\"%c%u\"><f>SUM(A%u:B%u)</f><v>%u</v></c>", letter, row, row, row, row * 2);
            else
                std::snprintf(buf, sizeof buf, "<c r=\"%c%u\" t=\"inlineStr\"><is><t>Item &amp; %u</t></is></c>", letter, row, row);
            xml += buf;
        }
        xml += "</row>";
    }
    xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
    return xml;
}

struct tally {
    std::size_t elements = 0, attributes = 0, value_bytes = 0;
};

// Only v, f and t carry text in this document, and each one's text is read once while on the
// element.
bool is_text_element(std::string_view name) { return name == "v" || name == "f" || name == "t"; }

// Our reader the way a binding drives it: attributes of every element, the text of leaf values.
tally walk_lmx(const std::string& xml) {
    tally t;
    lmx::c_xml_reader_memory reader(xml.data(), xml.size());
    // A failed prolog returns an all-zero tally, which the final comparison reports as a
    // difference.
    if (reader.read_prolog() != lmx::ELMX_OK) return t;
    // Starting as EV_ELEMENT makes the first pass count an element and its attributes before any
    // next_content call.
    lmx::reader_event ev = lmx::EV_ELEMENT;
    for (;;) {
        if (ev == lmx::EV_ELEMENT) {
            ++t.elements;
            while (reader.next_attribute()) {
                std::string_view v;
                reader.attribute_value(v, lmx::WS_PRESERVE);
                ++t.attributes;
                t.value_bytes += v.size();
            }
            if (is_text_element(reader.local_name())) {
                std::string_view text;
                if (reader.read_text(text, lmx::WS_PRESERVE) != lmx::ELMX_OK) return t;
                t.value_bytes += text.size();
            }
        }
        // Any error ends the walk, keeping the counts made so far.
        if (reader.next_content(ev) != lmx::ELMX_OK) return t;
        if (ev == lmx::EV_END_OF_INPUT) break;
    }
    return t;
}

tally walk_libxml2(const std::string& xml) {
    tally t;
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
    while (xmlTextReaderRead(reader) == 1) {
        int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            ++t.elements;
            // The name is fetched and dropped, as a match for the local_name call the lmx walk
            // makes per element.
            xmlTextReaderConstLocalName(reader);
            while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
                const xmlChar* v = xmlTextReaderConstValue(reader);
                // The value is fetched before the check, so skipped namespace declarations still
                // pay for it.
                if (xmlTextReaderIsNamespaceDecl(reader) == 1) continue;
                ++t.attributes;
                t.value_bytes += std::strlen(reinterpret_cast<const char*>(v));
            }
            // The reader goes back to the element so the next Read moves on from it rather than
            // from its last attribute.
            xmlTextReaderMoveToElement(reader);
        } else if (type == XML_READER_TYPE_TEXT) {
            // Only TEXT nodes count. Whitespace nodes are skipped.
            t.value_bytes += std::strlen(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
        }
    }
    xmlFreeTextReader(reader);
    return t;
}

// Three runs, keeping the fastest. t ends with the tally of the last run.
template <typename Walk>
double best_seconds(Walk walk, const std::string& xml, tally& t) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        t = walk(xml);
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

}  // namespace

int main() {
    xmlInitParser();
    // The minimum is 32 MiB, and mb and the MB/s figures are in MiB too.
    const std::string xml = make_worksheet(32u << 20);
    const double mb = static_cast<double>(xml.size()) / (1 << 20);
    tally ours, theirs;
    const double s_ours = best_seconds(walk_lmx, xml, ours);
    const double s_libxml2 = best_seconds(walk_libxml2, xml, theirs);
    std::printf("document: %.1f MB, %zu elements, %zu attributes\n", mb, ours.elements, ours.attributes);
    std::printf("lmx reader:           %8.1f MB/s (%.3f s)\n", mb / s_ours, s_ours);
    std::printf("libxml2 xmlTextReader: %8.1f MB/s (%.3f s)\n", mb / s_libxml2, s_libxml2);
    // A ratio above 1 means the lmx reader was faster.
    std::printf("ratio: %.2fx\n", s_libxml2 / s_ours);
    // A mismatch is only a warning, and the exit code stays 0.
    if (ours.elements != theirs.elements || ours.attributes != theirs.attributes || ours.value_bytes != theirs.value_bytes)
        std::printf("warning: walks differ (lmx %zu/%zu/%zu, libxml2 %zu/%zu/%zu)\n", ours.elements, ours.attributes,
                    ours.value_bytes, theirs.elements, theirs.attributes, theirs.value_bytes);
    xmlCleanupParser();
    return 0;
}
