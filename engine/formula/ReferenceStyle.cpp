// Formula text between the A1 and R1C1 reference styles: both directions run
// the same walk over the tokens of the text and differ only in how they read
// and write one reference.
#include "engine/formula/ReferenceStyle.h"

#include "engine/AsciiClass.h"
#include "engine/CellRef.h"
#include "engine/GridLimits.h"
#include "engine/NumberText.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace tabulix {

namespace {

constexpr int64_t kLastRow = openXmlGrid.lastRow;
constexpr int64_t kLastCol = openXmlGrid.lastCol;
// The sizes around which relative references wrap.
constexpr int64_t kRows = kLastRow + 1;
constexpr int64_t kCols = kLastCol + 1;
constexpr int64_t kBinaryRows = binaryGrid.rows();
constexpr int64_t kBinaryCols = binaryGrid.cols();

void appendNumber(std::u16string& out, int64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* p = digits; p != end; ++p) out += static_cast<char16_t>(*p);
}

// ---- R1C1 references

// The part after an R or a C: nothing (the formula's own row or column), a
// number (absolute, from 1) or a bracketed offset.
struct R1C1Part {
    int64_t value = 0;
    bool relative = true;
};

// Reads the part at pos and moves pos past it; false for a "[" that is not
// followed by an optional "-", digits and "]".
bool readR1C1Part(std::u16string_view text, size_t& pos, R1C1Part& part) {
    if (pos < text.size() && text[pos] == u'[') {
        size_t i = pos + 1;
        if (i < text.size() && text[i] == u'-') ++i;
        const size_t digits = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == digits || i == text.size() || text[i] != u']') return false;
        part = {wstrToInt(text.substr(pos + 1, i - pos - 1)), true};
        pos = i + 1;
        return true;
    }
    const size_t digits = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    part = digits == pos ? R1C1Part{} : R1C1Part{wstrToInt(text.substr(digits, pos - digits)), false};
    return true;
}

struct R1C1Ref {
    ReferenceShape kind = ReferenceShape::None;
    R1C1Part row, col;
};

// An R part and a C part (a cell), an R part alone (a row) or a C part alone
// (a column), either letter in either case, and nothing after them.
R1C1Ref parseR1C1(std::u16string_view token) {
    R1C1Ref ref;
    size_t pos = 0;
    bool hasRow = false, hasCol = false;
    if (pos < token.size() && (token[pos] == u'R' || token[pos] == u'r')) {
        ++pos;
        if (!readR1C1Part(token, pos, ref.row)) return {};
        hasRow = true;
    }
    if (pos < token.size() && (token[pos] == u'C' || token[pos] == u'c')) {
        ++pos;
        if (!readR1C1Part(token, pos, ref.col)) return {};
        hasCol = true;
    }
    if (pos != token.size() || !(hasRow || hasCol)) return {};
    ref.kind = hasRow && hasCol ? ReferenceShape::Cell : hasRow ? ReferenceShape::Row : ReferenceShape::Column;
    return ref;
}

// The zero-based row or column a part stands for. A relative one that falls
// before the first wraps around the grid once; an absolute 0 gives -1.
int64_t resolve(const R1C1Part& part, int own, int64_t wrap) {
    if (!part.relative) return part.value - 1;
    const int64_t value = own + part.value;
    return value < 0 ? value + wrap : value;
}

std::u16string r1c1ToA1Text(const R1C1Ref& ref, int row, int col, bool binaryLimits) {
    int64_t r = -1, c = -1;
    if (ref.kind != ReferenceShape::Column) {
        r = resolve(ref.row, row, binaryLimits ? kBinaryRows : kRows);
        if (r < 0 || r > kLastRow) throw xlerror(openXmlGrid.rowMessage);
    }
    if (ref.kind != ReferenceShape::Row) {
        c = resolve(ref.col, col, binaryLimits ? kBinaryCols : kCols);
        if (c < 0 || c > kLastCol) throw xlerror(openXmlGrid.colMessage);
    }
    return makeCellRef(static_cast<int>(r), static_cast<int>(c), ref.row.relative, ref.col.relative);
}

// ---- A1 references

struct A1Ref {
    ReferenceShape kind = ReferenceShape::None;
    int row = -1, col = -1;
    bool rowRelative = true, colRelative = true;
};

