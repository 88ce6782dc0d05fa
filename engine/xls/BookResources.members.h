// BookImplT, what cells and drawings refer to: adding and finding cell
// formats, fonts and custom number formats (copying them from other books
// with colours as palette indexes), dates and colours packed and unpacked,
// and the book's pictures.
#include "engine/xls/BookImplT.h"

#include "engine/DateSerial.h"
#include "engine/ExcelLimits.h"
#include "engine/NumFormatCode.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tabulix {

// ---------------------------------------------------------------- formats and fonts

namespace {

// A binary book holds at most 4,050 XF records, style and cell formats
// together, and Excel keeps to 4,000 formats in one; counting every XF
// record against 4,000 keeps a book we add to within both. A book read with
// more keeps them all.
constexpr size_t maxXfRecords = 4000;

// The RGB mode of one object, switched off while a format or font is copied
// between books (so colours travel as palette indexes) and restored afterwards.
class RgbModeOff {
public:
    // Works with any object that has rgbMode and setRgbMode: it records the object's mode, keeps a
    // call that puts it back, then switches it off. A null object, such as a failed dynamic_cast,
    // stores nothing, so the destructor changes nothing.
    template <class P>
    explicit RgbModeOff(P* object) {
        if (object) {
            _was = object->rgbMode();
            _restore = [object](bool mode) { object->setRgbMode(mode); };
            object->setRgbMode(false);
        }
    }
    // Only an object seen by the constructor gets its mode back, on every way out of the copy,
    // exceptions included.
    ~RgbModeOff() {
        if (_restore)
            _restore(_was);
    }
    RgbModeOff(const RgbModeOff&) = delete;
    RgbModeOff& operator=(const RgbModeOff&) = delete;

private:
    // Meaningful only when _restore is set.
    bool _was = false;
    std::function<void(bool)> _restore;
};

}  // namespace

// A font of this binary kind is copied whole; any other font is copied property by property
// through the interface; a null init leaves the new font at its defaults. A name the font refuses
// throws before the push below, so the list stays as it was. The pointer returned stays owned by
// _fonts.
template <class C>
FontImplT<C>* BookImplT<C>::newFont(IFontT<C>* init) {
    auto font = std::make_unique<FontImplT<C>>(this);
    if (auto* own = dynamic_cast<FontImplT<C>*>(init)) {
        // A binary font is copied whole: its height in twips, family and
        // character set too, which the interface cannot carry.
        font->copyImage(*own);
    } else if (init) {
        // This book's mode is off while the setters run, so a colour read from the source as a
        // palette index is stored as an index here. It is put back before the name is set.
        bool mode = _rgbMode;
        _rgbMode = false;
        RgbModeOff theirs(dynamic_cast<IFontPrivateT<C>*>(init));
        font->setSize(init->size());
        font->setItalic(init->italic());
        font->setStrikeOut(init->strikeOut());
        // Color(-1) is not copied, so the new font keeps its own default colour.
        if (init->color() != Color(-1))
            font->setColor(init->color());
        font->setBold(init->bold());
        font->setScript(init->script());
        font->setUnderline(init->underline());
        const C* name = init->name();
        _rgbMode = mode;
        if (name && !font->setName(name))
            throw xlerror(_errorMessage);
    }
    _fonts.push_back(std::move(font));
    return _fonts.back().get();
}

