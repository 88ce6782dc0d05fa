// Fuzz target: unmarshal_from_memory of the drawing part's root. Whatever
// reads and writes must read back and write again to the same bytes, and a
// copy must write what the original writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ooxml/dml-spreadsheetDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    drawing::c_wsDr root;
    if (drawing::unmarshal_from_memory(root, data, size) != 0) return 0;
    std::string first;
    if (drawing::marshal_to_string(root, first) != 0) return 0;  // e.g. a value the reader would refuse
    drawing::c_wsDr again;
    if (drawing::unmarshal_from_memory(again, first.data(), first.size()) != 0) std::abort();
    std::string second;
    if (drawing::marshal_to_string(again, second) != 0 || second != first) std::abort();
    drawing::c_wsDr copy(root);
    std::string copied;
    if (drawing::marshal_to_string(copy, copied) != 0 || copied != first) std::abort();
    return 0;
}
