// Text conversions between host code points, UTF-8 and UTF-16.
#include "host/TextConvert.h"

namespace ledgerline::host {

namespace {

// U+FFFD stands in for a lone surrogate when UTF-16 becomes UTF-8.
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Answers the number of bytes appended: 0xE9 takes the two-byte branch and gives 0xC3 0xA9.
// Surrogate code points are encoded like any other three-byte value.
std::size_t encodeUtf8(char32_t cp, Utf8Buffer& out) {
    char bytes[4];
    std::size_t n;
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else if (cp <= 0x1FFFFF) {
        bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    } else {
        out.append("!BAD", 4);
        return 4;
    }
    out.append(bytes, n);
    return n;
}

// Decodes one code point at `pos`; answers false (with cp 0) when the
// sequence is cut short by the end of the bytes.
bool decodeUtf8(std::string_view bytes, std::size_t& pos, char32_t& cp) {
    // The caller must leave `pos` before the end; it is advanced past every byte read.
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    std::size_t follow;
    // ASCII bytes and bytes from 0xF8 up come back as their own byte values.
    if (lead < 0x80 || lead >= 0xF8) {
        cp = lead;
        return true;
    } else if (lead < 0xE0) {
        cp = lead & 0x1F;
        follow = 1;
    } else if (lead < 0xF0) {
        cp = lead & 0x0F;
        follow = 2;
    } else {
        cp = lead & 0x07;
        follow = 3;
    }
    // A sequence cut short moves `pos` to the end so that the caller's loop ends.
    if (bytes.size() - pos < follow) {
        pos = bytes.size();
        cp = 0;
        return false;
    }
    for (std::size_t i = 0; i < follow; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[pos++]) & 0x3F);
    return true;
}

}  // namespace

std::size_t codePointsToUtf8(const char32_t* codePoints, std::size_t count, Utf8Buffer& out) {
    std::size_t written = 0;
    // Counts bytes appended, so each code point beyond 0x1FFFFF adds 4 for its marker.
    for (std::size_t i = 0; i < count; ++i) written += encodeUtf8(codePoints[i], out);
    return written;
}

std::size_t utf8ToCodePoints(std::string_view bytes, CodePointBuffer& out, std::size_t limit) {
    std::size_t stored = 0;
    std::size_t pos = 0;
    // A limit of 0 reads to the end of the bytes.
    while (pos < bytes.size() && (limit == 0 || stored < limit)) {
        char32_t cp;
        const bool complete = decodeUtf8(bytes, pos, cp);
        // A cut-short last sequence is still stored, as 0, and it ends the loop: "A" followed by
        // 0xC3 stores 'A' and 0 and answers 2.
        out.push_back(cp);
        ++stored;
        if (!complete) break;
    }
    return stored;
}

void utf8ToUtf16(std::string_view bytes, Utf16Buffer& out) {
    // Each byte yields at most one UTF-16 unit, so reserving the byte count covers the output.
    out.reserve(out.size() + bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp;
        // Unlike utf8ToCodePoints, this adds nothing for a cut-short last sequence.
        if (!decodeUtf8(bytes, pos, cp)) break;
        if (cp >= 0x10000) {
            // Values past 0x10FFFF have no UTF-16 form and are dropped.
            if (cp > 0x10FFFF) continue;
            // For 0x1F600, subtracting 0x10000 leaves 0xF600. Its top ten bits give 0xD83D and its
            // low ten bits give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    Utf16Buffer buffer;
    utf8ToUtf16(bytes, buffer);
    return std::u16string(buffer.view());
}

void utf16ToUtf8(std::u16string_view units, Utf8Buffer& out) {
    out.reserve(out.size() + units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        // A high surrogate followed by a low one joins into one code point; either kind alone
        // becomes the replacement character.
        if (isHighSurrogate(cp) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            cp = 0x10000 + ((cp & 0x3FF) << 10) + (units[i + 1] & 0x3FF);
            ++i;
        } else if (isHighSurrogate(cp) || isLowSurrogate(cp)) {
            cp = kReplacement;
        }
        encodeUtf8(cp, out);
    }
}

std::string utf16ToUtf8(std::u16string_view units) {
    Utf8Buffer buffer;
    utf16ToUtf8(units, buffer);
    return std::string(buffer.view());
}

std::size_t utf16ToCodePoints(std::u16string_view units, char32_t* out, std::size_t capacity) {
    std::size_t stored = 0;
    // Conversion stops once `capacity` code points are stored, and a surrogate pair counts as one.
    for (std::size_t i = 0; i < units.size() && stored < capacity; ++i) {
        char32_t cp = units[i];
        // A high surrogate with no low one after it, or a low one alone, ends the text there: the
        // units D800 0041 answer 0.
        if (isHighSurrogate(cp)) {
            if (i + 1 >= units.size() || !isLowSurrogate(units[i + 1])) break;
            cp = 0x10000 + ((cp & 0x3FF) << 10) + (units[i + 1] & 0x3FF);
            ++i;
        } else if (isLowSurrogate(cp)) {
            break;
        }
        out[stored++] = cp;
    }
    return stored;
}

}  // namespace ledgerline::host
