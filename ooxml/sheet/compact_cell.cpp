// Type texts and A1 positions of the compact cell.
#include "ooxml/sheet/compact_cell.h"

#include <charconv>

namespace ooxml_cells {
namespace {

// Maps the seven cell type texts to the 3-bit type codes of a compact cell and back, and converts
// between zero-based row and column numbers and A1 references. The type lookup switches on the
// text's length before comparing characters, so one template serves both UTF-8 and UTF-16 views.
// Parsing builds the column in bijective base 26 and the row in base 10, and caps both so
// oversized references are reported rather than wrapped.
const std::u16string k_texts[8] = {u"n", u"b", u"n", u"e", u"s", u"str", u"inlineStr", u"d"};

template <class Char>
uint32_t code_of(std::basic_string_view<Char> t) {
    switch (t.size()) {
    case 1:
        switch (t[0]) {
        case 'b': return T_B;
        case 'n': return T_N;
        case 'e': return T_E;
        case 's': return T_S;
        case 'd': return T_D;
        default: return T_NONE;
        }
    case 3:
        return t[0] == 's' && t[1] == 't' && t[2] == 'r' ? T_STR : T_NONE;
    case 9: {
        static constexpr char k[] = "inlineStr";
        for (std::size_t i = 0; i < 9; ++i)
            if (t[i] != static_cast<Char>(k[i])) return T_NONE;
        return T_INLINESTR;
    }
    default:
        return T_NONE;
    }
}

}  // namespace

// The mask keeps any code inside the eight entries.
const std::u16string& type_text(uint32_t code) { return k_texts[code & 7]; }
uint32_t type_code(std::u16string_view text) { return code_of(text); }
uint32_t type_code(std::string_view utf8) { return code_of(utf8); }

lmx::elmx_error parse_position(std::string_view ref, uint32_t& row, uint32_t& col) {
    const char* p = ref.data();
    const char* const end = p + ref.size();
    if (p < end && *p == '$') ++p;
    // Letters of either case; past XFD the count only needs to stay too large.
    const char* const letters = p;
    uint32_t c = 0;
    // OR-ing 0x20 folds upper case to lower. Example: "XFD" gives 24*676 + 6*26 + 4 = 16384, which
    // is MAX_COL + 1 and becomes column 16383.
    for (unsigned k; p < end && (k = (static_cast<unsigned char>(*p) | 0x20u) - 'a') < 26; ++p)
        if (c <= MAX_COL + 1) c = c * 26 + k + 1;
    if (p == letters) return lmx::ELMX_VALUE_FORMAT;
    if (p < end && *p == '$') ++p;
    const char* const digits = p;
    uint32_t r = 0;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - '0') < 10; ++p)
        if (r <= MAX_ROW + 1) r = r * 10 + d;
    if (p == digits || p != end) return lmx::ELMX_VALUE_FORMAT;
    // A row of 0, as in "A0", is rejected here.
    if (c > MAX_COL + 1 || r == 0 || r > MAX_ROW + 1) return lmx::ELMX_VALUE_TOO_LARGE;
    row = r - 1;
    col = c - 1;
    return lmx::ELMX_OK;
}

void append_position(std::string& out, uint32_t row, uint32_t col) {
    char letters[4];
    int k = 4;
    uint32_t c = col + 1;
    // For column 16383, c starts at 16384 and yields D, then F, then X, written from the back.
    while (c && k) {
        letters[--k] = static_cast<char>('A' + (c - 1) % 26);
        c = (c - 1) / 26;
    }
    out.append(letters + k, letters + 4);
    char digits[12];
    auto r = std::to_chars(digits, digits + sizeof digits, row + 1);
    out.append(digits, r.ptr);
}

}  // namespace ooxml_cells
