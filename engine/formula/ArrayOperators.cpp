// The spill and implicit-intersection operators and the calls Open XML
// formulas hold them as.
#include "engine/formula/ArrayOperators.h"

#include "engine/AsciiClass.h"
#include "engine/AsciiNoCase.h"
#include "engine/SheetName.h"
#include "engine/WordCharacter.h"
#include "engine/formula/ErrorLiterals.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tabulix {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::u16string_view kSpillCall = u"_xlfn.ANCHORARRAY";
constexpr std::u16string_view kSingleCall = u"_xlfn.SINGLE";

// The end of the word or string constant at text[i] (quoted and bracketed
// parts included), or i + 1 for any other character.
std::size_t unitEnd(std::u16string_view text, std::size_t i) {
    std::u16string_view rest = text.substr(i);
    if (referenceTokenKind(rest) == ReferenceTokenKind::Symbol) return i + 1;
    return i + nextFormulaToken(rest).size();
}

bool wordAt(std::u16string_view text, std::size_t i) {
    return i < text.size() && referenceTokenKind(text.substr(i)) == ReferenceTokenKind::Word;
}

bool numberAt(std::u16string_view text, std::size_t i) { return isDigit(text[i]) || text[i] == u'.'; }

// The index after the ")" that closes the "(" at text[open]; npos when none does.
std::size_t afterClosingParenthesis(std::u16string_view text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); i = unitEnd(text, i)) {
        if (text[i] == u'(') ++depth;
        else if (text[i] == u')' && --depth == 0) return i + 1;
    }
    return npos;
}

// The end of the reference or name at text[i], with the sheet it names before
// "!" (Sheet2!A1, 'My Sheet'!A1, [1]Sheet1!A1); i when none stands there.
std::size_t referenceEnd(std::u16string_view text, std::size_t i) {
    if (!wordAt(text, i) || numberAt(text, i)) return i;
    std::size_t end = unitEnd(text, i);
    if (end < text.size() && text[end] == u'!' && wordAt(text, end + 1) && !numberAt(text, end + 1))
        end = unitEnd(text, end + 1);
    return end;
}

// Whether the reference names its sheet as the last of a 3-D span: quoted
// ('First:Last'!A1, as a sheet name holds no ":"), or after a ":" that
// follows, in the text before it, a word that can name a sheet without
// quotes (First:Last!A1). A word that reads as a cell, or is the column of
// one ($A), begins a range instead (A1:Sheet2!B2).
bool endsSheetSpan(std::u16string_view reference, std::u16string_view before) {
    const std::size_t sheetEnd = unitEnd(reference, 0);
    if (sheetEnd >= reference.size() || reference[sheetEnd] != u'!') return false;
    if (reference.substr(0, sheetEnd).find(u':') != npos) return true;
    const std::size_t colon = before.find_last_not_of(formulaBlanks);
    if (colon == npos || colon == 0 || before[colon] != u':') return false;
    const std::size_t last = before.find_last_not_of(formulaBlanks, colon - 1);
    if (last == npos) return false;
    if (before[last] == u'\'') return true;
    std::size_t start = last + 1;
    while (wordCharacterEndsAt(before, start)) start -= wordCharacterSize(before, start - 1) == 1 ? 1 : 2;
    if (start > 0 && (before[start - 1] == u'!' || before[start - 1] == u'$')) return false;
    const std::u16string_view word = before.substr(start, last + 1 - start);
    return isWordName(word) && !readsAsCellReference(word);
}

// A spill "#" at text[i], not the start of an error value (#REF!, #N/A).
bool spillAt(std::u16string_view text, std::size_t i) {
    return i < text.size() && text[i] == u'#' && wordCharacterSize(text, i + 1) == 0;
}

// The end of the error value at text[i] (#N/A, #div/0!, #SPILL!), with the
// reference after one that ends in "!", which stands for a reference on a
// deleted sheet (#REF!A1); i when none begins there.
std::size_t errorValueEnd(std::u16string_view text, std::size_t i) {
    if (i >= text.size() || text[i] != u'#' || spillAt(text, i)) return i;
    std::size_t end = npos;
    for (const ErrorLiteral& e : errorLiterals)
        if (startsWithAsciiNoCase(text.substr(i), e.text)) end = i + e.text.size();
    if (end == npos) {
        // One Excel added later: a word, then "!" or "?".
        end = i + 1;
        while (const std::size_t size = wordCharacterSize(text, end)) end += size;
        if (end < text.size() && (text[end] == u'!' || text[end] == u'?')) ++end;
    }
    if (text[end - 1] == u'!' && wordAt(text, end)) end = unitEnd(text, end);
    return end;
}

