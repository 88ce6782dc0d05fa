// Tokenizing formula text and converting it to RPN token text by operator
// precedence (a shunting-yard walk over the infix tokens).
#include "engine/formula/FormulaTokenizer.h"

#include "engine/AsciiClass.h"
#include "engine/WordCharacter.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/formula/ErrorLiterals.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/FormulaSyntax.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/formula/QuoteState.h"
#include "engine/formula/RpnToken.h"
#include "engine/xlerror.h"

namespace tabulix {
namespace {

// The characters that end an operand token in nextInfixToken. "!", ":", "$", "." and "#" are not
// among them, so "Sheet1!A1:B2" or "$A$1" stays one token. Blanks are not delimiters;
// nextInfixToken drops them on its own.
bool isDelimiter(char16_t c) {
    return std::u16string_view(u"+-*/()^<>=;&%,").find(c) != std::u16string_view::npos;
}

// Both ";" and "," count as argument separators, whichever list separator the text was written
// with.
bool isSeparator(std::u16string_view token) { return token == u";" || token == u","; }

// True when token is the mantissa of a number followed by its exponent letter
// ("1E", "1.5e"), so that a following sign belongs to the number.
bool isExponentMantissa(std::u16string_view token) {
    // At least one unit must precede the letter: "E" alone is rejected by the size test, "1E"
    // passes.
    if (token.size() < 2 || (token.back() != u'E' && token.back() != u'e')) return false;
    bool digit = false, point = false;
    for (char16_t c : token.substr(0, token.size() - 1)) {
        if (isDigit(c)) digit = true;
        else if (c == u'.' && !point) point = true;
        else return false;
    }
    // A point alone is no mantissa: ".E" returns false, "1.5e" true. "1.2.3e" already failed at
    // its second point, and "A1E" at its letter.
    return digit;
}

// The error literal that text begins with, or an empty view.
std::u16string_view errorLiteralAt(std::u16string_view text) {
    // Returns the table's own view, so the caller can append it and advance by exactly its size.
    for (const ErrorLiteral& literal : errorLiterals)
        if (text.starts_with(literal.text)) return literal.text;
    return {};
}

// A catalogue function called by name in formula text; refArgs receives its
// reference-argument mask.
bool isCalledFunction(std::u16string_view token, uint32_t& refArgs, const FunctionCatalogue& catalogue) {
    // infoByName gives userDefinedIndex both for unknown names and for names with no BIFF8 number,
    // so only BIFF8-numbered functions count as called. refArgs is written in every case, 0 on
    // false.
    auto [index, mask] = catalogue.infoByName(token);
    refArgs = mask;
    return index != FunctionCatalogue::userDefinedIndex;
}

// A token that names a function when "(" follows it: a name of word
// characters, perhaps after a backslash (no reference to another sheet, no number,
// string or error).
bool isNameToken(std::u16string_view token) {
    // At most one leading backslash is dropped; isWordName decides the rest, so "Sheet1!X" or
    // "1.5" is no name.
    if (token.starts_with(u'\\')) token.remove_prefix(1);
    return isWordName(token);
}

// A name before "(" is a call, never a reference; a call binary books cannot
// carry is refused: one of Excel's functions that BIFF8 has no number for
// (stored as an add-in call, which this engine does not write) after its
// argument count is checked, any other name as an unknown token.
[[noreturn]] void refuseCall(std::u16string_view token, int32_t count, const FunctionCatalogue& catalogue) {
    // The name after withoutFunctionPrefix is looked up. find also holds names that have no BIFF8
    // number, so they reach the first throw. Any other name reaches the second.
    std::u16string name(withoutFunctionPrefix(token));
    if (catalogue.find(name)) {
        // A count of -1 (the call is never closed) skips the check. Otherwise a wrong count throws
        // checkArgumentCount's "incorrect number of function parameters" first, capped at 30
        // arguments because openXml is false.
        if (count >= 0) catalogue.checkArgumentCount(name, std::size_t(count), false);
        throw xlerror("function isn't supported in xls format");
    }
    throw xlerror("incorrect token in formula");
}

// One open function call while references are marked.
struct ReferenceArgumentRecord {
    // True until the "(" right after the function name, which opens the call and does not count as
    // nesting.
    bool awaitingParenthesis = true;
    // Bit i set: argument i (from 0) wants a reference.
    uint32_t refArgs = 0;
    // Raised by separators at nesting depth 0 only.
    uint32_t argumentIndex = 0;
    // Grouping parentheses opened inside the call's own parentheses. The call ends only on a ")"
    // seen at depth 0.
    uint32_t nestedParentheses = 0;

