// UTF-8/UTF-16 conversion, value escaping and the "_xHHHH_" escape.
#include "platform/lmx/text.h"

namespace lmx {

namespace {

// Decodes one UTF-8 sequence at p (< end); returns its length, or 0 when malformed
// (overlong forms, surrogates and values above U+10FFFF are malformed).
std::size_t decode_utf8(const unsigned char* p, const unsigned char* end, char32_t& c) {
    // This follows the same lead-byte, minimum and surrogate rules as check_utf8 in the reader.
    // The caller guarantees p < end.
    unsigned char b = p[0];
    if (b < 0x80) { c = b; return 1; }
    std::size_t n;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) { n = 2; c = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; c = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; c = b & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut short by end is malformed, so the result is 0 rather than a read past the
    // end.
    if (static_cast<std::size_t>(end - p) < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// The caller must pass a scalar value. escape_char checks is_xml_char first, and utf16_to_utf8
// pairs surrogates first.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Appends one character escaped; false when XML forbids it. prev is the
// previous character, index the number of characters before this one.
bool escape_char(std::string& out, char32_t c, char32_t prev, std::size_t index, escape_context where) {
    // Quotes are escaped in both contexts, so the output is valid inside either quote style.
    switch (c) {
    case '"': out += "&quot;"; return true;
    case '\'': out += "&apos;"; return true;
    case '&': out += "&amp;"; return true;
    case '<': out += "&lt;"; return true;
    case '>':
        // prev is the previous input character, so "]]>" becomes "]]&gt;". "a]>" at index 2 is
        // escaped too, while a '>' right after one leading "]" (index 1) is kept literal.
        if (prev == ']' && index >= 2) out += "&gt;";
        else out.push_back('>');
        return true;
    // In attributes, TAB and LF become references because attribute-value normalization would read
    // them back as spaces; in text they stay literal.
    case '\t': out += where == escape_context::attribute ? "&#9;" : "\t"; return true;
    case '\n': out += where == escape_context::attribute ? "&#10;" : "\n"; return true;
    // CR is always a reference, because line-end normalization would otherwise turn it into LF on
    // reading.
    case '\r': out += "&#13;"; return true;
    default:
        if (!is_xml_char(c)) return false;
        append_utf8(out, c);
        return true;
    }
}

bool is_hex(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The caller must have checked is_hex. | 0x20 lowercases A-F, so 'B' (0x42) becomes 'b' (0x62),
// giving 11.
unsigned hex_value(char16_t c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// True when text[i..] is "_xHHHH_".
bool is_xhhhh(std::u16string_view text, std::size_t i) {
    // All seven units are needed, so a "_x" near the end of text is never a match.
    return i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && is_hex(text[i + 2]) &&
           is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]) && text[i + 6] == '_';
}

}  // namespace

bool utf8_to_utf16(std::string_view in, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    // A UTF-8 input never yields more UTF-16 units than it has bytes, so this reservation is
    // enough.
    out.reserve(out.size() + in.size());
    while (p < end) {
        if (*p < 0x80) { out.push_back(*p++); continue; }
        char32_t c;
        std::size_t n = decode_utf8(p, end, c);
        if (n == 0) return false;
        p += n;
        // Characters above U+FFFF are split into a surrogate pair. For example, U+1F600 minus
        // 0x10000 is 0xF600, which gives 0xD800+0x3D = D83D and 0xDC00+0x200 = DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return true;
}

// The success flag is dropped, so malformed input yields only the part decoded before the bad
// sequence.
std::u16string utf8_to_utf16(std::string_view in) {
    std::u16string out;
    utf8_to_utf16(in, out);
    return out;
}

bool utf16_to_utf8(std::u16string_view in, std::string& out) {
    out.reserve(out.size() + in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Only a high surrogate followed by a low one is accepted; a lone low unit or a
            // trailing high unit stops the conversion.
            if (c > 0xDBFF || i + 1 == in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
        }
        append_utf8(out, c);
    }
    return true;
}

// As with the UTF-8 overload, a failure is not reported; the text before the unpaired surrogate is
// returned.
std::string utf16_to_utf8(std::u16string_view in) {
    std::string out;
    utf16_to_utf8(in, out);
    return out;
}

elmx_error append_escaped(std::string& out, std::string_view utf8, escape_context where) {
    // out is cut back to this size on any failure, so a rejected value leaves no partial escape in
    // the output.
    const std::size_t mark = out.size();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    char32_t prev = 0;
    std::size_t index = 0;
    while (p < end) {
        char32_t c;
        std::size_t n = decode_utf8(p, end, c);
        if (n == 0 || !escape_char(out, c, prev, index, where)) {
            out.resize(mark);
            return ELMX_NOT_WELL_FORMED;
        }
        p += n;
        prev = c;
        // index counts characters, not bytes, for the "]]>" rule in escape_char.
        ++index;
    }
    return ELMX_OK;
}

elmx_error append_escaped(std::string& out, std::u16string_view text, escape_context where) {
    const std::size_t mark = out.size();
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // index is the position of the character's first UTF-16 unit, so after a surrogate pair it
        // runs one ahead of the character count. It matters only for escape_char's index >= 2
        // test.
        const std::size_t index = i;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                out.resize(mark);
                return ELMX_NOT_WELL_FORMED;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (!escape_char(out, c, prev, index, where)) {
            out.resize(mark);
            return ELMX_NOT_WELL_FORMED;
        }
        prev = c;
    }
    return ELMX_OK;
}

std::u16string escape_xstring(std::u16string_view text) {
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(text.size());
    auto escape = [&](char16_t unit) {
        out += u"_x";
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0xF]);
        out.push_back('_');
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A valid surrogate pair is copied unchanged; only unpaired halves are escaped.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(c);
            out.push_back(text[++i]);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || !is_xml_char(c)) {
            escape(c);
        } else if (c == '_' && is_xhhhh(text, i)) {
            escape(c);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string unescape_xstring(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && is_xhhhh(text, i)) {
            // Each match becomes exactly one unit, whatever its value; i += 6 plus the loop's ++i
            // skips all seven units.
            out.push_back(static_cast<char16_t>((hex_value(text[i + 2]) << 12) | (hex_value(text[i + 3]) << 8) |
                                                (hex_value(text[i + 4]) << 4) | hex_value(text[i + 5])));
            i += 6;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace lmx
