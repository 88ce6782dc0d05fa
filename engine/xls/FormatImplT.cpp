// FormatImplT: the XF record image and the format interface on its fields.
#include "engine/xls/FormatImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/FontImplT.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

template <class C>
FormatImplT<C>::FormatImplT(BookImplT<C>* book) : _book(book) {
    // setBorderColor goes through setField and so sets fAtrBdr in alignment. The assignment on the
    // next line replaces the whole word and clears that bit again, so a new format starts with no
    // attribute group defined only while these lines stay in this order.
    setBorderColor(ColorDefaultForeground);
    alignment = 0x20;  // bottom alignment, no attribute group yet
    // Foreground goes in bits 0-6 and background in bits 7-13, where the pattern colour getters
    // read them. The value is assigned directly, so fAtrPat stays clear.
    patternColors = ColorDefaultForeground | (ColorDefaultBackground << 7);
}

// ---------------------------------------------------------------- XF record

template <class C>
uint64_t FormatImplT<C>::read(Xls& xls, uint16_t size, bool biff5) {
    // Fields are read in order until the record is used up; fields not
    // reached keep their values.
    uint64_t done = 0;
    // Returns false once the record is used up exactly, and throws when only part of a field is
    // left or the read comes up short. For example, a size of 5 reads ifnt and ifmt, then throws
    // on flags.
    auto field16 = [&](uint16_t& v) {
        if (done == size)
            return false;
        if (done + 2 > size || xls.readRaw16(v) != 2)
            throw xlerror("XF size is incorrect");
        done += 2;
        return true;
    };
    auto field32 = [&](uint32_t& v) {
        if (done == size)
            return false;
        if (done + 4 > size || xls.readRaw32(v) != 4)
            throw xlerror("XF size is incorrect");
        done += 4;
        return true;
    };
    // A record of 0, 2 or 4 bytes ends here, the other fields keep their current values, and done
    // tells the caller what was consumed.
    if (!field16(ifnt) || !field16(ifmt) || !field16(flags))
        return done;
    // A BIFF5 record may end after the flags as well.
    if (biff5) {
        // Anything past the six common bytes must be the ten-byte BIFF5 tail. readBiff5Tail
        // accepts only a 16-byte record and advances done by reference, so this returns 16.
        if (done != size)
            readBiff5Tail(xls, done, size);
        return done;
    }
    // Fields are read until one finds the record used up, so a 14-byte record stops at borderFill
    // and returns 14. Bytes left after patternColors, in a record longer than 20 bytes, are
    // rejected.
    if (field32(alignment) && field32(border) && field32(borderFill) && field16(patternColors) && done != size)
        throw xlerror("XF size is incorrect");
    return done;
}

template <class C>
void FormatImplT<C>::readBiff5Tail(Xls& xls, uint64_t& done, uint16_t size) {
    uint8_t tail[10];
    if (size != 16 || xls.readRaw(tail, sizeof tail) != sizeof tail)
        throw xlerror("XF size is incorrect");
    done += sizeof tail;
    uint8_t a = tail[0], b = tail[1];
    uint32_t c = uint32_t(tail[2]) | uint32_t(tail[3]) << 8 | uint32_t(tail[4]) << 16 | uint32_t(tail[5]) << 24;
    uint32_t d = uint32_t(tail[6]) | uint32_t(tail[7]) << 8 | uint32_t(tail[8]) << 16 | uint32_t(tail[9]) << 24;

    // The setters move each BIFF5 field to its BIFF8 position and mark the alignment, border and
    // pattern groups, so write can emit the image as BIFF8.
    setAlignH(AlignH(a & 7));
    setWrap((a & 8) != 0);
    setAlignV(AlignV((a >> 4) & 7));
    static constexpr uint8_t rotationOf[4] = {0, 255, 90, 180};
    // The two-bit orientation is mapped through rotationOf, so b & 3 == 2 stores 90. It uses put,
    // not setField, because setAlignH above has already marked fAtrAlc.
    put(alignment, 8, 8, rotationOf[b & 3]);
    setPatternForegroundColor(Color(bits(c, 0, 7)));
    setPatternBackgroundColor(Color(bits(c, 7, 7)));
    setFillPattern(FillPattern(bits(c, 16, 6)));
    setBorderBottom(BorderStyle(bits(c, 22, 3)));
    setBorderBottomColor(Color(bits(c, 25, 7)));
    setBorderTop(BorderStyle(bits(d, 0, 3)));
    setBorderLeft(BorderStyle(bits(d, 3, 3)));
    setBorderRight(BorderStyle(bits(d, 6, 3)));
    setBorderTopColor(Color(bits(d, 9, 7)));
    setBorderLeftColor(Color(bits(d, 16, 7)));
    setBorderRightColor(Color(bits(d, 23, 7)));
}

