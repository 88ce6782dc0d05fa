// Encodings of the input: what the reader transcodes, what it refuses (6) and
// where the declaration contradicts the bytes (15).
#include <gtest/gtest.h>

#include <string>

#include "platform/lmx/reader.h"

using namespace lmx;

namespace {

// Encodes each char16_t as two bytes, high byte first when big_endian, after an optional
// byte-order mark; a character above U+FFFF is already two units in the u16string and passes
// through as that pair. For u"<" little-endian gives "<" followed by a zero byte.
std::string utf16(const std::u16string& text, bool big_endian, bool bom) {
    std::string out;
    if (bom) out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// The fields hold what was read before the first error; those not reached stay empty.
struct outcome {
    elmx_error error;
    std::string name;   // root's name
    std::string value;  // its attribute v
    std::string text;   // its text
};

// Reads the prolog, which leaves the reader on the root, then the root's name, its first attribute
// only, its text, and finish() for the input after it; each step runs only while every earlier one
// succeeded.
outcome read(const std::string& bytes) {
    c_xml_reader_memory reader(bytes.data(), bytes.size());
    outcome o{reader.read_prolog(), {}, {}, {}};
    if (o.error != ELMX_OK) return o;
    o.name = reader.name();
    if (reader.next_attribute()) {
        std::string_view v;
        o.error = reader.attribute_value(v, WS_PRESERVE);
        o.value = v;
    }
    std::string_view t;
    // t stays empty when read_text does not run, so o.text is empty after an earlier error.
    if (o.error == ELMX_OK) o.error = reader.read_text(t, WS_PRESERVE);
    o.text = t;
    if (o.error == ELMX_OK) o.error = reader.finish();
    return o;
}

const std::string e_acute = "\xC3\xA9";     // U+00E9 in UTF-8
const std::string euro = "\xE2\x82\xAC";    // U+20AC in UTF-8

}  // namespace

// Every expectation is UTF-8 whatever the input encoding, so each case shows what the reader's
// transcoding gives.
TEST(LmxEncoding, DocumentsThatRead) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string name, value, text;
    };
    // The character \U0001F600 is two char16_t units here; the reader has to join the pair to give
    // the four UTF-8 bytes of smile.
    const std::u16string doc16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r\u00e9 v=\"\u20ac\">x\U0001F600</r\u00e9>";
    const std::u16string bare16 = u"<?xml version=\"1.0\"?><r\u00e9 v=\"\u20ac\">x\U0001F600</r\u00e9>";
    const std::string smile = "x\xF0\x9F\x98\x80";
    // In the ISO-8859-1 case each byte becomes the code point of equal value, so \x80 gives
    // "\xC2\x80"; under Windows-1252 the same byte gives euro instead, and under US-ASCII the
    // e_acute can arrive only through the reference &#233;.
    const Case cases[] = {
        {"UTF-8 without declaration", "<r" + e_acute + " v=\"" + euro + "\">x</r" + e_acute + ">", "r" + e_acute, euro, "x"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r v=\"1\">x</r>", "r", "1", "x"},
        {"UTF-16LE with BOM", utf16(doc16, false, true), "r" + e_acute, euro, smile},
        {"UTF-16BE with BOM", utf16(doc16, true, true), "r" + e_acute, euro, smile},
        {"UTF-16LE without BOM", utf16(doc16, false, false), "r" + e_acute, euro, smile},
        {"UTF-16BE with BOM, no encoding declared", utf16(bare16, true, true), "r" + e_acute, euro, smile},
        {"ISO-10646-UCS-2", utf16(u"<?xml version=\"1.0\" encoding=\"ISO-10646-UCS-2\"?><r v=\"1\">x</r>", false, true), "r", "1", "x"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r\xE9 v=\"\xA4\xFF\">\x80\xE9</r\xE9>",
         "r" + e_acute, "\xC2\xA4\xC3\xBF", "\xC2\x80" + e_acute},
        {"iso-8859-1 in lower case", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r v=\"\xE9\"/>", "r", e_acute, ""},
        {"Windows-1252", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><r v=\"\x80\x96\">\xE9</r>", "r",
         euro + "\xE2\x80\x93", e_acute},
        {"cp-1252", "<?xml version=\"1.0\" encoding=\"CP-1252\"?><r v=\"\x80\"/>", "r", euro, ""},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r v=\"&#233;\">x</r>", "r", e_acute, "x"},
    };
    for (const Case& c : cases) {
        outcome o = read(c.bytes);
        EXPECT_EQ(o.error, ELMX_OK) << c.label;
        EXPECT_EQ(o.name, c.name) << c.label;
        EXPECT_EQ(o.value, c.value) << c.label;
        EXPECT_EQ(o.text, c.text) << c.label;
    }
}

