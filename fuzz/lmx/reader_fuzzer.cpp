// Walks any input through the XML reader the way the bindings do: attribute
// values in every whitespace mode, element text, skipping and capture. A
// captured element must always be accepted again by the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/lmx/reader.h"
#include "platform/lmx/writer.h"

namespace {

const lmx::c_ns_row ns_table[] = {
    {1000, "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {1001, "", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {0, nullptr, nullptr},
};

const lmx::c_token_row tokens[] = {
    {1001, "sheet", 5, 13},
    {1000, "id", 2, 14},
    {lmx::NS_ID_NONE, "name", 4, 15},
    {0, nullptr, 0, lmx::TOKEN_NO_MATCH},
};

// A kept element must go back out through the writer.
void write_back(const lmx::c_foreign_xml& kept) {
    std::string out;
    lmx::c_xml_writer writer(out, true);
    writer.start_element("root");
    writer.write_ns_declaration("", "urn:fuzz");
    if (writer.write_foreign_element(kept) != lmx::ELMX_OK) std::abort();
    writer.end_element();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lmx::c_xml_reader_memory reader(data, size);
    reader.set_ns_map(ns_table);
    reader.set_max_depth(64);
    if (reader.read_prolog() != lmx::ELMX_OK) return 0;
    lmx::reader_event event = lmx::EV_ELEMENT;
    unsigned step = 0;
    for (;;) {
        if (event == lmx::EV_ELEMENT) {
            ++step;
            reader.match(tokens);
            while (reader.next_attribute()) {
                std::string_view value;
                reader.match_attribute(tokens);
                reader.attribute_value(value, static_cast<lmx::ws_mode>(step % 3));
            }
            lmx::elmx_error e = lmx::ELMX_OK;
            if (step % 7 == 3 || (reader.depth() == 1 && size % 3 == 0)) {
                lmx::c_foreign_xml kept;
                e = reader.capture_element(kept);
                if (e == lmx::ELMX_OK) write_back(kept);
            } else if (step % 5 == 1) {
                std::string_view text;
                e = reader.read_text(text, static_cast<lmx::ws_mode>(step % 3));
            } else if (step % 11 == 2) {
                e = reader.skip_element();
            }
            if (e != lmx::ELMX_OK) return 0;
        }
        if (reader.next_content(event) != lmx::ELMX_OK) return 0;
        if (event == lmx::EV_END_OF_INPUT) break;
    }
    reader.finish();
    reader.xml_line();
    return 0;
}
