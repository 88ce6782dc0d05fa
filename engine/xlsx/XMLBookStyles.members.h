// XMLBookImplT formats, fonts, number formats and colours: the book's
// operations forwarded to its style sheet, failures recorded in its message.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/NumFormatCode.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLFontImplT.h"
#include "engine/xlsx/XMLFormatImplT.h"

namespace tabulix {

namespace {

// Turns a null style-sheet pointer into an xlerror raising "styles are not found", so every
// operation below that reaches the sheet through it fails inside its guarded lambda rather than
// dereferencing null.
template <class F>
Styles<F>& existing(Styles<F>* styles) {
    if (!styles) throw xlerror("styles are not found");
    return *styles;
}

}  // namespace

template <class C, class F>
IFormatT<C>* XMLBookImplT<C, F>::addFormat(IFormatT<C>* initFormat) {
    return guarded(_message, [&]() -> IFormatT<C>* {
        IFormatT<C>* made = existing(styles()).addFormat();
        // The copy runs only when a source format is given; with a null initFormat the new format
        // keeps whatever the sheet's addFormat gave it.
        if (initFormat) copyFormat(*initFormat, *made);
        return made;
    });
}

template <class C, class F>
IFontT<C>* XMLBookImplT<C, F>::addFont(IFontT<C>* initFont) {
    return guarded(_message, [&]() -> IFontT<C>* {
        IFontT<C>* made = existing(styles()).addFont();
        // Same rule as addFormat: a null initFont leaves the new font exactly as the sheet created
        // it.
        if (initFont) copyFont(*initFont, *made);
        return made;
    });
}

template <class C, class F>
int XMLBookImplT<C, F>::addCustomNumFormat(const C* customNumFormat) {
    // 0 is both the fallback passed to guarded and the sheet's own "no id" answer, so callers can
    // treat 0 as failure either way.
    return guarded(_message, 0, [&] {
        if (!customNumFormat) throw xlerror("custom number format can't be 0");
        // The code is checked before the sheet is touched, so a rejected code never takes a custom
        // format id.
        checkNumFormatCode(customNumFormat);
        int id = existing(styles()).addCustomNumFormat(customNumFormat);
        // The sheet answers 0 when it can hand out no further id, which is turned into an error
        // here.
        if (id == 0) throw xlerror("maximum number of custom formats is exceeded");
        return id;
    });
}

template <class C, class F>
const C* XMLBookImplT<C, F>::customNumFormat(int fmt) {
    return guarded(_message, [&]() -> const C* {
        const C* text = existing(styles()).customNumFormat(fmt);
        // A missing format is recorded in the message but not thrown, so the null text itself is
        // returned to the caller.
        if (!text) recordMessage(_message, "custom number format not found");
        return text;
    });
}

template <class C, class F>
IFormatT<C>* XMLBookImplT<C, F>::format(int index) {
    return guarded(_message, [&]() -> IFormatT<C>* { return existing(styles()).format(index); });
}

template <class C, class F>
int XMLBookImplT<C, F>::formatSize() {
    return guarded(_message, [&] { return existing(styles()).formatSize(); });
}

template <class C, class F>
IFontT<C>* XMLBookImplT<C, F>::font(int index) {
    return guarded(_message, [&]() -> IFontT<C>* { return existing(styles()).font(index); });
}

template <class C, class F>
int XMLBookImplT<C, F>::fontSize() {
    return guarded(_message, [&] { return existing(styles()).fontSize(); });
}

template <class C, class F>
Color XMLBookImplT<C, F>::colorPack(int red, int green, int blue) {
    // Packing needs no style sheet, so it skips guarded and existing() and records "ok" directly.
    recordMessage(_message, "ok");
    return Color(rgbPack(red, green, blue));
}

template <class C, class F>
void XMLBookImplT<C, F>::colorUnpack(Color color, int* red, int* green, int* blue) {
    // Like colorPack, unpacking works without a style sheet and records "ok" directly.
    recordMessage(_message, "ok");
    rgbUnpack(color, red, green, blue);
}

template <class C, class F>
const C* XMLBookImplT<C, F>::defaultFont(int* fontSize) {
    // The size is zeroed before the sheet is reached, so when guarded catches a failure the
    // caller's variable holds 0, not its old value.
    if (fontSize) *fontSize = 0;
    return guarded(_message, [&]() -> const C* { return existing(styles()).defaultFont(fontSize); });
}

template <class C, class F>
void XMLBookImplT<C, F>::setDefaultFont(const C* fontName, int fontSize) {
    guarded(_message, [&] {
        // A null name is refused before the sheet is looked up, so the default font is left as it
        // was.
        if (!fontName) throw xlerror("font name can't be 0");
        existing(styles()).setDefaultFont(fontName, fontSize);
    });
}

template <class C, class F>
bool XMLBookImplT<C, F>::rgbMode() {
    return guarded(_message, [&] { return existing(styles()).isRgbMode(); });
}

template <class C, class F>
void XMLBookImplT<C, F>::setRgbMode(bool rgbMode) {
    guarded(_message, [&] { existing(styles()).setRgbMode(rgbMode); });
}

}  // namespace tabulix
