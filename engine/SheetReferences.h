// Sheet references in formula text: finding the "Name!" and "'My Name'!"
// prefixes of references and the 3-D spans "Jan:Mar!" and "'Jan:My Mar'!",
// so that renaming or removing a sheet touches whole sheet references only,
// never a cell address or a text that merely holds the name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tabulix {

// Replaces every reference to the sheet oldName (letter case ignored, quoted
// or not) by a reference to newName, quoted as formula text needs it. Texts in
// double quotes and references into other workbooks ("[1]Name!") are left
// alone. True when anything was replaced.
bool renameSheetReferences(std::u16string& formula, std::u16string_view oldName, std::u16string_view newName);

// The references to the sheet name (letter case ignored), which is removed
// from its book, as the book reads them after: "#REF!" for the sheet, a 3-D
// span that began on it beginning on the sheet after (after), one that ended
// on it ending on the sheet before (before). True when anything changed.
bool removeSheetReferences(std::u16string& formula, std::u16string_view name, std::u16string_view before,
                           std::u16string_view after);

// Writes every 3-D span named last sheet first (Sheet2:Sheet1!) first sheet
// first, as Excel stores it; position gives a sheet's place in the book, -1
// for none (a span of an unknown sheet stays). True when anything changed.
bool orderSheetSpans(std::u16string& formula, const std::function<int(std::u16string_view)>& position);

// True when the formula holds a reference to the sheet (letter case ignored),
// a span counting by its two ends.
bool refersToSheet(std::u16string_view formula, std::u16string_view sheetName);

// True when the formula holds a reference to a sheet for which named(name)
// is true.
bool refersToSheet(std::u16string_view formula, const std::function<bool(const std::u16string&)>& named);

}  // namespace tabulix
