// FontImplT: a font of a binary book, held as the image of its FONT record
// so that a save writes it back as it was read; the name's characters live in
// the book's MemoryPool.
#pragma once

#include "engine/IFontT.h"
#include "engine/ListStamp.h"
#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <string_view>

namespace tabulix {

class Xls;
template <class C>
class BookImplT;

template <class C>
class FontImplT : public IFontPrivateT<C> {
public:
    static constexpr uint16_t id = 0x0031;
    static constexpr uint16_t maxHeight = 8191;  // twips, read as limits::fontPointsMax points

    explicit FontImplT(BookImplT<C>* book);

    // The FONT record; the name has no flags byte and 8-bit characters when
    // biff5.
    uint64_t read(Xls& xls, uint16_t size, bool biff5);
    uint64_t write(Xls& xls) const;

    // IFontT
    int size() override { return dyHeight / 20; }
    void setSize(int size) override;
    bool italic() override { return (grbit & 0x0002) != 0; }
    void setItalic(bool italic) override { setBit(0x0002, italic); }
    bool strikeOut() override { return (grbit & 0x0008) != 0; }
    void setStrikeOut(bool strikeOut) override { setBit(0x0008, strikeOut); }
    Color color() override { return Color(icv); }
    void setColor(Color color) override { icv = uint16_t(color); }
    bool bold() override { return bls >= 700; }
    // The flags' first bit is unused here, but readers that follow older
    // formats (xlrd among them) take it for bold: it goes with the weight.
    void setBold(bool bold) override {
        bls = bold ? 700 : 400;
        setBit(0x0001, bold);
    }
    Script script() override { return Script(sss); }
    void setScript(Script script) override { sss = uint16_t(script); }
    Underline underline() override { return Underline(uls); }
    void setUnderline(Underline underline) override { uls = uint8_t(underline); }
    const C* name() override;
    bool setName(const C* name) override;

    // IFontPrivate: a binary font defines every attribute.
    bool hasSize() override { return true; }
    bool hasItalic() override { return true; }
    bool hasStrikeOut() override { return true; }
    bool hasColor() override { return true; }
    bool hasBold() override { return true; }
    bool hasScript() override { return true; }
    bool hasUnderline() override { return true; }
    bool hasName() override { return true; }
    bool rgbMode() override;
    void setRgbMode(bool rgbMode) override;

    std::u16string_view nameText() const { return {_name.characters, _name.count}; }
    // The stamp of the name and the height, what measuring the font depends
    // on: read, copyImage, setName and setSize move it on.
    const ListStamp& face() const { return _face; }
    // Takes the record image of another font (of this or another book).
    void copyImage(const FontImplT& other);

    // The FONT image; the height changes through setSize (see face).
    uint16_t dyHeight = 200;
    uint16_t grbit = 0;
    uint16_t icv = 0x7FFF;
    uint16_t bls = 400;
    uint16_t sss = 0;
    uint8_t uls = 0;
    uint8_t bFamily = 0;
    uint8_t bCharSet = 0;
    uint8_t reserved = 0;

private:
    void setBit(uint16_t bit, bool on) { grbit = on ? uint16_t(grbit | bit) : uint16_t(grbit & ~bit); }

    BookImplT<C>* _book;
    ShortXLUnicodeString _name;  // characters in the book's pool
    ListStamp _face;
};

// Instantiated once, in FontImplT.cpp.
extern template class FontImplT<char16_t>;
using FontImpl = FontImplT<char16_t>;

}  // namespace tabulix
