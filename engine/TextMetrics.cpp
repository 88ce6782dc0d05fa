// Measuring digits, texts and columns.
#include "engine/TextMetrics.h"

#include "engine/AsciiNoCase.h"
#include "engine/HeldCells.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tabulix {

namespace {

constexpr int kUnmeasuredDigitWidth = 7;
constexpr int kDotsPerInch = 96;
constexpr int kSelectedFontAtStart = 16;  // pixels, before any font is chosen
constexpr double kPi = 3.141592653589793;

// Fonts are measured at 96 dots per inch, also where the display's own
// resolution would be asked for.
int pixelSize(int points) {
    return fonts::pixelSizeForPoints(points, kDotsPerInch);
}

fonts::FontRequest digitFontRequest(const char16_t* name, int size) {
    fonts::FontRequest request;
    request.face = name;
    request.pixelSize = pixelSize(size);
    return request;
}

// A font whose digits take no room counts as not measured: callers divide by
// the digit width.
int measuredDigitWidth(const fonts::Font& font) {
    const int width = font.maxDigitAdvance();
    return width > 0 ? width : kUnmeasuredDigitWidth;
}

// The digit widths Excel works with for the default fonts of its books,
// where the faces installed here measure otherwise: Carlito has Calibri's
// advance widths but not its hinting, which narrows Calibri 11's digits from
// 7.6 to 7 pixels; Aptos Narrow has no metric twin at all. Arial 10 is kept
// here too, so that a machine without Liberation Sans reads old books alike.
struct KnownDigitWidth {
    std::u16string_view face;
    int points;
    int pixels;
};
constexpr KnownDigitWidth kKnownDigitWidths[] = {
    {u"Calibri", 11, 7},
    {u"Aptos Narrow", 11, 7},
    {u"Arial", 10, 7},
};

// The digit width Excel uses for the face at the size, or 0 when it is to be measured.
int knownDigitWidth(std::u16string_view face, int points) {
    for (const KnownDigitWidth& known : kKnownDigitWidths)
        if (known.points == points && equalAsciiNoCase(known.face, face))
            return known.pixels;
    return 0;
}

// The process-wide measuring context of fontMaxDigitWidth.
struct SharedFonts {
    std::mutex mutex;
    fonts::FontSet fonts;
};

SharedFonts& sharedFonts() {
    static SharedFonts shared;
    return shared;
}

// What is measured of a text: its longest line (the first of equally long
// ones) followed by a space. A copy, so the text may go with the next call.
std::u16string measuredLine(std::u16string_view text) {
    std::u16string_view longest = text.substr(0, text.find(u'\n'));
    for (std::size_t start = longest.size(); start < text.size();) {
        const std::u16string_view line = text.substr(start + 1, text.find(u'\n', start + 1) - (start + 1));
        if (line.size() > longest.size())
            longest = line;
        start += 1 + line.size();
    }
    std::u16string measured;
    measured.reserve(longest.size() + 1);
    measured.assign(longest);
    measured += u' ';
    return measured;
}

}  // namespace

int fontMaxDigitWidth(const char16_t* fontName, int size) {
    if (!fontName || !*fontName)
        return kUnmeasuredDigitWidth;
    if (const int known = knownDigitWidth(fontName, size))
        return known;
    SharedFonts& shared = sharedFonts();
    std::lock_guard lock(shared.mutex);
    return measuredDigitWidth(*shared.fonts.font(digitFontRequest(fontName, size)));
}

// The built-in table stands in until a font is chosen; the empty request (of
// no pixels) matches no font a cell asks for.
TextMetrics::TextMetrics() : _font(fonts::makeBuiltinFont(kSelectedFontAtStart, false)) {}

void TextMetrics::setFont(bool /*utf8*/, IBook* book) {
    int size = 0;
    const char16_t* name = book ? book->defaultFont(&size) : nullptr;
    _defaultFontSize = size;
    if (!name || !*name) {
        _maxDigitWidth = kUnmeasuredDigitWidth;
        return;
    }
    // The default font stays selected for texts that come without a font.
    _fontRequest = digitFontRequest(name, size);
    _font = _fonts.font(_fontRequest);
    const int known = knownDigitWidth(name, size);
    _maxDigitWidth = known ? known : measuredDigitWidth(*_font);
}

void TextMetrics::selectFont(IFont* font) {
    const char16_t* name = font->name();
    const std::u16string_view face = name ? std::u16string_view(name) : std::u16string_view();
    const int size = pixelSize(font->size());
    const bool bold = font->bold();
    const bool italic = font->italic();
    if (_fontRequest.face == face && _fontRequest.pixelSize == size && _fontRequest.bold == bold &&
        _fontRequest.italic == italic)
        return;
    _fontRequest.face.assign(face);
    _fontRequest.pixelSize = size;
    _fontRequest.bold = bold;
    _fontRequest.italic = italic;
    _font = _fonts.font(_fontRequest);
}

