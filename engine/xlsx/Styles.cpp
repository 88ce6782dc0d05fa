// Styles: construction, the default style sheet, the format and font lists,
// custom number formats, the default font and colour conversions.
#include "engine/xlsx/Styles.h"

#include "engine/ExcelLimits.h"
#include "engine/TextMetrics.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"
#include "engine/Palette.h"
#include "engine/xlsx/XMLFontImplT.h"
#include "engine/xlsx/XMLFormatImplT.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace tabulix {

namespace {

// The default indexed colours 0 to 63 as 0xRRGGBB (0 to 7 repeat 8 to 15).
uint32_t defaultIndexedColor(unsigned index) {
    // Indexes 0 to 7 are looked up as 8 to 15, so index 3 reads the palette's colour 11, while 8
    // to 63 read their own entry.
    return Palette::defaultColor(int(index < 8 ? index + 8 : index));
}

}  // namespace

// Truncation goes toward zero: 10.5 gives 10, -3.7 gives -3, while NaN, infinities and 40000 give
// 0.
int pointsOf(double size) {
    // Sizes are cut to 16 bits as they were read; a size beyond them (or none) is 0.
    if (!std::isfinite(size) || std::fabs(size) >= 32768.0) return 0;
    return int(std::trunc(size));
}

template <class F>
Styles<F>::Styles(bool utf8) : _utf8(utf8) {
    // The sheet's records are built before any wrapper objects, because the format and font
    // objects each point at an element that already exists.
    auto& root = this->_root;
    addDefaultBorder();

    auto& fills = root.get_fills();
    // Fills 0 and 1 are the two fixed ones, so a new fill added later starts at index 2.
    for (const char16_t* pattern : {u"none", u"gray125"}) {
        fills.append_fill();
        fills.back_fill().get_patternFill().set_patternType(pattern);
    }
    fills.set_count(unsigned(fills.size_fill()));

    auto& cellXfs = root.get_cellXfs();
    cellXfs.append_xf();
    auto& xf = cellXfs.back_xf();
    xf.set_numFmtId(0);
    xf.set_fontId(0);
    xf.set_fillId(0);
    xf.set_borderId(0);
    // xfId 0 refers to the cellStyleXfs record built below, which the "Normal" cell style also
    // names.
    xf.set_xfId(0);
    cellXfs.set_count(unsigned(cellXfs.size_xf()));

    auto& fonts = root.get_fonts();
    fonts.append_font();
    auto& font = fonts.back_font();
    font.append_choice_entry();
    font.back_choice_entry().get_sz().set_val(11.0);
    font.append_choice_entry();
    font.back_choice_entry().get_name().set_val(u"Calibri");
    fonts.set_count(unsigned(fonts.size_font()));

    auto& styleXfs = root.get_cellStyleXfs();
    styleXfs.append_xf();
    auto& styleXf = styleXfs.back_xf();
    styleXf.set_numFmtId(0);
    styleXf.set_fontId(0);
    styleXf.set_fillId(0);
    styleXf.set_borderId(0);
    styleXfs.set_count(unsigned(styleXfs.size_xf()));

    auto& cellStyles = root.get_cellStyles();
    cellStyles.append_cellStyle();
    auto& normal = cellStyles.back_cellStyle();
    normal.set_name(u"Normal");
    normal.set_xfId(0);
    normal.set_builtinId(0);
    cellStyles.set_count(unsigned(cellStyles.size_cellStyle()));
    // Without this call, the new book would report no formats and no fonts, even though cellXfs
    // and fonts each hold one element.
    wrapElements();
}

template <class F>
Styles<F>::Styles(const void* data, size_t size, bool utf8) : _utf8(utf8) {
    // Only what was read is wrapped, so a sheet without cellXfs or fonts starts with empty object
    // lists.
    this->load(data, size);
    wrapElements();
}

template <class F>
Styles<F>::Styles(const std::u16string& path, bool utf8) : _utf8(utf8) {
    this->loadFile(path);
    wrapElements();
}

template <class F>
Styles<F>::~Styles() {
    // The wrapper objects hold pointers into the root's elements. They are released here, while
    // the root still exists.
    _formats.clear();
    _fonts.clear();
}

