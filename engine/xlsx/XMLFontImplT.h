// XMLFontImplT: a font of an Open XML book, over one font element of the
// style sheet's fonts list. The element is a list of properties; getters read
// the first property of their kind, setters change or remove the first one and
// append new ones at the end. Every other property is kept as it was read.
// A failure inside a slot (memory, a malformed colour) is recorded in the
// book's message and the slot gives its neutral result.
#pragma once

#include "engine/IFontT.h"
#include "engine/StrConv.h"
#include "engine/xlsx/Styles.h"

namespace tabulix {

template <class Flavour>
class XMLFontImplT : public IFontPrivateT<char16_t> {
public:
    using FontElement = typename Flavour::FontElement;

    // A new font: appends an empty font element ("fonts are not found"
    // without a fonts list).
    explicit XMLFontImplT(Styles<Flavour>* styles);
    // Wraps a font element read or made with the style sheet.
    XMLFontImplT(FontElement* font, Styles<Flavour>* styles);

    int size() override;
    void setSize(int size) override;
    bool italic() override;
    void setItalic(bool italic) override;
    bool strikeOut() override;
    void setStrikeOut(bool strikeOut) override;
    Color color() override;
    void setColor(Color color) override;
    bool bold() override;
    void setBold(bool bold) override;
    Script script() override;
    void setScript(Script script) override;
    Underline underline() override;
    void setUnderline(Underline underline) override;
    const char16_t* name() override;
    bool setName(const char16_t* name) override;

    bool hasSize() override;
    bool hasItalic() override;
    bool hasStrikeOut() override;
    bool hasColor() override;
    bool hasBold() override;
    bool hasScript() override;
    bool hasUnderline() override;
    bool hasName() override;
    bool rgbMode() override { return _styles->isRgbMode(); }
    void setRgbMode(bool rgbMode) override { _styles->setRgbMode(rgbMode); }

    FontElement& element() { return *_font; }

private:
    using Property = std::remove_reference_t<decltype(std::declval<FontElement&>().get_choice_entry(0))>;
    // The index of the first property for which has(property) holds, or -1.
    template <class Has>
    int find(Has has) const;
    Property& append();
    // Appends a property made by make when on and there is none; removes the first when off.
    template <class Make>
    void setFlag(bool on, bool (Property::*has)() const, Make make);

    FontElement* _font;
    Styles<Flavour>* _styles;
    StrConv _text;
};

}  // namespace tabulix
