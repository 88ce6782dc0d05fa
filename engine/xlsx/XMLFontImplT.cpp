// XMLFontImplT: the font slots over the property list of a font element.
#include "engine/xlsx/XMLFontImplT.h"

#include "engine/ExcelLimits.h"
#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tabulix {

namespace {

// Pairs each Underline value with its attribute text. UnderlineNone has no entry, so its lookup
// gives null.
struct UnderlineText {
    Underline value;
    const char16_t* text;
};
constexpr UnderlineText underlineTexts[] = {{UnderlineSingle, u"single"},
                                            {UnderlineDouble, u"double"},
                                            {UnderlineSingleAcc, u"singleAccounting"},
                                            {UnderlineDoubleAcc, u"doubleAccounting"}};

// Returns null for any value not in the table, including UnderlineNone.
const char16_t* underlineText(int value) {
    for (const auto& entry : underlineTexts)
        if (int(entry.value) == value) return entry.text;
    return nullptr;
}

const char16_t* scriptText(int value) {
    // ScriptNormal and unknown values give null, which callers read as "no vertAlign text".
    return value == ScriptSuper ? u"superscript" : value == ScriptSub ? u"subscript" : nullptr;
}

}  // namespace

template <class F>
XMLFontImplT<F>::XMLFontImplT(Styles<F>* styles) : _font(nullptr), _styles(styles) {
    if (!styles) throw xlerror("XMLFontImplT(): styles can't be 0");
    auto& root = styles->root();
    // The fonts list must already exist; this constructor does not create it.
    if (!std::as_const(root).get_fonts()) throw xlerror("fonts are not found");
    auto& fonts = root.get_fonts();
    fonts.append_font();
    fonts.set_count(unsigned(fonts.size_font()));
    _font = &fonts.back_font();
}

template <class F>
XMLFontImplT<F>::XMLFontImplT(FontElement* font, Styles<F>* styles) : _font(font), _styles(styles) {
    // Wraps an existing font element; only styles is checked for null here.
    if (!styles) throw xlerror("XMLFontImplT(): styles can't be 0");
}

template <class F>
template <class Has>
int XMLFontImplT<F>::find(Has has) const {
    // Returns the index of the first property the predicate accepts, or -1 when none does.
    const FontElement& font = *_font;
    for (size_t i = 0; i < font.size_choice_entry(); ++i)
        if (has(font.get_choice_entry(i))) return int(i);
    return -1;
}

template <class F>
typename XMLFontImplT<F>::Property& XMLFontImplT<F>::append() {
    _font->append_choice_entry();
    return _font->back_choice_entry();
}

template <class F>
template <class Make>
void XMLFontImplT<F>::setFlag(bool on, bool (Property::*has)() const, Make make) {
    // Turning on adds one property only if none exists; turning off removes the first match only.
    // make receives the freshly appended entry.
    int i = find([&](const Property& p) { return (p.*has)(); });
    if (on) {
        if (i < 0) make(append());
    } else if (i >= 0) {
        _font->erase_choice_entry(size_t(i));
    }
}

// ---------------------------------------------------------------- size, name

template <class F>
int XMLFontImplT<F>::size() {
    return quietly(_styles->message(), 0, [&] {
        // Without an sz property the size falls back to the style sheet's default font size.
        int i = find([](const Property& p) { return p.has_sz(); });
        if (i < 0) {
            int size = 0;
            _styles->defaultFont(&size);
            return size;
        }
        return pointsOf(std::as_const(*_font).get_choice_entry(size_t(i)).get_sz()->get_val());
    });
}

template <class F>
void XMLFontImplT<F>::setSize(int size) {
    quietly(_styles->message(), 0, [&] {
        int i = find([](const Property& p) { return p.has_sz(); });
        Property& p = i < 0 ? append() : _font->get_choice_entry(size_t(i));
        // The requested size passes through fontPoints, and the stored value is read back through
        // pointsOf in size().
        p.get_sz().set_val(double(fontPoints(size)));
        return 0;
    });
}

template <class F>
const char16_t* XMLFontImplT<F>::name() {
    return quietly(_styles->message(), static_cast<const char16_t*>(nullptr), [&]() -> const char16_t* {
        int i = find([](const Property& p) { return p.has_name(); });
        if (i < 0) {
            // Without a name property the default font's name is used, and its size is not
            // requested.
            _text.assign(_styles->defaultFont(nullptr));
        } else {
            _text.assign(std::as_const(*_font).get_choice_entry(size_t(i)).get_name()->get_val().c_str());
        }
        // The returned pointer lives in _text until the next name() call.
        return _text.wstr(_styles->utf8());
    });
}

template <class F>
bool XMLFontImplT<F>::setName(const char16_t* name) {
    return quietly(_styles->message(), false, [&] {
        // A null name is stored as an empty value; other names are checked as XML text first.
        if (name) checkXmlText(name);
        int i = find([](const Property& p) { return p.has_name(); });
        Property& p = i < 0 ? append() : _font->get_choice_entry(size_t(i));
        p.get_name().set_val(name ? name : u"");
        return true;
    });
}

// ---------------------------------------------------------------- flags

