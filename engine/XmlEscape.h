// The escapes of the OOXML string type (ST_Xstring): characters that XML 1.0
// cannot carry, and a literal "_" that would read as an escape, are written as
// "_xHHHH_" (the UTF-16 unit in four hexadecimal digits).
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Escapes text in place. Paired surrogates are kept; unpaired ones, control
// characters other than tab, line feed and carriage return, U+FFFE and U+FFFF
// are escaped, as is every "_" followed by "x" and four hexadecimal digits
// ("_x005f"), whatever comes after them: the unit after them may itself be
// written as an escape, which starts with "_".
void escapeXString(std::u16string& text);

// True when XML 1.0 can carry every character of text as it is: no control
// character other than tab, line feed and carriage return, no unpaired
// surrogate, no U+FFFE or U+FFFF.
bool isXmlText(std::u16string_view text);

// Raises "text contains a character not allowed in XML" unless isXmlText:
// the check of a setter whose text the package writes without escapes.
void checkXmlText(std::u16string_view text);

// Undoes the escapes: each "_xHHHH_" becomes the unit HHHH (either letter case).
std::u16string unescapeXString(std::u16string_view text);

}  // namespace tabulix
