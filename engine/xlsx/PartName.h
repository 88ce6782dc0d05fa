// Names of the parts of an Open XML package: ZIP entry names to part names,
// extensions, directories, relationship-part names, relationship targets
// resolved against the part that holds them, and the texts names are made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulix {

// "xl\\workbook.xml" and "xl/workbook.xml" become "/xl/workbook.xml"; empty
// text stays empty.
void normalizePartName(std::u16string& name);

// True when a normalised part name has no empty, "." or ".." segment (a
// directory entry "/xl/" has an empty last one). Such names never become parts.
bool isSafePartName(std::u16string_view name);

// The text after the last "." ("png" of "/xl/media/image1.png"); empty when
// there is no "." or it is the last unit. The search does not stop at "/".
std::u16string fileExtension(std::u16string_view name);

// Splits at the last "/": the text before it and the text after it. Without a
// "/" both outputs stay as they were.
void splitPath(std::u16string_view path, std::u16string& dir, std::u16string& file);

// "/xl" of "/xl/workbook.xml"; empty for a name without "/".
std::u16string dirOfPartPath(std::u16string_view path);

// "/xl/_rels/workbook.xml.rels" of "/xl/workbook.xml".
std::u16string relsPartName(std::u16string_view partName);

// The part name a relationship target of the part source names: an absolute
// target ("/xl/styles.xml") as it is, a relative one ("../media/image1.png")
// against the source's directory, "." and ".." steps folded and "%20" read as
// a space. Empty when the target climbs above the package root.
std::u16string resolveRelationshipTarget(std::u16string_view source, std::u16string_view target);

// The relative target by which the part from names the part to:
// "../drawings/drawing2.xml" from "/xl/worksheets/sheet2.xml",
// "worksheets/sheet2.xml" from "/xl/workbook.xml".
std::u16string relativeTarget(std::u16string_view from, std::u16string_view to);

// A name or path as UTF-8 (file names, messages), and back.
std::string utf8Name(std::u16string_view name);
std::u16string utf16Name(std::string_view name);

// n in decimal digits ("rId" + 12, "image" + 3).
std::u16string decimalText(uint64_t n);

}  // namespace tabulix