template <class C>
FormatImplT<C>* BookImplT<C>::newFormat(IFormatT<C>* init) {
    auto xf = std::make_unique<FormatImplT<C>>(this);
    // Every new format starts from this value; a copy then overwrites field by field.
    xf->flags = 0x0001;  // a locked cell format whose parent is XF 0
    if (init) {
        auto* priv = dynamic_cast<IFormatPrivateT<C>*>(init);
        bool mode = _rgbMode;
        _rgbMode = false;
        // Unlike the plain restore in newFont, this puts this book's mode back on every exit from
        // the block, a throwing setter included.
        struct Restore {
            bool& mode;
            bool was;
            ~Restore() { mode = was; }
        } restore{_rgbMode, mode};
        RgbModeOff theirs(priv);

        // Each copied format brings a font of its own.
        newFont(init->font());
        // The copied font is the last one in the list. Font numbers in the file have no 4:
        // positions below 4 keep their value, later ones add one. With the five default fonts, the
        // copy sits at position 5 and gets ifnt 6.
        size_t at = _fonts.size() - 1;
        xf->ifnt = uint16_t(at < 4 ? at : at + 1);
        xf->alignment |= FormatImplT<C>::fAtrFnt;

        // A format the source's file defined travels as its text, also under
        // an id of the built-in range; other built-in ids mean the same here.
        int fmt = init->numFormat();
        // Text from the source becomes an id of this book through customNumFormatId, which reuses
        // an equal entry or takes a free id. Without text, a built-in id is kept and an id from
        // the custom range falls back to General, since that id means nothing here.
        const C* text = priv ? priv->customNumFormatText() : nullptr;
        if (text)
            xf->setNumFormat(customNumFormatId(text));
        else
            xf->setNumFormat(fmt < firstCustomNumFormat ? fmt : NumFormatGeneral);

        xf->setAlignH(init->alignH());
        xf->setAlignV(init->alignV());
        xf->setWrap(init->wrap());
        int rotation = init->rotation();
        // Only 0 to 180 and 255 are passed on; any other rotation leaves the new format's default.
        if ((rotation >= 0 && rotation <= 180) || rotation == 255)
            xf->setRotation(rotation);
        xf->setIndent(init->indent());
        xf->setShrinkToFit(init->shrinkToFit());
        xf->setBorderLeft(init->borderLeft());
        xf->setBorderRight(init->borderRight());
        xf->setBorderTop(init->borderTop());
        xf->setBorderBottom(init->borderBottom());
        // A colour of Color(-1) is skipped, so the new format keeps its own default for that side
        // or fill.
        auto copyColor = [](Color c, auto set) {
            if (c != Color(-1))
                set(c);
        };
        copyColor(init->borderLeftColor(), [&](Color c) { xf->setBorderLeftColor(c); });
        copyColor(init->borderRightColor(), [&](Color c) { xf->setBorderRightColor(c); });
        copyColor(init->borderTopColor(), [&](Color c) { xf->setBorderTopColor(c); });
        copyColor(init->borderBottomColor(), [&](Color c) { xf->setBorderBottomColor(c); });
        xf->setBorderDiagonal(init->borderDiagonal());
        xf->setBorderDiagonalStyle(init->borderDiagonalStyle());
        copyColor(init->borderDiagonalColor(), [&](Color c) { xf->setBorderDiagonalColor(c); });
        xf->setFillPattern(init->fillPattern());
        copyColor(init->patternForegroundColor(), [&](Color c) { xf->setPatternForegroundColor(c); });
        copyColor(init->patternBackgroundColor(), [&](Color c) { xf->setPatternBackgroundColor(c); });
        xf->setLocked(init->locked());
        xf->setHidden(init->hidden());
    }
    _formats.push_back(std::move(xf));
    return _formats.back().get();
}

template <class C>
IFormatT<C>* BookImplT<C>::addFormat(IFormatT<C>* initFormat) {
    return guarded(_errorMessage, [&]() -> IFormatT<C>* {
        // Checked before anything is made, so at the limit the book is unchanged. A book read with
        // 4,000 records or more takes no new format at all.
        if (_formats.size() >= maxXfRecords)
            throw xlerror("maximum number of formats is exceeded");
        FormatImplT<C>* xf = newFormat(initFormat);
        recordMessage(_errorMessage, "ok");
        return xf;
    });
}

template <class C>
IFontT<C>* BookImplT<C>::addFont(IFontT<C>* initFont) {
    return guarded(_errorMessage, [&]() -> IFontT<C>* {
        FontImplT<C>* font = newFont(initFont);
        recordMessage(_errorMessage, "ok");
        return font;
    });
}

template <class C>
IFormatT<C>* BookImplT<C>::format(int index) {
    return guarded(_errorMessage, [&]() -> IFormatT<C>* {
        if (index < 0 || size_t(index) >= _formats.size())
            throw xlerror("index is out of range");
        return _formats[index].get();
    });
}

template <class C>
int BookImplT<C>::formatSize() {
    recordMessage(_errorMessage, "ok");
    return int(_formats.size());
}

