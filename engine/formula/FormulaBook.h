// FormulaBook: what the formula compiler and the conversion of parsed
// expressions back to text need from a book: its function catalogue and list
// separator, its sheets by name and position, its table of references to
// sheets (the EXTERNSHEET entries that 3-D references point at) and its
// defined names by text and scope. The binary book answers through an adapter;
// tests answer with a small book of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tabulix {

class FunctionCatalogue;

// First and last sheet (0-based positions) of a 3-D reference.
struct SheetSpan {
    int first = 0;
    int last = 0;
    bool operator==(const SheetSpan&) const = default;
};

// A defined name as formula text shows it: its display text and its scope
// (-1 for the whole book, else the position of the sheet it belongs to).
struct DefinedNameText {
    std::u16string text;
    int scope = -1;
};

class FormulaBook {
public:
    virtual ~FormulaBook() = default;

    virtual const FunctionCatalogue& functions() const = 0;
    // The separator written between function arguments (";" or ",").
    virtual char16_t listSeparator() const = 0;

    virtual int sheetCount() const = 0;
    // The name of the sheet at a position in [0, sheetCount()).
    virtual std::u16string_view sheetName(int index) const = 0;
    // The sheets a sheet text names ("Sheet2", "'My Sheet'", "Jan:Mar"),
    // without regard to letter case. Throws xlerror "sheet is not found".
    virtual SheetSpan sheetRange(std::u16string_view text) const = 0;

    // The index of the reference to sheets span.first to span.last of this
    // book in the book's EXTERNSHEET table; an entry is added when the table
    // has none yet. Throws xlerror when the table is full.
    virtual uint16_t sheetReference(SheetSpan span) = 0;
    // The sheets entry ixti of that table refers to; nothing when there is no
    // such entry or it refers to another book (or to no sheet at all).
    virtual std::optional<SheetSpan> referencedSheets(uint16_t ixti) const = 0;

    // The position (from 0) in the book's list of names of the defined name
    // that text means in a formula of the given sheet (-1: a formula of no
    // sheet): a name of that sheet's scope before one of the whole book;
    // letter case does not count.
    virtual std::optional<uint32_t> findName(std::u16string_view text, int sheet) const = 0;
    // The same for a name of one sheet's scope only (Sheet2!Total).
    virtual std::optional<uint32_t> findSheetName(std::u16string_view text, int scope) const = 0;
    // The name at a position of that list, when there is one.
    virtual std::optional<DefinedNameText> nameAt(uint32_t index) const = 0;
};

}  // namespace tabulix
