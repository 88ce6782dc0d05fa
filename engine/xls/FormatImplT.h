// FormatImplT: a cell format of a binary book, held as the image of its XF
// record so that a save writes it back bit for bit. Every getter and setter
// works on a bit field of the image; setters also set the attribute-group bit
// (fAtr...) that tells Excel the format defines that group.
#pragma once

#include "engine/IFormatT.h"

#include <cstdint>

namespace tabulix {

class Xls;
template <class C>
class BookImplT;

template <class C>
class FormatImplT : public IFormatPrivateT<C> {
public:
    static constexpr uint16_t id = 0x00E0;

    explicit FormatImplT(BookImplT<C>* book);

    // The XF record: read in the BIFF8 form, or the BIFF5 one when biff5;
    // written in the BIFF8 form.
    uint64_t read(Xls& xls, uint16_t size, bool biff5);
    uint64_t write(Xls& xls) const;

    // IFormatT
    IFontT<C>* font() override;
    bool setFont(IFontT<C>* font) override;
    int numFormat() override { return ifmt; }
    void setNumFormat(int numFormat) override;
    AlignH alignH() override { return AlignH(bits(alignment, 0, 3)); }
    void setAlignH(AlignH align) override;
    AlignV alignV() override { return AlignV(bits(alignment, 4, 3)); }
    void setAlignV(AlignV align) override;
    bool wrap() override { return bits(alignment, 3, 1) != 0; }
    void setWrap(bool wrap) override;
    int rotation() override { return int(bits(alignment, 8, 8)); }
    bool setRotation(int rotation) override;
    int indent() override { return int(bits(alignment, 16, 4)); }
    void setIndent(int indent) override;
    bool shrinkToFit() override { return bits(alignment, 20, 1) != 0; }
    void setShrinkToFit(bool shrinkToFit) override;
    void setBorder(BorderStyle style) override;
    void setBorderColor(Color color) override;
    BorderStyle borderLeft() override { return BorderStyle(bits(border, 0, 4)); }
    void setBorderLeft(BorderStyle style) override;
    BorderStyle borderRight() override { return BorderStyle(bits(border, 4, 4)); }
    void setBorderRight(BorderStyle style) override;
    BorderStyle borderTop() override { return BorderStyle(bits(border, 8, 4)); }
    void setBorderTop(BorderStyle style) override;
    BorderStyle borderBottom() override { return BorderStyle(bits(border, 12, 4)); }
    void setBorderBottom(BorderStyle style) override;
    Color borderLeftColor() override { return Color(bits(border, 16, 7)); }
    void setBorderLeftColor(Color color) override;
    Color borderRightColor() override { return Color(bits(border, 23, 7)); }
    void setBorderRightColor(Color color) override;
    Color borderTopColor() override { return Color(bits(borderFill, 0, 7)); }
    void setBorderTopColor(Color color) override;
    Color borderBottomColor() override { return Color(bits(borderFill, 7, 7)); }
    void setBorderBottomColor(Color color) override;
    BorderDiagonal borderDiagonal() override { return BorderDiagonal(bits(border, 30, 2)); }
    void setBorderDiagonal(BorderDiagonal diagonal) override;
    BorderStyle borderDiagonalStyle() override { return BorderStyle(bits(borderFill, 21, 4)); }
    void setBorderDiagonalStyle(BorderStyle style) override;
    Color borderDiagonalColor() override { return Color(bits(borderFill, 14, 7)); }
    void setBorderDiagonalColor(Color color) override;
    FillPattern fillPattern() override { return FillPattern(bits(borderFill, 26, 6)); }
    void setFillPattern(FillPattern pattern) override;
    Color patternForegroundColor() override { return Color(bits(patternColors, 0, 7)); }
    void setPatternForegroundColor(Color color) override;
    Color patternBackgroundColor() override { return Color(bits(patternColors, 7, 7)); }
    void setPatternBackgroundColor(Color color) override;
    bool locked() override { return (flags & 0x0001) != 0; }
    void setLocked(bool locked) override;
    bool hidden() override { return (flags & 0x0002) != 0; }
    void setHidden(bool hidden) override;

    // IFormatPrivate
    bool rgbMode() override;
    void setRgbMode(bool rgbMode) override;
    const C* customNumFormatText() override;

    // The colour indices the format refers to, so palette packing can spare them.
    template <class F>
    void forEachColor(F&& f) const {
        f(bits(border, 16, 7));
        f(bits(border, 23, 7));
        f(bits(borderFill, 0, 7));
        f(bits(borderFill, 7, 7));
        f(bits(borderFill, 14, 7));
        f(bits(patternColors, 0, 7));
        f(bits(patternColors, 7, 7));
    }

    // Attribute-group bits of the alignment word.
    static constexpr uint32_t fAtrNum = 1u << 26;
    static constexpr uint32_t fAtrFnt = 1u << 27;
    static constexpr uint32_t fAtrAlc = 1u << 28;
    static constexpr uint32_t fAtrBdr = 1u << 29;
    static constexpr uint32_t fAtrPat = 1u << 30;
    static constexpr uint32_t fAtrProt = 1u << 31;

    // The XF image.
    uint16_t ifnt = 0;
    uint16_t ifmt = 0;
    uint16_t flags = 0xFFF5;       // fLocked, fHidden, fStyle, f123Prefix, ixfParent
    uint32_t alignment = 0x20;     // alc, fWrap, alcV, trot, cIndent, ..., fAtr bits
    uint32_t border = 0;           // dgLeft..dgBottom, icvLeft, icvRight, grbitDiag
    uint32_t borderFill = 0;       // icvTop, icvBottom, icvDiag, dgDiag, fHasXFExt, fls
    uint16_t patternColors = 0;    // icvFore, icvBack, fsxButton

private:
    static uint32_t bits(uint32_t word, unsigned shift, unsigned width) {
        return (word >> shift) & ((1u << width) - 1);
    }
    // Replaces a bit field; values wider than the field are cut to it, so
    // they never spill into their neighbours.
    template <class W>
    static void put(W& word, unsigned shift, unsigned width, uint32_t value) {
        uint32_t mask = ((1u << width) - 1) << shift;
        word = W((word & ~mask) | ((value << shift) & mask));
    }
    // Replaces a field and marks its attribute group as defined.
    template <class W>
    void setField(W& word, unsigned shift, unsigned width, uint32_t value, uint32_t attributeGroup) {
        put(word, shift, width, value);
        alignment |= attributeGroup;
    }
    void readBiff5Tail(Xls& xls, uint64_t& done, uint16_t size);

    BookImplT<C>* _book;
};

// Instantiated once, in FormatImplT.cpp.
extern template class FormatImplT<char16_t>;
using FormatImpl = FormatImplT<char16_t>;

}  // namespace tabulix
