// StrConv: conversion between UTF-8 and UTF-16, strict or lenient, and the
// comparisons of held texts.
#include "engine/StrConv.h"

#include "engine/Wildcard.h"

#include <utf8.h>

#include <iterator>

namespace tabulix {

namespace {

constexpr char16_t replacementChar = 0xFFFD;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 to UTF-8; an unpaired surrogate becomes "?". Returns false when one did.
bool toNarrowLenient(const std::u16string& in, std::string& out) {
    bool complete = true;
    out.clear();
    // in.size() bytes is only a lower bound for the output, since every unit yields at least one
    // byte.
    out.reserve(in.size());
    auto sink = std::back_inserter(out);
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (isHighSurrogate(in[i]) && i + 1 < in.size() && isLowSurrogate(in[i + 1])) {
            // A high and low surrogate combine into one code point: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((char32_t(in[i]) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
            ++i;
        } else if (isHighSurrogate(in[i]) || isLowSurrogate(in[i])) {
            out.push_back('?');
            complete = false;
            continue;
        }
        // The unchecked append only ever receives code points that passed the surrogate tests
        // above.
        sink = utf8::unchecked::append(static_cast<uint32_t>(cp), sink);
    }
    return complete;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD. Returns false when one did.
bool toWideLenient(const std::string& in, std::u16string& out) {
    out.clear();
    out.reserve(in.size());
    // Valid input converts straight away; only malformed input pays for the repaired copy.
    if (utf8::find_invalid(in.begin(), in.end()) == in.end()) {
        utf8::unchecked::utf8to16(in.begin(), in.end(), std::back_inserter(out));
        return true;
    }
    std::string repaired;
    // replace_invalid writes U+FFFD for each invalid sequence, which gives valid UTF-8 that the
    // unchecked conversion can take.
    utf8::replace_invalid(in.begin(), in.end(), std::back_inserter(repaired), replacementChar);
    utf8::unchecked::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(out));
    return false;
}

}  // namespace

void StrConv::assign(const char* text) {
    // A null text leaves both copies and all flags as they were.
    if (!text)
        return;
    _narrowText = text;
    // The new narrow text is current and the wide copy stays stale until wstr asks for it; an
    // earlier conversion error no longer applies.
    _wideStale = true;
    _narrowStale = false;
    _conversionError = false;
}

void StrConv::assign(const char16_t* text) {
    if (!text)
        return;
    _wideText = text;
    _narrowStale = true;
    _wideStale = false;
    _conversionError = false;
}

void StrConv::clear() {
    _narrowText.clear();
    _wideText.clear();
    _narrowStale = _wideStale = _conversionError = false;
}

const char* StrConv::str(bool utf8) {
    if (_narrowStale) {
        if (utf8) {
            std::string converted;
            // Strict conversion goes into a local string, so when it throws, the old narrow text
            // and the stale flag stay and the next call tries again.
            utf8::utf16to8(_wideText.begin(), _wideText.end(), std::back_inserter(converted));
            _narrowText = std::move(converted);
        } else if (!toNarrowLenient(_wideText, _narrowText)) {
            _conversionError = true;
        }
        // Once converted, neither copy is stale, so this text no longer counts as narrow or as
        // wide in the comparisons below.
        _narrowStale = false;
    }
    return _narrowText.c_str();
}

const char16_t* StrConv::wstr(bool utf8) {
    if (_wideStale) {
        if (utf8) {
            std::u16string converted;
            utf8::utf8to16(_narrowText.begin(), _narrowText.end(), std::back_inserter(converted));
            _wideText = std::move(converted);
        } else if (!toWideLenient(_narrowText, _wideText)) {
            _conversionError = true;
        }
        _wideStale = false;
    }
    return _wideText.c_str();
}

int StrConv::compareForms(const StrConv& other) const {
    int c;
    if (bothNarrow(other))
        c = _narrowText.compare(other._narrowText);
    else if (bothWide(other))
        c = _wideText.compare(other._wideText);
    else
        return 2;
    // Folds any compare result to -1, 0 or 1, so 2 can only mean that the forms differ.
    return (c > 0) - (c < 0);
}

bool StrConv::operator==(const StrConv& other) const {
    if (bothNarrow(other))
        return other._narrowText.find('*') != std::string::npos
                   ? wildcardMatch(_narrowText, other._narrowText)
                   : _narrowText == other._narrowText;
    if (bothWide(other))
        return other._wideText.find(u'*') != std::u16string::npos ? wildcardMatch(_wideText, other._wideText)
                                                                   : _wideText == other._wideText;
    return false;
}

bool StrConv::operator!=(const StrConv& other) const {
    // != goes through compareForms rather than ==, so here a "*" is an ordinary character.
    int c = compareForms(other);
    return c == -1 || c == 1;
}
bool StrConv::operator<(const StrConv& other) const { return compareForms(other) == -1; }
bool StrConv::operator<=(const StrConv& other) const {
    int c = compareForms(other);
    return c == -1 || c == 0;
}
bool StrConv::operator>(const StrConv& other) const { return compareForms(other) == 1; }
bool StrConv::operator>=(const StrConv& other) const {
    int c = compareForms(other);
    return c == 0 || c == 1;
}

}  // namespace tabulix
