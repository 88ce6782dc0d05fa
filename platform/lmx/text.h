// Text helpers of the XML runtime: UTF-8/UTF-16 conversion, the characters XML
// allows, value escaping as the writer does it, and the "_xHHHH_" escape by
// which Open XML text carries characters XML cannot.
#pragma once

#include <string>
#include <string_view>

#include "platform/lmx/error.h"

namespace lmx {

// True for a character XML 1.0 allows: TAB, LF, CR, U+0020-U+D7FF, U+E000-U+FFFD, U+10000-U+10FFFF.
constexpr bool is_xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// UTF-8 to UTF-16, appended to out; decoding stops at a malformed sequence
// (returns false then, keeping what was decoded before it).
bool utf8_to_utf16(std::string_view in, std::u16string& out);
std::u16string utf8_to_utf16(std::string_view in);
// UTF-16 to UTF-8, appended to out; an unpaired surrogate stops it (returns false).
bool utf16_to_utf8(std::u16string_view in, std::string& out);
std::string utf16_to_utf8(std::u16string_view in);

// Appends value escaped for an attribute value or for character data (see
// writer.h). Fails with 23 at a forbidden character or malformed input, leaving
// out as it was.
enum class escape_context { attribute, text };
elmx_error append_escaped(std::string& out, std::string_view utf8, escape_context where);
elmx_error append_escaped(std::string& out, std::u16string_view text, escape_context where);

// Open XML's escape for text of type ST_Xstring: every character XML forbids
// (and every unpaired surrogate) becomes "_xHHHH_" (upper-case hex of the UTF-16
// unit), and an underscore that would otherwise start such a sequence becomes
// "_x005F_". The result is always writable.
std::u16string escape_xstring(std::u16string_view text);
// The reverse: every "_xHHHH_" (hex of either case) becomes its UTF-16 unit.
std::u16string unescape_xstring(std::u16string_view text);

}  // namespace lmx
