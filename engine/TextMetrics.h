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

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

    // The widths columns colFirst to colLast need for their cells of rows
    // firstRow up to, not including, endRow (-1: every used row), in digit
    // widths, one for each column from colFirst; -1.0 for a column with no
    // cell measured. Merged cells, and cells other than texts and numbers,
    // are not measured. Only the cells the sheet holds there are asked
    // about, in one pass: the sheet lists them as HeldCells (a sheet that
    // cannot has nothing measured), so the cost follows those cells and not
    // the rows between the first and the last.
    std::vector<double> columnWidths(ISheet* sheet, int colFirst, int colLast, int firstRow, int endRow, bool utf8,
                                     IBook* book);
    // columnWidths of one column.
    double columnWidth(ISheet* sheet, int col, int firstRow, int endRow, bool utf8, IBook* book);
    // The widths of columns fitted to an area: columnWidths over its rows,
    // and for a column with nothing measured there (a negative width), the
    // width over all its rows.
    std::vector<double> areaWidths(ISheet* sheet, int colFirst, int colLast, int firstRow, int endRow, bool utf8,
                                   IBook* book);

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

    // A custom format's sample: its longest section with the date codes
    // replaced (dateSample).
    static std::u16string customSample(std::u16string_view format);
    // The text a number shows in a custom format given by its sample: the
    // first digit placeholder (or decimal point) writes the integer part.
    static std::u16string customNumberText(double value, std::u16string_view sample);

    int maxDigitWidth() const { return _maxDigitWidth; }
    int defaultFontSize() const { return _defaultFontSize; }

private:
    void selectFont(IFont* font);
    // The width of a line as prepared for measuring; see textWidth.
    double lineWidth(const std::u16string& line, IFont* font, int rotation);
    // The width of one cell as columnWidths measures it; -1.0 for a cell
    // that is not measured.
    double cellWidth(ISheet* sheet, int row, int col, IBook* book);
    // Raises widths[col - colFirst], for the columns from colFirst that
    // widths has room for and take(col) accepts, to the width of each of
    // their cells of rows firstRow up to endRow (-1: every used row).
    void measureColumns(ISheet* sheet, int colFirst, int firstRow, int endRow, IBook* book, std::span<double> widths,
                        const std::function<bool(int col)>& take);

    // The sample of a custom format, kept while cells of the same format follow.
    const std::u16string& sampleOf(const char16_t* format);

    fonts::FontSet _fonts;                     // the measuring context
    std::shared_ptr<const fonts::Font> _font;  // the font texts are measured in
    fonts::FontRequest _fontRequest;           // what _font was made for
    int _maxDigitWidth = 0;
    int _defaultFontSize = 0;
    std::u16string _sampledFormat, _sample;  // the custom format sampled last, and its sample
};

}  // namespace tabulix
