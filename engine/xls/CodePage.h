// CodePage: the characters of the 8-bit texts of BIFF5 files, which are in
// the file's code page (the CODEPAGE record; Windows Latin 1 without one).
// Single-byte code pages are decoded through a table made once with iconv.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tabulix {

class CodePage {
public:
    static constexpr uint16_t windowsLatin1 = 1252;

    // Latin-1: each byte is the character of the same number, as BIFF8's
    // compressed strings define it.
    CodePage();
    // A code page the table cannot hold (UTF-16, double-byte code pages, one
    // iconv does not know) decodes as Latin-1.
    explicit CodePage(uint16_t codePage);

    char16_t operator[](uint8_t byte) const { return _characters[byte]; }
    // Units below 256 of a text widened byte by byte become the code page's characters.
    void decode(char16_t* text, size_t count) const;

private:
    std::array<char16_t, 256> _characters;
};

}  // namespace tabulix
