// Built-in character widths, used when no font file can be loaded or a font
// lacks a character: the advance widths of a Helvetica-metric sans-serif face
// (the widths Arial and Liberation Sans share), in units of 1/2048 em.
#pragma once

namespace fonts {

inline constexpr int kBuiltinUnitsPerEm = 2048;
inline constexpr int kBuiltinAscent = 1854;
inline constexpr int kBuiltinDescent = 434;

// The advance of a code point in 1/2048 em: the table for printable ASCII,
// a full em for East Asian wide characters, a digit's width for the rest.
int builtinAdvanceUnits(char32_t codePoint, bool bold);

// Scales font units to whole pixels at a pixel size, rounding to nearest.
int scaleUnits(long units, int pixelSize, int unitsPerEm);

}  // namespace fonts
