// FontSet: the measuring context of one user, standing in for a display
// device context. It owns a FreeType library, resolves face names through
// fontconfig and keeps the fonts it loaded. A request that cannot be met
// from a font file gets the built-in width table, so measuring never fails.
// A FontSet and its fonts are used by one thread at a time.
#pragma once

#include "platform/fonts/Font.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace fonts {

struct FontRequest {
    std::u16string face;
    int pixelSize = 0;  // em height in pixels, kept within kMinPixelSize..kMaxPixelSize
    bool bold = false;
    bool italic = false;

    friend bool operator<(const FontRequest& a, const FontRequest& b) {
        return std::tie(a.face, a.pixelSize, a.bold, a.italic) < std::tie(b.face, b.pixelSize, b.bold, b.italic);
    }
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

class FontSet {
public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The font for a request, loaded once and then served from the set. The
    // font stays valid while the caller holds it, even after the set is gone.
    std::shared_ptr<const Font> font(const FontRequest& request);

private:
    static constexpr std::size_t kMaxFonts = 64;  // fonts kept; the set starts over beyond that

    struct Library;
    std::unique_ptr<Library> _library;
    std::map<FontRequest, std::shared_ptr<const Font>> _fonts;
};

}  // namespace fonts
