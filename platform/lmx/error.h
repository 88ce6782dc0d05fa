// Result codes of the XML runtime and the bindings built on it, their texts,
// the error record, and the reporting base shared by the reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lmx {

// Result of every reading and writing operation: 0 is success.
enum elmx_error : int {
    ELMX_OK = 0,
    ELMX_NO_FILE = 1,                    // "Unable to open file"
    ELMX_ALL_CARDINALITY = 2,
    ELMX_ATTRIBUTE_ALREADY_READ = 3,
    ELMX_ATTRIBUTES_IN_ANON_COMPOSITOR = 4,
    ELMX_BADLY_FORMED = 5,               // "XML badly formed": syntax errors
    ELMX_ENCODING_NOT_SUPPORTED = 6,
    ELMX_BAD_CHOICE = 7,
    ELMX_BAD_COMMENT = 8,
    ELMX_BAD_DTD = 9,
    ELMX_BAD_END_OF_ELEMENT = 10,
    ELMX_BAD_START_TAG_END = 11,
    ELMX_BAD_END_TAG = 12,
    ELMX_BAD_XML_DECL = 13,
    ELMX_UNSUPPORTED_XML_VERSION = 14,
    ELMX_ENCODING_MISMATCH = 15,
    ELMX_ELEMENT_NOT_FOUND = 16,
    ELMX_EXTERNAL_ENTITY = 17,           // also: any DOCTYPE (no DTD processing)
    ELMX_FRACTION_DIGITS = 18,
    ELMX_LENGTH_TOO_LONG = 19,
    ELMX_LENGTH_TOO_SHORT = 20,
    ELMX_MANDATORY_ELEMENT_MISSING = 21,
    ELMX_NO_PATTERN_MATCHED = 22,
    ELMX_NOT_WELL_FORMED = 23,           // structure limits (nesting depth), forbidden characters on output
    ELMX_RECURSIVE_ENTITY = 24,
    ELMX_REQUIRED_ATTRIBUTES_MISSING = 25,
    ELMX_OCCURRENCES_EXCEEDED = 26,
    ELMX_TOTAL_DIGITS = 27,
    ELMX_UNABLE_TO_READ_ATTRIBUTE = 28,
    ELMX_UNABLE_TO_READ_ELEMENT = 29,
    ELMX_UNKNOWN_ELEMENT_IN_ALL = 30,
    ELMX_UNKNOWN_ELEMENT_IN_COMPLEX_CONTENT = 31,
    ELMX_UNEXPECTED_EMPTY_ELEMENT = 32,
    ELMX_UNEXPECTED_ENTITY = 33,
    ELMX_UNEXPECTED_END = 34,            // "Unexpected end of message"
    ELMX_VALUE_FORMAT = 35,
    ELMX_VALUE_TOO_LARGE = 36,
    ELMX_VALUE_TOO_SMALL = 37,
    ELMX_VALUE_NOT_ENUMERATED = 38,
    ELMX_UNEXPECTED_ATTRIBUTE = 39,
    ELMX_NILLED_NOT_EMPTY = 40,
    ELMX_ENTITY_NOT_FOUND = 41,
    ELMX_UNDEFINED = 42,
    ELMX_FIXED_MISMATCH = 43,
    ELMX_UNKNOWN_XSI_TYPE = 44,
    ELMX_TYPE_NOT_SET = 45,
    ELMX_OCCURS_ON_MARSHAL = 46,
    // 47 to 55: texts only (see error_text).
    ELMX_USER_DEFINED_1 = 1000,          // 1000 to 1008: "User defined error 1" to "... 9"
};

// The text by which a code is known ("No Error", "Required attribute(s) missing", ...);
// the empty text for a code outside the table.
const char* error_text(int code);

// The last error (or outcome) of a reader or writer.
struct c_error_report {
    elmx_error code = ELMX_OK;
    std::string item;                       // element or attribute being read, or a type name
    std::string program_file = "(not set)"; // generated unit that raised it
    int program_line = 0;                   // line in that unit
    int xml_line = -1;                      // line of the XML input; -1 when not known
    int system_error = 0;                   // errno of a file that could not be opened, read or written
};

// What the reader and writer share for reporting: the current item, the program
// file and line of the caller, the error record and the overridable handler.
class c_error_reporter {
public:
    virtual ~c_error_reporter() = default;

    // The element or attribute being read or written (copied).
    void set_current_item(std::string_view item) { _item.assign(item.data(), item.size()); }
    const std::string& current_item() const { return _item; }

    // The generated unit and line that drive the reader or writer (for the record).
    void set_program_file(std::string_view file) { _program_file.assign(file.data(), file.size()); }
    void set_program_line(int line) { _program_line = line; }
    const std::string& program_file() const { return _program_file; }
    // A source that names itself for a while (a generated class's own unit);
    // while set, reports carry it instead of the program file. Not copied.
    void set_program_unit(const char* unit) { _program_unit = unit; }
    const char* program_unit() const { return _program_unit; }
    int program_line() const { return _program_line; }

    // Records code, current item, program file and line, and the XML line, then
    // asks handle_error; returns its answer. report_error(code, item) uses the
    // given item instead of the current one.
    elmx_error report_error(elmx_error code);
    elmx_error report_error(elmx_error code, std::string_view item);

    // Called for every report. The default answers the code unchanged, so the
    // operation fails at the first error; an override may answer ELMX_OK to go on
    // (well-formedness errors of the reader stop it whatever the answer).
    virtual elmx_error handle_error(elmx_error code, const std::string& item,
                                    const std::string& program_file, int program_line);

    // The record of the last report.
    const c_error_report& error_record() const { return _record; }
    // Fills a caller's report with the record (used on success as well).
    void get_error_report(c_error_report& out) const { out = _record; }

    // A readable explanation of the last failure the runtime itself detected
    // (for example "element nesting deeper than 256 levels"); empty otherwise.
    const std::string& error_detail() const { return _detail; }

protected:
    // Line of the XML input at the current item; -1 when not known (writer).
    virtual int current_xml_line() { return -1; }
    void set_error_detail(std::string detail) { _detail = std::move(detail); }

private:
    std::string _item;
    std::string _program_file = "(not set)";
    const char* _program_unit = nullptr;
    int _program_line = 0;
    c_error_report _record;
    std::string _detail;
};

}  // namespace lmx
