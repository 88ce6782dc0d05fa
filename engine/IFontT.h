// IFontT: a font of a book, and IFontPrivate, the engine's own extension of
// it. The declaration order is the slot order both engines keep.
#pragma once

#include "engine/enums.h"

namespace tabulix {

// A font owned by its book; the caller never deletes it.
template <class C>
class IFontT {
public:
    virtual int size() = 0;                       // points
    virtual void setSize(int size) = 0;
    virtual bool italic() = 0;
    virtual void setItalic(bool italic) = 0;
    virtual bool strikeOut() = 0;
    virtual void setStrikeOut(bool strikeOut) = 0;
    virtual Color color() = 0;
    virtual void setColor(Color color) = 0;
    virtual bool bold() = 0;
    virtual void setBold(bool bold) = 0;
    virtual Script script() = 0;
    virtual void setScript(Script script) = 0;
    virtual Underline underline() = 0;
    virtual void setUnderline(Underline underline) = 0;
    virtual const C* name() = 0;
    virtual bool setName(const C* name) = 0;

    virtual ~IFontT() = default;
};

// What the engine asks of every font it hands out: which attributes the font
// sets explicitly, and the RGB mode of its book.
template <class C>
class IFontPrivateT : public IFontT<C> {
public:
    virtual bool hasSize() = 0;
    virtual bool hasItalic() = 0;
    virtual bool hasStrikeOut() = 0;
    virtual bool hasColor() = 0;
    virtual bool hasBold() = 0;
    virtual bool hasScript() = 0;
    virtual bool hasUnderline() = 0;
    virtual bool hasName() = 0;
    virtual bool rgbMode() = 0;
    virtual void setRgbMode(bool rgbMode) = 0;
};

using IFont = IFontT<char16_t>;
using IFontPrivate = IFontPrivateT<char16_t>;

}  // namespace tabulix
