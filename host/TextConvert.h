// Conversions between the three forms text takes in the host component: the
// host's 32-bit code points, narrow UTF-8 (the component's own messages and
// names) and UTF-16 (the engine's wide text and the string table).
//
// None of them fails: malformed input becomes U+FFFD, a cut text, a code
// point 0 or the bytes "!BAD" as each function says. None reads outside the
// range it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/InlineBuffer.h"

namespace ledgerline::host {

// Buffers with room for ordinary texts inside the object.
using Utf8Buffer = InlineBuffer<char, 1024>;
using Utf16Buffer = InlineBuffer<char16_t, 1024>;
using CodePointBuffer = InlineBuffer<char32_t, 256>;

// Appends the UTF-8 form of each code point: 1 to 4 bytes up to 0x1FFFFF
// (surrogates and values above 0x10FFFF are encoded by the same bit pattern);
// a value above 0x1FFFFF becomes the four bytes "!BAD". Answers the number of
// bytes appended.
std::size_t codePointsToUtf8(const char32_t* codePoints, std::size_t count, Utf8Buffer& out);

// Decodes UTF-8 leniently: 0x80-0xDF lead two bytes, 0xE0-0xEF three,
// 0xF0-0xF7 four, 0xF8-0xFF stand for themselves; following bytes give their
// low six bits unchecked. A sequence cut short by the end yields code point 0
// and ends the text. Stops after `limit` code points (0: no limit). Answers
// the number of code points appended.
std::size_t utf8ToCodePoints(std::string_view bytes, CodePointBuffer& out, std::size_t limit = 0);

// UTF-8 to UTF-16 with the decoding above: code points 0x10000-0x10FFFF become
// a surrogate pair, code points above 0x10FFFF are dropped; a cut-short
// sequence ends the text. No byte-order mark is written.
void utf8ToUtf16(std::string_view bytes, Utf16Buffer& out);
std::u16string utf8ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8: a high surrogate followed by a low surrogate is one code
// point; any other surrogate unit (lone, reversed, or at the end) becomes
// U+FFFD.
void utf16ToUtf8(std::u16string_view units, Utf8Buffer& out);
std::string utf16ToUtf8(std::u16string_view units);

// UTF-16 to code points for string-table texts: pairs combine; any other
// surrogate ends the conversion, keeping what came before. Stops when
// `capacity` code points are stored. Answers the number stored.
std::size_t utf16ToCodePoints(std::u16string_view units, char32_t* out, std::size_t capacity);

}  // namespace ledgerline::host