template <class C>
uint64_t FormatImplT<C>::write(Xls& xls) const {
    // Every format is written as a 20-byte BIFF8 body, including one read from BIFF5, and the
    // return value adds the 4-byte header.
    xls.writeRecordHeader(id, 20);
    xls.writeInt16(ifnt);
    xls.writeInt16(ifmt);
    xls.writeInt16(flags);
    xls.writeInt32(alignment);
    xls.writeInt32(border);
    xls.writeInt32(borderFill);
    xls.writeInt16(patternColors);
    return 24;
}

// ---------------------------------------------------------------- font and number format

template <class C>
IFontT<C>* FormatImplT<C>::font() {
    return guarded(_book->message(), [&]() -> IFontT<C>* {
        // BIFF font numbering has no font 4: indices above it are one too high.
        const auto& fonts = _book->fontList();
        // Indices 0 to 3 are list positions as they stand, 5 maps to 4 and 6 to 5. An ifnt of 4,
        // or one that lands past the end of the list, is an error.
        size_t at = ifnt < 4 ? ifnt : size_t(ifnt) - 1;
        if (ifnt == 4 || at >= fonts.size())
            throw xlerror("incorrect font");
        return fonts[at].get();
    });
}

template <class C>
bool FormatImplT<C>::setFont(IFontT<C>* font) {
    return guarded(_book->message(), [&] {
        // A null pointer and a font the list does not hold both give a negative position, which is
        // an error.
        const ptrdiff_t found = font ? _book->fontList().find(font) : -1;
        if (found < 0)
            throw xlerror("specified font not found");
        const size_t at = size_t(found);
        // This is the inverse of font's mapping and steps over index 4: list position 4 is stored
        // as 5, position 2 as 2.
        ifnt = uint16_t(at < 4 ? at : at + 1);
        alignment |= fAtrFnt;
        return true;
    });
}

template <class C>
void FormatImplT<C>::setNumFormat(int numFormat) {
    // There is no range check: the int is cut to 16 bits, so 65537 is stored as 1, and fAtrNum is
    // set either way.
    ifmt = uint16_t(numFormat);
    alignment |= fAtrNum;
}

// ---------------------------------------------------------------- alignment

template <class C>
void FormatImplT<C>::setAlignH(AlignH align) {
    setField(alignment, 0, 3, uint32_t(align), fAtrAlc);
}

template <class C>
void FormatImplT<C>::setAlignV(AlignV align) {
    setField(alignment, 4, 3, uint32_t(align), fAtrAlc);
}

template <class C>
void FormatImplT<C>::setWrap(bool wrap) {
    setField(alignment, 3, 1, wrap, fAtrAlc);
}

template <class C>
bool FormatImplT<C>::setRotation(int rotation) {
    return guarded(_book->message(), [&] {
        // Values 181 to 254, negatives and values above 255 are rejected before the image changes.
        if (!(rotation >= 0 && rotation <= 180) && rotation != 255)
            throw xlerror("rotation must be in range 0-180 or 255");
        setField(alignment, 8, 8, uint32_t(rotation), fAtrAlc);
        return true;
    });
}