template <class F>
template <class Object, class Interface>
Object* Styles<F>::keep(std::vector<std::unique_ptr<Object>>& list,
                        std::unordered_map<const Interface*, int>& positions, std::unique_ptr<Object> object) {
    // The list has room before the object joins the index, so that the push
    // cannot fail after it; it grows by half its size at a time.
    if (list.size() == list.capacity()) list.reserve(list.size() + list.size() / 2 + 8);
    // With 4 objects at capacity 4, the list is reserved to 4 + 2 + 8 = 14. The position stored
    // below is the index that push_back then gives the object.
    Object* kept = object.get();
    // If this emplace throws, the object is still owned by the parameter and is freed, so nothing
    // is left half recorded.
    positions.emplace(static_cast<const Interface*>(kept), int(list.size()));
    list.push_back(std::move(object));
    return kept;
}

template <class F>
void Styles<F>::wrapElements() {
    auto& root = this->_root;
    // The const accessor only tests whether the element is there; the non-const one used next
    // gives a reference to it.
    if (std::as_const(root).get_cellXfs()) {
        auto& xfs = root.get_cellXfs();
        // Wrapper i points at record i, which keeps list position equal to the record's index in
        // cellXfs.
        _formats.reserve(xfs.size_xf());
        for (size_t i = 0; i < xfs.size_xf(); ++i)
            keep(_formats, _formatPositions, std::make_unique<XMLFormatImplT<F>>(&xfs.get_xf(i), this));
    }
    if (std::as_const(root).get_fonts()) {
        auto& fonts = root.get_fonts();
        _fonts.reserve(fonts.size_font());
        for (size_t i = 0; i < fonts.size_font(); ++i)
            keep(_fonts, _fontPositions, std::make_unique<XMLFontImplT<F>>(&fonts.get_font(i), this));
    }
}

template <class F>
void Styles<F>::addDefaultBorder() {
    auto& borders = this->_root.get_borders();
    borders.append_border();
    auto& border = borders.back_border();
    // Requesting each side makes it present, with no style of its own.
    if constexpr (F::strict) {
        border.get_start();
        border.get_end();
    } else {
        border.get_left();
        border.get_right();
    }
    border.get_top();
    border.get_bottom();
    border.get_diagonal();
    borders.set_count(unsigned(borders.size_border()));
}

// ---------------------------------------------------------------- lists

template <class F>
XMLFormatImplT<F>* Styles<F>::addFormat() {
    // The limit counts wrapper objects. A loaded sheet with more than 64,000 records keeps them,
    // but then refuses every further add.
    if (_formats.size() >= size_t(maxFormats)) throw xlerror("maximum number of formats is exceeded");
    return keep(_formats, _formatPositions, std::make_unique<XMLFormatImplT<F>>(this));
}

template <class F>
XMLFontImplT<F>* Styles<F>::addFont() {
    return keep(_fonts, _fontPositions, std::make_unique<XMLFontImplT<F>>(this));
}

template <class F>
XMLFormatImplT<F>* Styles<F>::format(int index) const {
    // A negative index is refused before the cast, where it would turn into a huge size_t.
    if (index < 0 || size_t(index) >= _formats.size()) throw xlerror("index is out of range");
    return _formats[size_t(index)].get();
}

template <class F>
XMLFontImplT<F>* Styles<F>::font(int index) const {
    if (index < 0 || size_t(index) >= _fonts.size()) throw xlerror("index is out of range");
    return _fonts[size_t(index)].get();
}

template <class F>
int Styles<F>::formatIndex(const IFormatT<char16_t>* format) const {
    // The lookup is by address, so a null pointer or an object of another book is unknown and
    // throws; fontIndex answers -1 instead.
    auto it = _formatPositions.find(format);
    if (it == _formatPositions.end()) throw xlerror("unknown format");
    return it->second;
}

template <class F>
int Styles<F>::fontIndex(const IFontT<char16_t>* font) const {
    auto it = _fontPositions.find(font);
    return it == _fontPositions.end() ? -1 : it->second;
}

// ---------------------------------------------------------------- number formats

