// The shape of formula text: operands, operators and parentheses in order.
#include "engine/formula/FormulaSyntax.h"

#include "engine/AsciiNoCase.h"
#include "engine/ExcelLimits.h"
#include "engine/WordCharacter.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tabulix {

namespace {

constexpr const char* kError = "error in formula";
constexpr const char* kToken = "incorrect token in formula";
constexpr const char* kOpenCall = "error: function parentheses not found";
constexpr const char* kLongString = "ShortXLUnicodeString: string is too long";
constexpr const char* kSheetSpace = "sheet name with a space must be quoted";

bool isOperandChar(char16_t c) {
    if (isFormulaBlank(c)) return false;
    for (char16_t special : std::u16string_view(u"+-*/^&=<>%,;(){}[]\"':@"))
        if (c == special) return false;
    return true;
}

class SyntaxCheck {
public:
    SyntaxCheck(std::u16string_view text, Intersections intersections, bool countArguments)
        : _text(text), _intersections(intersections), _countArguments(countArguments) {}

    void run() {
        while (_pos < _text.size()) {
            const char16_t c = _text[_pos];
            if (!isFormulaBlank(c)) _name = {};
            if (isFormulaBlank(c)) {
                skipSpaces();
            } else if (c == u'"' || c == u'{' || c == u'[' || c == u'\'' || isOperandChar(c)) {
                operand();
            } else if (c == u'(') {
                // What a call returns may be called right after it when it
                // may be a lambda: LAMBDA(x,x+1)(2), MAKEADDER(2)(3).
                const bool callOfCall = _pos == _callableEnd;
                if (!_expectOperand && !callOfCall) throw xlerror(kError);
                ++_pos;
                open(callOfCall);
            } else if (c == u')') {
                close();
            } else if (c == u',' || c == u';') {
                separator();
            } else if (c == u'%') {
                if (_expectOperand) throw xlerror(kError);
                ++_pos;
            } else if ((c == u'+' || c == u'-' || c == u'@') && _expectOperand) {
                ++_pos;
                _afterOperator = true;
            } else if (c == u'@') {
                throw xlerror(kError);
            } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^' || c == u'&' || c == u'=' ||
                       c == u'<' || c == u'>' || c == u':') {
                binaryOperator(c);
            } else {
                throw xlerror(kToken);  // a stray "}" or "]"
            }
        }
        if (!_frames.empty()) throw xlerror(_frames.back().call ? kOpenCall : kError);
        if (_expectOperand) throw xlerror(kError);
    }

private:
    struct Frame {
        bool call;
        std::u16string_view name;  // a call's function name
        std::size_t start;         // where its arguments begin
        std::size_t separators;
    };

    void skipSpaces() {
        while (_pos < _text.size() && isFormulaBlank(_text[_pos])) ++_pos;
        // Between two operands a space is the intersection operator.
        if (!_expectOperand && _pos < _text.size()) {
            const char16_t c = _text[_pos];
            if (c == u'(' || c == u'"' || c == u'{' || c == u'[' || c == u'\'' || isOperandChar(c)) {
                if (_intersections == Intersections::Refused) {
                    if (c != u'(' || _name.empty()) throw xlerror(kToken);
                    ++_pos;
                    return open(true, _name);
                }
                _expectOperand = true;
                _afterOperator = true;
            }
        }
    }

    void operand() {
        if (!_expectOperand) throw xlerror(kToken);
        const std::size_t start = _pos;
        const char16_t first = _text[_pos];
        if (first == u'"') {
            quoted(u'"');
        } else if (first == u'{') {
            array();
        } else {
            while (_pos < _text.size()) {
                const char16_t c = _text[_pos];
                if (c == u'[') bracket();
                else if (c == u'\'') quoted(u'\'');
                else if (isOperandChar(c)) ++_pos;
                else break;
            }
        }
        _expectOperand = false;
        _afterOperator = false;
        if (startsNameAt(_text, start) || _text[start] == u'\\') {
            const std::u16string_view name = _text.substr(start, _pos - start);
            if (_pos < _text.size() && _text[_pos] == u'(') {
                ++_pos;
                open(true, name);
            } else {
                _name = name;
            }
        }
    }

    // A "..." or '...' part, its delimiter doubled inside. A string constant
    // holds at most 255 characters.
    void quoted(char16_t delimiter) {
        std::size_t doubled = 0;
        for (const std::size_t start = ++_pos; _pos < _text.size(); ++_pos) {
            if (_text[_pos] != delimiter) continue;
            if (_pos + 1 < _text.size() && _text[_pos + 1] == delimiter) {
                ++_pos;
                ++doubled;
                continue;
            }
            if (delimiter == u'"' && _pos - start - doubled > limits::formulaStringLength)
                throw xlerror(kLongString);
            ++_pos;
            return;
        }
        throw xlerror(kToken);
    }

    // A [...] part with nested brackets; "'" escapes the character after it.
    void bracket() {
        int depth = 0;
        for (; _pos < _text.size(); ++_pos) {
            const char16_t c = _text[_pos];
            if (c == u'\'') ++_pos;
            else if (c == u'[') ++depth;
            else if (c == u']' && --depth == 0) {
                ++_pos;
                return;
            }
        }
        throw xlerror(kToken);
    }

    // An array constant {...}, strings inside it skipped.
    void array() {
        for (++_pos; _pos < _text.size();) {
            const char16_t c = _text[_pos];
            if (c == u'"') {
                quoted(u'"');
            } else if (c == u'{') {
                throw xlerror(kToken);
            } else {
                ++_pos;
                if (c == u'}') return;
            }
        }
        throw xlerror(kToken);
    }

