// How the reader takes its input: byte order marks, the XML declaration and
// its encoding, transcoding to UTF-8 once, and the check that every character
// is one XML allows.
#include <array>
#include <cstring>

#include "platform/lmx/reader.h"
#include "platform/lmx/text.h"

namespace lmx {

namespace {

// Declared "UTF-16" and "ISO-10646-UCS-2" both map to utf16le. The check further down only
// compares whether the bytes and the declaration are both wide, so the byte order always comes
// from the BOM or the first four bytes.
enum class encoding { utf8, utf16le, utf16be, latin1, cp1252, ascii };

// Windows-1252 0x80-0x9F; the five unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only A-Z are folded, by adding 32; other bytes, including those above 0x7F, must match exactly.
// So "utf-8" equals "UTF-8", while "UTF8" fails on length.
bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Only the four whitespace characters XML defines count here; a form feed or NUL after "<?xml"
// means the text is not a declaration.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The caller must pass a Unicode scalar value; both callers test is_xml_char first. For example,
// 0x20AC gives 0xE0|2 = 0xE2, then 0x80|((0x20AC>>6)&0x3F) = 0x82, then 0x80|0x2C = 0xAC.
void put_utf8(std::string& out, char32_t c) {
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

// bad_encoding means the bytes are not valid in the encoding, and bad_char means a well-formed
// character that XML forbids. decode_input maps these to ELMX_ENCODING_MISMATCH and
// ELMX_BADLY_FORMED.
enum class check { ok, bad_encoding, bad_char };

struct check_result {
    check status;
    // The offset counts bytes from the data passed to check_utf8, not from the reader's buffer,
    // and is 0 when the status is ok.
    std::size_t offset;
};

// The high bit of every byte of the eight at p that is not printable ASCII
// (its own high bit set, or below 0x20) may be set; none when all are printable.
inline uint64_t unprintable(const unsigned char* p) {
    // Subtracting 0x20 from each byte makes a byte below 0x20 borrow into its own high bit, which
    // ~v keeps because that byte's high bit was clear. OR-ing v flags bytes of 0x80 and above. A
    // borrow can flag only bytes beyond one already flagged, so the "none set" test is exact. DEL
    // (0x7F) counts as printable.
    constexpr uint64_t low = 0x2020202020202020ull;
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v | ((v - low) & ~v);
}

// Checks UTF-8 text: well-formed sequences of characters XML allows. 32 or
// eight bytes at a time while they are printable ASCII.
check_result check_utf8(const char* data, std::size_t size, bool ascii_only) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    constexpr uint64_t high = 0x8080808080808080ull;
    while (p < end) {
        // The 32-byte step needs all four words clear of flags. Otherwise an 8-byte step is tried,
        // then one character at a time, so one non-ASCII byte slows only the block around it.
        if (end - p >= 32 &&
            ((unprintable(p) | unprintable(p + 8) | unprintable(p + 16) | unprintable(p + 24)) & high) == 0) {
            p += 32;
            continue;
        }
        if (end - p >= 8 && (unprintable(p) & high) == 0) {
            p += 8;
            continue;
        }
        unsigned char b = *p;
        if (b < 0x80) {
            // Only TAB, LF and CR are allowed below 0x20; every other control byte is reported as
            // bad_char at its own offset.
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                return {check::bad_char, static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(data))};
            ++p;
            continue;
        }
        std::size_t offset = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(data));
        // For US-ASCII, any byte at 0x80 or above is an encoding error, with no attempt to decode
        // it.
        if (ascii_only) return {check::bad_encoding, offset};
        std::size_t n;
        char32_t c;
        char32_t min;
        // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5-FF would exceed
        // U+10FFFF, so both fall to the else branch. For example, E2 82 AC gives c = 2, then 0x82,
        // then 0x20AC, which is at least min 0x800.
        if (b >= 0xC2 && b <= 0xDF) { n = 2; c = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { n = 3; c = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { n = 4; c = b & 0x07; min = 0x10000; }
        else return {check::bad_encoding, offset};
        // A sequence cut off by the end of input is reported at its lead byte, not at the end.
        if (static_cast<std::size_t>(end - p) < n) return {check::bad_encoding, offset};
        for (std::size_t i = 1; i < n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return {check::bad_encoding, offset};
            c = (c << 6) | (p[i] & 0x3F);
        }
        // min catches overlong three- and four-byte forms such as E0 80 80. The surrogate range
        // catches UTF-16 halves encoded as UTF-8, such as ED A0 80.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {check::bad_encoding, offset};
        // U+FFFE and U+FFFF are well-formed UTF-8 but not XML characters, so they give bad_char
        // rather than bad_encoding.
        if (!is_xml_char(c)) return {check::bad_char, offset};
        p += n;
    }
    return {check::ok, 0};
}

}  // namespace

// Reads the BOM and the XML declaration, settles the encoding, and leaves the
// reader over UTF-8 text positioned after the declaration.
elmx_error c_xml_reader::decode_input() {
    // On return, _begin, _end and _p may point into _decoded instead of the caller's bytes. This
    // happens for UTF-16, ISO-8859-1 and Windows-1252 input.
    const char* data = _begin;
    std::size_t size = static_cast<std::size_t>(_end - _begin);
    const auto* u = reinterpret_cast<const unsigned char*>(data);

    encoding bytes = encoding::utf8;   // what the bytes say
    bool utf8_bom = false;
    std::size_t skip = 0;
    // The UTF-8 BOM is tested first. Without a BOM, "<?" in UTF-16 form fixes the byte order with
    // skip 0, so the '<' itself is decoded.
    if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) { utf8_bom = true; skip = 3; }
    else if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE) { bytes = encoding::utf16le; skip = 2; }
    else if (size >= 2 && u[0] == 0xFE && u[1] == 0xFF) { bytes = encoding::utf16be; skip = 2; }
    else if (size >= 4 && u[0] == '<' && u[1] == 0 && u[2] == '?' && u[3] == 0) bytes = encoding::utf16le;
    else if (size >= 4 && u[0] == 0 && u[1] == '<' && u[2] == 0 && u[3] == '?') bytes = encoding::utf16be;

    // UTF-16 is transcoded before the declaration is parsed, so the declaration parser below only
    // ever scans single bytes.
    if (bytes == encoding::utf16le || bytes == encoding::utf16be) {
        std::size_t n = size - skip;
        if (n % 2) return fail(ELMX_ENCODING_MISMATCH, _end, "UTF-16 input with an odd number of bytes");
        _decoded.clear();
        // Mostly-ASCII text shrinks to one byte per two input bytes; n/4 is headroom for multibyte
        // output. For example, n = 400 reserves 300.
        _decoded.reserve(n / 2 + n / 4);
        const unsigned char* p = u + skip;
        const bool le = bytes == encoding::utf16le;
        for (std::size_t i = 0; i < n; i += 2) {
            char32_t c = le ? (p[i] | (p[i + 1] << 8)) : ((p[i] << 8) | p[i + 1]);
            if (c >= 0xD800 && c <= 0xDFFF) {
                char32_t d = 0;
                // A high surrogate takes the next unit as its partner. A lone low surrogate, or a
                // high one in the last unit, leaves d at 0 and fails. For example, D83D DE00 gives
                // 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
                if (c <= 0xDBFF && i + 3 < n) d = le ? (p[i + 2] | (p[i + 3] << 8)) : ((p[i + 2] << 8) | p[i + 3]);
                if (d < 0xDC00 || d > 0xDFFF)
                    return fail(ELMX_ENCODING_MISMATCH, data + skip + i, "unpaired surrogate in UTF-16 input");
                c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                // This skips the low unit; together with the loop's own += 2, the pair's four
                // bytes are consumed.
                i += 2;
            }
            // data still points at the caller's bytes here, so the error position is inside the
            // original input.
            if (!is_xml_char(c)) return fail(ELMX_BADLY_FORMED, data + skip + i, "character not allowed in XML");
            put_utf8(_decoded, c);
        }
        // From here on, the text is the UTF-8 in _decoded, and skip is 0 because the BOM was not
        // transcoded.
        data = _decoded.data();
        size = _decoded.size();
        skip = 0;
    }

    // The XML declaration: "<?xml" followed by whitespace, at the very start.
    const char* p = data + skip;
    const char* end = data + size;
    // The reader is positioned before the declaration is parsed, so input without a declaration
    // starts right after any BOM.
    _begin = data;
    _end = end;
    _p = p;
    std::string_view declared;
    // Requiring whitespace after "<?xml" keeps a processing instruction such as "<?xml-stylesheet"
    // from being taken as the declaration.
    if (end - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && is_space(p[5])) {
        const char* q = p + 5;
        // This returns whether any whitespace was consumed, because each pseudo-attribute after
        // the first must be preceded by whitespace.
        auto skip_space = [&] { bool any = false; while (q < end && is_space(*q)) { ++q; any = true; } return any; };
        // If anything after the name fails to match, q is restored, so a missing optional
        // pseudo-attribute leaves the position unchanged for the next test.
        auto pseudo_attribute = [&](std::string_view name, std::string_view& value) -> bool {
            if (static_cast<std::size_t>(end - q) < name.size() || std::memcmp(q, name.data(), name.size()) != 0) return false;
            const char* save = q;
            q += name.size();
            skip_space();
            if (q == end || *q != '=') { q = save; return false; }
            ++q;
            skip_space();
            if (q == end || (*q != '"' && *q != '\'')) { q = save; return false; }
            char quote = *q++;
            const char* v = q;
            while (q < end && *q != quote && *q != '<' && *q != '>') ++q;
            if (q == end || *q != quote) { q = save; return false; }
            value = std::string_view(v, static_cast<std::size_t>(q - v));
            ++q;
            return true;
        };
        std::string_view version, standalone;
        bool space = skip_space();
        if (!space || !pseudo_attribute("version", version))
            return fail(ELMX_BAD_XML_DECL, q, "XML declaration without a version");
        // The value must be "1." followed only by digits. "1.0", "1.1" and "1.10" pass; "1.",
        // "1.0a" and "2.0" are refused.
        if (version.size() < 3 || version.substr(0, 2) != "1." ||
            version.substr(2).find_first_not_of("0123456789") != std::string_view::npos)
            return fail(ELMX_UNSUPPORTED_XML_VERSION, q, "XML version " + std::string(version));
        space = skip_space();
        // The order is fixed: version, then encoding, then standalone, each optional one needing
        // whitespace before it. standalone before encoding is refused at the "?>" check.
        if (space && pseudo_attribute("encoding", declared)) space = skip_space();
        if (space && pseudo_attribute("standalone", standalone)) {
            if (standalone != "yes" && standalone != "no")
                return fail(ELMX_BAD_XML_DECL, q, "standalone must be yes or no");
            skip_space();
        }
        if (end - q < 2 || q[0] != '?' || q[1] != '>')
            return fail(ELMX_BAD_XML_DECL, q, "malformed XML declaration");
        // Without a declaration, _p stays where it was set above.
        _p = q + 2;
    }

    // What the declaration says.
    encoding said = bytes;
    // With no encoding pseudo-attribute, said keeps what the bytes showed: UTF-8, or UTF-16 when
    // detected.
    if (!declared.empty()) {
        if (equals_ascii_nocase(declared, "UTF-8")) said = encoding::utf8;
        else if (equals_ascii_nocase(declared, "UTF-16") || equals_ascii_nocase(declared, "ISO-10646-UCS-2"))
            said = encoding::utf16le;
        else if (equals_ascii_nocase(declared, "ISO-8859-1")) said = encoding::latin1;
        else if (equals_ascii_nocase(declared, "Windows-1252") || equals_ascii_nocase(declared, "cp-1252"))
            said = encoding::cp1252;
        else if (equals_ascii_nocase(declared, "US-ASCII")) said = encoding::ascii;
        else
            return fail(ELMX_ENCODING_NOT_SUPPORTED, _p, "encoding " + std::string(declared) + " is not supported");
    }
    const bool wide_bytes = bytes == encoding::utf16le || bytes == encoding::utf16be;
    const bool wide_said = said == encoding::utf16le || said == encoding::utf16be;
    // A UTF-8 BOM allows only a UTF-8 declaration or none; "US-ASCII" or "ISO-8859-1" after that
    // BOM is refused. UTF-16 bytes declared as UTF-8, or UTF-8 bytes declared as UTF-16, also
    // fail.
    if (wide_bytes != wide_said || (utf8_bom && said != encoding::utf8))
        return fail(ELMX_ENCODING_MISMATCH, _p,
                    "the declared encoding " + std::string(declared) + " does not match the bytes");
    // Wide input was already checked character by character while it was transcoded.
    if (wide_bytes) return ELMX_OK;   // transcoded and checked above

    if (said == encoding::latin1 || said == encoding::cp1252) {
        // Transcode everything after the BOM; the declaration is ASCII, so offsets before _p hold.
        std::size_t consumed = static_cast<std::size_t>(_p - data);
        std::string out;
        // Each byte at 0x80 or above grows to two or three UTF-8 bytes; size/8 is headroom for
        // that.
        out.reserve(size + size / 8);
        out.append(data + skip, consumed - skip);
        for (const char* q = _p; q < end; ++q) {
            auto b = static_cast<unsigned char>(*q);
            char32_t c = b;
            // Only 0x80-0x9F differ between the two encodings. ISO-8859-1 maps every byte to the
            // same code point, and is_xml_char accepts those C1 controls.
            if (b >= 0x80 && b <= 0x9F && said == encoding::cp1252) c = cp1252_high[b - 0x80];
            // q still points into the original bytes, so the error position is in the input as
            // given.
            if (!is_xml_char(c)) return fail(ELMX_BADLY_FORMED, q, "character not allowed in XML");
            put_utf8(out, c);
        }
        _decoded = std::move(out);
        _begin = _decoded.data();
        _end = _begin + _decoded.size();
        // The declaration was copied one byte per byte, so _p keeps the same offset inside
        // _decoded.
        _p = _begin + (consumed - skip);
        return ELMX_OK;
    }

    // UTF-8 and US-ASCII are validated in place from _p, with no copy made; the declaration bytes
    // before _p are not checked again.
    check_result r = check_utf8(_p, static_cast<std::size_t>(end - _p), said == encoding::ascii);
    if (r.status == check::bad_encoding)
        return fail(ELMX_ENCODING_MISMATCH, _p + r.offset,
                    said == encoding::ascii ? "byte above 0x7F in US-ASCII input" : "malformed UTF-8");
    if (r.status == check::bad_char) return fail(ELMX_BADLY_FORMED, _p + r.offset, "character not allowed in XML");
    return ELMX_OK;
}

}  // namespace lmx