template <class F>
int Styles<F>::addCustomNumFormat(const char16_t* code) {
    // A null code is taken as the empty code.
    std::u16string text = code ? code : u"";
    checkXmlText(text);
    auto& root = this->_root;
    // An exactly equal code, letter case included, returns the id it already has, even one below
    // 166 that came from a read sheet.
    if (const auto* numFmts = std::as_const(root).get_numFmts()) {
        for (size_t i = 0; i < numFmts->size_numFmt(); ++i)
            if (numFmts->get_numFmt(i).get_formatCode() == text) return int(numFmts->get_numFmt(i).get_numFmtId());
    }
    std::set<unsigned> used;
    if (const auto* numFmts = std::as_const(root).get_numFmts())
        for (size_t i = 0; i < numFmts->size_numFmt(); ++i) used.insert(numFmts->get_numFmt(i).get_numFmtId());
    // With ids 166, 167 and 170 in use, the loop stops at 168, the lowest gap.
    unsigned id = firstCustomId;
    while (used.count(id)) ++id;
    // Once all 227 ids from 166 to 392 are taken, id reaches 393 and nothing is appended.
    if (id > unsigned(lastCustomId)) throw xlerror("maximum number of custom formats is exceeded");
    auto& numFmts = root.get_numFmts();
    numFmts.append_numFmt();
    auto& entry = numFmts.back_numFmt();
    entry.set_numFmtId(id);
    entry.set_formatCode(text);
    numFmts.set_count(unsigned(numFmts.size_numFmt()));
    return int(id);
}

