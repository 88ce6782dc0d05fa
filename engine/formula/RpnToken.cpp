// Readers of RPN token text.
#include "engine/formula/RpnToken.h"

#include "engine/AsciiClass.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/QuoteState.h"
#include "engine/xlerror.h"

namespace tabulix {
namespace {

// Highest argument count the count field of a function token can hold.
constexpr uint32_t kMaxArguments = 127;

struct DigitName {
    std::u16string_view head;  // the name up to its first digit
    std::u16string_view tail;  // the rest of the name
};

// Looked up by exact, case-sensitive match of the head. The two SUMX entries differ only in tail,
// and the first whose tail starts the digits wins.
constexpr DigitName kDigitNames[] = {
    {u"LOG", u"10"}, {u"DAYS", u"360"}, {u"ATAN", u"2"}, {u"SUMXMY", u"2"}, {u"SUMX", u"2MY2"}, {u"SUMX", u"2PY2"},
};

}  // namespace

std::u16string_view nextRpnToken(std::u16string_view& rpn) {
    QuoteState quotes;
    for (std::size_t i = 0; i < rpn.size(); ++i) {
        // Only a blank outside every quoted part, as QuoteState tracks them, ends the token. A
        // blank at the front gives an empty token.
        if (quotes.step(rpn[i]) || !quotes.outside() || rpn[i] != u' ') continue;
        std::u16string_view token = rpn.substr(0, i);
        rpn.remove_prefix(i + 1);
        return token;
    }
    // With no blank left, the rest is the last token and rpn ends empty.
    std::u16string_view token = rpn;
    rpn = {};
    return token;
}

void rejoinDigitFunctionName(std::u16string& name, std::u16string_view& digits) {
    for (const DigitName& d : kDigitNames) {
        // Example: SUMX with digits 2MY22F matches the first SUMX entry, giving SUMX2MY2 and 2F.
        if (name == d.head && digits.starts_with(d.tail)) {
            name += d.tail;
            digits.remove_prefix(d.tail.size());
            return;
        }
    }
}

bool splitFunctionToken(std::u16string_view token, std::u16string& name, std::u16string_view& digits) {
    // The digit before the final F is what stops the search for the first digit inside the token.
    // The name may be empty, as for 12F.
    if (token.size() < 2 || token.back() != u'F' || !isDigit(token[token.size() - 2])) return false;
    std::size_t firstDigit = 0;
    while (!isDigit(token[firstDigit])) ++firstDigit;
    name.assign(token.substr(0, firstDigit));
    digits = token.substr(firstDigit);
    rejoinDigitFunctionName(name, digits);
    // Everything after the rejoined name must be digits and F, so A1B2F fails. The name is already
    // set on a false result.
    for (char16_t c : digits)
        if (!isDigit(c) && c != u'F') return false;
    return true;
}

bool parseFunctionToken(std::u16string_view token, std::u16string& name, uint32_t& argCount, uint16_t& index,
                        const FunctionCatalogue& catalogue) {
    std::u16string_view digits;
    if (!splitFunctionToken(token, name, digits)) return false;
    // The name is looked up before the count is read, so name and index are set even when the
    // count then throws.
    index = catalogue.idByName(name);

    std::size_t length = 0;
    uint32_t count = 0;
    while (length < digits.size() && isDigit(digits[length])) {
        // The limit is tested after each digit, so a long run throws before count can overflow.
        // Reading stops at the first non-digit.
        count = count * 10 + (digits[length] - u'0');
        if (count > kMaxArguments) throw xlerror("incorrect number of function parameters");
        ++length;
    }
    // A name rejoined with all its digits leaves no count: LOG10F gives LOG10 and F, and throws
    // here.
    if (length == 0) throw xlerror("incorrect number of function parameters");
    argCount = count;
    return true;
}

}  // namespace tabulix
