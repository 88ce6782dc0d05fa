// FreeTypeFont: a Font over a face loaded with FreeType. Each font holds the
// library it was loaded with, so the library outlives every face.
#pragma once

#include "platform/fonts/Font.h"
#include "platform/fonts/FontResolver.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace fonts {

using LibraryHandle = std::shared_ptr<FT_LibraryRec_>;

// A new FreeType library; null when FreeType cannot start.
LibraryHandle openFreeType();

// The face of the file at a pixel size; null when the file cannot be loaded
// as a scalable face. Characters the face lacks are measured from the
// built-in table.
std::unique_ptr<Font> loadFreeTypeFont(const LibraryHandle& library, const FontFile& file, int pixelSize,
                                       bool bold);

}  // namespace fonts
