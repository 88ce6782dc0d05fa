// A small book for the formula compiler tests: sheets by name, an EXTERNSHEET
// table of sheet spans (entries of another book allowed) and defined names
// with their scopes.
#pragma once

#include "engine/CaseFold.h"
#include "engine/SheetName.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/xlerror.h"

#include <string>
#include <vector>

namespace ledgerline::test {

// Implements FormulaBook over public vectors that tests fill and inspect directly; sheet and name
// lookups compare case-folded.
class FakeBook : public tabulix::FormulaBook {
public:
    // An EXTERNSHEET entry; otherBook entries are never reused by sheetReference and give no span
    // from referencedSheets.
    struct Xti {
        tabulix::SheetSpan span;
        bool otherBook = false;
    };
    struct Name {
        std::u16string text;
        // -1 means book-wide; otherwise the index of the sheet the name belongs to.
        int scope = -1;
    };

    // With the default list Sheet1 is 0, Sheet2 1, My Sheet 2 and Jan, Feb, Mar 3 to 5.
    explicit FakeBook(std::vector<std::u16string> sheetNames = {u"Sheet1", u"Sheet2", u"My Sheet", u"Jan", u"Feb", u"Mar"},
                      char16_t separator = u',')
        : sheets(std::move(sheetNames)), separator(separator) {}

    const tabulix::FunctionCatalogue& functions() const override { return catalogue; }
    char16_t listSeparator() const override { return separator; }
    int sheetCount() const override { return int(sheets.size()); }
    std::u16string_view sheetName(int index) const override { return sheets.at(size_t(index)); }

    tabulix::SheetSpan sheetRange(std::u16string_view text) const override {
        // Quotes are removed first and the text split at its first colon, so 'Jan:Mar' gives {3,
        // 5}; a part naming no sheet throws through indexOf.
        std::u16string plain = tabulix::unquoteSheetName(text);
        size_t colon = plain.find(u':');
        std::u16string_view all(plain);
        if (colon == std::u16string::npos) return {indexOf(all), indexOf(all)};
        return {indexOf(all.substr(0, colon)), indexOf(all.substr(colon + 1))};
    }

    uint16_t sheetReference(tabulix::SheetSpan span) override {
        // Returns the first entry of this book with an equal span, otherwise appends one, so entry
        // indexes follow the order of first use.
        for (size_t i = 0; i < xti.size(); ++i)
            if (!xti[i].otherBook && xti[i].span == span) return uint16_t(i);
        xti.push_back({span});
        return uint16_t(xti.size() - 1);
    }

    std::optional<tabulix::SheetSpan> referencedSheets(uint16_t ixti) const override {
        // An index past the table or of another book's entry gives no span.
        if (ixti >= xti.size() || xti[ixti].otherBook) return std::nullopt;
        return xti[ixti].span;
    }

    std::optional<uint32_t> findName(std::u16string_view text, int sheet) const override {
        // A name scoped to the formula's sheet wins over a book-wide one of the same text; a
        // negative sheet looks only at book-wide names.
        if (sheet >= 0)
            if (auto local = findSheetName(text, sheet)) return local;
        return findSheetName(text, -1);
    }
    std::optional<uint32_t> findSheetName(std::u16string_view text, int scope) const override {
        // The first match in vector order wins, so a later duplicate in the same scope is never
        // found.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].scope == scope && tabulix::equalFolded(names[i].text, text)) return uint32_t(i);
        return std::nullopt;
    }
    std::optional<tabulix::DefinedNameText> nameAt(uint32_t index) const override {
        if (index >= names.size()) return std::nullopt;
        return tabulix::DefinedNameText{names[index].text, names[index].scope};
    }

    std::vector<std::u16string> sheets;
    char16_t separator;
    std::vector<Xti> xti;
    std::vector<Name> names;
    tabulix::FunctionCatalogue catalogue;

private:
    int indexOf(std::u16string_view name) const {
        for (size_t i = 0; i < sheets.size(); ++i)
            if (tabulix::equalFolded(sheets[i], name)) return int(i);
        // A name matching no sheet throws rather than returning an index.
        throw tabulix::xlerror("sheet is not found");
    }
};

}  // namespace ledgerline::test
