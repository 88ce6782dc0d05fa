// Formula tokenizer and infix-to-RPN conversion: turns the formula text of a
// cell or defined name into RPN token text (see RpnToken.h) with the
// spreadsheet's operator precedence, marking single-cell references that stand
// where a function takes a reference argument.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulix {

class FunctionCatalogue;

// Formula text (with or without a leading "=") to RPN token text. A name
// before "(" is a call, never a reference. Throws xlerror: what
// checkFormulaShape throws for text of no formula's shape or with an
// intersection, "error: function name without open parenthesis", "error:
// function parentheses not found", "error in formula", "function isn't
// supported in xls format" for a call of one of Excel's functions that BIFF8
// has no number for, "incorrect token in formula" for a call of any other name
// outside the catalogue and for an operand spelled like a function token
// (X1F), which no reader of RPN text could tell from a call.
std::u16string infixToRpn(std::u16string_view text, const FunctionCatalogue& catalogue);

// Removes the blanks (isFormulaBlank: spaces, line breaks, TABs) that stand
// outside "..." and '...' parts.
void stripBlanksOutsideQuotes(std::u16string& text);

// stripBlanksOutsideQuotes, drops one leading "=", then foldCallsAndLogicals.
void prepareFormulaText(std::u16string& text);

// Upper-cases the names of calls (a word right before "(") and the logical
// literals TRUE and FALSE outside quoted parts, as spreadsheets read them.
void foldCallsAndLogicals(std::u16string& text);

// Appends "R" to each single-cell reference that stands in a reference-class
// argument position of a function call; drops blanks outside quotes.
void markReferenceArguments(std::u16string& text, const FunctionCatalogue& catalogue);

// Removes the next token from the front of text and returns it; empty at the
// end. Operators, parentheses and separators are tokens of their own ("<=",
// "<>" and ">=" one token each); numbers with a signed exponent (1E+5) and
// error literals (#N/A, #DIV/0!) stay whole.
std::u16string nextInfixToken(std::u16string_view& text);

// The argument count of every function call in text, in the order of the
// opening parentheses (outside quotes) that start them: the number of
// top-level separators plus one, 0 for an empty call, -1 for a call that is
// never closed.
std::vector<int32_t> countFunctionArguments(std::u16string_view text);

// True when token is a catalogue name or a function token of one (SUM, SUM2F);
// refArgs receives the function's reference-argument mask.
bool isFunctionName(std::u16string_view token, uint32_t& refArgs, const FunctionCatalogue& catalogue);

// True for "+" "-" "*" "/" "^" "<" ">" ">=" "<=" "=" "<>" ";" "&" "%" ",".
bool isInfixOperator(std::u16string_view token);

// Binding strength: separators 1, comparisons 2, "&" 3, "+ -" 4, "* /" 5,
// "^" 6, "%" 7, unary minus and plus 8, "(" 0, anything else -1.
int operatorPrecedence(std::u16string_view token);

// True for a token shaped like one cell: letters then digits, optionally after
// a sheet part ending in "!" ("A1", "$B$2", "Sheet1!C3"); never a string literal.
bool isSingleCellReference(std::u16string_view token);

}  // namespace tabulix