#define LEDGERLINE_FONT_FLAG(Getter, Setter, Has, Kind)                                         \
    template <class F>                                                                          \
    bool XMLFontImplT<F>::Getter() {                                                            \
        int i = find([](const Property& p) { return p.has_##Kind(); });                         \
        return i >= 0 && std::as_const(*_font).get_choice_entry(size_t(i)).get_##Kind()->get_val(); \
    }                                                                                           \
    template <class F>                                                                          \
    void XMLFontImplT<F>::Setter(bool on) {                                                     \
        quietly(_styles->message(), 0, [&] {                                                    \
            setFlag(on, &Property::has_##Kind, [](Property& p) { p.get_##Kind(); });           \
            return 0;                                                                           \
        });                                                                                     \
    }                                                                                           \
    template <class F>                                                                          \
    bool XMLFontImplT<F>::Has() {                                                               \
        return find([](const Property& p) { return p.has_##Kind(); }) >= 0;                     \
    }

// italic, strikeOut and bold map to the i, strike and b properties. Each getter is true only when
// the property exists and its val is true, and reads without quietly.
LEDGERLINE_FONT_FLAG(italic, setItalic, hasItalic, i)
LEDGERLINE_FONT_FLAG(strikeOut, setStrikeOut, hasStrikeOut, strike)
LEDGERLINE_FONT_FLAG(bold, setBold, hasBold, b)
#undef LEDGERLINE_FONT_FLAG

template <class F>
bool XMLFontImplT<F>::hasSize() {
    return find([](const Property& p) { return p.has_sz(); }) >= 0;
}
template <class F>
bool XMLFontImplT<F>::hasColor() {
    return find([](const Property& p) { return p.has_color(); }) >= 0;
}
template <class F>
bool XMLFontImplT<F>::hasScript() {
    return find([](const Property& p) { return p.has_vertAlign(); }) >= 0;
}
template <class F>
bool XMLFontImplT<F>::hasUnderline() {
    return find([](const Property& p) { return p.has_u(); }) >= 0;
}
template <class F>
bool XMLFontImplT<F>::hasName() {
    return find([](const Property& p) { return p.has_name(); }) >= 0;
}

// ---------------------------------------------------------------- colour

template <class F>
Color XMLFontImplT<F>::color() {
    // With no colour property, the result is 0 in RGB mode and ColorBlack otherwise. The same
    // value is the fallback when quietly catches a failure.
    Color none = _styles->isRgbMode() ? Color(0) : ColorBlack;
    return quietly(_styles->message(), none, [&] {
        int i = find([](const Property& p) { return p.has_color(); });
        if (i < 0) return none;
        return _styles->colorFromElement(*std::as_const(*_font).get_choice_entry(size_t(i)).get_color());
    });
}

template <class F>
void XMLFontImplT<F>::setColor(Color color) {
    quietly(_styles->message(), 0, [&] {
        // Color(-1) is ignored and leaves the font unchanged.
        if (color == Color(-1)) return 0;
        // Outside RGB mode, ColorAuto removes any colour property instead of storing one.
        bool automatic = !_styles->isRgbMode() && color == ColorAuto;
        int i = find([](const Property& p) { return p.has_color(); });
        if (automatic) {
            if (i >= 0) _font->erase_choice_entry(size_t(i));
            return 0;
        }
        // The element is built before a slot is chosen or appended, so if colorElement throws, the
        // font is not changed.
        auto element = _styles->colorElement(color);
        Property& p = i < 0 ? append() : _font->get_choice_entry(size_t(i));
        p.get_color() = std::move(element);
        return 0;
    });
}

// ---------------------------------------------------------------- script, underline

template <class F>
Script XMLFontImplT<F>::script() {
    // Entries whose vertAlign text is neither known value are skipped, and the search goes on to
    // later entries.
    const FontElement& font = *_font;
    for (size_t i = 0; i < font.size_choice_entry(); ++i)
        if (const auto* v = font.get_choice_entry(i).get_vertAlign()) {
            if (v->get_val() == u"superscript") return ScriptSuper;
            if (v->get_val() == u"subscript") return ScriptSub;
        }
    return ScriptNormal;
}

template <class F>
void XMLFontImplT<F>::setScript(Script script) {
    quietly(_styles->message(), 0, [&] {
        int i = find([](const Property& p) { return p.has_vertAlign(); });
        const char16_t* text = scriptText(script);
        // An existing property is removed for ScriptNormal and rewritten for a known script. For
        // any other value it is left as it is.
        if (i >= 0) {
            if (script == ScriptNormal)
                _font->erase_choice_entry(size_t(i));
            else if (text)
                _font->get_choice_entry(size_t(i)).get_vertAlign().set_val(text);
        } else if (text) {
            append().get_vertAlign().set_val(text);
        }
        return 0;
    });
}

template <class F>
Underline XMLFontImplT<F>::underline() {
    const FontElement& font = *_font;
    for (size_t i = 0; i < font.size_choice_entry(); ++i)
        if (const auto* u = font.get_choice_entry(i).get_u()) {
            // A u property without val reads as single underline, matching the attribute's usual
            // default.
            if (!u->isset_val()) return UnderlineSingle;
            for (const auto& entry : underlineTexts)
                if (u->get_val() == entry.text) return entry.value;
        }
    return UnderlineNone;
}

template <class F>
void XMLFontImplT<F>::setUnderline(Underline underline) {
    quietly(_styles->message(), 0, [&] {
        int i = find([](const Property& p) { return p.has_u(); });
        const char16_t* text = underlineText(underline);
        if (i >= 0) {
            if (underline == UnderlineNone)
                _font->erase_choice_entry(size_t(i));
            else if (text)
                _font->get_choice_entry(size_t(i)).get_u().set_val(text);
        } else if (underline != UnderlineNone) {
            // For a value with no table text, a u property is still appended without val, so
            // underline() later reads it as UnderlineSingle.
            auto& u = append().get_u();
            if (text) u.set_val(text);
        }
        return 0;
    });
}

// Explicit instantiations for both flavours, whose member definitions live only in this file.
template class XMLFontImplT<excelNormal_tag>;
template class XMLFontImplT<excelStrict_tag>;

}  // namespace tabulix