template <class F>
const char16_t* Styles<F>::customNumFormat(int id) {
    const auto* numFmts = std::as_const(this->_root).get_numFmts();
    if (!numFmts) return nullptr;
    for (size_t i = 0; i < numFmts->size_numFmt(); ++i) {
        const auto& entry = numFmts->get_numFmt(i);
        // Both sides are widened to 64 bits, so a negative id never matches a stored unsigned id.
        if (int64_t(entry.get_numFmtId()) == int64_t(id)) {
            // The text lives in _text, which defaultFont also overwrites, so the returned pointer
            // lasts only until either method is called again.
            _text.assign(entry.get_formatCode().c_str());
            return _text.wstr(_utf8);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- default font

template <class F>
const char16_t* Styles<F>::defaultFont(int* size) {
    // Reset first, so that without fonts the answer is empty text and size 0.
    _text.assign(u"");
    if (size) *size = 0;
    const auto* fonts = std::as_const(this->_root).get_fonts();
    if (fonts && fonts->size_font() > 0) {
        const auto& font = fonts->get_font(0);
        // Each entry is read in turn, so when a font has several sz or name entries, the last of
        // each wins.
        for (size_t i = 0; i < font.size_choice_entry(); ++i) {
            const auto& property = font.get_choice_entry(i);
            if (const auto* sz = property.get_sz(); sz && size) *size = pointsOf(sz->get_val());
            if (const auto* name = property.get_name()) _text.assign(name->get_val().c_str());
        }
    }
    return _text.wstr(_utf8);
}

template <class F>
void Styles<F>::setDefaultFont(const char16_t* name, int size) {
    // The const accessor is tested first, so a sheet without fonts is refused rather than reached
    // through the non-const accessor.
    auto* fonts = std::as_const(this->_root).get_fonts() ? &this->_root.get_fonts() : nullptr;
    if (!fonts || fonts->size_font() == 0) throw xlerror("fonts are not found");
    std::u16string text = name ? name : u"";
    checkXmlText(text);
    auto& font = fonts->get_font(0);
    const double points = fontPoints(size);
    bool hadSize = false, hadName = false;
    for (size_t i = 0; i < font.size_choice_entry(); ++i) {
        auto& property = font.get_choice_entry(i);
        // Every sz and every name entry is overwritten, not just the first. Missing ones are
        // appended after the existing entries.
        if (property.has_sz()) {
            property.get_sz().set_val(points);
            hadSize = true;
        } else if (property.has_name()) {
            property.get_name().set_val(text);
            hadName = true;
        }
    }
    if (!hadSize) {
        font.append_choice_entry();
        font.back_choice_entry().get_sz().set_val(points);
    }
    if (!hadName) {
        font.append_choice_entry();
        font.back_choice_entry().get_name().set_val(text);
    }
}

template <class F>
int Styles<F>::maxDigitWidth() {
    // Without font objects the width is 7 pixels.
    if (_fonts.empty()) return 7;
    auto* font = _fonts.front().get();
    int points = font->size();
    std::u16string face;
    // The first name entry gives the face, unlike defaultFont, which keeps the last; without one
    // the face stays empty.
    for (size_t i = 0; i < font->element().size_choice_entry(); ++i)
        if (const auto* name = std::as_const(font->element()).get_choice_entry(i).get_name()) {
            face = name->get_val();
            break;
        }
    return fontMaxDigitWidth(face.c_str(), points);
}

// ---------------------------------------------------------------- colours

template <class F>
Color Styles<F>::colorFromIndexed(unsigned index) const {
    // Outside rgb mode the index is passed on unchanged as a palette index.
    if (!_rgbMode) return Color(int(index));
    const auto* colors = std::as_const(this->_root).get_colors();
    const auto* indexed = colors ? colors->get_indexedColors() : nullptr;
    // The book's own indexedColors list takes precedence over the defaults. Byte 0 is skipped as
    // alpha, so {FF, 12, 34, 56} gives 0x123456.
    if (indexed && indexed->size_rgbColor() > index) {
        // An entry shorter than four bytes reads as zeros where bytes are missing.
        const auto& bytes = indexed->get_rgbColor(index).get_rgb();
        auto at = [&](size_t i) { return i < bytes.size() ? uint32_t(bytes[i]) : 0u; };
        return Color(int((at(1) << 16) | (at(2) << 8) | at(3)));
    }
    // An index of 64 or more with no entry of the book's own has no colour.
    if (index < 64) return Color(int(defaultIndexedColor(index)));
    return Color(-1);
}

template <class F>
Color Styles<F>::colorFromRgb(const std::vector<unsigned char>& bytes) const {
    if (bytes.size() != 3 && bytes.size() != 4) throw xlerror("rgb color is invalid");
    // The offset o is 0 for three bytes and 1 for four, which skips the alpha byte.
    size_t o = bytes.size() - 3;
    uint32_t rgb = (uint32_t(bytes[o]) << 16) | (uint32_t(bytes[o + 1]) << 8) | bytes[o + 2];
    if (_rgbMode) return Color(int(rgb));
    // In index mode a colour whose alpha is not FF has no palette index.
    if (bytes.size() == 4 && bytes[0] != 0xFF) return Color(-1);
    // The search starts at 8, so a colour shared with 0 to 7 is answered with its index from 8 to
    // 15.
    for (unsigned i = 8; i < 64; ++i)
        if (defaultIndexedColor(i) == rgb) return Color(int(i));
    return Color(-1);
}

template <class F>
Color Styles<F>::colorFromElement(const ColorElement& element) const {
    // When both attributes are set, rgb wins over indexed.
    if (element.isset_rgb()) return colorFromRgb(element.get_rgb());
    if (element.isset_indexed()) return colorFromIndexed(element.get_indexed());
    return Color(-1);
}

template <class F>
typename Styles<F>::ColorElement Styles<F>::colorElement(Color value) const {
    ColorElement element;
    uint32_t v = uint32_t(value);
    if (_rgbMode)
        element.set_rgb({0xFF, (unsigned char)(v >> 16), (unsigned char)(v >> 8), (unsigned char)v});
    else
        element.set_indexed(v);
    return element;
}

int rgbPack(int red, int green, int blue) {
    // rgbPack(0x12, 0x34, 0x56) gives 0x123456.
    return int((uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue));
}

void rgbUnpack(int color, int* red, int* green, int* blue) {
    // Each part is masked to 8 bits, so any bits above bit 23 are ignored.
    if (red) *red = (color >> 16) & 0xFF;
    if (green) *green = (color >> 8) & 0xFF;
    if (blue) *blue = color & 0xFF;
}

// These explicit instantiations match the extern declarations in the header, so other files use
// this code without instantiating it themselves.
template class Styles<excelNormal_tag>;
template class Styles<excelStrict_tag>;

}  // namespace tabulix
