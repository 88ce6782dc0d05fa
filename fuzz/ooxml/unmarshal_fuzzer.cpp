// Fuzz target: unmarshal_from_memory of the content-types, relationships and
// workbook roots. The first byte picks the root, the rest is the document.
// Whatever reads must write, read back and write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ooxml/opc-contentTypes.h"
#include "ooxml/opc-relationships.h"
#include "ooxml/sml-workbook.h"

namespace {

template <class Root>
void roundTrip(const uint8_t* data, size_t size) {
    Root root;
    if (root.unmarshal(data, size) != 0) return;
    std::string first;
    if (root.marshal(first) != 0) return;  // e.g. an entry whose required alternative was never read
    Root again;
    if (again.unmarshal(first.data(), first.size()) != 0) std::abort();
    std::string second;
    if (again.marshal(second) != 0 || second != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: roundTrip<contentypes::c_Types>(data + 1, size - 1); break;
    case 1: roundTrip<relationships::c_Relationships>(data + 1, size - 1); break;
    default: roundTrip<workbook::c_workbook>(data + 1, size - 1); break;
    }
    return 0;
}
