// XMLBookImplT format and font copies: every property of a format or font of
// any book carried into a new one of this book, colours as elements between
// Open XML formats of this flavour and through palette indexes otherwise.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLFontImplT.h"
#include "engine/xlsx/XMLFormatImplT.h"

namespace tabulix {

namespace {

// Sets the colour modes of the source object and of the book for a copy and
// puts both back afterwards, also when the copy fails.
template <class Private, class Book>
class ColorModes {
public:
    ColorModes(Private* source, Book& book, bool rgb)
        : _source(source), _book(book), _sourceMode(source && source->rgbMode()), _bookMode(book.rgbMode()) {
        if (_source) _source->setRgbMode(rgb);
        _book.setRgbMode(rgb);
    }
    ~ColorModes() {
        _book.setRgbMode(_bookMode);
        if (_source) _source->setRgbMode(_sourceMode);
    }
    ColorModes(const ColorModes&) = delete;
    ColorModes& operator=(const ColorModes&) = delete;

private:
    Private* _source;
    Book& _book;
    bool _sourceMode, _bookMode;
};

}  // namespace

template <class C, class F>
void XMLBookImplT<C, F>::copyFont(IFontT<C>& from, IFontT<C>& to) {
    auto* source = dynamic_cast<IFontPrivateT<C>*>(&from);
    ColorModes modes(source, *this, dynamic_cast<XMLFontImplT<F>*>(&from) != nullptr);
    // A font that cannot tell which properties it has gives them all.
    auto has = [&](bool (IFontPrivateT<C>::*test)()) { return !source || (source->*test)(); };
    if (has(&IFontPrivateT<C>::hasSize)) to.setSize(from.size());
    if (has(&IFontPrivateT<C>::hasItalic)) to.setItalic(from.italic());
    if (has(&IFontPrivateT<C>::hasStrikeOut)) to.setStrikeOut(from.strikeOut());
    if (has(&IFontPrivateT<C>::hasColor)) to.setColor(from.color());
    if (has(&IFontPrivateT<C>::hasBold)) to.setBold(from.bold());
    if (has(&IFontPrivateT<C>::hasScript)) to.setScript(from.script());
    if (has(&IFontPrivateT<C>::hasUnderline)) to.setUnderline(from.underline());
    if (has(&IFontPrivateT<C>::hasName))
        if (const C* name = from.name()) to.setName(std::u16string(name).c_str());
}

template <class C, class F>
void XMLBookImplT<C, F>::copyFormat(IFormatT<C>& from, IFormatT<C>& to) {
    auto* source = dynamic_cast<IFormatPrivateT<C>*>(&from);
    auto* ownKind = dynamic_cast<XMLFormatImplT<F>*>(&from);
    {
        ColorModes modes(source, *this, ownKind != nullptr);
        if (IFontT<C>* font = from.font())
            if (IFontT<C>* made = addFont(font)) to.setFont(made);
        int numFormat = from.numFormat();
        // A format the source defined travels as its text (a binary file may
        // define one under an id of the built-in range too), unchecked as
        // the source's file had it; a dangling custom id falls back to the
        // general format.
        const C* text = source ? source->customNumFormatText() : nullptr;
        if (text)
            numFormat = guarded(_message, 0, [&] {
                Styles<F>* own = styles();
                if (!own) throw xlerror("styles are not found");
                return own->addCustomNumFormat(std::u16string(text).c_str());
            });
        else if (numFormat >= 164)
            numFormat = 0;
        to.setNumFormat(numFormat);
        to.setAlignH(from.alignH());
        to.setAlignV(from.alignV());
        to.setWrap(from.wrap());
        to.setRotation(from.rotation());
        to.setIndent(from.indent());
        to.setShrinkToFit(from.shrinkToFit());
        to.setBorderLeft(from.borderLeft());
        to.setBorderRight(from.borderRight());
        to.setBorderTop(from.borderTop());
        to.setBorderBottom(from.borderBottom());
        auto* target = dynamic_cast<XMLFormatImplT<F>*>(&to);
        auto element = [&](ColorPlace place) {
            if (ownKind && target) target->setColorElement(place, ownKind->colorElement(place));
        };
        if (ownKind) {
            element(ColorPlace::left), element(ColorPlace::right), element(ColorPlace::top), element(ColorPlace::bottom);
        } else {
            to.setBorderLeftColor(from.borderLeftColor());
            to.setBorderRightColor(from.borderRightColor());
            to.setBorderTopColor(from.borderTopColor());
            to.setBorderBottomColor(from.borderBottomColor());
        }
        to.setBorderDiagonal(from.borderDiagonal());
        to.setBorderDiagonalStyle(from.borderDiagonalStyle());
        if (ownKind) element(ColorPlace::diagonal);
        else to.setBorderDiagonalColor(from.borderDiagonalColor());
        to.setFillPattern(from.fillPattern());
        if (ownKind) {
            element(ColorPlace::patternForeground), element(ColorPlace::patternBackground);
        } else {
            to.setPatternForegroundColor(from.patternForegroundColor());
            to.setPatternBackgroundColor(from.patternBackgroundColor());
        }
        to.setLocked(from.locked());
        to.setHidden(from.hidden());
    }
    recordMessage(_message, "ok");
}

}  // namespace tabulix
