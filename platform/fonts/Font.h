// Font: one face at one pixel size, measuring text as the display would:
// whole-pixel advance widths (hinted, kerning ignored) and a line height.
// A font loaded from a file and the built-in width table share this
// interface; advances are cached per character. A font is used by one
// thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fonts {

// Pixel sizes are kept within these bounds (a size of 0 or less means 1).
inline constexpr int kMinPixelSize = 1;
inline constexpr int kMaxPixelSize = 4096;

int clampPixelSize(long long pixelSize);

// The em height in pixels of a font of `points` points at `dpi` dots per
// inch, rounded half away from zero (as the platform's multiply-divide
// rounds); the sign of the size is dropped and the result clamped.
int pixelSizeForPoints(int points, int dpi);

// The size of a line of text in pixels: the sum of the advances and the
// font's height (ascent plus descent).
struct TextExtent {
    std::int64_t cx = 0;
    int cy = 0;
};

class Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    int pixelSize() const { return _pixelSize; }
    int height() const { return _height; }
    // The family that was loaded; empty for the built-in table.
    const std::string& family() const { return _family; }
    bool builtin() const { return _family.empty(); }

    // The advance of one character (its A + B + C widths) in whole pixels.
    int advance(char32_t codePoint) const;
    // The widest of the digits 0 to 9.
    int maxDigitAdvance() const;
    // UTF-16 text; a lone surrogate is measured as U+FFFD.
    TextExtent extent(std::u16string_view text) const;

protected:
    Font(int pixelSize, int height, std::string family);
    virtual int uncachedAdvance(char32_t codePoint) const = 0;

private:
    static constexpr std::size_t kCachedOthers = 4096;  // bound on cached non-Latin-1 characters

    int _pixelSize;
    int _height;
    std::string _family;
    mutable std::array<std::int32_t, 256> _latin1;  // -1 until measured
    mutable std::unordered_map<char32_t, int> _others;
};

// The built-in table at a pixel size; never fails.
std::unique_ptr<Font> makeBuiltinFont(int pixelSize, bool bold);

}  // namespace fonts
