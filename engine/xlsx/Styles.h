// Styles: the style sheet part ("/xl/styles.xml") of an Open XML book: the
// bound styleSheet element and, beside it, the book's cell format and font
// objects (position i wraps record i of cellXfs and element i of fonts), the
// book's colour mode, its flag that narrow text is UTF-8 and custom number
// formats. A new book's style sheet holds one font (Calibri 11), the two fills
// every package has, one empty border, one cell style format, one cell format
// and the "Normal" style. Operations throw xlerror; the format and font
// objects record their failures in the message the book binds.
#pragma once

#include "engine/StrConv.h"
#include "engine/enums.h"
#include "engine/xlsx/Flavour.h"
#include "engine/xlsx/XFile.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabulix {

template <class C>
class IFormatT;
template <class C>
class IFontT;
template <class Flavour>
class XMLFormatImplT;
template <class Flavour>
class XMLFontImplT;

template <class Flavour>
class Styles : public XmlFile<typename Flavour::StylesRoot> {
public:
    using ColorElement = typename Flavour::ColorElement;
    // Custom number formats get ids from 166 to 392.
    static constexpr int firstCustomId = 166;
    static constexpr int lastCustomId = 392;

    // The default style sheet of a new book.
    explicit Styles(bool utf8);
    // A package's style sheet, from its bytes or an extracted file.
    Styles(const void* data, size_t size, bool utf8);
    Styles(const std::u16string& path, bool utf8);
    ~Styles() override;
    Styles(const Styles&) = delete;
    Styles& operator=(const Styles&) = delete;

    // Appends a border whose sides are present and empty (strict packages name
    // the left and right sides start and end) and counts the borders.
    void addDefaultBorder();

    // ---- formats and fonts
    // Excel holds at most 64,000 cell formats (cellXfs records) in a book.
    static constexpr int maxFormats = 64000;
    // "maximum number of formats is exceeded" once cellXfs holds maxFormats
    // records; a style sheet read with more keeps them all.
    XMLFormatImplT<Flavour>* addFormat();
    // "fonts are not found" without a fonts list.
    XMLFontImplT<Flavour>* addFont();
    // "index is out of range" beyond the list.
    XMLFormatImplT<Flavour>* format(int index) const;
    XMLFontImplT<Flavour>* font(int index) const;
    int formatSize() const { return int(_formats.size()); }
    int fontSize() const { return int(_fonts.size()); }
    // Position of this very object; "unknown format" for null or a stranger.
    int formatIndex(const IFormatT<char16_t>* format) const;
    // Position of this very font, or -1.
    int fontIndex(const IFontT<char16_t>* font) const;

    // ---- number formats
    // The id of an equal code, else the lowest free id from 166 ("maximum
    // number of custom formats is exceeded" beyond 392).
    int addCustomNumFormat(const char16_t* code);
    // The code of the first numFmt with the id, or null (held until the next call).
    const char16_t* customNumFormat(int id);

    // ---- default font (the first font of the list)
    const char16_t* defaultFont(int* size);
    void setDefaultFont(const char16_t* name, int size);
    // Pixel width of the widest digit of font 0; 7 without fonts.
    int maxDigitWidth();

    // ---- colours: palette indexes, or 0x00RRGGBB in rgb mode; -1 is none.
    Color colorFromIndexed(unsigned index) const;
    // "rgb color is invalid" for other than 3 or 4 bytes.
    Color colorFromRgb(const std::vector<unsigned char>& bytes) const;
    Color colorFromElement(const ColorElement& element) const;
    ColorElement colorElement(Color value) const;

    bool isRgbMode() const { return _rgbMode; }
    void setRgbMode(bool rgbMode) { _rgbMode = rgbMode; }
    bool utf8() const { return _utf8; }
    void setUtf8(bool utf8) { _utf8 = utf8; }

    // Where the format and font objects record a failure of theirs.
    std::string& message() { return *_message; }
    void bindMessage(std::string* message) { _message = message ? message : &_ownMessage; }

private:
    void wrapElements();
    // Takes the object at the end of its list and into its position index.
    template <class Object, class Interface>
    static Object* keep(std::vector<std::unique_ptr<Object>>& list,
                        std::unordered_map<const Interface*, int>& positions, std::unique_ptr<Object> object);

    std::vector<std::unique_ptr<XMLFormatImplT<Flavour>>> _formats;
    std::vector<std::unique_ptr<XMLFontImplT<Flavour>>> _fonts;
    // Each object's position in its list, found without a walk when a cell
    // is written with a format.
    std::unordered_map<const IFormatT<char16_t>*, int> _formatPositions;
    std::unordered_map<const IFontT<char16_t>*, int> _fontPositions;
    bool _rgbMode = false;
    bool _utf8 = false;
    StrConv _text;
    std::string _ownMessage = "ok";
    std::string* _message = &_ownMessage;
};

// Instantiated once for each flavour, in Styles.cpp.
extern template class Styles<excelNormal_tag>;
extern template class Styles<excelStrict_tag>;

// A font size in points as fonts report it: truncated, 0 when it does not fit 16 bits.
int pointsOf(double size);

// The .xlsx book's colour packing: (r << 16) | (g << 8) | b, and back.
int rgbPack(int red, int green, int blue);
void rgbUnpack(int color, int* red, int* green, int* blue);

}  // namespace tabulix
