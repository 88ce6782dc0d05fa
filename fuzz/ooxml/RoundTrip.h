// The fuzz targets' check of a bound root: whatever reads must write, read
// back and write again to the same bytes, and a copy writes the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace ledgerline::fuzz {

template <class Root>
void roundTrip(const uint8_t* data, size_t size) {
    Root root;
    if (root.unmarshal(data, size) != 0) return;
    std::string first;
    if (root.marshal(first) != 0) std::abort();
    Root again;
    if (again.unmarshal(first.data(), first.size()) != 0) std::abort();
    std::string second;
    if (again.marshal(second) != 0 || second != first) std::abort();
    Root copy(root);
    std::string copied;
    if (copy.marshal(copied) != 0 || copied != first) std::abort();
}

}  // namespace ledgerline::fuzz
