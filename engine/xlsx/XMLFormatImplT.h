// XMLFormatImplT: a cell format of an Open XML book, over one xf record of
// the style sheet's cellXfs list and the border and fill elements the record
// refers to. Border 0 and fill 0 are never changed through a format: a format
// referring to them (or to an id beyond a list) gets an element of its own on
// its first border or fill change; one referring to a shared element changes
// it for every format that refers to it. A failure inside a slot is recorded
// in the book's message and the slot gives its neutral result.
#pragma once

#include "engine/IFormatT.h"
#include "engine/xlsx/Styles.h"

namespace tabulix {

// The places of a format that hold a colour element.
enum class ColorPlace { left, right, top, bottom, diagonal, patternForeground, patternBackground };

template <class Flavour>
class XMLFormatImplT : public IFormatPrivateT<char16_t> {
public:
    using XfElement = typename Flavour::XfElement;
    using BorderElement = typename Flavour::BorderElement;
    using SideElement = typename Flavour::BorderSideElement;
    using FillElement = typename Flavour::FillElement;
    using ColorElement = typename Flavour::ColorElement;

    // Beyond this index a borderId or fillId is not filled up to.
    static constexpr size_t maxFilledId = 1024;

    // A new format: appends an xf record and an empty border of its own.
    explicit XMLFormatImplT(Styles<Flavour>* styles);
    // Wraps a record read or made with the style sheet.
    XMLFormatImplT(XfElement* xf, Styles<Flavour>* styles);

    IFontT<char16_t>* font() override;
    bool setFont(IFontT<char16_t>* font) override;
    int numFormat() override;
    void setNumFormat(int numFormat) override;
    AlignH alignH() override;
    void setAlignH(AlignH align) override;
    AlignV alignV() override;
    void setAlignV(AlignV align) override;
    bool wrap() override;
    void setWrap(bool wrap) override;
    int rotation() override;
    bool setRotation(int rotation) override;
    int indent() override;
    void setIndent(int indent) override;
    bool shrinkToFit() override;
    void setShrinkToFit(bool shrinkToFit) override;
    void setBorder(BorderStyle style) override;
    void setBorderColor(Color color) override;
    BorderStyle borderLeft() override { return sideStyle(ColorPlace::left); }
    void setBorderLeft(BorderStyle style) override { setSideStyle(ColorPlace::left, style, true); }
    BorderStyle borderRight() override { return sideStyle(ColorPlace::right); }
    void setBorderRight(BorderStyle style) override { setSideStyle(ColorPlace::right, style, true); }
    BorderStyle borderTop() override { return sideStyle(ColorPlace::top); }
    void setBorderTop(BorderStyle style) override { setSideStyle(ColorPlace::top, style, true); }
    BorderStyle borderBottom() override { return sideStyle(ColorPlace::bottom); }
    void setBorderBottom(BorderStyle style) override { setSideStyle(ColorPlace::bottom, style, true); }
    Color borderLeftColor() override { return placeColor(ColorPlace::left); }
    void setBorderLeftColor(Color color) override { setPlaceColor(ColorPlace::left, color); }
    Color borderRightColor() override { return placeColor(ColorPlace::right); }
    void setBorderRightColor(Color color) override { setPlaceColor(ColorPlace::right, color); }
    Color borderTopColor() override { return placeColor(ColorPlace::top); }
    void setBorderTopColor(Color color) override { setPlaceColor(ColorPlace::top, color); }
    Color borderBottomColor() override { return placeColor(ColorPlace::bottom); }
    void setBorderBottomColor(Color color) override { setPlaceColor(ColorPlace::bottom, color); }
    BorderDiagonal borderDiagonal() override;
    void setBorderDiagonal(BorderDiagonal border) override;
    BorderStyle borderDiagonalStyle() override { return sideStyle(ColorPlace::diagonal); }
    void setBorderDiagonalStyle(BorderStyle style) override { setSideStyle(ColorPlace::diagonal, style, false); }
    Color borderDiagonalColor() override { return placeColor(ColorPlace::diagonal); }
    void setBorderDiagonalColor(Color color) override { setPlaceColor(ColorPlace::diagonal, color); }
    FillPattern fillPattern() override;
    void setFillPattern(FillPattern pattern) override;
    Color patternForegroundColor() override { return placeColor(ColorPlace::patternForeground); }
    void setPatternForegroundColor(Color color) override { setPlaceColor(ColorPlace::patternForeground, color); }
    Color patternBackgroundColor() override { return placeColor(ColorPlace::patternBackground); }
    void setPatternBackgroundColor(Color color) override { setPlaceColor(ColorPlace::patternBackground, color); }
    bool locked() override;
    void setLocked(bool locked) override;
    bool hidden() override;
    void setHidden(bool hidden) override;

    bool rgbMode() override { return _styles->isRgbMode(); }
    void setRgbMode(bool rgbMode) override { _styles->setRgbMode(rgbMode); }
    const char16_t* customNumFormatText() override;

    // A copy of the colour element at a place (empty when there is none), and
    // its replacement by a copy of another (an element with no attribute
    // changes nothing). No apply flag is set.
    ColorElement colorElement(ColorPlace place);
    void setColorElement(ColorPlace place, const ColorElement& element);

    XfElement& record() { return *_xf; }

private:
    std::string& message() { return _styles->message(); }
    void appendBorder();
    void appendFill();
    BorderElement& ownBorder();
    FillElement& ownFill();
    // The side of a border (null when absent); created on request.
    const SideElement* side(ColorPlace place) const;
    SideElement& sideForWrite(ColorPlace place);
    const ColorElement* placeElement(ColorPlace place) const;
    ColorElement& placeElementForWrite(ColorPlace place);
    BorderStyle sideStyle(ColorPlace place);
    void setSideStyle(ColorPlace place, BorderStyle style, bool apply);
    Color placeColor(ColorPlace place);
    void setPlaceColor(ColorPlace place, Color color);

    XfElement* _xf;
    Styles<Flavour>* _styles;
    BorderElement* _border = nullptr;
    FillElement* _fill = nullptr;
};

}  // namespace tabulix
