// Styles: the style sheet part ("/xl/styles.xml") of an Open XML book: the
// bound styleSheet element, the book's colour mode and its flag that narrow
// text is UTF-8. A new book's style sheet holds one font (Calibri 11), the two
// fills every package has, one empty border, one cell style format, one cell
// format and the "Normal" style.
#pragma once

#include "engine/xlsx/Flavour.h"
#include "engine/xlsx/XFile.h"

#include <string>

namespace tabulix {

template <class Flavour>
class Styles : public XmlFile<typename Flavour::StylesRoot> {
public:
    // The default style sheet of a new book.
    explicit Styles(bool utf8);
    // A package's style sheet, from its bytes or an extracted file.
    Styles(const void* data, size_t size, bool utf8);
    Styles(const std::u16string& path, bool utf8);

    // Appends a border whose sides are present and empty (strict packages name
    // the left and right sides start and end) and counts the borders.
    void addDefaultBorder();

    bool isRgbMode() const { return _rgbMode; }
    void setRgbMode(bool rgbMode) { _rgbMode = rgbMode; }
    bool utf8() const { return _utf8; }
    void setUtf8(bool utf8) { _utf8 = utf8; }

private:
    bool _rgbMode = false;
    bool _utf8 = false;
};

}  // namespace tabulix
