// Font measuring with a per-character advance cache, and the built-in font.
#include "platform/fonts/Font.h"

#include "platform/fonts/BuiltinWidths.h"

#include <algorithm>
#include <cstdlib>

namespace fonts {

// Takes a long long so an oversized value is clamped rather than truncated first. 0 or a negative
// value gives 1, and anything above 4096 gives 4096.
int clampPixelSize(long long pixelSize) {
    return static_cast<int>(std::clamp<long long>(pixelSize, kMinPixelSize, kMaxPixelSize));
}

// Adding 36, half of 72, rounds the division. For example, 10 points at 96 dpi is 960, and (960 +
// 36) / 72 = 14, where 13.33 would otherwise truncate to 13. llabs drops the sign before rounding.
int pixelSizeForPoints(int points, int dpi) {
    const long long scaled = std::llabs(static_cast<long long>(points) * dpi);
    return clampPixelSize((scaled + 36) / 72);
}

Font::Font(int pixelSize, int height, std::string family)
    : _pixelSize(pixelSize), _height(height), _family(std::move(family)) {
    // -1 marks an entry not yet measured. advance() clamps every stored width to 0 or more, so -1
    // never collides with a real width.
    _latin1.fill(-1);
}

// Code points below 256 use the fixed array and all others the map. Once the map holds
// kCachedOthers entries, new characters are measured on every call and nothing is evicted. A
// negative width from uncachedAdvance is stored and returned as 0.
int Font::advance(char32_t codePoint) const {
    if (codePoint < _latin1.size()) {
        std::int32_t& cached = _latin1[codePoint];
        if (cached < 0)
            cached = std::max(0, uncachedAdvance(codePoint));
        return cached;
    }
    if (auto it = _others.find(codePoint); it != _others.end())
        return it->second;
    const int width = std::max(0, uncachedAdvance(codePoint));
    if (_others.size() < kCachedOthers)
        _others.emplace(codePoint, width);
    return width;
}

int Font::maxDigitAdvance() const {
    int widest = 0;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit)
        widest = std::max(widest, advance(digit));
    return widest;
}

// A high and low surrogate pair is combined. For example, D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. cy is the line height even for empty text.
TextExtent Font::extent(std::u16string_view text) const {
    TextExtent result;
    result.cy = _height;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        result.cx += advance(c);
    }
    return result;
}

namespace {

class BuiltinFont final : public Font {
public:
    // The height is ascent and descent scaled and rounded separately, then summed, so it can
    // differ by one from scaling their total. The empty family makes builtin() true.
    BuiltinFont(int pixelSize, bool bold)
        : Font(pixelSize,
               scaleUnits(kBuiltinAscent, pixelSize, kBuiltinUnitsPerEm) +
                   scaleUnits(kBuiltinDescent, pixelSize, kBuiltinUnitsPerEm),
               std::string()),
          _bold(bold) {}

protected:
    int uncachedAdvance(char32_t codePoint) const override {
        return scaleUnits(builtinAdvanceUnits(codePoint, _bold), pixelSize(), kBuiltinUnitsPerEm);
    }

private:
    bool _bold;
};

}  // namespace

// Clamping here keeps pixelSize() within the bounds for any argument.
std::unique_ptr<Font> makeBuiltinFont(int pixelSize, bool bold) {
    return std::make_unique<BuiltinFont>(clampPixelSize(pixelSize), bold);
}

}  // namespace fonts
