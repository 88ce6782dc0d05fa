// XMLFormatImplT: the format slots over an xf record, its alignment and
// protection, and the border and fill elements it refers to.
#include "engine/xlsx/XMLFormatImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLFontImplT.h"

#include <utility>

namespace tabulix {

namespace {

// Each text's position is the AlignH value it reads as and is written from, so the order must
// follow that enum.
constexpr const char16_t* alignHTexts[] = {u"general", u"left",    u"center",           u"right",
                                           u"fill",    u"justify", u"centerContinuous", u"distributed"};
// An unknown vertical text reads as position 2, "bottom".
constexpr const char16_t* alignVTexts[] = {u"top", u"center", u"bottom", u"justify", u"distributed"};
// Positions are BorderStyle values; an unknown text reads as 0, "none".
constexpr const char16_t* borderStyleTexts[] = {
    u"none",   u"thin",         u"medium", u"dashed",        u"dotted",     u"thick",            u"double",
    u"hair",   u"mediumDashed", u"dashDot", u"mediumDashDot", u"dashDotDot", u"mediumDashDotDot", u"slantDashDot"};
// Positions are FillPattern values; an unknown text reads as 0, "none".
constexpr const char16_t* fillPatternTexts[] = {
    u"none",     u"solid",           u"mediumGray",    u"darkGray",  u"lightGray", u"darkHorizontal", u"darkVertical",
    u"darkDown", u"darkUp",          u"darkGrid",      u"darkTrellis", u"lightHorizontal", u"lightVertical",
    u"lightDown", u"lightUp",        u"lightGrid",     u"lightTrellis", u"gray125",  u"gray0625"};

// Linear search for an exact match; for example u"centerContinuous" in alignHTexts gives 6, and a
// text found nowhere gives missing.
template <size_t N>
int indexOfText(const char16_t* const (&texts)[N], const std::u16string& text, int missing) {
    for (size_t i = 0; i < N; ++i)
        if (text == texts[i]) return int(i);
    return missing;
}

// A negative or too large value gives null, so a setter given an out-of-range enum leaves the
// attribute as it was.
template <size_t N>
const char16_t* textOfIndex(const char16_t* const (&texts)[N], int value) {
    return value >= 0 && size_t(value) < N ? texts[value] : nullptr;
}

// Diagonal counts as a border place, so its colour lives on the border's diagonal side.
bool isBorderPlace(ColorPlace place) {
    return place != ColorPlace::patternForeground && place != ColorPlace::patternBackground;
}

// The element at id of a style sheet list (borders, fills) for a record read
// with it: none for id 0; empty fillers up to a modest id; none beyond.
template <class List, class Size, class Get>
auto* sharedElement(List* list, unsigned id, Size size, Get get, size_t maxFilledId) {
    using Element = std::remove_reference_t<decltype(get(*list, size_t(0)))>;
    // Null for id 0, for no list, and for an id at or beyond both the list size and maxFilledId;
    // with 3 elements, id 5 takes the element at 5, and id 2000 gives null.
    Element* element = nullptr;
    // The caller detects elements appended by get by comparing the list size before and after.
    if (list && id != 0 && (id < size(*list) || id < maxFilledId)) element = &get(*list, size_t(id));
    return element;
}

}  // namespace

// ---------------------------------------------------------------- construction

template <class F>
XMLFormatImplT<F>::XMLFormatImplT(Styles<F>* styles) : _xf(nullptr), _styles(styles) {
    // Thrown before anything is appended to the style sheet.
    if (!styles) throw xlerror("XMLFormatImplT(): styles can't be 0");
    auto& cellXfs = styles->root().get_cellXfs();
    // The count attribute is kept equal to the number of records after each append.
    cellXfs.append_xf();
    cellXfs.set_count(unsigned(cellXfs.size_xf()));
    // The new record is the last one in cellXfs.
    _xf = &cellXfs.back_xf();
    _xf->set_fillId(0);
    // Gives the new format a border of its own and sets borderId, so border changes never reach
    // border 0.
    appendBorder();
    _xf->set_numFmtId(0);
    _xf->set_fontId(0);
    _xf->set_xfId(0);
}

template <class F>
XMLFormatImplT<F>::XMLFormatImplT(XfElement* xf, Styles<F>* styles) : _xf(xf), _styles(styles) {
    if (!styles) throw xlerror("XMLFormatImplT(): styles can't be 0");
    if (!xf) throw xlerror("XMLFormatImplT(): xf can't be 0");
    auto& root = styles->root();
    // The const lookup only tests for a borders list, so wrapping a record adds no list to a sheet
    // that has none.
    auto* borders = std::as_const(root).get_borders() ? &root.get_borders() : nullptr;
    // Without a borderId, _border stays null and the first border change appends a border.
    if (xf->isset_borderId()) {
        size_t before = borders ? borders->size_border() : 0;
        _border = sharedElement(
            borders, xf->get_borderId(), [](auto& l) { return l.size_border(); },
            [](auto& l, size_t i) -> auto& { return l.get_border(i); }, maxFilledId);
        // Keeps count equal to the number of borders when fillers were appended.
        if (borders && borders->size_border() != before) borders->set_count(unsigned(borders->size_border()));
    }
    auto* fills = std::as_const(root).get_fills() ? &root.get_fills() : nullptr;
    if (xf->isset_fillId()) {
        size_t before = fills ? fills->size_fill() : 0;
        _fill = sharedElement(
            fills, xf->get_fillId(), [](auto& l) { return l.size_fill(); },
            [](auto& l, size_t i) -> auto& { return l.get_fill(i); }, maxFilledId);
        // A fill must hold a pattern or a gradient: fillers made up to the
        // id have no pattern.
        if (fills && fills->size_fill() != before) {
            // Only the fillers from the old size onwards get a pattern type.
            for (size_t i = before; i < fills->size_fill(); ++i)
                fills->get_fill(i).get_patternFill().set_patternType(u"none");
            fills->set_count(unsigned(fills->size_fill()));
        }
    }
}

template <class F>
void XMLFormatImplT<F>::appendBorder() {
    // The non-const getter gives the borders list, which the later back_border reads as the new
    // element.
    auto& borders = _styles->root().get_borders();
    borders.append_border();
    borders.set_count(unsigned(borders.size_border()));
    _border = &borders.back_border();
    // The new border's id is its index; with 4 borders before, it becomes index 4.
    _xf->set_borderId(unsigned(borders.size_border() - 1));
}

template <class F>
void XMLFormatImplT<F>::appendFill() {
    // Same scheme as appendBorder for the fills list and fillId.
    auto& fills = _styles->root().get_fills();
    fills.append_fill();
    fills.set_count(unsigned(fills.size_fill()));
    _fill = &fills.back_fill();
    _xf->set_fillId(unsigned(fills.size_fill() - 1));
}

template <class F>
typename XMLFormatImplT<F>::BorderElement& XMLFormatImplT<F>::ownBorder() {
    // Appends only when no element is held (id 0, no id, or beyond the list and maxFilledId);
    // otherwise the element, possibly shared, is returned.
    if (!_border) appendBorder();
    return *_border;
}

template <class F>
typename XMLFormatImplT<F>::FillElement& XMLFormatImplT<F>::ownFill() {
    if (!_fill) appendFill();
    return *_fill;
}

// ---------------------------------------------------------------- font, number format

template <class F>
IFontT<char16_t>* XMLFormatImplT<F>::font() {
    // Null when the record has no fontId or its id is at or past the sheet's font count.
    if (!_xf->isset_fontId() || _xf->get_fontId() >= unsigned(_styles->fontSize())) return nullptr;
    return _styles->font(int(_xf->get_fontId()));
}

template <class F>
bool XMLFormatImplT<F>::setFont(IFontT<char16_t>* font) {
    return guarded(message(), [&] {
        // Negative when the font is not one of the style sheet's fonts.
        int index = _styles->fontIndex(font);
        if (index < 0) throw xlerror("specified font not found");
        _xf->set_fontId(unsigned(index));
        // applyFont is set together with the id.
        _xf->set_applyFont(true);
        return true;
    });
}

template <class F>
int XMLFormatImplT<F>::numFormat() {
    return int(_xf->get_numFmtId());
}

template <class F>
void XMLFormatImplT<F>::setNumFormat(int numFormat) {
    // For example 14 is taken without lookup, 200 only if the sheet defines it, and -1 never.
    guarded(message(), [&] {
        // Identifiers below 164 are the built-in formats; above, only those
        // the style sheet defines exist.
        if (numFormat < 0 || (numFormat >= 164 && !_styles->customNumFormat(numFormat)))
            throw xlerror("custom number format not found");
        _xf->set_numFmtId(unsigned(numFormat));
        _xf->set_applyNumberFormat(true);
    });
}

template <class F>
const char16_t* XMLFormatImplT<F>::customNumFormatText() {
    return quietly(message(), static_cast<const char16_t*>(nullptr), [&]() -> const char16_t* {
        int id = numFormat();
        // A custom id with no defined text gives what customNumFormat gives for it.
        return id < 164 ? nullptr : _styles->customNumFormat(id);
    });
}

// ---------------------------------------------------------------- alignment, protection

template <class F>
AlignH XMLFormatImplT<F>::alignH() {
    // The const getter returns null when the record has no alignment, so reading creates none.
    const auto* a = std::as_const(*_xf).get_alignment();
    // An absent attribute reads as AlignHGeneral, and an unknown text as position 0.
    return a && a->isset_horizontal() ? AlignH(indexOfText(alignHTexts, a->get_horizontal(), 0)) : AlignHGeneral;
}

template <class F>
void XMLFormatImplT<F>::setAlignH(AlignH align) {
    quietly(message(), 0, [&] {
        // The non-const getter creates the alignment element when absent.
        auto& a = _xf->get_alignment();
        // An out-of-range value leaves horizontal unchanged, but the alignment element and the
        // applyAlignment flag are still written.
        if (const char16_t* text = textOfIndex(alignHTexts, align)) a.set_horizontal(text);
        _xf->set_applyAlignment(true);
        return 0;
    });
}

template <class F>
AlignV XMLFormatImplT<F>::alignV() {
    const auto* a = std::as_const(*_xf).get_alignment();
    return a && a->isset_vertical() ? AlignV(indexOfText(alignVTexts, a->get_vertical(), 2)) : AlignVBottom;
}

template <class F>
void XMLFormatImplT<F>::setAlignV(AlignV align) {
    quietly(message(), 0, [&] {
        auto& a = _xf->get_alignment();
        if (const char16_t* text = textOfIndex(alignVTexts, align)) a.set_vertical(text);
        _xf->set_applyAlignment(true);
        return 0;
    });
}

template <class F>
bool XMLFormatImplT<F>::wrap() {
    const auto* a = std::as_const(*_xf).get_alignment();
    return a && a->get_wrapText();
}

template <class F>
void XMLFormatImplT<F>::setWrap(bool wrap) {
    // Unlike the alignment setters, no apply flag is set.
    quietly(message(), 0, [&] { return _xf->get_alignment().set_wrapText(wrap); });
}

template <class F>
int XMLFormatImplT<F>::rotation() {
    // Without an alignment element, rotation reads as 0.
    const auto* a = std::as_const(*_xf).get_alignment();
    return a ? int(a->get_textRotation()) : 0;
}

template <class F>
bool XMLFormatImplT<F>::setRotation(int rotation) {
    return guarded(message(), [&] {
        // 1 to 90 degrees up, 91 to 180 down (as 90 + degrees), 255 stacked.
        if (!(rotation >= 0 && rotation <= 180) && rotation != 255)
            throw xlerror("rotation must be in range 0-180 or 255");
        // For example 45 and 255 are stored as given, while 200 or -1 throw and leave the
        // alignment untouched.
        _xf->get_alignment().set_textRotation(unsigned(rotation));
        return true;
    });
}

template <class F>
int XMLFormatImplT<F>::indent() {
    const auto* a = std::as_const(*_xf).get_alignment();
    return a ? int(a->get_indent()) : 0;
}

template <class F>
void XMLFormatImplT<F>::setIndent(int indent) {
    guarded(message(), [&] {
        // Checked before the alignment element is created.
        if (indent < 0 || indent > 255) throw xlerror("indent must be in range 0-255");
        _xf->get_alignment().set_indent(unsigned(indent));
    });
}

template <class F>
bool XMLFormatImplT<F>::shrinkToFit() {
    const auto* a = std::as_const(*_xf).get_alignment();
    return a && a->get_shrinkToFit();
}

template <class F>
void XMLFormatImplT<F>::setShrinkToFit(bool shrinkToFit) {
    quietly(message(), 0, [&] { return _xf->get_alignment().set_shrinkToFit(shrinkToFit); });
}

template <class F>
bool XMLFormatImplT<F>::locked() {
    const auto* p = std::as_const(*_xf).get_protection();
    // Locked unless the protection element sets locked to false explicitly.
    return !p || !p->isset_locked() || p->get_locked();
}

template <class F>
void XMLFormatImplT<F>::setLocked(bool locked) {
    quietly(message(), 0, [&] {
        _xf->get_protection().set_locked(locked);
        // Unlike setHidden, setLocked also sets applyProtection.
        return _xf->set_applyProtection(true);
    });
}

template <class F>
bool XMLFormatImplT<F>::hidden() {
    const auto* p = std::as_const(*_xf).get_protection();
    // Hidden only when a protection element sets it.
    return p && p->get_hidden();
}

template <class F>
void XMLFormatImplT<F>::setHidden(bool hidden) {
    quietly(message(), 0, [&] { return _xf->get_protection().set_hidden(hidden); });
}

// ---------------------------------------------------------------- borders

template <class F>
void XMLFormatImplT<F>::setBorder(BorderStyle style) {
    // Each side goes through its own slot and sets applyBorder; the diagonal is left as it is.
    setBorderLeft(style);
    setBorderRight(style);
    setBorderTop(style);
    setBorderBottom(style);
}

template <class F>
void XMLFormatImplT<F>::setBorderColor(Color color) {
    // Four separate colour writes; the diagonal keeps its colour and no apply flag is set.
    setBorderLeftColor(color);
    setBorderRightColor(color);
    setBorderTopColor(color);
    setBorderBottomColor(color);
}

template <class F>
const typename XMLFormatImplT<F>::SideElement* XMLFormatImplT<F>::side(ColorPlace place) const {
    // No border element held means no side to read, and nothing is created.
    if (!_border) return nullptr;
    const BorderElement& b = *_border;
    switch (place) {
    // The strict flavour names the left and right sides start and end.
    case ColorPlace::left: return F::strict ? b.get_start() : b.get_left();
    case ColorPlace::right: return F::strict ? b.get_end() : b.get_right();
    case ColorPlace::top: return b.get_top();
    case ColorPlace::bottom: return b.get_bottom();
    // Every place other than the four sides reads the diagonal.
    default: return b.get_diagonal();
    }
}

template <class F>
typename XMLFormatImplT<F>::SideElement& XMLFormatImplT<F>::sideForWrite(ColorPlace place) {
    // May append a border of this format's own before returning a side.
    BorderElement& b = ownBorder();
    switch (place) {
    case ColorPlace::left: return F::strict ? b.get_start() : b.get_left();
    case ColorPlace::right: return F::strict ? b.get_end() : b.get_right();
    case ColorPlace::top: return b.get_top();
    case ColorPlace::bottom: return b.get_bottom();
    default: return b.get_diagonal();
    }
}

template <class F>
BorderStyle XMLFormatImplT<F>::sideStyle(ColorPlace place) {
    const SideElement* s = side(place);
    // An absent style reads as none, and an unknown text as 0.
    return s && s->isset_style() ? BorderStyle(indexOfText(borderStyleTexts, s->get_style(), 0)) : BorderStyleNone;
}

template <class F>
void XMLFormatImplT<F>::setSideStyle(ColorPlace place, BorderStyle style, bool apply) {
    quietly(message(), 0, [&] {
        const char16_t* text = textOfIndex(borderStyleTexts, style);
        // An out-of-range style is written as "none" rather than skipped.
        sideForWrite(place).set_style(text ? text : u"none");
        // The diagonal style setter passes false, so only the four sides set applyBorder here.
        if (apply) _xf->set_applyBorder(true);
        return 0;
    });
}

template <class F>
BorderDiagonal XMLFormatImplT<F>::borderDiagonal() {
    if (!_border) return BorderDiagonalNone;
    // An absent flag counts as false.
    bool up = _border->isset_diagonalUp() && _border->get_diagonalUp();
    bool down = _border->isset_diagonalDown() && _border->get_diagonalDown();
    return up && down ? BorderDiagonalBoth : up ? BorderDiagonalUp : down ? BorderDiagonalDown : BorderDiagonalNone;
}

template <class F>
void XMLFormatImplT<F>::setBorderDiagonal(BorderDiagonal border) {
    quietly(message(), 0, [&] {
        // May append a border of this format's own.
        BorderElement& b = ownBorder();
        switch (border) {
        case BorderDiagonalNone:
            b.unset_diagonalUp();
            b.unset_diagonalDown();
            break;
        case BorderDiagonalDown:
            b.set_diagonalDown(true);
            b.unset_diagonalUp();
            break;
        case BorderDiagonalUp:
            b.set_diagonalUp(true);
            b.unset_diagonalDown();
            break;
        case BorderDiagonalBoth:
            b.set_diagonalUp(true);
            b.set_diagonalDown(true);
            break;
        }
        // applyBorder is set for every value, including none.
        return _xf->set_applyBorder(true);
    });
}

// ---------------------------------------------------------------- fills

template <class F>
FillPattern XMLFormatImplT<F>::fillPattern() {
    // A format with no fill element of its own or shared reads as none.
    if (!_fill) return FillPatternNone;
    const auto* pattern = std::as_const(*_fill).get_patternFill();
    return pattern && pattern->isset_patternType()
               ? FillPattern(indexOfText(fillPatternTexts, pattern->get_patternType(), 0))
               : FillPatternNone;
}

template <class F>
void XMLFormatImplT<F>::setFillPattern(FillPattern pattern) {
    quietly(message(), 0, [&] {
        if (pattern == FillPatternNone) {
            // Pointing the record at fill 0 leaves the previous fill element in the list
            // unchanged, so formats sharing it keep their pattern; the next pattern change appends
            // a new fill.
            _xf->set_fillId(0);
            _fill = nullptr;
            return 0;
        }
        const char16_t* text = textOfIndex(fillPatternTexts, pattern);
        // An out-of-range pattern changes nothing and sets no flag.
        if (!text) return 0;
        // May append a fill of this format's own before setting the pattern type.
        ownFill().get_patternFill().set_patternType(text);
        return _xf->set_applyFill(true);
    });
}

// ---------------------------------------------------------------- colours

template <class F>
const typename XMLFormatImplT<F>::ColorElement* XMLFormatImplT<F>::placeElement(ColorPlace place) const {
    // Border places take the colour of their side; the two pattern places take the fill's
    // foreground or background colour.
    if (isBorderPlace(place)) {
        const SideElement* s = side(place);
        return s ? s->get_color() : nullptr;
    }
    if (!_fill) return nullptr;
    const auto* pattern = std::as_const(*_fill).get_patternFill();
    if (!pattern) return nullptr;
    return place == ColorPlace::patternForeground ? pattern->get_fgColor() : pattern->get_bgColor();
}

template <class F>
typename XMLFormatImplT<F>::ColorElement& XMLFormatImplT<F>::placeElementForWrite(ColorPlace place) {
    // Creates the side or fill path on the way, so writing a colour may append a border or fill.
    if (isBorderPlace(place)) return sideForWrite(place).get_color();
    auto& pattern = ownFill().get_patternFill();
    return place == ColorPlace::patternForeground ? pattern.get_fgColor() : pattern.get_bgColor();
}

template <class F>
Color XMLFormatImplT<F>::placeColor(ColorPlace place) {
    // Color(-1) is the result for a place without a colour element, except pattern places outside
    // RGB mode.
    Color none = Color(-1);
    // Outside RGB mode, pattern places without a colour read as the default foreground and
    // background colours.
    if (!_styles->isRgbMode() && place == ColorPlace::patternForeground) none = ColorDefaultForeground;
    if (!_styles->isRgbMode() && place == ColorPlace::patternBackground) none = ColorDefaultBackground;
    return quietly(message(), none, [&] {
        const ColorElement* element = placeElement(place);
        // The same value is the neutral result if the conversion fails.
        return element ? _styles->colorFromElement(*element) : none;
    });
}

template <class F>
void XMLFormatImplT<F>::setPlaceColor(ColorPlace place, Color color) {
    quietly(message(), 0, [&] {
        // These two values are ignored and leave the stored colour as it was.
        if (color == Color(-1) || color == ColorAuto) return 0;
        // Built before placeElementForWrite, so a failing conversion appends no border or fill.
        ColorElement element = _styles->colorElement(color);
        placeElementForWrite(place) = std::move(element);
        return 0;
    });
}

template <class F>
typename XMLFormatImplT<F>::ColorElement XMLFormatImplT<F>::colorElement(ColorPlace place) {
    const ColorElement* element = placeElement(place);
    // Reading never creates an element; a missing one gives a default-built element.
    return element ? *element : ColorElement();
}

template <class F>
void XMLFormatImplT<F>::setColorElement(ColorPlace place, const ColorElement& element) {
    // Tested before any border or fill is created.
    if (!element.isset_auto() && !element.isset_indexed() && !element.isset_rgb() && !element.isset_theme() &&
        !element.isset_tint())
        return;
    quietly(message(), 0, [&] {
        // The parameter is const, so a copy is moved into place.
        ColorElement copy = element;
        placeElementForWrite(place) = std::move(copy);
        return 0;
    });
}

// Definitions live in this file, so these two flavours are the ones that link.
template class XMLFormatImplT<excelNormal_tag>;
template class XMLFormatImplT<excelStrict_tag>;

}  // namespace tabulix