// A cell ($A$1, b3), a column alone ($B) or a row alone ($7) inside the Open
// XML grid: at most three letters and seven digits, no leading zero, a "$"
// before each part at most. Anything else is a name or a number.
A1Ref parseA1(std::u16string_view token) {
    size_t i = 0;
    if (i < token.size() && token[i] == u'$') ++i;
    const size_t letters = i;
    while (i < token.size() && isLetter(token[i])) ++i;
    const size_t letterCount = i - letters;
    // In $7 the one "$" belongs to the row.
    const bool rowDollar = letterCount > 0 && i < token.size() && token[i] == u'$';
    if (rowDollar) ++i;
    const size_t digits = i;
    while (i < token.size() && isDigit(token[i])) ++i;
    const size_t digitCount = i - digits;
    if (i != token.size() || letterCount > 3 || digitCount > 7) return {};
    if (digitCount == 0 ? letterCount == 0 || rowDollar : token[digits] == u'0') return {};

    A1Ref ref;
    parseCellRef(token, &ref.row, &ref.col, &ref.rowRelative, &ref.colRelative);
    if (ref.row > kLastRow || ref.col > kLastCol) return {};
    ref.kind = letterCount == 0 ? ReferenceShape::Row : digitCount == 0 ? ReferenceShape::Column : ReferenceShape::Cell;
    return ref;
}

void appendR1C1Part(std::u16string& out, char16_t letter, int value, int own, bool relative) {
    out += letter;
    if (!relative) {
        appendNumber(out, int64_t{value} + 1);
    } else if (value != own) {
        out += u'[';
        appendNumber(out, int64_t{value} - own);
        out += u']';
    }
}

std::u16string a1ToR1C1Text(const A1Ref& ref, int row, int col) {
    std::u16string out;
    if (ref.kind != ReferenceShape::Column) appendR1C1Part(out, u'R', ref.row, row, ref.rowRelative);
    if (ref.kind != ReferenceShape::Row) appendR1C1Part(out, u'C', ref.col, col, ref.colRelative);
    return out;
}

// ---- The two directions, as the walk below uses them

struct R1C1ToA1 {
    int row, col;
    bool binaryLimits;
    // R1 alone is a whole row in R1C1 text; A1 text writes it 1:1.
    static constexpr bool kLinesAlone = true;
    static constexpr bool kCollapseLines = false;

    R1C1Ref parse(std::u16string_view token) const { return parseR1C1(token); }
    std::u16string text(const R1C1Ref& ref) const { return r1c1ToA1Text(ref, row, col, binaryLimits); }
};

struct A1ToR1C1 {
    int row, col;
    // Letters or digits alone are names and numbers unless they make a range.
    static constexpr bool kLinesAlone = false;
    // C2:C2 is written C2, as in R1C1 text the column alone is the whole column.
    static constexpr bool kCollapseLines = true;

    A1Ref parse(std::u16string_view token) const { return parseA1(token); }
    std::u16string text(const A1Ref& ref) const { return a1ToR1C1Text(ref, row, col); }
};

// ---- The walk over the tokens

// Characters that end or start an operand, for telling the intersection
// operator (a blank between two operands) from blanks that only space out.
bool endsOperand(char16_t c) {
    if (c == u')' || c == u']') return true;
    return c != u'$' && c != u'[' && referenceTokenKind(std::u16string_view(&c, 1)) == ReferenceTokenKind::Word;
}

bool startsOperand(char16_t c) {
    return c == u'(' || referenceTokenKind(std::u16string_view(&c, 1)) == ReferenceTokenKind::Word;
}

// Appends a symbol token without its blanks (line breaks and TABs among
// them), except that a run of blanks between two operands stays as one blank.
// next is the character that follows the token (0 at the end).
void appendSymbol(std::u16string& out, std::u16string_view token, char16_t next) {
    for (size_t i = 0; i < token.size();) {
        if (!isFormulaBlank(token[i])) {
            out += token[i++];
            continue;
        }
        size_t end = i;
        while (end < token.size() && isFormulaBlank(token[end])) ++end;
        const char16_t before = out.empty() ? 0 : out.back();
        const char16_t after = end < token.size() ? token[end] : next;
        if (endsOperand(before) && startsOperand(after)) out += u' ';
        i = end;
    }
}

std::u16string_view trimBlanks(std::u16string_view token) {
    const size_t first = token.find_first_not_of(formulaBlanks);
    if (first == std::u16string_view::npos) return {};
    return token.substr(first, token.find_last_not_of(formulaBlanks) + 1 - first);
}

class TokenWalk {
public:
    explicit TokenWalk(std::u16string_view text) {
        while (!text.empty()) _tokens.push_back(nextFormulaToken(text));
    }

    size_t size() const { return _tokens.size(); }
    std::u16string_view operator[](size_t k) const { return _tokens[k]; }

    ReferenceTokenKind kind(size_t k) const {
        return k < _tokens.size() ? referenceTokenKind(_tokens[k]) : ReferenceTokenKind::Symbol;
    }

    // The character that follows token k, 0 at the end.
    char16_t after(size_t k) const { return k + 1 < _tokens.size() ? _tokens[k + 1].front() : 0; }