    // Arguments past the 30th take the class the mask gives the 30th: the
    // all-argument masks (0x3FFFFFFF, 0x3FFFFFFE) then cover every argument.
    bool wantsReference() const { return (refArgs >> std::min<uint32_t>(argumentIndex, 29)) & 1; }
};

}  // namespace

// QuoteState::step is true for the quote characters themselves, so they and everything between
// them are kept. Example: ` SUM( "a b" ) ` becomes `SUM("a b")`.
void stripBlanksOutsideQuotes(std::u16string& text) {
    QuoteState quotes;
    std::erase_if(text, [&quotes](char16_t c) { return !quotes.step(c) && quotes.outside() && isFormulaBlank(c); });
}

// Blanks go first, so a "=" after leading blanks is still dropped. Only one is dropped: "==1"
// keeps "=1". Folding runs last, on text whose words and "(" now stand together.
void prepareFormulaText(std::u16string& text) {
    stripBlanksOutsideQuotes(text);
    if (!text.empty() && text.front() == u'=') text.erase(0, 1);
    foldCallsAndLogicals(text);
}

void foldCallsAndLogicals(std::u16string& text) {
    // Spreadsheets take sum(a1:a3) and true as SUM(a1:a3) and TRUE; the
    // catalogue and the operand tests know the upper-case spelling only.
    // References, names and quoted parts keep their spelling.
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    // A fresh state per call: the text is taken to start outside quotes.
    QuoteState quotes;
    for (std::size_t i = 0; i < text.size();) {
        // Quote characters, quoted parts and non-word units are passed one at a time. A word
        // starts only at a word unit outside quotes.
        if (quotes.step(text[i]) || !quotes.outside() || !wordCharacterSize(text, i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (std::size_t size = wordCharacterSize(text, end)) end += size;
        std::u16string word = text.substr(i, end - i);
        std::transform(word.begin(), word.end(), word.begin(), upper);
        // Only a "(" right after the word makes a call. Text that still holds "sum (" is left as
        // it is, which is why prepareFormulaText strips blanks first.
        const bool call = end < text.size() && text[end] == u'(';
        // A word before "!" or ":" is a sheet or range part. "true!A1" keeps its spelling, while
        // "true" alone becomes "TRUE" and "truex" is untouched.
        const bool sheetName = end < text.size() && (text[end] == u'!' || text[end] == u':');
        if (call || (!sheetName && (word == u"TRUE" || word == u"FALSE")))
            text.replace(i, end - i, word);
        i = end;
    }
}

std::u16string nextInfixToken(std::u16string_view& text) {
    // Each token starts outside quotes, because a quoted part never spans two tokens.
    QuoteState quotes;
    std::u16string token;
    std::size_t i = 0;
    while (i < text.size()) {
        char16_t c = text[i];
        // Quote characters and quoted text are always appended, so a "," or "+" inside "a,b" does
        // not end the token.
        if (quotes.step(c) || !quotes.outside()) {
            token += c, ++i;
        } else if (isFormulaBlank(c)) {
            ++i;
        } else if (std::u16string_view literal; token.empty() && !(literal = errorLiteralAt(text.substr(i))).empty()) {
            token += literal, i += literal.size();
        } else if ((c == u'+' || c == u'-') && isExponentMantissa(token) && i + 1 < text.size() && isDigit(text[i + 1])) {
            token += c, ++i;
        } else if (isDelimiter(c)) {
            break;
        } else {
            token += c, ++i;
        }
    }
    // Nothing collected and a delimiter stands: it becomes a one-unit token, joined with the next
    // unit for "<=", "<>" and ">=". Empty or blank-only text returns an empty token, which callers
    // take as the end.
    if (i < text.size() && token.empty()) {
        char16_t c = text[i++];
        token = c;
        if (i < text.size() && ((c == u'<' && (text[i] == u'=' || text[i] == u'>')) || (c == u'>' && text[i] == u'=')))
            token += text[i++];
    }
    // Consumes exactly what was read, blanks included, so repeated calls walk the text in order.
    text.remove_prefix(i);
    return token;
}

// Every "(" gets a slot, grouping ones too. This keeps the slots in step with infixToRpn's
// parenthesesSeen, which also counts each "(".
std::vector<int32_t> countFunctionArguments(std::u16string_view text) {
    struct OpenCall {
        std::size_t ordinal;
        int32_t separators = 0;
        bool content = false;
    };
    std::vector<int32_t> counts;
    std::vector<OpenCall> open;
    QuoteState quotes;
    for (char16_t c : text) {
        bool quoteOrQuoted = quotes.step(c) || !quotes.outside();
        if (!quoteOrQuoted && c == u'(') {
            // A parenthesis opened inside an open one is content of the outer one.
            if (!open.empty()) open.back().content = true;
            open.push_back({counts.size()});
            // Stays -1 unless a matching ")" comes.
            counts.push_back(-1);
        } else if (!quoteOrQuoted && c == u')') {
            // A ")" with nothing open is ignored here; infixToRpn refuses it.
            if (open.empty()) continue;
            const OpenCall& call = open.back();
            // "SUM(A1;B1)": one separator, so 2. "NOW()": no content, so 0. "F(;)": the ";" is
            // content, so 2.
            counts[call.ordinal] = call.content ? call.separators + 1 : 0;
            open.pop_back();
            // A closed inner call or group counts as content of the call around it.
            if (!open.empty()) open.back().content = true;
        } else if (!open.empty()) {
            // Separators count for the innermost open parenthesis only: in "F((1;2))" the inner
            // group gets the separator, not F.
            if (!quoteOrQuoted && (c == u';' || c == u',')) ++open.back().separators;
            // Quoted units count as content, so "F("")" has 1 argument.
            if (quoteOrQuoted || !isFormulaBlank(c)) open.back().content = true;
        }
    }
    return counts;
}

// Tokens longer than two units that splitFunctionToken accepts are looked up by their name part
// ("SUM2F" as "SUM"); all others whole. On false refArgs is left as it was.
bool isFunctionName(std::u16string_view token, uint32_t& refArgs, const FunctionCatalogue& catalogue) {
    std::u16string name;
    std::u16string_view digits;
    std::pair<uint16_t, uint32_t> info = token.size() > 2 && splitFunctionToken(token, name, digits)
                                             ? catalogue.infoByName(name)
                                             : catalogue.infoByName(token);
    if (info.first == FunctionCatalogue::userDefinedIndex) return false;
    refArgs = info.second;
    return true;
}

bool isInfixOperator(std::u16string_view token) {
    static constexpr std::u16string_view operators[] = {u"+", u"-", u"*",  u"/",  u"^", u"<", u">", u">=",
                                                        u"<=", u"=", u"<>", u";", u"&", u"%", u","};
    // The list holds ";" and ",", so separators also take infixToRpn's operator branch.
    return std::find(std::begin(operators), std::end(operators), token) != std::end(operators);
}

int operatorPrecedence(std::u16string_view token) {
    // "(" ranks 0 and separators 1, so the popping loop in infixToRpn stops at an open
    // parenthesis. Function tokens such as "SUM2F" get -1 and leave the stack only through their
    // ")".
    if (isSeparator(token)) return 1;
    if (token == u"=" || token == u"<>" || token == u"<" || token == u">" || token == u"<=" || token == u">=") return 2;
    if (token == u"&") return 3;
    if (token == u"+" || token == u"-") return 4;
    if (token == u"*" || token == u"/") return 5;
    if (token == u"^") return 6;
    if (token == u"%") return 7;
    // The unary signs rank above "^". "-2^2" therefore gives "2 uMinus 2 ^": when "^" comes, the
    // stacked uMinus is popped first.
    if (token == u"uMinus" || token == u"uPlus") return 8;
    if (token == u"(") return 0;
    return -1;
}

bool isSingleCellReference(std::u16string_view token) {
    if (token.starts_with(u'"')) return false;
    // Everything through the first "!" is dropped; other units such as "$" or ":" are ignored by
    // the loop below.
    if (std::size_t bang = token.find(u'!'); bang != std::u16string_view::npos) token.remove_prefix(bang + 1);
    bool letter = false, digit = false;
    for (char16_t c : token) {
        if (isLetter(c)) {
            // Letters after a digit refuse the token. This rules out "A1:B2", "1.5E3", "R1C1" and
            // an already marked "A1R".
            if (digit) return false;
            letter = true;
        } else if (isDigit(c)) {
            digit = true;
        }
    }
    return letter && digit;
}

void markReferenceArguments(std::u16string& text, const FunctionCatalogue& catalogue) {
    std::u16string marked;
    marked.reserve(text.size());
    std::vector<ReferenceArgumentRecord> calls;
    std::u16string_view rest = text;
    // nextInfixToken drops the blanks, so the rebuilt text has none outside quotes.
    for (std::u16string token = nextInfixToken(rest); !token.empty(); token = nextInfixToken(rest)) {
        uint32_t refArgs = 0;
        // A call is seen only when "(" follows the name at once. Its record starts waiting for
        // that "(", which is the next token.
        if (rest.starts_with(u'(') && isCalledFunction(token, refArgs, catalogue)) {
            calls.push_back({.refArgs = refArgs});
        } else if (calls.empty()) {
            // outside every call nothing is marked
        } else if (token == u"(") {
            ReferenceArgumentRecord& call = calls.back();
            if (call.awaitingParenthesis) call.awaitingParenthesis = false;
            else ++call.nestedParentheses;
        } else if (token == u")") {
            // A ")" at depth 0 ends the innermost call. With no call open, parentheses are not
            // tracked at all.
            if (calls.back().nestedParentheses == 0) calls.pop_back();
            else --calls.back().nestedParentheses;
        } else if (isSeparator(token)) {
            if (calls.back().nestedParentheses == 0) ++calls.back().argumentIndex;
        } else if (isSingleCellReference(token) && calls.back().wantsReference() && !rest.starts_with(u'(')) {
            token += u'R';
        }
        marked += token;
    }
    text = std::move(marked);
}

std::u16string infixToRpn(std::u16string_view text, const FunctionCatalogue& catalogue) {
    // Text in which findErrorLiteral reports an error literal is returned unconverted.
    if (findErrorLiteral(text))
        return std::u16string(text);

    // Operands and operators must stand in order, which the operand counts
    // below cannot tell (an operator before a separator and a "(" after an
    // operand cancel out), and blanks between operands must be seen before
    // prepareFormulaText removes them.
    std::u16string_view shape = text.substr(std::min(text.find_first_not_of(formulaBlanks), text.size()));
    // Only one "=" after leading blanks is dropped, as prepareFormulaText does.
    if (shape.starts_with(u'=')) shape.remove_prefix(1);
    // Empty or blank-only text skips the shape check and ends with empty output.
    if (shape.find_first_not_of(formulaBlanks) != std::u16string_view::npos)
        checkFormulaShape(shape, Intersections::Refused);
    std::u16string formula(text);
    prepareFormulaText(formula);
    // Marking after folding lets lower-case calls match the catalogue. The "R" it appends adds no
    // parentheses, so the counts below still match each "(" in order.
    markReferenceArguments(formula, catalogue);
    // Example: "=1+2*3" gives "1 2 3 * +". "*" ranks above the stacked "+", so nothing pops until
    // the end.
    const std::vector<int32_t> argumentCounts = countFunctionArguments(formula);

    // The kind of the last token, used to spot empty arguments in "F(;A1)", "F(A1;;B1)" and
    // "F(A1;)".
    enum class Previous { Start, CallOpen, GroupOpen, Separator, Other };
    std::u16string output;
    std::vector<std::u16string> operators;
    // Pushed with each "(": for a call when its name is read, for a group at the "(" itself.
    std::vector<uint8_t> parenthesisKinds;  // 1 grouping, 0 function call
    // Indexes argumentCounts; both count every "(" in text order.
    std::size_t parenthesesSeen = 0;
    // Operands since the last operator. 0 makes a following "+" or "-" unary.
    int operandCount = 0;
    // Set by a function name, so the next "(" opens a call rather than a group.
    bool functionPending = false;
    Previous previous = Previous::Start;

    auto write = [&output](std::u16string_view token) {
        output += token;
        output += u' ';
    };
    auto moveTopToOutput = [&]() {
        write(operators.back());
        operators.pop_back();
    };
    auto insideCall = [&]() { return !parenthesisKinds.empty() && parenthesisKinds.back() == 0; };

    std::u16string_view rest = formula;
    for (std::u16string token = nextInfixToken(rest); !token.empty(); token = nextInfixToken(rest)) {
        uint32_t refArgs = 0;
        bool literal = token == u"TRUE" || token == u"FALSE";
        // TRUE and FALSE are catalogue functions, yet without "(" they stay operands; "TRUE()" is
        // a call.
        if ((!literal || rest.starts_with(u'(')) && isCalledFunction(token, refArgs, catalogue)) {
            if (rest.empty()) throw xlerror("error: function parentheses not found");
            if (!rest.starts_with(u'(')) throw xlerror("error: function name without open parenthesis");
            // Example: "SUM(A1;B1)" finds count 2 and pushes "SUM2F".
            int32_t count = parenthesesSeen < argumentCounts.size() ? argumentCounts[parenthesesSeen] : -1;
            if (count < 0) throw xlerror("error: function parentheses not found");
            std::u16string function = token;
            // std::to_string gives ASCII digits, widened one unit at a time.
            for (char c : std::to_string(count)) function += static_cast<char16_t>(c);
            function += u'F';
            operators.push_back(std::move(function));
            parenthesisKinds.push_back(0);
            functionPending = true;
            // A unary sign right after the call's "(" depends on this reset.
            operandCount = 0;
            previous = Previous::Other;
        } else if (rest.starts_with(u'(') && isNameToken(token)) {
            // refuseCall always throws.
            refuseCall(token, parenthesesSeen < argumentCounts.size() ? argumentCounts[parenthesesSeen] : -1, catalogue);
        } else if (token == u"%") {
            // Postfix, so it goes straight to output after its operand: "50%" gives "50 uPercent".
            write(u"uPercent");
            previous = Previous::Other;
        } else if (token == u"(") {
            ++parenthesesSeen;
            operators.push_back(token);
            previous = functionPending ? Previous::CallOpen : Previous::GroupOpen;
            if (functionPending) functionPending = false;
            else parenthesisKinds.push_back(1);
        } else if (token == u")") {
            // "F(A1;)": the empty last argument is written as rpnMissingArgument before the call
            // closes.
            if (previous == Previous::Separator && insideCall()) write(rpnMissingArgument);
            while (!operators.empty() && operators.back() != u"(") moveTopToOutput();
            // A ")" with no "(" on the stack throws.
            if (operators.empty() || parenthesisKinds.empty()) throw xlerror("error in formula");
            // A group's contents are followed by a "(" token, which keeps the parentheses in the
            // RPN text.
            if (parenthesisKinds.back() == 1) write(u"(");
            parenthesisKinds.pop_back();
            operators.pop_back();
            // The call's token pushed at its name now sits on top. It is written after its
            // arguments and counts as one operand.
            if (!operators.empty() && isFunctionName(operators.back(), refArgs, catalogue)) {
                moveTopToOutput();
                ++operandCount;
            }
            previous = Previous::Other;
        } else if (isInfixOperator(token)) {
            bool separator = isSeparator(token);
            // An empty argument at a call's start or between two separators is written as
            // rpnMissingArgument.
            if (separator && insideCall() && (previous == Previous::CallOpen || previous == Previous::Separator))
                write(rpnMissingArgument);
            // An operator with no operand before it is unary and pops nothing. A separator pops
            // down to its call's "(" at every position.
            if (operandCount > 0 || separator) {
                int precedence = operatorPrecedence(token);
                while (!operators.empty() && operatorPrecedence(operators.back()) >= precedence) moveTopToOutput();
            }
            if (operandCount == 0 && token == u"-") token = u"uMinus";
            if (operandCount == 0 && token == u"+") token = u"uPlus";
            // Separators are not pushed: the count is already in the function token.
            if (!separator) operators.push_back(std::move(token));
            operandCount = 0;
            previous = separator ? Previous::Separator : Previous::Other;
        } else {
            // An operand spelled like a function token (a name such as X1F)
            // would be read back as a call.
            std::u16string name;
            std::u16string_view digits;
            // "X1F" would split like "X1F" the function token and be read back as a call.
            if (splitFunctionToken(token, name, digits)) throw xlerror("incorrect token in formula");
            write(token);
            ++operandCount;
            previous = Previous::Other;
        }
    }
    while (!operators.empty()) moveTopToOutput();
    // Each token was written with a trailing blank; the last one is dropped.
    if (!output.empty()) output.pop_back();
    return output;
}

}  // namespace tabulix