template <class C>
void FormatImplT<C>::setIndent(int indent) {
    // The field is four bits wide and put cuts wider values, so 17 is stored as 1 and -1 as 15,
    // and shrinkToFit at bit 20 is left alone.
    setField(alignment, 16, 4, uint32_t(indent), fAtrAlc);
}

template <class C>
void FormatImplT<C>::setShrinkToFit(bool shrinkToFit) {
    setField(alignment, 20, 1, shrinkToFit, fAtrAlc);
}

// ---------------------------------------------------------------- borders

template <class C>
void FormatImplT<C>::setBorder(BorderStyle style) {
    setBorderLeft(style);
    setBorderRight(style);
    setBorderTop(style);
    setBorderBottom(style);
}

template <class C>
void FormatImplT<C>::setBorderColor(Color color) {
    setBorderLeftColor(color);
    setBorderRightColor(color);
    setBorderTopColor(color);
    setBorderBottomColor(color);
}

template <class C>
void FormatImplT<C>::setBorderLeft(BorderStyle value) {
    // The four style nibbles sit in border from bit 0 (left, right, top, bottom), with the left
    // and right colours at bits 16 and 23. The top, bottom and diagonal colours are in borderFill.
    setField(border, 0, 4, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderRight(BorderStyle value) {
    setField(border, 4, 4, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderTop(BorderStyle value) {
    setField(border, 8, 4, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderBottom(BorderStyle value) {
    setField(border, 12, 4, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderLeftColor(Color value) {
    setField(border, 16, 7, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderRightColor(Color value) {
    setField(border, 23, 7, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderDiagonal(BorderDiagonal value) {
    setField(border, 30, 2, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderTopColor(Color value) {
    setField(borderFill, 0, 7, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderBottomColor(Color value) {
    setField(borderFill, 7, 7, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderDiagonalColor(Color value) {
    setField(borderFill, 14, 7, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setBorderDiagonalStyle(BorderStyle value) {
    setField(borderFill, 21, 4, uint32_t(value), fAtrBdr);
}

template <class C>
void FormatImplT<C>::setFillPattern(FillPattern value) {
    // The pattern sits in borderFill next to border fields, but it marks fAtrPat, the group of the
    // pattern colours.
    setField(borderFill, 26, 6, uint32_t(value), fAtrPat);
}

template <class C>
void FormatImplT<C>::setPatternForegroundColor(Color value) {
    setField(patternColors, 0, 7, uint32_t(value), fAtrPat);
}

template <class C>
void FormatImplT<C>::setPatternBackgroundColor(Color value) {
    setField(patternColors, 7, 7, uint32_t(value), fAtrPat);
}

template <class C>
void FormatImplT<C>::setLocked(bool value) {
    // Only bit 0 changes; the other bits of flags, such as the ixfParent part of the 0xFFF5
    // default, are kept.
    setField(flags, 0, 1, uint32_t(value), fAtrProt);
}

template <class C>
void FormatImplT<C>::setHidden(bool value) {
    setField(flags, 1, 1, uint32_t(value), fAtrProt);
}

// ---------------------------------------------------------------- book settings

template <class C>
bool FormatImplT<C>::rgbMode() {
    // The setting belongs to the book, so every format of it reads the same value, and setRgbMode
    // changes it for all of them.
    return _book->rgbMode();
}

template <class C>
void FormatImplT<C>::setRgbMode(bool rgbMode) {
    _book->setRgbMode(rgbMode);
}

template <class C>
const C* FormatImplT<C>::customNumFormatText() {
    // A file may define formats under ids of the built-in range too.
    if (ifmt < BookImplT<C>::firstCustomNumFormat) {
        // An id below firstCustomNumFormat returns text only when the book's FORMAT list holds an
        // entry with that id, found by a linear scan; otherwise it returns nullptr. Higher ids go
        // straight to customNumFormat.
        const auto& entries = _book->numFormats();
        if (std::none_of(entries.begin(), entries.end(), [&](const NumFormatEntry& e) { return e.ifmt == ifmt; }))
            return nullptr;
    }
    return _book->customNumFormat(ifmt);
}

template class FormatImplT<char16_t>;

}  // namespace tabulix
