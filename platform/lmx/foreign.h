// Markup kept verbatim from a read so that a later write gives it back:
// a captured element (its exact source bytes) or attribute, with the
// namespace declarations in scope where it was read.
#pragma once

#include <string>
#include <vector>

namespace lmx {

// A namespace declaration: prefix "" is the default namespace.
struct ns_pair {
    std::string prefix;
    std::string ns;
    bool operator==(const ns_pair&) const = default;
};

struct c_foreign_xml {
    std::string ns;                 // namespace of the kept element or attribute ("" for none)
    std::string name;               // qualified name as written in the source
    std::string text;               // element: exact source bytes from '<' to the end of its end tag;
                                    // attribute: its value (references resolved, not escaped)
    std::vector<ns_pair> namespaces; // element: declarations in scope at it (innermost per prefix)
    bool operator==(const c_foreign_xml&) const = default;
};

}  // namespace lmx
