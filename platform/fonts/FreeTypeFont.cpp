// FreeType faces: hinted whole-pixel advances and the Windows line height
// (usWinAscent + usWinDescent) where the face has an OS/2 table.
#include "platform/fonts/FreeTypeFont.h"

#include "platform/fonts/BuiltinWidths.h"

#include FT_TRUETYPE_TABLES_H

namespace fonts {

namespace {

// The deleter lets a FacePtr free the face on every early return in loadFreeTypeFont and when a
// FreeTypeFont is destroyed.
struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// Prefers the OS/2 Win ascent plus descent, each scaled and rounded separately. A table of version
// 0xFFFF, or one whose two values sum to 0, falls back to the size metrics. These are 26.6 fixed
// point, so +32 >> 6 rounds: 850 (13.28 px) gives 13.
int lineHeight(FT_Face face, int pixelSize) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return scaleUnits(os2->usWinAscent, pixelSize, face->units_per_EM) +
               scaleUnits(os2->usWinDescent, pixelSize, face->units_per_EM);
    const FT_Size_Metrics& metrics = face->size->metrics;
    return static_cast<int>((metrics.ascender - metrics.descender + 32) >> 6);
}

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(LibraryHandle library, FacePtr face, int pixelSize, int height, std::string family, bool bold)
        : Font(pixelSize, height, std::move(family)),
          _library(std::move(library)),
          _face(std::move(face)),
          _bold(bold) {}

protected:
    // A hinted load is tried first and an unhinted one if that fails. advance.x is 26.6 fixed
    // point, so 730 (11.4 px) becomes 11. Glyph index 0, a character with no mapping, or two
    // failed loads fall back to the built-in width at this pixel size.
    int uncachedAdvance(char32_t codePoint) const override {
        const FT_UInt glyph = FT_Get_Char_Index(_face.get(), codePoint);
        if (glyph != 0) {
            if (FT_Load_Glyph(_face.get(), glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 ||
                FT_Load_Glyph(_face.get(), glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                return static_cast<int>((_face->glyph->advance.x + 32) >> 6);
        }
        return scaleUnits(builtinAdvanceUnits(codePoint, _bold), pixelSize(), kBuiltinUnitsPerEm);
    }

private:
    LibraryHandle _library;  // declared first, so destroyed after the face
    FacePtr _face;
    bool _bold;
};

}  // namespace

// The deleter runs FT_Done_FreeType when the last holder of the handle, the FontSet's library or
// any font, lets go of it.
LibraryHandle openFreeType() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    return LibraryHandle(library, [](FT_Library lib) { FT_Done_FreeType(lib); });
}

// The face is wrapped right after FT_New_Face succeeds, so each later null return frees it. A face
// with units_per_EM of 0 is refused. Requiring a Unicode charmap lets FT_Get_Char_Index take code
// points directly. The family falls back to the face's own name, then to "?".
std::unique_ptr<Font> loadFreeTypeFont(const LibraryHandle& library, const FontFile& file, int pixelSize,
                                       bool bold) {
    if (!library)
        return nullptr;
    FT_Face raw = nullptr;
    if (FT_New_Face(library.get(), file.path.c_str(), file.index, &raw) != 0)
        return nullptr;
    FacePtr face(raw);
    const int size = clampPixelSize(pixelSize);
    if (!FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0 ||
        FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size)) != 0)
        return nullptr;
    if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
        return nullptr;
    const int height = lineHeight(face.get(), size);
    std::string family = file.family.empty() ? std::string(face->family_name ? face->family_name : "?") : file.family;
    return std::make_unique<FreeTypeFont>(library, std::move(face), size, height, std::move(family), bold);
}

}  // namespace fonts
