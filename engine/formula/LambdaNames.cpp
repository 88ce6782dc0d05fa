// Writing and showing the prefixes of bound names, optional LAMBDA parameters
// and functions passed by name in Open XML formula text.
#include "engine/formula/LambdaNames.h"

#include "engine/AsciiNoCase.h"
#include "engine/CaseFold.h"
#include "engine/SheetName.h"
#include "engine/WordCharacter.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tabulix {

namespace {

constexpr std::u16string_view kBoundPrefix = u"_xlpm.";
constexpr std::u16string_view kOptionalPrefix = u"_xlop.";
constexpr std::u16string_view kPassedPrefix = u"_xleta.";

// The argument of a function that takes a function: its position, or
// kLastArgument for MAP's, which follows every array.
constexpr int kLastArgument = -1;
struct FunctionArgument {
    std::u16string_view function;
    int position;
};
constexpr FunctionArgument kFunctionArguments[] = {
    {u"BYCOL", 1},     {u"BYROW", 1}, {u"GROUPBY", 2}, {u"MAKEARRAY", 2},
    {u"MAP", kLastArgument}, {u"PIVOTBY", 3}, {u"REDUCE", 2}, {u"SCAN", 2},
};

const FunctionArgument* functionArgumentOf(std::u16string_view function) {
    for (const FunctionArgument& f : kFunctionArguments)
        if (f.function == function) return &f;
    return nullptr;
}

// A name of word characters alone that can be bound: no reference to
// another sheet, no number, no cell (price1 is a name, AB1 and R1C1 are cells).
bool isBindableName(std::u16string_view word) { return isWordName(word) && !readsAsCellReference(word); }

// A cell given where LET or LAMBDA declares a name, which Excel refuses.
void checkDeclaredName(std::u16string_view word) {
    std::u16string cell(word);
    std::erase(cell, u'$');
    if (readsAsCellReference(cell)) throw xlerror("name can't be a cell reference");
}

// The first character of text that is no blank, 0 when none is.
char16_t nextNonBlank(std::u16string_view text) {
    const std::size_t at = text.find_first_not_of(formulaBlanks);
    return at == std::u16string_view::npos ? 0 : text[at];
}

bool isArgumentSeparator(char16_t c) { return c == u',' || c == u';'; }

// The word before text is the name of a sheet: "!" follows, or ":" and the
// last sheet of a span (S:T!A1).
bool sheetNameFollows(std::u16string_view text) {
    if (text.starts_with(u'!')) return true;
    if (!text.starts_with(u':')) return false;
    text.remove_prefix(1);
    return referenceTokenKind(nextFormulaToken(text)) == ReferenceTokenKind::Word && text.starts_with(u'!');
}

// "[name]": an optional LAMBDA parameter as typed; the name, or empty.
std::u16string_view bracketedName(std::u16string_view word) {
    if (word.size() < 3 || word.front() != u'[' || word.back() != u']') return {};
    return word.substr(1, word.size() - 2);
}

// The prefix of the three that a word begins with (any letter case), or empty.
std::u16string_view lambdaPrefixOf(std::u16string_view word) {
    for (std::u16string_view prefix : {kBoundPrefix, kOptionalPrefix, kPassedPrefix})
        if (startsWithAsciiNoCase(word, prefix)) return prefix;
    return {};
}

// One pass over formula text that follows the calls, the names LET and LAMBDA
// bind and the places where a lambda may stand, writing each word as it is
// to be written (toFile) or shown.
class LambdaNameWalk {
public:
    LambdaNameWalk(std::u16string_view text, const FunctionCatalogue& catalogue, const DefinedNameTest& isDefinedName,
                   bool toFile)
        : _text(text), _catalogue(catalogue), _isDefinedName(isDefinedName), _toFile(toFile) {}

    std::u16string run() {
        _out.reserve(_text.size() + 16);
        std::u16string_view rest = _text;
        while (!rest.empty()) {
            const std::size_t at = _text.size() - rest.size();
            const std::u16string_view token = nextFormulaToken(rest);
            switch (referenceTokenKind(token)) {
            case ReferenceTokenKind::Word: word(token, rest, at + token.size()); break;
            case ReferenceTokenKind::String:
                _out += token;
                _argumentStart = _sheetBefore = false;
                break;
            default: symbols(token); break;
            }
        }
        return std::move(_out);
    }

private:
    enum class CallKind : uint8_t { Other, Let, Lambda, TakesFunction, FunctionList };

    struct Frame {
        CallKind kind = CallKind::Other;
        int functionArgument = 0;  // TakesFunction: the position of its function argument
        int argument = 0;          // the argument the walk is in, from 0
        std::size_t names = 0;     // the bound names declared before the frame opened
    };

