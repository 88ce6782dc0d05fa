// Root document operations of every generated unit: a whole part read from
// bytes or a file into a root object, and written to a string or a file.
#pragma once

#include <cstddef>
#include <string>

#include "ooxml/runtime/descriptor.h"
#include "platform/lmx/error.h"

namespace lmx {

// Writes the part, with the XML declaration, into out; out keeps its old
// content when writing fails.
elmx_error marshal_to_string(const c_unit_info& unit, const c_binding& root, std::string& out,
                             c_error_report* report = nullptr);
// Writes the part to a file (narrow UTF-8 path): 1 when it cannot be opened
// or written (the report's system_error says why); a failed write leaves no
// file behind.
elmx_error marshal_to_file(const c_unit_info& unit, const c_binding& root, const std::string& path,
                           c_error_report* report = nullptr);
// Reads a part from bytes into a freshly constructed root.
elmx_error unmarshal_from_memory(const c_unit_info& unit, c_binding& root, const void* data, std::size_t size,
                                 c_error_report* report = nullptr);
// The same from bytes the reading may spoil: the memory of text already read
// is given back to the system as reading goes on (see c_xml_reader::release_read).
elmx_error unmarshal_from_spent_memory(const c_unit_info& unit, c_binding& root, void* data, std::size_t size,
                                       c_error_report* report = nullptr);
// Reads a part from a file (wide path): 1 when it cannot be opened or read
// (the report's system_error says why), the root untouched then.
elmx_error unmarshal_from_file(const c_unit_info& unit, c_binding& root, const std::u16string& path,
                               c_error_report* report = nullptr);

}  // namespace lmx
