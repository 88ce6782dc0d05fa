// XlsFormulaBook: a binary book as the formula compiler and the conversion
// of parsed expressions to text see it. A view over the book, made where a
// formula is compiled or printed: sheets from the BOUNDSHEET list, the
// EXTERNSHEET table of the SUPBOOK groups, names from the NAME records.
#pragma once

#include "engine/BuiltinNames.h"
#include "engine/formula/FormulaBook.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/SheetLookup.h"

#include <string>
#include <utility>
#include <vector>

namespace tabulix {

template <class C>
class XlsFormulaBook final : public FormulaBook {
public:
    explicit XlsFormulaBook(BookImplT<C>& book) : _book(book) {}

    const FunctionCatalogue& functions() const override { return _book.functions(); }
    char16_t listSeparator() const override { return _book.separator(); }

    int sheetCount() const override { return int(_book.boundSheets().size()); }
    std::u16string_view sheetName(int index) const override { return _book.boundSheets().at(size_t(index)).nameText(); }
    SheetSpan sheetRange(std::u16string_view text) const override {
        std::vector<std::u16string_view> names;
        names.reserve(_book.boundSheets().size());
        for (const BoundSheet8& sheet : _book.boundSheets()) names.push_back(sheet.nameText());
        auto [first, last] = sheetRangeOf(text, names);
        return {first, last};
    }

    uint16_t sheetReference(SheetSpan span) override { return _book.supBooks().sheetReference(span); }
    std::optional<SheetSpan> referencedSheets(uint16_t ixti) const override {
        return _book.supBooks().referencedSheets(ixti);
    }

    std::optional<uint32_t> findName(std::u16string_view text, int sheet) const override {
        if (sheet >= 0)
            if (std::optional<uint32_t> local = findSheetName(text, sheet)) return local;
        return findSheetName(text, -1);
    }
    std::optional<uint32_t> findSheetName(std::u16string_view text, int scope) const override {
        const std::vector<Lbl>& names = std::as_const(_book).names();
        for (uint32_t i : _book.nameIndex().named(text))
            if (names[i].scope() == scope && sameDefinedName(names[i].displayName(), text)) return i;
        return std::nullopt;
    }
    std::optional<DefinedNameText> nameAt(uint32_t index) const override {
        const std::vector<Lbl>& names = std::as_const(_book).names();
        if (index >= names.size()) return std::nullopt;
        return DefinedNameText{names[index].displayName(), names[index].scope()};
    }

private:
    BookImplT<C>& _book;
};

}  // namespace tabulix