template <class C>
IFontT<C>* BookImplT<C>::font(int index) {
    return guarded(_errorMessage, [&]() -> IFontT<C>* {
        if (index < 0 || size_t(index) >= _fonts.size())
            throw xlerror("index is out of range");
        return _fonts[index].get();
    });
}

template <class C>
int BookImplT<C>::fontSize() {
    recordMessage(_errorMessage, "ok");
    return int(_fonts.size());
}

// Font 0 is the book's default font. fontSize is optional; the name goes through textOut.
template <class C>
const C* BookImplT<C>::defaultFont(int* fontSize) {
    return guarded(_errorMessage, [&]() -> const C* {
        if (_fonts.empty())
            throw xlerror("fonts is empty");
        if (fontSize)
            *fontSize = _fonts[0]->size();
        return textOut(_fonts[0]->name());
    });
}

// The name is set first: a refused name throws with its own message and leaves the size unchanged.
template <class C>
void BookImplT<C>::setDefaultFont(const C* fontName, int fontSize) {
    guarded(_errorMessage, [&] {
        if (_fonts.empty())
            throw xlerror("fonts is empty");
        FontImplT<C>& font = *_fonts[0];
        if (!font.setName(fontName))
            throw xlerror(_errorMessage);
        font.setSize(fontSize);
    });
}

// ---------------------------------------------------------------- number formats

template <class C>
int BookImplT<C>::customNumFormatId(std::u16string_view text) {
    if (text.size() > limits::numFormatLength)
        throw xlerror("string is too long");
    // Sized so that an id indexes its own slot. Entries above lastCustomNumFormat are never
    // marked, and ids below the range are marked but never offered.
    std::vector<bool> used(lastCustomNumFormat + 1, false);
    for (const NumFormatEntry& entry : _numFormats) {
        if (entry.textView() == text)
            return entry.ifmt;
        if (entry.ifmt <= lastCustomNumFormat)
            used[entry.ifmt] = true;
    }
    for (int ifmt = firstCustomNumFormat; ifmt <= lastCustomNumFormat; ++ifmt) {
        if (!used[ifmt]) {
            _numFormats.emplace_back(uint16_t(ifmt), text, _memoryPool);
            return ifmt;
        }
    }
    throw xlerror("maximum number of custom formats is exceeded");
}

template <class C>
int BookImplT<C>::addCustomNumFormat(const C* customNumFormat) {
    return guarded(_errorMessage, [&] {
        // A null pointer becomes an empty view, which checkNumFormatCode judges like any other
        // code.
        const std::u16string_view code = customNumFormat ? std::u16string_view(customNumFormat) : std::u16string_view();
        checkNumFormatCode(code);
        return customNumFormatId(code);
    });
}

template <class C>
const C* BookImplT<C>::customNumFormat(int fmt) {
    // A linear search by id. The text lives in the book's single conversion buffer, so the next
    // call that hands out text replaces it.
    return guarded(_errorMessage, [&]() -> const C* {
        for (const NumFormatEntry& entry : _numFormats) {
            if (entry.ifmt == fmt) {
                return textOut(std::u16string(entry.textView()).c_str());
            }
        }
        throw xlerror("custom number format not found");
    });
}

// ---------------------------------------------------------------- dates and colours

template <class C>
double BookImplT<C>::datePack(int year, int month, int day, int hour, int min, int sec, int msec) {
    recordMessage(_errorMessage, "ok");
    // The book's date system decides which serial base the parts are counted from.
    return tabulix::datePack(isDate1904() ? DateSystem::From1904 : DateSystem::From1900, year, month, day, hour,
                             min, sec, msec);
}

template <class C>
bool BookImplT<C>::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                              int* msec) {
    // On failure the message becomes dateOutOfRange and false is returned; the outputs are not
    // otherwise set here.
    if (!tabulix::dateUnpack(isDate1904() ? DateSystem::From1904 : DateSystem::From1900, value, year, month, day,
                             hour, min, sec, msec)) {
        recordMessage(_errorMessage, dateOutOfRange);
        return false;
    }
    recordMessage(_errorMessage, "ok");
    return true;
}

