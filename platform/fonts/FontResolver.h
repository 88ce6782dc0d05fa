// FontResolver: finds the font file for a face name through fontconfig, the
// way the platform's font mapper would: an installed face by its name, a
// metric-compatible face for the common Office fonts (Liberation Sans for
// Arial, Carlito for Calibri, ...), else the configured default face.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fonts {

struct FontFile {
    std::string path;
    int index = 0;       // face index inside a collection file
    std::string family;  // the family fontconfig chose
};

// No file when fontconfig has no font at all (or no configuration).
std::optional<FontFile> resolveFont(std::string_view familyUtf8, bool bold, bool italic);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

}  // namespace fonts