    // Token k is a symbol run that begins with c (blanks aside).
    bool symbolStarts(size_t k, char16_t c) const {
        if (kind(k) != ReferenceTokenKind::Symbol || k >= _tokens.size()) return false;
        const std::u16string_view symbol = trimBlanks(_tokens[k]);
        return !symbol.empty() && symbol.front() == c;
    }

    bool isColon(size_t k) const {
        return k < _tokens.size() && kind(k) == ReferenceTokenKind::Symbol && trimBlanks(_tokens[k]) == u":";
    }

    // Word k without the dot that a trim range puts between it and a ":"
    // beside it (A1. before ":", .B2 after one), with that dot kept apart.
    struct Dotted {
        std::u16string_view before, word, after;
    };
    Dotted undotted(size_t k) const {
        Dotted dotted{{}, _tokens[k], {}};
        std::u16string_view& word = dotted.word;
        if (word.size() > 1 && word.back() == u'.' && isColon(k + 1)) {
            dotted.after = word.substr(word.size() - 1);
            word.remove_suffix(1);
        }
        if (word.size() > 1 && word.front() == u'.' && k > 0 && isColon(k - 1)) {
            dotted.before = word.substr(0, 1);
            word.remove_prefix(1);
        }
        return dotted;
    }

    // Word k names a function (SUM(, LOG10() or a sheet (Sheet1!, the first
    // of Q1:Q4!), so it is no reference whatever its shape.
    bool isName(size_t k) const {
        return symbolStarts(k + 1, u'(') || symbolStarts(k + 1, u'!') ||
               (isColon(k + 1) && kind(k + 2) == ReferenceTokenKind::Word && symbolStarts(k + 3, u'!'));
    }

private:
    std::vector<std::u16string_view> _tokens;
};

template <class Style>
std::u16string convertReferences(std::u16string_view text, const Style& style) {
    const TokenWalk tokens(text);
    std::u16string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::u16string_view token = tokens[k];
        const ReferenceTokenKind kind = tokens.kind(k);
        if (kind == ReferenceTokenKind::Symbol) {
            appendSymbol(out, token, tokens.after(k));
            continue;
        }
        if (kind == ReferenceTokenKind::String || tokens.isName(k)) {
            out += token;
            continue;
        }
        // The dots of a trim range (A1:.B2, 1.:.3) stay beside the converted references.
        const TokenWalk::Dotted first = tokens.undotted(k);
        const auto ref = style.parse(first.word);
        if (ref.kind == ReferenceShape::Cell) {
            out.append(first.before).append(style.text(ref)).append(first.after);
            continue;
        }
        if (ref.kind == ReferenceShape::None) {
            out += token;
            continue;
        }
        // A whole row or column: as one end of a range of the same kind, or alone.
        if (tokens.isColon(k + 1) && tokens.kind(k + 2) == ReferenceTokenKind::Word && !tokens.isName(k + 2)) {
            const TokenWalk::Dotted second = tokens.undotted(k + 2);
            const auto last = style.parse(second.word);
            if (last.kind == ref.kind) {
                const std::u16string firstText = style.text(ref);
                const std::u16string lastText = style.text(last);
                out.append(first.before).append(firstText).append(first.after);
                const bool trimmed = !first.after.empty() || !second.before.empty();
                if (!Style::kCollapseLines || firstText != lastText || trimmed)
                    out.append(1, u':').append(second.before).append(lastText).append(second.after);
                k += 2;
                continue;
            }
        }
        if (Style::kLinesAlone && !tokens.isColon(k + 1) && !(k > 0 && tokens.isColon(k - 1))) {
            const std::u16string lineText = style.text(ref);
            out += lineText;
            out += u':';
            out += lineText;
            continue;
        }
        out += token;
    }
    return out;
}

}  // namespace

void formulaR1C1ToA1(std::u16string& text, int row, int col, bool binaryLimits) {
    text = convertReferences(text, R1C1ToA1{row, col, binaryLimits});
}

void formulaA1ToR1C1(std::u16string& text, int row, int col) { text = convertReferences(text, A1ToR1C1{row, col}); }

std::u16string r1c1RefToA1(std::u16string_view token, int row, int col, bool binaryLimits) {
    const R1C1Ref ref = parseR1C1(token);
    if (ref.kind != ReferenceShape::Cell) return std::u16string(token);
    return r1c1ToA1Text(ref, row, col, binaryLimits);
}

ReferenceShape referenceShape(std::u16string_view word, bool r1c1) {
    return r1c1 ? parseR1C1(word).kind : parseA1(word).kind;
}

std::u16string a1RefToR1C1(std::u16string_view token, int row, int col) {
    const A1Ref ref = parseA1(token);
    if (ref.kind != ReferenceShape::Cell) return std::u16string(token);
    return a1ToR1C1Text(ref, row, col);
}

}  // namespace tabulix