template <class C>
Palette::InUse BookImplT<C>::colorsInUse() const {
    // One bit per palette entry that a format or font colour refers to. Values outside the
    // palette's index range are ignored; for example, an index equal to firstIndex + 3 sets bit 3.
    Palette::InUse inUse;
    auto mark = [&](uint32_t index) {
        if (index >= uint32_t(Palette::firstIndex) && index < uint32_t(Palette::firstIndex + Palette::entries))
            inUse.set(index - Palette::firstIndex);
    };
    for (const auto& xf : _formats)
        xf->forEachColor(mark);
    for (const auto& font : _fonts)
        mark(font->icv);
    return inUse;
}

template <class C>
Color BookImplT<C>::colorPack(int red, int green, int blue) {
    return guarded(_errorMessage, ColorAuto, [&] {
        // Each component is clamped: 300 becomes 255 and -5 becomes 0.
        auto component = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
        // Marked before packing; the palette receives the set of entries that formats and fonts
        // refer to.
        _paletteUsed = true;
        return Color(_palette.pack(component(red), component(green), component(blue), colorsInUse()));
    });
}

template <class C>
void BookImplT<C>::colorUnpack(Color color, int* red, int* green, int* blue) {
    guarded(_errorMessage, [&] {
        // Red is in the low byte, then green, then blue. For example, 0x00FF8000 gives red 0,
        // green 128 and blue 255.
        uint32_t entry = _palette.color(color);
        if (red)
            *red = int(entry & 0xFF);
        if (green)
            *green = int((entry >> 8) & 0xFF);
        if (blue)
            *blue = int((entry >> 16) & 0xFF);
    });
}

// ---------------------------------------------------------------- pictures

// The picture store is the blip store inside the book's drawing group.
template <class C>
int BookImplT<C>::pictureSize() {
    recordMessage(_errorMessage, "ok");
    return _drawingGroup.pictureCount();
}

template <class C>
PictureType BookImplT<C>::getPicture(int index, const char** data, unsigned* size) {
    return guarded(_errorMessage, PictureTypeError, [&] {
        const uint8_t* bytes = nullptr;
        size_t count = 0;
        const PictureType type = _drawingGroup.getPicture(index, &bytes, &count);
        // The outputs are written only when both pointers are given and bytes exist. The pointer
        // refers to the drawing group's own bytes; nothing is copied here.
        if (data && size && bytes) {
            *data = reinterpret_cast<const char*>(bytes);
            *size = unsigned(count);
        }
        return type;
    });
}

template <class C>
int BookImplT<C>::addPicture(const C* filename) {
    return guarded(_errorMessage, -1, [&] {
        if (filename == nullptr)
            throw xlerror("file name can't be 0");
        StrConv path(filename);
        // The wide name becomes a narrow path through StrConv. Failing to open or to read returns
        // -1 with a message, without throwing.
        std::ifstream in(path.str(true), std::ios::binary);
        if (!in) {
            recordMessage(_errorMessage, "can't open file");
            return -1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            recordMessage(_errorMessage, "can't open file");
            return -1;
        }
        // An empty file throws, unlike an unreadable one.
        if (bytes.empty())
            throw xlerror("picture is empty");
        // The raw add is guarded on its own, so its message and result are the ones that stand.
        return addPictureRaw(bytes.data(), unsigned(bytes.size()));
    });
}

template <class C>
int BookImplT<C>::addPictureRaw(const char* data, unsigned size) {
    return guarded(_errorMessage, -1, [&] {
        // Anything of four bytes or fewer is refused before the drawing group sees it.
        if (data == nullptr || size <= 4)
            throw xlerror("unknown picture format");
        return _drawingGroup.addPicture(reinterpret_cast<const uint8_t*>(data), size);
    });
}

// A thin forward to the drawing group, which maps a picture number to its blip index.
template <class C>
int BookImplT<C>::pictureBlipIndex(int n) const {
    return _drawingGroup.pictureBlipIndex(n);
}

template <class C>
void BookImplT<C>::retainPicture(int n) {
    _drawingGroup.retainPicture(n);
}

// Always fails here with a message and -1, whatever the arguments.
template <class C>
int BookImplT<C>::addPictureAsLink(const C*, bool) {
    recordMessage(_errorMessage, "function is not supported for xls files");
    return -1;
}

}  // namespace tabulix
