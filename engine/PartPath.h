// Path rules for the parts of an Open XML package: the directory of a file
// path, relationship targets to part names and back, the stem of a numbered
// part name, and recognising a worksheet part by its root element.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulix {

// Everything up to and including the last backslash, or else the last "/";
// empty when there is neither.
std::u16string dirOfPath(std::u16string_view path);

// "../drawings/drawing1.xml" gives "/xl/drawings/drawing1.xml": a leading ".."
// of a text longer than two units becomes "/xl"; other texts are kept.
std::u16string targetToPartPath(std::u16string_view target);

// "/xl/media/image1.png" gives "../media/image1.png": the first three units of
// a text longer than three become ".."; shorter texts are kept.
std::u16string partPathToTarget(std::u16string_view partName);

// "/xl/drawings/drawing12.xml" gives "/xl/drawings/drawing": the text before its
// last "." without the decimal digits at its end (the first unit always stays).
std::u16string partPathStem(std::u16string_view partName);

// True when the first 100 bytes of the part (all of it when shorter) contain
// "<worksheet xmlns=", i.e. a worksheet root element without a prefix.
bool hasPlainWorksheetRoot(const void* data, size_t size);

}  // namespace tabulix
