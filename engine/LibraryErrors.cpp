// The standard-library error texts: raising them and translating the C++
// library's own wording into them.
#include "engine/LibraryErrors.h"

#include <new>
#include <stdexcept>
#include <string_view>

namespace tabulix {

void throwInvalidStringPosition() { throw std::out_of_range("invalid string position"); }
void throwStringTooLong() { throw std::length_error("string too long"); }
void throwVectorTooLong() { throw std::length_error("vector<T> too long"); }
void throwListTooLong() { throw std::length_error("list<T> too long"); }
void throwInvalidVectorSubscript() { throw std::out_of_range("invalid vector<T> subscript"); }

const char* libraryErrorText(const std::exception& e) noexcept {
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "bad allocation";
    const std::string_view text = e.what();
    // libstdc++ names the container that failed at the start of its texts
    // ("basic_string::substr: __pos ...", "vector::_M_realloc_insert",
    // "cannot create std::vector larger than max_size()").
    const bool aboutString = text.starts_with("basic_string");
    const bool aboutVector = text.starts_with("vector") || text.starts_with("cannot create std::vector");
    if (dynamic_cast<const std::out_of_range*>(&e)) {
        if (aboutString)
            return "invalid string position";
        if (aboutVector)
            return "invalid vector<T> subscript";
    } else if (dynamic_cast<const std::length_error*>(&e)) {
        if (aboutString)
            return "string too long";
        if (aboutVector)
            return "vector<T> too long";
    }
    return e.what();
}

}  // namespace tabulix