    void symbols(std::u16string_view token) {
        _out += token;
        for (char16_t c : token) {
            if (c == u'(' || c == u'{') {
                _frames.push_back(c == u'(' ? _pending : Frame());
                _frames.back().names = _declared.size();
                _pending = Frame();
            } else if ((c == u')' || c == u'}') && !_frames.empty()) {
                unbind(_frames.back().names);
                _frames.pop_back();
            } else if (isArgumentSeparator(c) && !_frames.empty()) {
                ++_frames.back().argument;
            }
            if (!isFormulaBlank(c)) _argumentStart = c == u'(' || isArgumentSeparator(c);
        }
        _sheetBefore = token.back() == u'!';
    }

    // A word, the text after it, and its end in the text.
    void word(std::u16string_view token, std::u16string_view rest, std::size_t end) {
        const bool atStart = std::exchange(_argumentStart, false);
        if (std::exchange(_sheetBefore, false) || sheetNameFollows(rest)) {
            _out += token;
            return;
        }
        if (rest.starts_with(u'(')) {
            call(token, atStart, end);
            return;
        }
        const Frame* frame = _frames.empty() ? nullptr : &_frames.back();
        const char16_t next = nextNonBlank(rest);
        const bool inLambda = frame && frame->kind == CallKind::Lambda;
        const bool declaration = atStart && frame && isArgumentSeparator(next) &&
                                 (inLambda || (frame->kind == CallKind::Let && frame->argument % 2 == 0));
        const bool lambdaPlace = atStart && frame && standsAlone(*frame, next);
        const std::u16string_view prefix = lambdaPrefixOf(token);
        const std::u16string_view name = token.substr(prefix.size());
        if (_toFile) writeWord(token, prefix, name, declaration, inLambda, lambdaPlace);
        else showWord(token, prefix, name, declaration, inLambda, lambdaPlace);
    }

    void writeWord(std::u16string_view token, std::u16string_view prefix, std::u16string_view name, bool declaration,
                   bool inLambda, bool lambdaPlace) {
        if (prefix == kPassedPrefix || (prefix == kOptionalPrefix && !(declaration && inLambda))) {
            _out += token;
            return;
        }
        if (prefix == kOptionalPrefix) {
            if (isBindableName(name)) bind(name);
            _out += token;
            return;
        }
        if (const std::u16string_view optional = bracketedName(token); declaration && inLambda && !optional.empty()) {
            checkDeclaredName(optional);
            if (isBindableName(optional)) {
                bind(optional);
                _out += kOptionalPrefix;
                _out += optional;
                return;
            }
        }
        if (!isBindableName(name)) {
            if (declaration) checkDeclaredName(name);
            _out += token;
            return;
        }
        if (declaration) bind(name);
        if (isBound(name)) {
            if (prefix.empty()) _out += kBoundPrefix;
        } else if (prefix.empty() && lambdaPlace && isPassableFunction(name)) {
            _out += kPassedPrefix;
            _out += upperAscii(name);
            return;
        }
        _out += token;
    }

    void showWord(std::u16string_view token, std::u16string_view prefix, std::u16string_view name, bool declaration,
                  bool inLambda, bool lambdaPlace) {
        const bool bindable = isBindableName(name);
        if (prefix == kOptionalPrefix && declaration && inLambda && bindable) {
            bind(name);
            _out += u'[';
            _out += name;
            _out += u']';
            return;
        }
        if (prefix == kPassedPrefix && bindable && lambdaPlace && !isBound(name) && isPassableFunction(name)) {
            // In upper case, as it is written back.
            _out += upperAscii(name);
            return;
        }
        if (prefix == kPassedPrefix || prefix == kOptionalPrefix || !bindable) {
            _out += token;
            return;
        }
        if (declaration) bind(name);
        _out += prefix == kBoundPrefix && isBound(name) ? name : token;
    }

    // A word before "(": a function, or a bound lambda called.
    void call(std::u16string_view token, bool atStart, std::size_t end) {
        const std::u16string upper = upperAscii(token);
        const std::u16string_view function = withoutFunctionPrefix(upper);
        _pending = Frame();
        if (function == u"LET") {
            _pending.kind = CallKind::Let;
        } else if (function == u"LAMBDA") {
            _pending.kind = CallKind::Lambda;
        } else if (const FunctionArgument* taking = functionArgumentOf(function)) {
            _pending.kind = CallKind::TakesFunction;
            _pending.functionArgument = taking->position;
        } else if ((function == u"HSTACK" || function == u"VSTACK") && atStart && !_frames.empty() &&
                   standsAlone(_frames.back(), nextNonBlank(_text.substr(std::min(closeAfter(end), _text.size()))))) {
            _pending.kind = CallKind::FunctionList;
        }
        const bool prefixed = startsWithAsciiNoCase(token, kBoundPrefix);
        const std::u16string_view name = prefixed ? token.substr(kBoundPrefix.size()) : token;
        const bool boundLambda = isBindableName(name) && isBound(name) && !_catalogue.find(upperAscii(name));
        if (_toFile && boundLambda && !prefixed) _out += kBoundPrefix;
        _out += !_toFile && boundLambda && prefixed ? name : token;
    }