double TextMetrics::textWidth(const char16_t* text, IFont* font, bool /*utf8*/, int rotation) {
    if (!text)
        return -1.0;
    return lineWidth(measuredLine(text), font, rotation);
}

double TextMetrics::lineWidth(const std::u16string& line, IFont* font, int rotation) {
    if (font)
        selectFont(font);
    const fonts::TextExtent extent = _font->extent(line);
    if (_maxDigitWidth <= 0)
        return -1.0;
    // 0 to 90 degrees turn the text up; above 90 (down, and 255 for vertical
    // text) count from 90.
    const int angle = rotation <= 90 ? rotation : rotation - 90;
    const double radians = angle * kPi / 180.0;
    return (std::cos(radians) * static_cast<double>(extent.cx) + std::sin(radians) * extent.cy) / _maxDigitWidth;
}

double TextMetrics::cellWidth(ISheet* sheet, int row, int col, IBook* book) {
    const CellType type = sheet->cellType(row, col);
    if (type != TypeString && type != TypeNumber)
        return -1.0;
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    if (sheet->getMerge(row, col, &rowFirst, &rowLast, &colFirst, &colLast))
        return -1.0;

    IFormat* format = nullptr;
    if (type == TypeString) {
        const char16_t* text = sheet->readString(row, col, &format);
        if (!text || !format)
            return -1.0;
        // Taken before the format is asked anything more.
        const std::u16string line = measuredLine(text);
        return lineWidth(line, format->font(), format->rotation());
    }
    const double value = sheet->readNumber(row, col, &format);
    if (!format)
        return -1.0;
    const int numFormat = format->numFormat();
    std::u16string text;
    if (!usesCustomFormat(numFormat))
        text = numberText(value, numFormat, nullptr);
    else if (const char16_t* custom = book ? book->customNumFormat(numFormat) : nullptr)
        text = customNumberText(value, sampleOf(custom));
    if (text.empty())
        return -1.0;
    return lineWidth(measuredLine(text), format->font(), format->rotation());
}

const std::u16string& TextMetrics::sampleOf(const char16_t* format) {
    if (_sample.empty() || _sampledFormat != format) {
        _sampledFormat = format;
        _sample = customSample(format);
    }
    return _sample;
}

void TextMetrics::measureColumns(ISheet* sheet, int colFirst, int firstRow, int endRow, IBook* book,
                                 std::span<double> widths, const std::function<bool(int col)>& take) {
    auto* held = dynamic_cast<HeldCells*>(sheet);
    if (!held || widths.empty())
        return;
    firstRow = std::max(firstRow, sheet->firstRow());
    const int lastRow = sheet->lastRow();
    if (endRow == -1 || endRow > lastRow)
        endRow = lastRow;
    // Only a width above the widest so far counts: a cell not measured
    // gives -1.0, and so does nothing to a column.
    held->visitHeldCells(firstRow, endRow, colFirst, colFirst + int(widths.size()) - 1, [&](int row, int col) {
        if (take(col)) {
            double& widest = widths[size_t(col - colFirst)];
            widest = std::max(widest, cellWidth(sheet, row, col, book));
        }
    });
}

std::vector<double> TextMetrics::columnWidths(ISheet* sheet, int colFirst, int colLast, int firstRow, int endRow,
                                              bool /*utf8*/, IBook* book) {
    std::vector<double> widths(colLast >= colFirst ? size_t(colLast - colFirst) + 1 : 0, -1.0);
    if (sheet)
        measureColumns(sheet, colFirst, firstRow, endRow, book, widths, [](int) { return true; });
    return widths;
}

double TextMetrics::columnWidth(ISheet* sheet, int col, int firstRow, int endRow, bool utf8, IBook* book) {
    return columnWidths(sheet, col, col, firstRow, endRow, utf8, book).front();
}

std::vector<double> TextMetrics::areaWidths(ISheet* sheet, int colFirst, int colLast, int firstRow, int endRow,
                                            bool utf8, IBook* book) {
    std::vector<double> widths = columnWidths(sheet, colFirst, colLast, firstRow, endRow, utf8, book);
    const auto unmeasured = [&](int col) { return widths[size_t(col - colFirst)] < 0; };
    const auto first = std::find_if(widths.begin(), widths.end(), [](double w) { return w < 0; });
    if (first == widths.end())
        return widths;
    const auto last = std::find_if(widths.rbegin(), widths.rend(), [](double w) { return w < 0; }).base();
    // Those columns measured again over all their rows, the others left out.
    const int from = colFirst + int(first - widths.begin());
    std::vector<double> all(size_t(last - first), -1.0);
    if (sheet)
        measureColumns(sheet, from, -1, -1, book, all, unmeasured);
    for (size_t i = 0; i < all.size(); ++i)
        if (unmeasured(from + int(i)))
            widths[size_t(from - colFirst) + i] = all[i];
    return widths;
}

}  // namespace tabulix
