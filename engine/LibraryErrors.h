// The standard-library error texts that the engine's messages show. Interface
// callers see these exact texts ("string too long", "invalid string position",
// ...) whatever the C++ library's own wording is: engine code raises them from
// its own checks through the functions below, and the status guard translates
// the library's own texts for the same conditions.
#pragma once

#include <exception>

namespace tabulix {

[[noreturn]] void throwInvalidStringPosition();   // std::out_of_range "invalid string position"
[[noreturn]] void throwStringTooLong();           // std::length_error "string too long"
[[noreturn]] void throwVectorTooLong();           // std::length_error "vector<T> too long"
[[noreturn]] void throwListTooLong();             // std::length_error "list<T> too long"
[[noreturn]] void throwInvalidVectorSubscript();  // std::out_of_range "invalid vector<T> subscript"

// The text an interface operation records for an exception that left its body:
// "bad allocation" for memory exhaustion, the texts above for the C++ library's
// string and vector range and length errors, otherwise what() as it is.
const char* libraryErrorText(const std::exception& e) noexcept;

}  // namespace tabulix
