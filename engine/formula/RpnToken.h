// RPN token text: a formula in postfix order, as the tokenizer writes it, the
// compiler reads it and the conversion of parsed expressions back to text
// builds it. Tokens are separated by exactly one blank; a blank inside a
// "..." or '...' part belongs to its token. A function call is spelled as the
// function name, the argument count in decimal and "F" (SUM with three
// arguments: SUM3F; PI(): PI0F).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulix {

class FunctionCatalogue;

// The token written for an empty argument of a call (IF(A1,,1)).
inline constexpr std::u16string_view rpnMissingArgument = u"MISS";

// Removes the next token and the blank after it from the front of rpn and
// returns it (a view into rpn's text). An empty token means the end.
std::u16string_view nextRpnToken(std::u16string_view& rpn);

// Catalogue names that hold digits cannot be split off their argument count at
// the first digit; puts the digits that belong to such a name back on it
// (LOG + "101F" gives LOG10 + "1F"; also DAYS360, ATAN2, SUMXMY2, SUMX2MY2 and
// SUMX2PY2).
void rejoinDigitFunctionName(std::u16string& name, std::u16string_view& digits);

// Splits a function token into its name (digits rejoined) and the text after
// the name, which starts with the argument count. False when the token is not
// shaped like a function token: a name, then only digits and "F", ending with
// a digit and "F".
bool splitFunctionToken(std::u16string_view token, std::u16string& name, std::u16string_view& digits);

// Reads a function token: its name, argument count and catalogue number (255
// for a name the catalogue does not hold). False when the token is no function
// token; throws "incorrect number of function parameters" when the count is
// missing or larger than a parsed expression can carry (127).
bool parseFunctionToken(std::u16string_view token, std::u16string& name, uint32_t& argCount, uint16_t& index,
                        const FunctionCatalogue& catalogue);

}  // namespace tabulix