    void open(bool call, std::u16string_view name = {}) {
        _frames.push_back({call, name, _pos, 0});
        _expectOperand = true;
        _afterOperator = false;
    }

    void close() {
        if (_frames.empty()) throw xlerror(kError);
        // A call may end after its "(" or a separator (no argument, or a
        // missing last one); nothing may end after an operator.
        if (_expectOperand && (!_frames.back().call || _afterOperator)) throw xlerror(kError);
        if (_frames.back().call && _countArguments) checkArguments(_frames.back());
        const bool callable = _frames.back().call && mayReturnLambda(_frames.back().name);
        _frames.pop_back();
        ++_pos;
        if (callable) _callableEnd = _pos;
        _expectOperand = false;
        _afterOperator = false;
    }

    void separator() {
        const bool inCall = !_frames.empty() && _frames.back().call;
        // Arguments of a call may be missing; the union operator needs both operands.
        if (_expectOperand && (!inCall || _afterOperator)) throw xlerror(kError);
        if (inCall) ++_frames.back().separators;
        ++_pos;
        _expectOperand = true;
        _afterOperator = !inCall;
    }

    // A call may return a lambda when it makes one (LAMBDA), calls a name
    // outside the catalogue (a defined name or a bound lambda), or calls
    // what such a call returned (name empty). Whether the functions of the
    // catalogue that can pass a lambda on (IF, LET) may be called so is not
    // known: they stay refused.
    static bool mayReturnLambda(std::u16string_view name) {
        const std::u16string upper = upperCaseName(name);
        return name.empty() || upper == u"LAMBDA" || !FunctionCatalogue().find(upper);
    }

    // A called name without its prefixes, in upper case as the catalogue holds it.
    static std::u16string upperCaseName(std::u16string_view name) { return upperAscii(withoutFunctionPrefix(name)); }

    // The call ends at _pos: a function of the catalogue, named in any case,
    // must have a count of arguments Excel accepts.
    void checkArguments(const Frame& call) const {
        bool empty = true;
        for (std::size_t i = call.start; i < _pos && empty; ++i) empty = isFormulaBlank(_text[i]);
        FunctionCatalogue().checkArgumentCount(upperCaseName(call.name), empty ? 0 : call.separators + 1, true);
    }

    void binaryOperator(char16_t c) {
        if (_expectOperand) throw xlerror(kError);
        ++_pos;
        if (_pos < _text.size() &&
            ((c == u'<' && (_text[_pos] == u'=' || _text[_pos] == u'>')) || (c == u'>' && _text[_pos] == u'=')))
            ++_pos;
        _expectOperand = true;
        _afterOperator = true;
    }

    std::u16string_view _text;
    const Intersections _intersections;
    const bool _countArguments;
    std::size_t _pos = 0;
    std::u16string_view _name;  // the operand just read, when it may name a function
    bool _expectOperand = true;
    bool _afterOperator = false;  // the last token was an operator, not "(" or a separator
    // Just after the ")" of the last call that may return a lambda.
    std::size_t _callableEnd = std::u16string_view::npos;
    std::vector<Frame> _frames;
};

}  // namespace

// The sheet part of a reference is the name (or the two names of a span,
// joined by ":") right before its "!"; unquoted, it holds no blank, so blanks
// there are intersections unless the names around them, read as one, name a
// sheet of the book.
void checkSheetNameQuotes(std::u16string_view text, const SheetNameTest& isSheet) {
    std::vector<std::u16string_view> tokens;
    for (std::u16string_view rest = text; !rest.empty();) tokens.push_back(nextFormulaToken(rest));
    // A word that may be part of an unquoted sheet name.
    auto namePart = [](std::u16string_view token) {
        return referenceTokenKind(token) == ReferenceTokenKind::Word &&
               token.find_first_of(u"'[") == std::u16string_view::npos;
    };
    // The text from the start of one token to the end of a later one.
    auto joined = [](std::u16string_view from, std::u16string_view to) {
        return std::u16string_view(from.data(), std::size_t(to.data() + to.size() - from.data()));
    };
    for (std::size_t bang = 1; bang < tokens.size(); ++bang) {
        if (!tokens[bang].starts_with(u'!')) continue;
        // Back from "!" over the words and blanks of the last name, then over
        // one ":" and the words and blanks of a span's first name.
        bool span = false;
        std::size_t nameEnd = bang - 1;
        for (std::size_t word = bang - 1; namePart(tokens[word]); word -= 2) {
            if (word != nameEnd && isSheet(joined(tokens[word], tokens[nameEnd]))) throw xlerror(kSheetSpace);
            if (word < 2) break;
            const std::u16string_view separator = tokens[word - 1];
            if (separator == u":" && !span) {
                span = true;
                nameEnd = word - 2;
            } else if (separator.find_first_not_of(u' ') != std::u16string_view::npos) {
                break;
            }
        }
    }
}

void checkFormulaShape(std::u16string_view text, Intersections intersections) {
    SyntaxCheck(text, intersections, false).run();
}

void checkFormulaSyntax(std::u16string_view text, const SheetNameTest& isSheet) {
    checkFormulaLength(text);
    checkSheetNameQuotes(text, isSheet);
    SyntaxCheck(text, Intersections::Kept, true).run();
}

}  // namespace tabulix
