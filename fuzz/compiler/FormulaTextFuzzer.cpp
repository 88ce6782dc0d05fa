// Feeds arbitrary bytes to the conversion of parsed expressions to formula
// text, against a small book with sheets, EXTERNSHEET entries and names. The
// first byte chooses the string form (bit 0: BIFF5), the list separator
// (bit 1) and the cell that shared-formula offsets add to (the rest); the
// other bytes are the expression. Text that converts is compiled again; when
// that succeeds, text and bytes must come to a fixed point.
#include "engine/CaseFold.h"
#include "engine/SheetName.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/FormulaCompiler.h"
#include "engine/formula/FormulaText.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/xlerror.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

class FuzzBook : public tabulix::FormulaBook {
public:
    const tabulix::FunctionCatalogue& functions() const override { return _catalogue; }
    char16_t listSeparator() const override { return separator; }
    int sheetCount() const override { return int(std::size(kSheets)); }
    std::u16string_view sheetName(int index) const override { return kSheets[index]; }
    tabulix::SheetSpan sheetRange(std::u16string_view text) const override {
        std::u16string plain = tabulix::unquoteSheetName(text);
        std::u16string_view all(plain);
        size_t colon = all.find(u':');
        if (colon == std::u16string_view::npos) return {indexOf(all), indexOf(all)};
        return {indexOf(all.substr(0, colon)), indexOf(all.substr(colon + 1))};
    }
    uint16_t sheetReference(tabulix::SheetSpan span) override {
        for (size_t i = 0; i < _xti.size(); ++i)
            if (_xti[i] == span) return uint16_t(i);
        _xti.push_back(span);
        return uint16_t(_xti.size() - 1);
    }
    std::optional<tabulix::SheetSpan> referencedSheets(uint16_t ixti) const override {
        if (ixti >= _xti.size()) return std::nullopt;
        return _xti[ixti];
    }
    std::optional<uint32_t> findName(std::u16string_view text, int sheet) const override {
        if (auto local = findSheetName(text, sheet)) return local;
        return findSheetName(text, -1);
    }
    std::optional<uint32_t> findSheetName(std::u16string_view text, int scope) const override {
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (kNames[i].scope == scope && tabulix::equalFolded(kNames[i].text, text)) return uint32_t(i);
        return std::nullopt;
    }
    std::optional<tabulix::DefinedNameText> nameAt(uint32_t index) const override {
        if (index >= std::size(kNames)) return std::nullopt;
        return tabulix::DefinedNameText{std::u16string(kNames[index].text), kNames[index].scope};
    }

    char16_t separator = u',';

private:
    struct Name {
        std::u16string_view text;
        int scope;
    };
    static constexpr std::u16string_view kSheets[] = {u"Sheet1", u"My Sheet", u"Jan", u"Feb", u"Bob's"};
    static constexpr Name kNames[] = {{u"Total", -1}, {u"Rate", 0}, {u"Other", 2}};

    int indexOf(std::u16string_view name) const {
        for (size_t i = 0; i < std::size(kSheets); ++i)
            if (tabulix::equalFolded(kSheets[i], name)) return int(i);
        throw tabulix::xlerror("sheet is not found");
    }

    tabulix::FunctionCatalogue _catalogue;
    std::vector<tabulix::SheetSpan> _xti = {{0, 0}, {1, 1}, {2, 3}, {0, 4}, {3, 9}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0x10000) return 0;
    FuzzBook book;
    const uint8_t options = data[0];
    const bool biff5 = options & 1;
    book.separator = (options & 2) ? u';' : u',';
    const tabulix::FormulaPosition at{0, uint16_t(options >> 2), uint8_t(options >> 2)};
    std::span<const uint8_t> bytes(data + 1, size - 1);

    std::u16string text;
    try {
        text = tabulix::GetFormula(bytes, biff5, book, at);
    } catch (const tabulix::xlerror&) {
        return 0;
    }
    auto compile = [&book](const std::u16string& formula) {
        return tabulix::MakeFormula(tabulix::infixToRpn(formula, book.functions()), book, 0);
    };
    std::vector<uint8_t> again;
    try {
        again = compile(text);
    } catch (const tabulix::xlerror&) {
        return 0;
    }
    if (again.empty()) return 0;
    // Compiling may put the text in order (areas corner by corner) and the
    // text of the bytes may add the parentheses their structure needs; after
    // one more round text and bytes are a fixed point.
    std::vector<uint8_t> bytes3 = compile(tabulix::GetFormula(again, false, book, at));
    std::u16string text3 = tabulix::GetFormula(bytes3, false, book, at);
    if (compile(text3) != bytes3 || tabulix::GetFormula(bytes3, false, book, at) != text3) std::abort();
    return 0;
}