    // Whether something that is a whole argument of frame, followed by next,
    // stands where a lambda may.
    static bool standsAlone(const Frame& frame, char16_t next) {
        if (!isArgumentSeparator(next) && next != u')') return false;
        switch (frame.kind) {
        case CallKind::Let: return frame.argument % 2 == 1 && isArgumentSeparator(next);
        case CallKind::TakesFunction:
            return frame.functionArgument == kLastArgument ? next == u')' : frame.argument == frame.functionArgument;
        case CallKind::FunctionList: return true;
        default: return false;
        }
    }

    // A function of Excel's list that a bare name can pass.
    bool isPassableFunction(std::u16string_view name) const {
        const std::u16string upper = upperAscii(name);
        const FuncInfo* info = _catalogue.find(upper);
        return info && info->worksheet && upper != u"TRUE" && upper != u"FALSE" && !readsAsCellReference(name) &&
               !(_isDefinedName && _isDefinedName(name));
    }

    // The end of the call whose "(" stands at open: just after its ")", or the
    // end of the text when it is not closed. The calls are matched once, on
    // the first question.
    std::size_t closeAfter(std::size_t open) {
        if (!_callsMatched) {
            _callsMatched = true;
            std::vector<std::size_t> opened;
            for (std::u16string_view rest = _text; !rest.empty();) {
                const std::size_t at = _text.size() - rest.size();
                const std::u16string_view token = nextFormulaToken(rest);
                if (referenceTokenKind(token) != ReferenceTokenKind::Symbol) continue;
                for (std::size_t i = 0; i < token.size(); ++i) {
                    if (token[i] == u'(') {
                        opened.push_back(_calls.size());
                        _calls.emplace_back(at + i, _text.size());
                    } else if (token[i] == u')' && !opened.empty()) {
                        _calls[opened.back()].second = at + i + 1;
                        opened.pop_back();
                    }
                }
            }
        }
        const auto it = std::lower_bound(_calls.begin(), _calls.end(), std::pair(open, std::size_t(0)));
        return it != _calls.end() && it->first == open ? it->second : _text.size();
    }

    // Bound names are compared as the book compares names, by their case
    // folding in every script (été and ÉTÉ are one name).
    void bind(std::u16string_view name) {
        _declared.push_back(foldCase(name));
        ++_bound[_declared.back()];
    }
    void unbind(std::size_t names) {
        for (; _declared.size() > names; _declared.pop_back())
            if (auto it = _bound.find(_declared.back()); it != _bound.end() && --it->second == 0) _bound.erase(it);
    }
    bool isBound(std::u16string_view name) const { return !_bound.empty() && _bound.contains(foldCase(name)); }

    const std::u16string_view _text;
    const FunctionCatalogue& _catalogue;
    const DefinedNameTest& _isDefinedName;
    const bool _toFile;
    std::u16string _out;
    std::vector<Frame> _frames;
    Frame _pending;              // the frame the next "(" opens
    bool _argumentStart = false;  // the last symbol ended with "(" or a separator
    bool _sheetBefore = false;    // the last symbol ended with "!": the word is a name of that sheet
    std::vector<std::u16string> _declared;  // case folded, innermost last
    std::map<std::u16string, int, std::less<>> _bound;  // how often each is declared in the open frames
    bool _callsMatched = false;
    std::vector<std::pair<std::size_t, std::size_t>> _calls;  // each "(" with the end of its call, in text order
};

// Whether text holds one of the three prefixes.
bool holdsLambdaPrefix(std::u16string_view text) {
    for (std::size_t at = text.find(u'_'); at != std::u16string_view::npos; at = text.find(u'_', at + 1))
        if (!lambdaPrefixOf(text.substr(at)).empty()) return true;
    return false;
}

}  // namespace

bool callBindsOrTakesFunctions(std::u16string_view function) {
    return function == u"LET" || function == u"LAMBDA" || functionArgumentOf(function);
}

std::u16string spellLambdaNames(std::u16string_view text, const FunctionCatalogue& catalogue,
                                const DefinedNameTest& isDefinedName) {
    return LambdaNameWalk(text, catalogue, isDefinedName, true).run();
}

std::u16string showLambdaNames(std::u16string_view text, const FunctionCatalogue& catalogue,
                               const DefinedNameTest& isDefinedName) {
    if (!holdsLambdaPrefix(text)) return std::u16string(text);
    return LambdaNameWalk(text, catalogue, isDefinedName, false).run();
}

}  // namespace tabulix
