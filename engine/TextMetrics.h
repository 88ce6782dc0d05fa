// TextMetrics: how wide a column must be to show its cells, in widths of the
// default font's widest digit. Each cell value is turned into the text its
// number format would show (or a sample of the same length) and measured in
// the cell's font. Fonts are measured on our own measuring context at 96 dots
// per inch, which stands for the display's resolution too.
//
// One TextMetrics per book, used by one thread at a time. The utf8 flags say
// how narrow texts from the interfaces would be converted; every text here is
// wide, so they change nothing.
#pragma once

#include "engine/IBookT.h"
#include "engine/IFontT.h"
#include "engine/ISheetT.h"
#include "platform/fonts/FontSet.h"

#include <memory>
#include <string>
#include <string_view>

namespace tabulix {

// The widest of the digits 0 to 9 of a font at a size in points, in pixels at
// 96 dots per inch; 7 when the font has no name or its digits take no room.
// The default fonts of Excel's books (Calibri 11, Aptos Narrow 11, Arial 10)
// give Excel's own widths, whichever face stands in for them here.
int fontMaxDigitWidth(const char16_t* fontName, int size);

class TextMetrics {
public:
    TextMetrics();

    // Measures the widest digit of the book's default font (7 when the book
    // names no font) and keeps its size.
    void setFont(bool utf8, IBook* book);

    // The width column col needs for the cells of rows firstRow up to, not
    // including, endRow (-1: every used row), in digit widths; -1.0 when no
    // cell was measured. Merged cells, and cells other than texts and
    // numbers, are not measured.
    double columnWidth(ISheet* sheet, int col, int firstRow, int endRow, bool utf8, IBook* book);

    // The width of a text (its longest line, plus a space) in digit widths
    // after turning it by the format's rotation; -1.0 without a digit width.
    // A null font measures with the font used last.
    double textWidth(const char16_t* text, IFont* font, bool utf8, int rotation);

    // The longest ';'-separated section of a number format (';' inside
    // double quotes does not separate); the first of equally long ones.
    static std::u16string longestSection(std::u16string_view format);

    // The section with its date and time codes replaced by sample text
    // ("mmmm" becomes "September", "hh" becomes "00"), brackets, quotes,
    // '_' and '*' removed.
    static std::u16string dateSample(std::u16string_view section);

    // The text a number shows in a number format, as long as the real one;
    // customFormat is the format's code for the custom identifiers. Empty
    // when there is nothing to measure.
    static std::u16string numberText(double value, int numFormat, const char16_t* customFormat);

    // True for the identifiers whose text comes from the book's custom formats.
    static bool usesCustomFormat(int numFormat);

    int maxDigitWidth() const { return _maxDigitWidth; }
    int defaultFontSize() const { return _defaultFontSize; }

private:
    void selectFont(IFont* font);
    // The width of a line as prepared for measuring; see textWidth.
    double lineWidth(const std::u16string& line, IFont* font, int rotation);

    fonts::FontSet _fonts;                     // the measuring context
    std::shared_ptr<const fonts::Font> _font;  // the font texts are measured in
    fonts::FontRequest _fontRequest;           // what _font was made for
    int _maxDigitWidth = 0;
    int _defaultFontSize = 0;
};

}  // namespace tabulix