// Three outcomes: an encoding name the reader lacks gives ELMX_ENCODING_NOT_SUPPORTED, bytes that
// contradict the declaration or break their own encoding give ELMX_ENCODING_MISMATCH, and
// well-encoded characters that XML forbids give ELMX_BADLY_FORMED.
TEST(LmxEncoding, DocumentsThatAreRefused) {
    struct Case {
        const char* label;
        std::string bytes;
        elmx_error want;
    };
    const Case cases[] = {
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>", ELMX_ENCODING_NOT_SUPPORTED},
        {"UTF-32", "<?xml version=\"1.0\" encoding=\"UTF-32\"?><r/>", ELMX_ENCODING_NOT_SUPPORTED},
        {"EBCDIC name", "<?xml version=\"1.0\" encoding=\"IBM037\"?><r/>", ELMX_ENCODING_NOT_SUPPORTED},
        {"UTF-16 declared over 8-bit bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", ELMX_ENCODING_MISMATCH},
        {"UTF-8 declared over UTF-16 bytes",
         utf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", false, true), ELMX_ENCODING_MISMATCH},
        {"ISO-8859-1 declared over UTF-16 bytes",
         utf16(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", true, true), ELMX_ENCODING_MISMATCH},
        {"UTF-8 BOM with ISO-8859-1 declared", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>",
         ELMX_ENCODING_MISMATCH},
        {"malformed UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r v=\"\xE9\"/>", ELMX_ENCODING_MISMATCH},
        {"malformed UTF-8, nothing declared", "<r>\xC3</r>", ELMX_ENCODING_MISMATCH},
        {"overlong UTF-8", "<r>\xC0\xAF</r>", ELMX_ENCODING_MISMATCH},
        {"UTF-8 surrogate", "<r>\xED\xA0\x80</r>", ELMX_ENCODING_MISMATCH},
        {"US-ASCII with a high byte", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>\xE9</r>", ELMX_ENCODING_MISMATCH},
        {"UTF-16 odd length", utf16(u"<r/>", false, true) + "x", ELMX_ENCODING_MISMATCH},
        {"UTF-16 unpaired surrogate", utf16(std::u16string(u"<r>") + char16_t(0xD800) + u"</r>", false, true),
         ELMX_ENCODING_MISMATCH},
        {"UTF-16 with a control character", utf16(std::u16string(u"<r>") + char16_t(1) + u"</r>", false, true),
         ELMX_BADLY_FORMED},
        {"ISO-8859-1 with a control character", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\x02</r>",
         ELMX_BADLY_FORMED},
        {"UTF-8 U+FFFE", "<r>\xEF\xBF\xBE</r>", ELMX_BADLY_FORMED},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.bytes).error, c.want) << c.label;
}

// The check of the characters reads the input in blocks; whatever its
// length, it stops at its end (here a control character lies just past it)
// and finds a bad character in the last byte.
TEST(LmxEncoding, CheckStopsAtTheEndWhateverTheLength) {
    // Each length from 8 to 80 gives a document of exactly that many bytes, "<r>" plus length - 7
    // x's plus "</r>"; at 8 it is "<r>x</r>". Running every length puts the end at many offsets
    // within a block.
    for (std::size_t length = 8; length <= 80; ++length) {
        std::string doc = "<r>" + std::string(length - 7, 'x') + "</r>";
        std::string held = doc + "\x01";
        // The reader is given doc.size(), so the \x01 held just after the document lies outside
        // its input and must not be seen.
        c_xml_reader_memory reader(held.data(), doc.size());
        EXPECT_EQ(reader.read_prolog(), ELMX_OK) << length;
        // bad has the same length, with \x01 as the last character before "</r>"; at 8 it is
        // "<r>\x01</r>".
        std::string bad = "<r>" + std::string(length - 8, 'x') + "\x01</r>";
        EXPECT_EQ(read(bad).error, ELMX_BADLY_FORMED) << length;
    }
}

// The captured copy of a transcoded document is UTF-8, not the original bytes: \xE9 comes back as
// e_acute in both the attribute and the text.
TEST(LmxEncoding, CaptureOfTranscodedInputIsUtf8) {
    std::string bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><k a=\"\xE9\">\xE9</k></r>";
    c_xml_reader_memory reader(bytes.data(), bytes.size());
    reader_event ev;
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    // next_content moves from the root to <k>, the element then captured.
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    c_foreign_xml kept;
    ASSERT_EQ(reader.capture_element(kept), ELMX_OK);
    EXPECT_EQ(kept.text, "<k a=\"" + e_acute + "\">" + e_acute + "</k>");
}
