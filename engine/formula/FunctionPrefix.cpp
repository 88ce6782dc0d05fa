// Adding and dropping the Open XML prefixes of function names in formula text.
#include "engine/formula/FunctionPrefix.h"

#include "engine/AsciiNoCase.h"
#include "engine/formula/ArrayOperators.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/ReferenceToken.h"

namespace tabulix {

namespace {

// Calls edit(name) for every word of text that a "(" follows (a function's
// name) and appends what it answers, the rest of text as it is.
template <class Edit>
std::u16string editCalledNames(std::u16string_view text, Edit edit) {
    // The 16 extra units leave room for the prefixes a few calls may gain.
    std::u16string out;
    out.reserve(text.size() + 16);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        // Only a "(" right after the token marks a call, so a name used without one, as in a
        // defined name, is copied unchanged.
        const std::u16string_view token = nextFormulaToken(rest);
        if (referenceTokenKind(token) == ReferenceTokenKind::Word && rest.starts_with(u'(')) out += edit(token);
        else out += token;
    }
    return out;
}

}  // namespace

std::u16string_view withoutFunctionPrefix(std::u16string_view name) {
    // "_xlfn." is tested first, and a missing part ends the loop. So "_xlfn._xlws.SORT" becomes
    // "SORT", while "_xlws.SORT" keeps its text. Case is ignored.
    for (std::u16string_view part : {std::u16string_view(u"_xlfn."), std::u16string_view(u"_xlws.")}) {
        if (!startsWithAsciiNoCase(name, part)) break;
        name.remove_prefix(part.size());
    }
    return name;
}

std::u16string addFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue,
                                   const DefinedNameTest& isDefinedName, bool r1c1) {
    const std::u16string spelled = spellArrayOperatorsAsCalls(text, r1c1);
    // Text without "(" holds no call, so nothing remains to prefix.
    if (spelled.find(u'(') == std::u16string_view::npos) return spelled;
    bool lambdaNames = false;
    std::u16string prefixed = editCalledNames(spelled, [&](std::u16string_view name) {
        std::u16string upper = upperAscii(name);
        const std::u16string_view bare = withoutFunctionPrefix(upper);
        // Once any called name answers true, the whole prefixed text goes through spellLambdaNames
        // afterwards.
        lambdaNames = lambdaNames || callBindsOrTakesFunctions(bare);
        // A name that already carries a prefix gets no lookup and stays as written. This keeps
        // "_xlfn.XLOOKUP" from gaining a second prefix.
        const FuncInfo* info = bare.size() < upper.size() ? nullptr : catalogue.find(upper);
        if (!info || info->prefix == FunctionPrefix::none) return std::u16string(name);
        return std::u16string(functionPrefixText(info->prefix)) + upper;
    });
    return lambdaNames ? spellLambdaNames(prefixed, catalogue, isDefinedName) : prefixed;
}

std::u16string dropFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue,
                                    const DefinedNameTest& isDefinedName) {
    // Without "_" the text can hold no prefix, so the lambda and array steps are skipped as well.
    if (text.find(u'_') == std::u16string_view::npos) return std::u16string(text);
    const std::u16string shown = showLambdaNames(text, catalogue, isDefinedName);
    return editCalledNames(spellArrayCallsAsOperators(shown), [&](std::u16string_view name) {
        const std::u16string upper = upperAscii(name);
        const std::u16string_view bare = withoutFunctionPrefix(upper);
        if (bare.size() == upper.size()) return std::u16string(name);
        const FuncInfo* info = catalogue.find(bare);
        const std::size_t prefixLength = upper.size() - bare.size();
        // The prefix is dropped only when it is exactly the catalogue's one. With SORT a worksheet
        // entry, "_xlfn.SORT" (6 units, not 12) is kept as written, as is any prefixed name the
        // catalogue lacks.
        if (!info || functionPrefixText(info->prefix).size() != prefixLength) return std::u16string(name);
        // In upper case, as it is written back (_xlfn.xlookup shows XLOOKUP).
        return std::u16string(bare);
    });
}

}  // namespace tabulix
