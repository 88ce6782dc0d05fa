// Adding and dropping the Open XML prefixes of function names in formula text.
#include "engine/formula/FunctionPrefix.h"

#include "engine/AsciiNoCase.h"
#include "engine/SheetName.h"
#include "engine/WordCharacter.h"
#include "engine/formula/ArrayOperators.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <utility>
#include <vector>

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

constexpr std::u16string_view kParameterPrefix = u"_xlpm.";

bool startsWithAsciiNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && equalAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

// A name of word characters alone that can be bound: no reference to
// another sheet, no number, no cell (price1 is a name, AB1 and R1C1 are cells).
bool isParameterName(std::u16string_view word) { return isWordName(word) && !readsAsCellReference(word); }

// A cell given where LET or LAMBDA declares a name, which Excel refuses.
void checkDeclaredName(std::u16string_view word) {
    std::u16string cell(word);
    std::erase(cell, u'$');
    if (readsAsCellReference(cell)) throw xlerror("name can't be a cell reference");
}

// A separator is the next character of text but blanks.
bool separatorFollows(std::u16string_view text) {
    const std::size_t next = text.find_first_not_of(formulaBlanks);
    return next != std::u16string_view::npos && (text[next] == u',' || text[next] == u';');
}

// The names that LET and LAMBDA bind stand in Open XML formulas as
// _xlpm.name, where they are declared and wherever they are used inside the
// call. A declaration is a name that is a whole argument followed by a
// separator: each argument of LAMBDA but its last, each odd one of LET but
// its last. A bound name called (a lambda) is prefixed as well, unless the
// catalogue holds a function of that name.
std::u16string prefixParameters(std::u16string_view text, const FunctionCatalogue& catalogue) {
    struct Frame {
        bool let = false, lambda = false;
        int argument = 0;
        std::size_t names = 0;  // the bound names declared before this frame
    };
    std::vector<Frame> frames;
    std::vector<std::u16string> bound;  // upper case, innermost last
    std::u16string out;
    out.reserve(text.size() + 16);
    Frame pending;
    bool argumentStart = false;  // the last symbol ended with "(" or a separator
    bool sheetBefore = false;    // the last symbol ended with "!": the word is a name of that sheet
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::u16string_view token = nextFormulaToken(rest);
        if (referenceTokenKind(token) != ReferenceTokenKind::Word) {
            out += token;
            sheetBefore = token.back() == u'!';
            if (referenceTokenKind(token) == ReferenceTokenKind::String) {
                argumentStart = false;
                continue;
            }
            for (char16_t c : token) {
                if (c == u'(' || c == u'{') {
                    frames.push_back(c == u'(' ? pending : Frame());
                    frames.back().names = bound.size();
                    pending = Frame();
                } else if ((c == u')' || c == u'}') && !frames.empty()) {
                    bound.resize(frames.back().names);
                    frames.pop_back();
                } else if ((c == u',' || c == u';') && !frames.empty()) {
                    ++frames.back().argument;
                }
                if (!isFormulaBlank(c)) argumentStart = c == u'(' || c == u',' || c == u';';
            }
            continue;
        }
        const bool declarationPlace = argumentStart && !frames.empty() &&
                                      (frames.back().lambda || (frames.back().let && frames.back().argument % 2 == 0)) &&
                                      separatorFollows(rest);
        argumentStart = false;
        if (std::exchange(sheetBefore, false)) {
            out += token;
            continue;
        }
        const bool prefixed = startsWithAsciiNoCase(token, kParameterPrefix);
        const std::u16string_view name = prefixed ? token.substr(kParameterPrefix.size()) : token;
        const std::u16string upper = upperAscii(name);
        const auto isBound = [&] { return std::find(bound.begin(), bound.end(), upper) != bound.end(); };
        if (rest.starts_with(u'(')) {
            const std::u16string_view function = withoutFunctionPrefix(upper);
            pending.let = function == u"LET";
            pending.lambda = function == u"LAMBDA";
            if (!prefixed && isParameterName(name) && isBound() && !catalogue.find(upper)) out += kParameterPrefix;
            out += token;
            continue;
        }
        if (!isParameterName(name)) {
            if (declarationPlace) checkDeclaredName(name);
            out += token;
            continue;
        }
        if (declarationPlace) bound.push_back(upper);
        if (isBound() && !prefixed) out += kParameterPrefix;
        out += token;
    }
    return out;
}

}  // namespace

std::u16string_view withoutFunctionPrefix(std::u16string_view name) {
    for (std::u16string_view part : {std::u16string_view(u"_xlfn."), std::u16string_view(u"_xlws.")}) {
        if (!startsWithAsciiNoCase(name, part)) break;
        name.remove_prefix(part.size());
    }
    return name;
}

std::u16string addFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue) {
    const std::u16string spelled = spellArrayOperatorsAsCalls(text);
    if (spelled.find(u'(') == std::u16string_view::npos) return spelled;
    bool binds = false;
    std::u16string prefixed = editCalledNames(spelled, [&](std::u16string_view name) {
        std::u16string upper = upperAscii(name);
        const std::u16string_view bare = withoutFunctionPrefix(upper);
        binds = binds || bare == u"LET" || bare == u"LAMBDA";
        const FuncInfo* info = bare.size() < upper.size() ? nullptr : catalogue.find(upper);
        if (!info || info->prefix == FunctionPrefix::none) return std::u16string(name);
        return std::u16string(functionPrefixText(info->prefix)) + upper;
    });
    return binds ? prefixParameters(prefixed, catalogue) : prefixed;
}

std::u16string dropFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue) {
    if (text.find(u'_') == std::u16string_view::npos) return std::u16string(text);
    std::u16string shown;
    shown.reserve(text.size());
    for (std::u16string_view rest = text; !rest.empty();) {
        const std::u16string_view token = nextFormulaToken(rest);
        const bool parameter = referenceTokenKind(token) == ReferenceTokenKind::Word &&
                               startsWithAsciiNoCase(token, kParameterPrefix);
        shown += parameter ? token.substr(kParameterPrefix.size()) : token;
    }
    return editCalledNames(spellArrayCallsAsOperators(shown), [&](std::u16string_view name) {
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
