// Constant tables a generated unit hands to the reader and writer: its
// namespace table and token tables, the namespace ids the reader reserves,
// the reader's own events, and the whitespace modes of value reading.
#pragma once

#include <cstdint>

namespace lmx {

// One row of a unit's namespace table; the table ends with a row whose id is 0.
// Ids of a unit start at 1000 and follow the row order.
struct c_ns_row {
    uint32_t id;
    const char* prefix;     // "" declares the default namespace
    const char* ns;         // namespace name
};

// Namespace ids the reader itself gives (all below 1000).
enum : uint32_t {
    NS_ID_NONE = 1,      // no namespace: unqualified attributes, unqualified elements without a default
    NS_ID_XML = 2,       // http://www.w3.org/XML/1998/namespace (unless the unit's table lists it)
    NS_ID_XSI = 3,       // http://www.w3.org/2001/XMLSchema-instance (unless the unit's table lists it)
    NS_ID_UNMAPPED = 4,  // declared, but not in the unit's table
    NS_ID_FIRST_UNIT = 1000,
};

// One row of a token table; a table ends with the row {0, nullptr, 0, TOKEN_NO_MATCH}.
struct c_token_row {
    uint32_t ns_id;          // NS_ID_NONE for an unqualified name, else an id of the unit
    const char* local_name;
    uint32_t name_length;    // bytes of local_name
    uint32_t token;          // 13 and up
};

// Tokens below 13 are the reader's own.
enum : uint32_t {
    TOKEN_NO_MATCH = 1,      // no row of the table matched
    TOKEN_FIRST_UNIT = 13,
};

// What next_content() met.
enum reader_event : uint32_t {
    EV_END_OF_INPUT = 2,     // the document's root is closed: nothing more to read
    EV_ELEMENT = 5,          // a child start tag was read: it is now the current element
    EV_END_TAG = 6,          // the current element's end tag was read: its parent is current again
    EV_TEXT = 7,             // character data other than whitespace was met (and passed over)
};

// XML Schema whiteSpace facet values.
enum ws_mode : uint32_t {
    WS_PRESERVE = 0,
    WS_REPLACE = 1,   // TAB, LF, CR become spaces
    WS_COLLAPSE = 2,  // as replace, then runs of spaces become one, leading and trailing ones go
};

}  // namespace lmx
