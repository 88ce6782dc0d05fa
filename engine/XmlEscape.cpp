// _xHHHH_ escapes of the OOXML string type.
#include "engine/XmlEscape.h"

#include "engine/NumberText.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

constexpr size_t escapeLength = 7;  // "_x", four digits, "_"

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// True when text holds "_xHHHH" at pos: the start of an escape, whatever follows.
bool escapeOpensAt(std::u16string_view text, size_t pos) {
    // pos lies within text, so the subtraction cannot wrap; this guard keeps pos + 5 in range.
    if (text.size() - pos < escapeLength - 1)
        return false;
    return text[pos] == u'_' && text[pos + 1] == u'x' && isHexDigit(text[pos + 2]) && isHexDigit(text[pos + 3]) &&
           isHexDigit(text[pos + 4]) && isHexDigit(text[pos + 5]);
}

// True when text holds "_xHHHH_" at pos.
bool escapeAt(std::u16string_view text, size_t pos) {
    // The closing '_' needs a seventh unit, checked before text[pos + 6] is read.
    return escapeOpensAt(text, pos) && text.size() - pos >= escapeLength && text[pos + 6] == u'_';
}

// The units XML 1.0 carries alone; surrogates fail here, and callers pass them only as well-formed
// pairs.
bool passesUnescaped(char16_t c) {
    return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

void appendEscape(std::u16string& out, char16_t c) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    out += u"_x";
    // Four lowercase hexadecimal digits, highest nibble first: shifts 12, 8, 4 and 0 turn 0x1F
    // into "_x001f_".
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(c >> shift) & 0xF];
    out += u'_';
}

}  // namespace

bool isXmlText(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one is a valid pair and skips both units; a lone
        // surrogate falls to passesUnescaped and fails.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (!passesUnescaped(c))
            return false;
    }
    return true;
}

void checkXmlText(std::u16string_view text) {
    if (!isXmlText(text)) throw xlerror("text contains a character not allowed in XML");
}

void escapeXString(std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += c;
            out += text[++i];
        } else if (passesUnescaped(c) && !escapeOpensAt(text, i)) {
            out += c;
        } else {
            appendEscape(out, c);
        }
    }
    text = std::move(out);
}

std::u16string unescapeXString(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (escapeAt(text, i)) {
            out += static_cast<char16_t>(parseInt(text.substr(i + 2, 4)));
            // Together with the loop's ++i this moves past all seven units, closing '_' included.
            i += escapeLength - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace tabulix
