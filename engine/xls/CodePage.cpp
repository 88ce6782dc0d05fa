// The byte-to-character tables of single-byte code pages, through iconv.
#include "engine/xls/CodePage.h"

#include <iconv.h>

#include <string>

namespace tabulix {

namespace {

// iconv's name for a code page number of the CODEPAGE record; empty for one
// that is not single-byte.
std::string iconvName(uint16_t codePage) {
    switch (codePage) {
    case 367: return "ASCII";
    case 1200: case 932: case 936: case 949: case 950: case 1361: return {};
    case 10000: case 32768: return "MACINTOSH";
    case 10006: return "MAC-GREEK";
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    case 10081: return "MAC-TURKISH";
    case 32769: return "CP1252";
    default: return "CP" + std::to_string(codePage);
    }
}

}  // namespace

CodePage::CodePage() {
    for (unsigned b = 0; b < 256; ++b) _characters[b] = char16_t(b);
}

CodePage::CodePage(uint16_t codePage) : CodePage() {
    const std::string name = iconvName(codePage);
    if (name.empty()) return;
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == iconv_t(-1)) return;
    for (unsigned b = 0x80; b < 256; ++b) {
        char in = char(b);
        unsigned char out[8];
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A byte the code page leaves undefined keeps its Latin-1 reading.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && sizeof out - outLeft == 2)
            _characters[b] = char16_t(out[0] | out[1] << 8);
    }
    iconv_close(cd);
}

void CodePage::decode(char16_t* text, size_t count) const {
    for (size_t i = 0; i < count; ++i)
        if (text[i] < 256) text[i] = _characters[uint8_t(text[i])];
}

}  // namespace tabulix
