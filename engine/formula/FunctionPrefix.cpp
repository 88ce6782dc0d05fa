// Adding and dropping the Open XML prefixes of function names in formula text.
#include "engine/formula/FunctionPrefix.h"

#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/ReferenceToken.h"

#include <algorithm>

namespace tabulix {

namespace {

std::u16string upperAscii(std::u16string_view text) {
    std::u16string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; });
    return upper;
}

// Calls edit(name) for every word of text that a "(" follows (a function's
// name) and appends what it answers, the rest of text as it is.
template <class Edit>
std::u16string editCalledNames(std::u16string_view text, Edit edit) {
    std::u16string out;
    out.reserve(text.size() + 16);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::u16string_view token = nextFormulaToken(rest);
        if (referenceTokenKind(token) == ReferenceTokenKind::Word && rest.starts_with(u'(')) out += edit(token);
        else out += token;
    }
    return out;
}

}  // namespace

std::u16string_view withoutFunctionPrefix(std::u16string_view name) {
    for (std::u16string_view part : {std::u16string_view(u"_xlfn."), std::u16string_view(u"_xlws.")}) {
        if (name.size() < part.size()) break;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const char16_t c = name[i];
            if ((c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c) != part[i]) return name;
        }
        name.remove_prefix(part.size());
    }
    return name;
}

std::u16string addFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue) {
    if (text.find(u'(') == std::u16string_view::npos) return std::u16string(text);
    return editCalledNames(text, [&](std::u16string_view name) {
        std::u16string upper = upperAscii(name);
        const FuncInfo* info = withoutFunctionPrefix(upper).size() < upper.size() ? nullptr : catalogue.find(upper);
        if (!info || info->prefix == FunctionPrefix::none) return std::u16string(name);
        return std::u16string(functionPrefixText(info->prefix)) + upper;
    });
}

std::u16string dropFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue) {
    if (text.find(u'_') == std::u16string_view::npos) return std::u16string(text);
    return editCalledNames(text, [&](std::u16string_view name) {
        const std::u16string upper = upperAscii(name);
        const std::u16string_view bare = withoutFunctionPrefix(upper);
        if (bare.size() == upper.size()) return std::u16string(name);
        const FuncInfo* info = catalogue.find(bare);
        const std::size_t prefixLength = upper.size() - bare.size();
        if (!info || functionPrefixText(info->prefix).size() != prefixLength) return std::u16string(name);
        return std::u16string(name.substr(prefixLength));
    });
}

}  // namespace tabulix