// A whole row or column written as one word, which holds no one cell to
// spill from: $3 or $B in A1 text (where B alone is a name), R2, C[1], R or
// C in R1C1 text.
bool isWholeLine(std::u16string_view reference, bool r1c1) {
    const ReferenceShape shape = referenceShape(reference, r1c1);
    return (shape == ReferenceShape::Row || shape == ReferenceShape::Column) && (r1c1 || reference.starts_with(u'$'));
}

// The cell, column or row of a reference as written, without the sheet it
// names ($A$1 of Sheet1!$A$1).
std::u16string_view withoutSheet(std::u16string_view reference) {
    const std::size_t sheetEnd = unitEnd(reference, 0);
    return sheetEnd < reference.size() && reference[sheetEnd] == u'!' ? reference.substr(sheetEnd + 1) : reference;
}

// The sheet a reference names as written, with its "!"; empty when it names none.
std::u16string_view sheetOf(std::u16string_view reference) {
    return reference.substr(0, reference.size() - withoutSheet(reference).size());
}

// What a spill of the last end of a range spills, given the range's first
// end as written (a reference or a row number), the text before it and the
// last end, in A1 or R1C1 text.
enum class RangeEndSpill : uint8_t {
    LastEnd,       // the last end as written: A1:B2# spills B2
    OnFirstSheet,  // the last end names no sheet, the first does: Sheet1!A1:B2# spills Sheet1!B2
    Refused,       // after a 3-D span, an error value or a deleted sheet's reference (#REF!A1),
                   // or between whole columns or rows: no one cell to spill from
};

RangeEndSpill rangeEndSpill(std::u16string_view first, std::u16string_view before, std::u16string_view last,
                            bool r1c1) {
    if (first.starts_with(u'#')) return RangeEndSpill::Refused;
    const std::u16string_view firstSheet = sheetOf(first);
    if (!firstSheet.empty() && endsSheetSpan(first, before)) return RangeEndSpill::Refused;
    const ReferenceShape shape = referenceShape(withoutSheet(first), r1c1);
    if ((shape == ReferenceShape::Row || shape == ReferenceShape::Column) &&
        referenceShape(withoutSheet(last), r1c1) == shape)
        return RangeEndSpill::Refused;
    return !firstSheet.empty() && sheetOf(last).empty() ? RangeEndSpill::OnFirstSheet : RangeEndSpill::LastEnd;
}

// Follows formula text operand by operand to tell whether what came last is
// a range's first end and ":" (Sheet1!A1 :), so that an end after it is a
// range's last end.
class RangeFirstEnd {
public:
    // A reference, number or error value at text[begin, end).
    void operand(std::size_t begin, std::size_t end) {
        _begin = begin;
        _end = end;
        _state = State::Operand;
    }
    // One character of a symbol run; blanks change nothing.
    void symbol(char16_t c) {
        if (isFormulaBlank(c)) return;
        _state = _state == State::Operand && c == u':' ? State::Colon : State::None;
    }
    // Anything else: a string, a call, an operator's call.
    void other() { _state = State::None; }

    bool follows() const { return _state == State::Colon; }
    std::size_t begin() const { return _begin; }
    std::u16string_view in(std::u16string_view text) const { return text.substr(_begin, _end - _begin); }

private:
    enum class State : uint8_t { None, Operand, Colon };
    State _state = State::None;
    std::size_t _begin = 0, _end = 0;
};

