// FontImplT: the FONT record image and the font interface on its fields.
#include "engine/xls/FontImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <string>

namespace tabulix {

template <class C>
FontImplT<C>::FontImplT(BookImplT<C>* book) : _book(book) {}

template <class C>
uint64_t FontImplT<C>::read(Xls& xls, uint16_t size, bool biff5) {
    if (size < 14)
        throw xlerror("Font size is incorrect");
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

    // The name: a one-byte count, a flags byte (BIFF8), the characters.
    uint8_t count = 0, nameFlags = 0;
    byte(count);
    if (!biff5)
        byte(nameFlags);
    bool wide = (nameFlags & 1) != 0;
    uint32_t bytes = wide ? 2u * count : count;
    if (bytes > remaining)
        throw xlerror("error in Font record");
    uint8_t raw[2 * maxNameLength];
    if (xls.readRaw(raw, bytes) != bytes)
        throw xlerror("error in Font record");
    remaining = uint16_t(remaining - bytes);
    done += bytes;
    std::u16string name(count, u'\0');
    for (uint32_t i = 0; i < count; ++i)
        name[i] = wide ? char16_t(raw[2 * i] | (raw[2 * i + 1] << 8)) : char16_t(raw[i]);
    _name = std::move(name);
    _nameWide = wide;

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
    uint16_t nameBytes = uint16_t(2 + (_nameWide ? 2 : 1) * _name.size());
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
    xls.writeInt8(uint8_t(_name.size()));
    xls.writeInt8(_nameWide ? 1 : 0);
    if (_nameWide)
        xls.writeStringWithoutNull(_name);
    else {
        std::string narrow(_name.begin(), _name.end());  // 8-bit names hold U+0000 to U+00FF only
        xls.write(narrow.data(), narrow.size());
    }
    return 4 + 14 + nameBytes;
}

template <class C>
void FontImplT<C>::copyImage(const FontImplT& other) {
    dyHeight = other.dyHeight;
    grbit = other.grbit;
    icv = other.icv;
    bls = other.bls;
    sss = other.sss;
    uls = other.uls;
    bFamily = other.bFamily;
    bCharSet = other.bCharSet;
    reserved = other.reserved;
    _name = other._name;
    _nameWide = other._nameWide;
}

template <class C>
void FontImplT<C>::setSize(int size) {
    // Heights are kept to what the record's field and Excel accept: 1 to 409 points.
    long long twips = std::clamp<long long>(20LL * size, 20, maxHeight);
    dyHeight = uint16_t(twips);
}

template <class C>
const C* FontImplT<C>::name() {
    recordMessage(_book->message(), "ok");
    return _name.c_str();
}

template <class C>
bool FontImplT<C>::setName(const C* name) {
    return guarded(_book->message(), [&] {
        if (name == nullptr)
            return true;  // nothing to take
        std::u16string text(name);
        if (text.size() > maxNameLength)
            throw xlerror("ShortXLUnicodeString: string is too long");
        _name = std::move(text);
        _nameWide = true;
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
