// Error texts and the shared reporting of the reader and writer.
#include "platform/lmx/error.h"

#include <array>

namespace lmx {

namespace {

// Codes 47 to 55 complete the table of the runtime's 56 codes; this runtime
// reports the conditions they name under the codes above.
constexpr std::array<const char*, 56> texts = {
    "No Error",
    "Unable to open file",
    "Violation of xs:all cardinality constraints",
    "Attribute has already been read",
    "Attributes found in anonymous compositor",
    "XML badly formed",
    "XML character encoding not supported",
    "Inappropriate choice option selected",
    "Badly formed comment",
    "Badly formed DTD",
    "Bad end of element",
    "Bad start tag end",
    "Syntax error in end tag",
    "Bad XML Decl spec",
    "Unsupported XML version",
    "Mis-match between specified char encoding and read bytes",
    "Element not found",
    "Reference to external entity",
    "Fraction digits exceeded",
    "Length too long",
    "Length too short",
    "Mandatory element missing",
    "No pattern matched",
    "Not well formed",
    "Recursive entity definition",
    "Required attribute(s) missing",
    "Element instances exceeds maxOccurs",
    "Total digits exceeded",
    "Unable to read attribute value",
    "Unable to read element value",
    "Unknown element in xs:all",
    "Unknown element in complexContent",
    "Unexpected empty element",
    "Unexpected entity",
    "Unexpected end of message",
    "Invalid value format for this type",
    "Value greater than specified maximum",
    "Value less than specified minimum",
    "Value does not match enumerations",
    "Unexpected attribute",
    "Nilled element body not empty",
    "Entity not found",
    "Undefined error",
    "Value does not match specified fixed constraint",
    "Unknown xsi:type",
    "Type not set",
    "min/max occurs error on marshaling",
    "Element nesting too deep",
    "Namespace prefix not declared",
    "Character not allowed in XML",
    "Kept markup too large",
    "Namespace declaration not allowed",
    "Index out of range",
    "Unknown element",
    "Unexpected text content",
    "Value cannot be written",
};

// Indexed by code minus 1000, so ELMX_USER_DEFINED_1 reads entry 0 and 1008 reads entry 8.
constexpr std::array<const char*, 9> user_texts = {
    "User defined error 1", "User defined error 2", "User defined error 3",
    "User defined error 4", "User defined error 5", "User defined error 6",
    "User defined error 7", "User defined error 8", "User defined error 9",
};

}  // namespace

const char* error_text(int code) {
    if (code >= 0 && code < static_cast<int>(texts.size())) return texts[code];
    if (code >= 1000 && code < 1000 + static_cast<int>(user_texts.size())) return user_texts[code - 1000];
    return "";
}

// Delegates with the current item, so both overloads fill the record the same way.
elmx_error c_error_reporter::report_error(elmx_error code) {
    return report_error(code, _item);
}

// The record is filled completely before handle_error runs, so an override can read it through
// error_record(). While a program unit is set it replaces the program file in the record only;
// _program_file itself is kept. The XML line comes from the virtual current_xml_line, which is -1
// by default.
elmx_error c_error_reporter::report_error(elmx_error code, std::string_view item) {
    _record.code = code;
    _record.item.assign(item.data(), item.size());
    if (_program_unit)
        _record.program_file = _program_unit;
    else
        _record.program_file = _program_file;
    _record.program_line = _program_line;
    _record.xml_line = current_xml_line();
    return handle_error(code, _record.item, _record.program_file, _record.program_line);
}

// The default returns the code it was given, so any nonzero code stops the operation. The other
// parameters are unnamed because this default ignores them.
elmx_error c_error_reporter::handle_error(elmx_error code, const std::string&, const std::string&, int) {
    return code;
}

}  // namespace lmx
