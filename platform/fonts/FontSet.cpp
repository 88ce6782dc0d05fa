// Font lookup and caching for a measuring context.
#include "platform/fonts/FontSet.h"

#include "platform/fonts/FreeTypeFont.h"

namespace fonts {

// When FreeType fails to start, the handle is null and every request is met from the built-in
// table.
struct FontSet::Library {
    LibraryHandle handle = openFreeType();
};

FontSet::FontSet() : _library(std::make_unique<Library>()) {}

FontSet::~FontSet() = default;

// The key uses the clamped size, so sizes 0 and -5 share the entry for 1. A failed load is cached
// as its built-in font. At kMaxFonts the map is emptied wholesale, while fonts already handed out
// stay alive through their shared_ptr.
std::shared_ptr<const Font> FontSet::font(const FontRequest& request) {
    FontRequest key = request;
    key.pixelSize = clampPixelSize(request.pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end())
        return it->second;

    std::shared_ptr<const Font> loaded;
    if (_library->handle) {
        if (auto file = resolveFont(toUtf8(key.face), key.bold, key.italic))
            loaded = loadFreeTypeFont(_library->handle, *file, key.pixelSize, key.bold);
    }
    if (!loaded)
        loaded = makeBuiltinFont(key.pixelSize, key.bold);

    if (_fonts.size() >= kMaxFonts)
        _fonts.clear();
    _fonts.emplace(std::move(key), loaded);
    return loaded;
}

}  // namespace fonts
