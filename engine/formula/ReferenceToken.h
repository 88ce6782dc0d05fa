// Cutting formula text into the tokens that a change of reference style looks
// at: words that may be references, quoted texts and runs of other symbols.
#pragma once

#include <string_view>

namespace tabulix {

// What a token of nextFormulaToken is.
enum class ReferenceTokenKind {
    Word,    // word characters (WordCharacter.h), "$", '...' and [...] parts
    String,  // a "..." string constant, its doubled quotes included
    Symbol,  // a run of anything else: operators, parentheses, separators, blanks
};

// Removes the next token from the front of text and returns it (a view into
// the same characters); an empty text gives an empty token. A word takes in
// whole every apostrophe-quoted part ('My Sheet', doubled apostrophes
// included) and every bracketed part (the offsets of R[-1]C[2], table columns
// as in Sales[[#This Row],[Amount]], book numbers as in [1]Sheet1), so nothing
// quoted or bracketed is ever cut into tokens of its own. An unclosed quote or
// bracket runs to the end of the text. The tokens, joined in order, give the
// text back.
std::u16string_view nextFormulaToken(std::u16string_view& text);

// The kind of a token that nextFormulaToken returned (Symbol for the empty token).
ReferenceTokenKind referenceTokenKind(std::u16string_view token);

}  // namespace tabulix
