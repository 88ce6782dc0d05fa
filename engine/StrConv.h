// StrConv: a text held as narrow (UTF-8) and wide (UTF-16) copies, each
// converted from the other only when asked for. Texts handed out through it
// stay valid until its next assignment or conversion.
//
// With utf8 true a conversion is strict and throws the UTF-8 library's
// exceptions ("Invalid UTF-16", "Invalid UTF-8", ...). With utf8 false it never
// fails on content: what cannot be converted becomes "?" (to narrow) or U+FFFD (to wide)
// and conversionError() reports it, so the caller can warn.
#pragma once

#include <string>

namespace tabulix {

class StrConv {
public:
    StrConv() = default;
    explicit StrConv(const char* text) { assign(text); }
    explicit StrConv(const char16_t* text) { assign(text); }

    // A null pointer changes nothing.
    void assign(const char* text);
    void assign(const char16_t* text);
    void clear();

    const char* str(bool utf8);
    const char16_t* wstr(bool utf8);

    // Set when the last conversion could not convert every character.
    bool conversionError() const { return _conversionError; }

    // Texts compare only when both hold the same current form (both narrow, or
    // both wide); otherwise every operator gives false. == alone treats a "*"
    // in the right-hand text as a wildcard (see wildcardMatch).
    bool operator==(const StrConv& other) const;
    bool operator!=(const StrConv& other) const;
    bool operator<(const StrConv& other) const;
    bool operator<=(const StrConv& other) const;
    bool operator>(const StrConv& other) const;
    bool operator>=(const StrConv& other) const;

private:
    // -1, 0 or 1 from comparing the current texts; 2 when the forms differ.
    int compareForms(const StrConv& other) const;
    bool bothNarrow(const StrConv& other) const { return _wideStale && other._wideStale; }
    bool bothWide(const StrConv& other) const { return _narrowStale && other._narrowStale; }

    bool _narrowStale = false;  // the wide copy is current; narrow is to be converted
    bool _wideStale = false;    // the narrow copy is current; wide is to be converted
    std::string _narrowText;
    std::u16string _wideText;
    bool _conversionError = false;
};

}  // namespace tabulix
