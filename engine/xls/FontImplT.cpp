// FontImplT: the FONT record image and the font interface on its fields.
#include "engine/xls/FontImplT.h"

#include "engine/ExcelLimits.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

template <class C>
FontImplT<C>::FontImplT(BookImplT<C>* book) : _book(book), _name(u"Arial", book->memoryPool()) {}

template <class C>
uint64_t FontImplT<C>::read(Xls& xls, uint16_t size, bool biff5) {
    if (size < 14)
        throw xlerror("Font size is incorrect");
    _face.touch();
    uint16_t remaining = size;
    uint64_t done = 0;
    for (uint16_t* field : {&dyHeight, &grbit, &icv, &bls, &sss})
        done += xls.readInt16(*field, remaining);
    auto byte = [&](uint8_t& v) {
        if (remaining < 1 || xls.readRaw(&v, 1) != 1)
            throw xlerror("error in Font record");
        --remaining;
        ++done;
    };
    byte(uls);
    byte(bFamily);
    byte(bCharSet);
    byte(reserved);

    // The name: a one-byte count, a flags byte (BIFF8), the characters; it
    // must lie in what is left of the record.
    uint8_t head[2] = {};
    uint32_t headSize = biff5 ? 1 : 2;
    xls.markPosition(remaining);
    uint64_t got = xls.readRaw(head, headSize);
    xls.rewindToMark();
    uint32_t nameSize = headSize + head[0] * ((!biff5 && (head[1] & fHighByte)) ? 2u : 1u);
    if (got != headSize || nameSize > remaining)
        throw xlerror("error in Font record");
    _name.read(xls, biff5, _book->memoryPool());
    // A BIFF5 name is written back in the BIFF8 form: a flags byte saying 8-bit.
    _name.noFlags = 0;
    remaining = uint16_t(remaining - nameSize);
    done += nameSize;

    // Whatever follows the name is dropped.
    while (remaining > 0) {
        uint8_t skip[64];
        uint16_t n = std::min<uint16_t>(remaining, sizeof skip);
        if (xls.readRaw(skip, n) != n)
            throw xlerror("error in Font record");
        remaining = uint16_t(remaining - n);
        done += n;
    }
    return done;
}

template <class C>
uint64_t FontImplT<C>::write(Xls& xls) const {
    uint16_t nameBytes = uint16_t(_name.size());
    xls.writeRecordHeader(id, uint16_t(14 + nameBytes));
    xls.writeInt16(dyHeight);
    xls.writeInt16(grbit);
    xls.writeInt16(icv);
    xls.writeInt16(bls);
    xls.writeInt16(sss);
    xls.writeInt8(uls);
    xls.writeInt8(bFamily);
    xls.writeInt8(bCharSet);
    xls.writeInt8(reserved);
    _name.write(xls);
    return 4 + 14 + nameBytes;
}

template <class C>
void FontImplT<C>::copyImage(const FontImplT& other) {
    _face.touch();
    dyHeight = other.dyHeight;
    grbit = other.grbit;
    icv = other.icv;
    bls = other.bls;
    sss = other.sss;
    uls = other.uls;
    bFamily = other.bFamily;
    bCharSet = other.bCharSet;
    reserved = other.reserved;
    // The characters are copied into this book's pool, in the width they had.
    _name.assign(other._name.characters ? other._name.characters : u"", _book->memoryPool());
    _name.flags = other._name.flags;
}

static_assert(FontImplT<char16_t>::maxHeight / 20 == limits::fontPointsMax);

template <class C>
void FontImplT<C>::setSize(int size) {
    // Heights are kept to what Excel accepts, 1 to 409 points, the top as the
    // field's largest height, which reads as 409 points.
    long long twips = std::clamp<long long>(20LL * size, 20LL * limits::fontPointsMin, maxHeight);
    dyHeight = uint16_t(twips);
    _face.touch();
}

template <class C>
const C* FontImplT<C>::name() {
    recordMessage(_book->message(), "ok");
    return _name.characters ? _name.characters : u"";
}

template <class C>
bool FontImplT<C>::setName(const C* name) {
    return guarded(_book->message(), [&] {
        _name.assign(name, _book->memoryPool());  // a null name changes nothing
        _face.touch();
        return true;
    });
}

template <class C>
bool FontImplT<C>::rgbMode() {
    return _book->rgbMode();
}

template <class C>
void FontImplT<C>::setRgbMode(bool rgbMode) {
    _book->setRgbMode(rgbMode);
}

template class FontImplT<char16_t>;

}  // namespace tabulix
