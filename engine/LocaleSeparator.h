// The argument separator of formula text that goes with a locale: ";" where the
// locale's country writes a decimal comma, "," elsewhere.
#pragma once

namespace tabulix {

// name is a character-type locale name as setlocale reports it, in the Windows
// form ("German_Germany.1252") or the Linux one ("de_DE.UTF-8", "de_DE@euro",
// "de_DE"); a null name gives ";".
char16_t listSeparatorForLocale(const char* name);

}  // namespace tabulix