// The end of one operand of "@" without ranges at text[i]; npos when none begins there.
std::size_t singlePrimaryEnd(std::u16string_view text, std::size_t i) {
    if (i >= text.size()) return npos;
    const char16_t c = text[i];
    if (c == u'(') return afterClosingParenthesis(text, i);
    if (c == u'"') return unitEnd(text, i);
    if (c == u'{') {
        for (std::size_t j = i; j < text.size(); j = unitEnd(text, j))
            if (text[j] == u'}') return j + 1;
        return npos;
    }
    if (!wordAt(text, i)) return npos;
    std::size_t end = unitEnd(text, i);
    if (end < text.size() && text[end] == u'(') return afterClosingParenthesis(text, end);
    if (numberAt(text, i)) {
        // The sign and digits of an exponent (1E+5) belong to the number.
        const char16_t last = text[end - 1];
        if ((last == u'E' || last == u'e') && end + 1 < text.size() && (text[end] == u'+' || text[end] == u'-') &&
            isDigit(text[end + 1]))
            end = unitEnd(text, end + 1);
        return end;
    }
    end = referenceEnd(text, i);
    return spillAt(text, end) ? end + 1 : end;
}

// The end of the operand of "@" at text[i], blanks before it included: its
// primaries joined by ":"; npos when none begins there.
std::size_t singleOperandEnd(std::u16string_view text, std::size_t i) {
    while (i < text.size() && isFormulaBlank(text[i])) ++i;
    for (;;) {
        const std::size_t end = singlePrimaryEnd(text, i);
        if (end == npos || end >= text.size() || text[end] != u':') return end;
        i = end + 1;
    }
}

// Excel nests calls at most 64 deep; deeper calls of the two, which only a
// damaged or hostile file holds, stay as they are, so that a text read from
// a file costs at most that many passes.
constexpr int kMostNesting = 64;

// For each "(" of text, the index after the ")" that closes it (npos when
// none does), found in one pass.
std::vector<std::size_t> closingParentheses(std::u16string_view text) {
    std::vector<std::size_t> after(text.size(), npos), open;
    for (std::size_t i = 0; i < text.size(); i = unitEnd(text, i)) {
        if (text[i] == u'(') {
            open.push_back(i);
        } else if (text[i] == u')' && !open.empty()) {
            after[open.back()] = i + 1;
            open.pop_back();
        }
    }
    return after;
}

// text[begin, end) of the whole text, whose parentheses `after` matches.
std::u16string callsAsOperators(std::u16string_view whole, std::size_t begin, std::size_t end,
                                const std::vector<std::size_t>& after, int depth) {
    const std::u16string_view text = whole.substr(0, end);
    if (depth > kMostNesting) return std::u16string(text.substr(begin));
    std::u16string out;
    out.reserve(end - begin);
    RangeFirstEnd range;
    for (std::size_t i = begin; i < end;) {
        const std::size_t next = unitEnd(text, i);
        const std::u16string_view unit = text.substr(i, next - i);
        const bool spill = equalAsciiNoCase(unit, kSpillCall), single = equalAsciiNoCase(unit, kSingleCall);
        // A call named on a sheet (Sheet1!_xlfn.ANCHORARRAY(A1)) is no
        // operator's: shown as one it would take the sheet inside.
        const bool onSheet = i > 0 && text[i - 1] == u'!';
        const std::size_t close =
            (spill || single) && !onSheet && next < end && text[next] == u'(' ? after[next] : npos;
        if (close == npos || close > end) {
            // A reference (not a call's name), number or error value is a
            // range's end where ":" joins it to another.
            const std::size_t reference = referenceEnd(text, i);
            const std::size_t operandEnd = reference > i && (reference == end || text[reference] != u'(') ? reference
                                           : numberAt(text, i)                                            ? next
                                                                                                          : errorValueEnd(text, i);
            if (operandEnd > i) range.operand(i, operandEnd);
            else if (referenceTokenKind(unit) == ReferenceTokenKind::Symbol) range.symbol(text[i]);
            else range.other();
            out += text.substr(i, std::max(operandEnd, next) - i);
            i = std::max(operandEnd, next);
            continue;
        }
        const std::u16string inner = callsAsOperators(whole, next + 1, close - 1, after, depth + 1);
        // What follows must not join the operand once the call is gone: a
        // word after a "#", a range, a spill or a call after an "@" operand.
        // The operator stands for no spill of a span or a whole line.
        bool spillShown = spill && !inner.empty() && referenceEnd(inner, 0) == inner.size() &&
                          wordCharacterSize(text, close) == 0 && !endsSheetSpan(inner, text.substr(0, i)) &&
                          !isWholeLine(withoutSheet(inner), false);
        std::u16string_view spilled = inner;
        if (spillShown && range.follows()) {
            // As the end of a range the operator must spill the same cell:
            // none after a span or a whole line, the first end's sheet on an
            // end without one. An end naming that same sheet is shown
            // without it, as typed.
            const std::u16string_view first = range.in(text);
            switch (rangeEndSpill(first, text.substr(0, range.begin()), inner, false)) {
            case RangeEndSpill::Refused:
            case RangeEndSpill::OnFirstSheet: spillShown = false; break;
            case RangeEndSpill::LastEnd:
                if (!sheetOf(first).empty() && sheetOf(inner) == sheetOf(first)) spilled = withoutSheet(inner);
                break;
            }
        }
        const bool singleShown = single && singleOperandEnd(inner, 0) == inner.size() &&
                                 (close == end || (text[close] != u':' && text[close] != u'#' && text[close] != u'('));
        if (spillShown) out.append(spilled).append(1, u'#');
        else if (singleShown) out.append(1, u'@').append(inner);
        else out.append(unit).append(1, u'(').append(inner).append(1, u')');
        range.other();
        i = close;
    }
    return out;
}

}  // namespace

