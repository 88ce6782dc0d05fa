// Face-name resolution through fontconfig.
#include "platform/fonts/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>

namespace fonts {

namespace {

// The deleter makes a PatternPtr free its pattern on every early return in resolveFont.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The process's fontconfig configuration, loaded on first use and released
// at exit; the mutex serialises the lookups of all measuring contexts.
struct Configuration {
    std::mutex mutex;
    // The configuration is loaded when the static is first constructed. A null result is never
    // retried, so every later lookup returns no file.
    FcConfig* config = FcInitLoadConfigAndFonts();

    Configuration() = default;
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    ~Configuration() {
        if (config)
            FcConfigDestroy(config);
    }
};

// As a function-local static it is constructed once, even when first reached from several threads,
// and destroyed at exit.
Configuration& configuration() {
    static Configuration shared;
    return shared;
}

// Encodes by range. For example, U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. toUtf8 passes only
// values up to 0x10FFFF, with lone surrogates already replaced.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// reserve assumes one byte per UTF-16 unit, and longer output simply grows. Surrogates are paired
// the same way as in Font::extent.
std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// The lock is held for the whole lookup, including the match, because every FontSet uses the one
// configuration.
std::optional<FontFile> resolveFont(std::string_view familyUtf8, bool bold, bool italic) {
    Configuration& shared = configuration();
    std::lock_guard lock(shared.mutex);
    if (!shared.config)
        return std::nullopt;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    // The name goes in as a plain family: FcNameParse would read ':' and '-'
    // inside a face name as pattern syntax.
    const std::string family(familyUtf8);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Asks only for scalable faces, which are the only ones loadFreeTypeFont accepts.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Configuration substitution, where aliases apply, must come before FcDefaultSubstitute, which
    // fills in what is still unset. FcFontMatch expects both to have run.
    if (!FcConfigSubstitute(shared.config, pattern.get(), FcMatchPattern))
        return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(shared.config, pattern.get(), &result));
    // Any outcome other than FcResultMatch counts as no font, even when a pattern is returned.
    if (!match || result != FcResultMatch)
        return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FontFile found;
    found.path = reinterpret_cast<const char*>(file);
    // The index stays 0 when the match carries none.
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        found.index = index;
    // The chosen family may differ from the requested one. It becomes the font's family(), while
    // FontSet still keys the font by the face that was asked for.
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
        found.family = reinterpret_cast<const char*>(matchedFamily);
    return found;
}

}  // namespace fonts
