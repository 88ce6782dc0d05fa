// Speed and memory of the worksheet binding on a part of 100,000 rows of ten
// cells (even columns numbers, odd columns shared-string indexes, about 37 MB):
// unmarshal and marshal MB/s beside libxml2's xmlTextReader walking the same
// bytes, bytes per cell held by the compact cells and the whole worksheet's
// heap per cell (a counting allocator), and a 1,000-row partial load; the
// same for the strict edition (the same part in the strict namespaces). An
// optional argument sets the number of rows (for profiling smaller runs).
#include <libxml/xmlreader.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "ooxml/sml-sheet3.h"
#include "ooxml/sml-strict-sheet3.h"

// The counting operator new and delete below wrap malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::size_t g_live = 0;  // bytes allocated through operator new and not yet freed

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The root declares what the edition's writer declares, so the output can equal the input.
std::string makePart(int rows, int cols, const std::string& mainNs, const std::string& relNs,
                     const std::string& moreDeclarations = "") {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs + "\"" + moreDeclarations + ">"
        "<dimension ref=\"A1:J100000\"/><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    std::string ref;
    for (int r = 0; r < rows; ++r) {
        xml += "<row r=\"" + std::to_string(r + 1) + "\" spans=\"1:10\">";
        for (int c = 0; c < cols; ++c) {
            ref.clear();
            ooxml_cells::append_position(ref, static_cast<uint32_t>(r), static_cast<uint32_t>(c));
            if (c % 2 == 0)
                xml += "<c r=\"" + ref + "\"><v>" + std::to_string(r * 7 + c) + "." + std::to_string((r * 13 + c) % 100) +
                       "</v></c>";
            else
                xml += "<c r=\"" + ref + "\" s=\"1\" t=\"s\"><v>" + std::to_string((r * 31 + c) % 50000) + "</v></c>";
        }
        xml += "</row>";
    }
    xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
    return xml;
}

// Heap held by the compact cells themselves: their places in the rows' lists
// and their out-of-line value texts.
// The compact cell class of an edition's worksheet.
template <class Worksheet>
using CellOf = std::remove_cvref_t<decltype(std::declval<const Worksheet&>().get_sheetData()->get_row(0).m_c[0])>;

template <class Worksheet>
std::size_t cellBytes(const Worksheet& sheet, std::size_t& count) {
    using Cell = CellOf<Worksheet>;
    std::size_t bytes = 0;
    count = 0;
    const auto* data = sheet.get_sheetData();
    for (std::size_t i = 0; i < data->size_row(); ++i) {
        const auto& row = data->get_row(i);
        bytes += row.m_c.capacity() * sizeof(Cell);
        for (const auto& cell : row.m_c) {
            std::size_t n = cell.get_v_utf8().size();
            if (n > Cell::INLINE_VALUE) bytes += n;
        }
        count += row.m_c.size();
    }
    return bytes;
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) g_live -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

template <class Worksheet>
void measure(const char* edition, const std::string& xml) {
    const double mb = xml.size() / 1e6;

    auto t0 = std::chrono::steady_clock::now();
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
    long nodes = 0;
    while (xmlTextReaderRead(reader) == 1) ++nodes;
    xmlFreeTextReader(reader);
    auto t1 = std::chrono::steady_clock::now();

    std::size_t before = g_live;
    auto* sheet = new Worksheet();
    auto t2 = std::chrono::steady_clock::now();
    int code = sheet->unmarshal(xml.data(), xml.size());
    auto t3 = std::chrono::steady_clock::now();
    std::size_t held = g_live - before;
    std::string out;
    if (code == 0) code = sheet->marshal(out);
    auto t4 = std::chrono::steady_clock::now();
    std::size_t cells = 0;
    std::size_t compact = cellBytes(*sheet, cells);
    delete sheet;

    std::printf("%s part: %.1f MB, %zu cells, output %s the input\n", edition, mb, cells, out == xml ? "equals" : "differs from");
    std::printf("libxml2 xmlTextReader walk: %7.1f MB/s (%ld nodes)\n", mb / seconds(t1 - t0), nodes);
    std::printf("unmarshal:                  %7.1f MB/s (code %d)\n", mb / seconds(t3 - t2), code);
    std::printf("marshal:                    %7.1f MB/s\n", out.size() / 1e6 / seconds(t4 - t3));
    std::printf("compact cells:              %7.1f bytes per cell (%zu bytes each in place)\n",
                static_cast<double>(compact) / cells, sizeof(CellOf<Worksheet>));
    std::printf("whole worksheet heap:       %7.1f bytes per cell\n", static_cast<double>(held) / cells);

    before = g_live;
    Worksheet part;
    auto t5 = std::chrono::steady_clock::now();
    code = part.unmarshal(xml.data(), xml.size(), 50000, 50999);
    auto t6 = std::chrono::steady_clock::now();
    std::printf("rows 50001-51000 only:      %7.1f MB/s, %zu rows kept, %.2f MB held (code %d)\n",
                mb / seconds(t6 - t5), part.get_sheetData().size_row(), (g_live - before) / 1e6, code);
}

int main(int argc, char** argv) {
    const int given = argc > 1 ? std::atoi(argv[1]) : 0;
    const int rows = given > 0 ? given : 100000;
    measure<sheet::c_worksheet>("transitional",
                                makePart(rows, 10, "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
    measure<strict::c_worksheet>("strict", makePart(rows, 10, "http://purl.oclc.org/ooxml/spreadsheetml/main",
                                                    "http://purl.oclc.org/ooxml/officeDocument/relationships",
                                                    " xmlns:xdr=\"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing\""));
    return 0;
}