std::u16string spellArrayOperatorsAsCalls(std::u16string_view text, bool r1c1) {
    if (text.find_first_of(u"#@") == npos) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size() + 32);
    RangeFirstEnd range;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == u'@') {
            const std::size_t end = singleOperandEnd(text, i + 1);
            if (end == npos) throw xlerror("error in formula");
            out.append(kSingleCall).append(1, u'(');
            out += spellArrayOperatorsAsCalls(text.substr(i + 1, end - i - 1), r1c1);
            out += u')';
            range.other();
            i = end;
        } else if (const std::size_t end = referenceEnd(text, i); end > i) {
            const std::u16string_view reference = text.substr(i, end - i);
            if (!spillAt(text, end)) {
                out += reference;
                range.operand(i, end);
                i = end;
                continue;
            }
            // The call would spill the last sheet's cell alone, another
            // formula; Excel is not known to take a spill of a span, nor of
            // a whole row or column.
            if (endsSheetSpan(reference, text.substr(0, i)) || isWholeLine(withoutSheet(reference), r1c1))
                throw xlerror("error in formula");
            // The end of a range spills on the sheet the range is on.
            std::u16string_view sheet;
            if (range.follows()) {
                switch (rangeEndSpill(range.in(text), text.substr(0, range.begin()), reference, r1c1)) {
                case RangeEndSpill::Refused: throw xlerror("error in formula");
                case RangeEndSpill::OnFirstSheet: sheet = sheetOf(range.in(text)); break;
                case RangeEndSpill::LastEnd: break;
                }
            }
            out.append(kSpillCall).append(1, u'(').append(sheet).append(reference).append(1, u')');
            range.other();
            i = end + 1;
        } else if (const std::size_t error = errorValueEnd(text, i); error > i) {
            out += text.substr(i, error - i);
            range.operand(i, error);
            i = error;
        } else {
            // A "#" after anything but a reference or name has no cell to
            // spill from: after a number (1:1# is a whole row), an error
            // value, a call, a parenthesis, another "#", or a blank.
            if (spillAt(text, i)) throw xlerror("error in formula");
            const std::size_t next = unitEnd(text, i);
            const std::u16string_view unit = text.substr(i, next - i);
            if (numberAt(text, i)) {
                range.operand(i, next);
            } else if (referenceTokenKind(unit) == ReferenceTokenKind::Symbol) {
                range.symbol(text[i]);
            } else {
                range.other();
            }
            out += unit;
            i = next;
        }
    }
    return out;
}

std::u16string spellArrayCallsAsOperators(std::u16string_view text) {
    if (text.find(u'_') == npos) return std::u16string(text);
    return callsAsOperators(text, 0, text.size(), closingParentheses(text), 0);
}

bool holdsArrayOperator(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == u'@') return true;
        const std::size_t end = referenceEnd(text, i);
        if (end > i && spillAt(text, end)) return true;
        i = end > i ? end : unitEnd(text, i);
    }
    return false;
}

}  // namespace tabulix
