// Fuzz target: the worksheet root's unmarshal_from_memory with a row range.
// The first two bytes pick firstRow and lastRow (255 leaves a side open), the
// rest is the part. Whatever reads must write, read back whole and write again
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ooxml/sml-sheet3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int first = data[0] == 255 ? -1 : data[0];
    int last = data[1] == 255 ? -1 : data[1];
    sheet::c_worksheet root;
    if (sheet::unmarshal_from_memory(root, data + 2, size - 2, first, last) != 0) return 0;
    std::string once;
    if (root.marshal(once) != 0) std::abort();
    sheet::c_worksheet again;
    if (again.unmarshal(once.data(), once.size()) != 0) std::abort();
    std::string twice;
    if (again.marshal(twice) != 0 || twice != once) std::abort();
    return 0;
}
