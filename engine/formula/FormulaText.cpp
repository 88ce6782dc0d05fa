// Parsed-expression bytes back to formula text. Tokens are read one by one
// from a ByteStream and evaluated on a stack of texts, each with the binding
// strength of its outermost operator, so that parentheses are added where the
// expression's structure needs them and no PtgParen gives them.
#include "engine/formula/FormulaText.h"

#include "engine/SheetName.h"
#include "engine/formula/ByteStream.h"
#include "engine/formula/ErrorLiterals.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/NumberLiteral.h"
#include "engine/formula/RgceRef.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace tabulix {
namespace {

constexpr const char* kCutShort = "GetFormula move1 error";

// Binding strengths, loosest first; operands and parenthesised texts bind tightest.
enum Strength : int {
    comparison = 2, concatenation, additive, multiplicative, power, unary, percent,
    referenceUnion, intersection, range, atom = 100,
};

struct BinaryOperator {
    std::u16string_view text;
    int strength;
};

// Ids 0x03 to 0x0E.
constexpr BinaryOperator kOperatorsById[] = {
    {u"+", additive},     {u"-", additive},   {u"*", multiplicative}, {u"/", multiplicative},
    {u"^", power},        {u"&", concatenation}, {u"<", comparison},  {u"<=", comparison},
    {u"=", comparison},   {u">=", comparison}, {u">", comparison},     {u"<>", comparison},
};

// Any error code missing from errorLiterals is written as "ERR" instead of making the conversion
// fail.
std::u16string_view errorText(uint8_t code) {
    for (const ErrorLiteral& e : errorLiterals)
        if (e.code == code) return e.text;
    return u"ERR";
}

// Digits are made from the least significant one, each inserted at the front: 305 gives "5", "05",
// then "305". The do-while runs once for zero, so 0 gives "0" and not an empty text.
std::u16string decimal(uint32_t v) {
    std::u16string text;
    do text.insert(text.begin(), char16_t(u'0' + v % 10));
    while ((v /= 10) != 0);
    return text;
}

// A piece of the infix text being built, with how tightly it binds.
struct Piece {
    std::u16string text;
    // Every operand starts at atom, so it is never wrapped in parentheses when it meets an
    // operator.
    int strength = atom;
};

// Holds the pieces built so far. Each token pushes a piece, combines the top pieces into one, or
// rewrites the top piece in place.
class Decompiler {
public:
    Decompiler(const FormulaBook& book, bool isBiff5, const FormulaPosition& at)
        : _book(book), _biff5(isBiff5), _at(at) {}

    // A well-formed expression leaves exactly one piece. Empty bytes leave none and throw like
    // leftover operands do.
    std::u16string run(std::span<const uint8_t> bytes) {
        ByteStream in(bytes);
        while (!in.empty()) token(in);
        if (_stack.size() != 1) throw xlerror("can't build infix formula string");
        return std::move(_stack.back().text);
    }

private:
    void token(ByteStream& in) {
        const uint8_t id = in.popInt8();
        // These ids index the table at id - 3: 0x05 gives entry 2, "*", at multiplicative
        // strength.
        if (id >= 0x03 && id <= 0x0E) {
            const BinaryOperator& op = kOperatorsById[id - 0x03];
            return binary(op.text, op.strength, "toInfix error: expected two operands for binary operator");
        }
        switch (id) {
        case 0x01: case 0x02:  // PtgExp, PtgTbl: a member of a shared or table formula
            in.popBytes(4, kCutShort);
            return push(u"?");
        case 0x0F: return binary(u" ", intersection, "toInfix error: expected two operands for binary operator");
        case 0x10: {
            // The book's list separator is put in a null-terminated pair so it converts to a
            // one-character view.
            char16_t separator[2] = {_book.listSeparator(), 0};
            return binary(separator, referenceUnion, "toInfix error: expected two operands for binary operator");
        }
        case 0x11: return binary(u":", range, "toInfix error: incorrect ptgRange expression");
        case 0x12: return prefix(u'+', "toInfix error: incorrect unary plus expression");
        case 0x13: return prefix(u'-', "toInfix error: incorrect unary minus expression");
        case 0x14: {
            // Percent is postfix. A looser operand is wrapped first, so "1+2" followed by this
            // token becomes "(1+2)%".
            Piece& x = top("toInfix error: incorrect percent expression");
            wrapBelow(x, percent);
            x.text += u'%';
            x.strength = percent;
            return;
        }
        case 0x15: {
            Piece& x = top("toInfix error: incorrect brackets");
            // The wrapped piece becomes an atom, so a later operator's wrapBelow never adds a
            // second pair of parentheses.
            x.text = u"(" + x.text + u")";
            x.strength = atom;
            return;
        }
        // The empty piece still counts as an argument, so a call prints it as nothing between
        // separators, as in SUM(,).
        case 0x16: return push(u"");  // a missing argument
        case 0x17: return string(in);
        case 0x18: {
            in.need(1, kCutShort);
            uint8_t sub = in.popInt8();
            static constexpr uint8_t known[] = {0x01, 0x02, 0x03, 0x06, 0x07, 0x0A, 0x0B, 0x0D, 0x0F, 0x10, 0x1D};
            if (std::find(std::begin(known), std::end(known), sub) == std::end(known)) throw xlerror("unknown Ptg 0x18");
            in.popBytes(4, kCutShort);  // six bytes in all
            return push(u"?");
        }
        case 0x19: return attribute(in);
        case 0x1C: in.need(1, kCutShort); return push(errorText(in.popInt8()));
        case 0x1D: in.need(1, kCutShort); return push(in.popInt8() ? u"TRUE" : u"FALSE");
        case 0x1E: in.need(2, kCutShort); return push(decimal(in.popInt16()));
        case 0x1F: in.need(8, kCutShort); return push(numberText(in.popDouble()));
        default: break;
        }
        // Ids 0x20 to 0x7F are operand tokens in their three classes. Masking with 0x1F gives the
        // base id, so 0x24, 0x44 and 0x64 all land on 0x04.
        if (id < 0x20 || id >= 0x80) throw xlerror("can't recognize formula block: unknown ptg");
        switch (id & 0x1F) {  // the operand tokens, any class
        case 0x00: in.popBytes(7, kCutShort); return push(u"?");  // PtgArray: its values are outside the expression
        case 0x01: return fixedCall(in.popBytes(2, kCutShort));
        case 0x02: return variableCall(in.popBytes(3, kCutShort));
        // The stored index counts from 1; name() maps it back to a position in the book's list.
        case 0x03: in.need(4, kCutShort); return name(in.popInt32());
        case 0x04: return push(cellText(RgceLoc::load(in.popBytes(4, kCutShort).data()), false));
        case 0x0C: return push(cellText(RgceLoc::load(in.popBytes(4, kCutShort).data()), true));
        case 0x05: return push(areaText(RgceArea::load(in.popBytes(8, kCutShort).data()), false));
        case 0x0D: return push(areaText(RgceArea::load(in.popBytes(8, kCutShort).data()), true));
        // Memory tokens only speed up evaluation; the sub-expression that
        // follows them is the formula's text.
        case 0x06: case 0x07: case 0x08: in.popBytes(6, kCutShort); return;
        case 0x09: in.popBytes(2, kCutShort); return;
        // References to deleted cells.
        case 0x0A: in.popBytes(4, kCutShort); return push(u"#REF!");
        case 0x0B: in.popBytes(8, kCutShort); return push(u"#REF!");
        case 0x19: in.popBytes(6, kCutShort); return push(u"?");  // PtgNameX: a name of another book or an add-in
        case 0x1A: {
            auto b = in.popBytes(6, kCutShort);
            // The first two bytes are the EXTERNSHEET index for the prefix, and the rest is the
            // cell.
            return push(sheetPrefix(le::load16(b.data())) + cellText(RgceLoc::load(b.data() + 2), false));
        }
        case 0x1B: {
            auto b = in.popBytes(10, kCutShort);
            return push(sheetPrefix(le::load16(b.data())) + areaText(RgceArea::load(b.data() + 2), false));
        }
        case 0x1C: in.popBytes(6, kCutShort); return push(u"#REF!");
        case 0x1D: in.popBytes(10, kCutShort); return push(u"#REF!");
        default: throw xlerror("can't recognize formula block: unknown ptg");
        }
    }

    // ---- the stack
    void push(std::u16string_view text, int strength = atom) { _stack.push_back({std::u16string(text), strength}); }

    // Throws the caller's message when there is no operand to rewrite.
    Piece& top(const char* message) {
        if (_stack.empty()) throw xlerror(message);
        return _stack.back();
    }

    // Wraps only a strictly looser piece. An equally strong one is left bare, which keeps
    // left-associated chains such as 1-2-3 free of parentheses.
    static void wrapBelow(Piece& e, int strength) {
        if (e.strength < strength) e.text = u"(" + e.text + u")";
    }

    void prefix(char16_t sign, const char* message) {
        Piece& x = top(message);
        wrapBelow(x, unary);
        x.text.insert(x.text.begin(), sign);
        x.strength = unary;
    }

    // Operators associate to the left: the right operand needs parentheses
    // already at the operator's own strength.
    void binary(std::u16string_view op, int strength, const char* message) {
        if (_stack.size() < 2) throw xlerror(message);
        Piece b = std::move(_stack.back());
        _stack.pop_back();
        Piece& a = _stack.back();
        wrapBelow(a, strength);
        wrapBelow(b, strength + 1);
        a.text += op;
        a.text += b.text;
        a.strength = strength;
    }

    // ---- calls
    void call(std::u16string_view name, uint32_t argCount, bool nameFromFirstArgument) {
        // The arguments are the top argCount pieces in push order. They are never wrapped, because
        // separators already delimit them.
        if (_stack.size() < argCount) throw xlerror("toInfix error: incorrect function expression");
        size_t first = _stack.size() - argCount;
        std::u16string text;
        // For an add-in call the first of the argCount pieces is the function's name and is not
        // printed among the arguments. Three pieces give name(a;b) with ";" as the separator.
        if (nameFromFirstArgument && argCount > 0) text = _stack[first++].text;
        else text = name;
        text += u'(';
        for (size_t i = first; i < _stack.size(); ++i) {
            if (i > first) text += _book.listSeparator();
            text += _stack[i].text;
        }
        text += u')';
        _stack.resize(_stack.size() - argCount);
        push(text);
    }

    void fixedCall(std::span<const uint8_t> b) {
        uint32_t argCount = 0;
        // The catalogue supplies the fixed argument count, because this token stores none.
        std::u16string_view name = _book.functions().nameById(le::load16(b.data()), &argCount);
        call(name, argCount, false);
    }

    void variableCall(std::span<const uint8_t> b) {
        // Only the low seven bits are the count, so a set prompt flag does not inflate it.
        uint32_t argCount = b[0] & 0x7F;  // bit 7: the prompt flag
        uint16_t index = le::load16(b.data() + 1);
        // With bit 15 set the index is outside the catalogue, so the call is written as "?(...)".
        if (index & 0x8000) return call(u"?", argCount, false);  // a command-equivalent function
        // An add-in call names its function in its first argument.
        if (index == FunctionCatalogue::userDefinedIndex) return call(u"?", argCount, true);
        call(_book.functions().nameById(index, nullptr), argCount, false);
    }

    void attribute(ByteStream& in) {
        in.need(1, kCutShort);
        const uint8_t type = in.popInt8();
        switch (type) {
        case 0x04: {  // CHOOSE: its jump table
            in.need(2, kCutShort);
            uint16_t count = in.popInt16();
            // The jump table holds count + 1 two-byte offsets: a count of 3 skips 8 bytes. Nothing
            // is pushed, since the CHOOSE call token follows.
            in.popBytes((size_t(count) + 1) * 2, kCutShort);
            return;
        }
        case 0x10:  // SUM of one argument
            in.popBytes(2, kCutShort);
            // This attribute stands for the whole SUM call, so it turns the top piece x into
            // SUM(x).
            return call(u"SUM", 1, false);
        case 0x01: case 0x02: case 0x08: case 0x20: case 0x21: case 0x40: case 0x41:
            in.popBytes(2, kCutShort);  // volatility, IF and GOTO jumps, spaces
            return;
        default: throw xlerror("unknown Ptg 0x19");
        }
    }

    // ---- operands
    void string(ByteStream& in) {
        // BIFF8 adds a flags byte after the count, and its bit 0 chooses 16-bit characters. BIFF5
        // strings have only the count and 8-bit characters.
        in.need(_biff5 ? 1 : 2, kCutShort);
        const size_t count = in.popInt8();
        const bool wide = _biff5 ? false : (in.popInt8() & 0x01) != 0;
        auto b = in.popBytes(count * (wide ? 2 : 1), kCutShort);
        std::u16string text = u"\"";
        for (size_t i = 0; i < count; ++i) {
            char16_t c = wide ? char16_t(le::load16(b.data() + 2 * i)) : char16_t(b[i]);
            text += c;
            // Inner quotes are doubled so the text reads back as the same string constant.
            if (c == u'"') text += c;
        }
        text += u'"';
        push(text);
    }

    void name(uint32_t index) {
        // Index 0, or a position the book has no name at, writes "?".
        std::optional<DefinedNameText> name = index ? _book.nameAt(index - 1) : std::nullopt;
        if (!name) return push(u"?");
        // A name of another sheet's scope needs that sheet's prefix. A book-level name, a name of
        // the formula's own sheet, or a scope past the last sheet is written bare.
        if (name->scope >= 0 && name->scope != _at.sheet && name->scope < _book.sheetCount())
            return push(sheetText(name->scope, name->scope) + u"!" + name->text);
        push(name->text);
    }

    // A cell of the expression; for the relative parts of PtgRefN and
    // PtgAreaN the stored values are offsets from the formula's cell, wrapping
    // around the grid.
    std::u16string cellText(const RgceLoc& loc, bool offsets) const {
        uint16_t row = loc.row;
        uint8_t col = loc.col();
        // The casts make offsets wrap around the grid. At row 10, a stored row of 65535 gives
        // uint16_t(65545), which is 9, the row above.
        if (offsets && loc.rowRelative()) row = uint16_t(row + _at.row);
        // Columns wrap modulo 256 the same way through the uint8_t cast.
        if (offsets && loc.colRelative()) col = uint8_t(col + _at.col);
        std::u16string text;
        appendCellText(text, row, col, loc.rowRelative(), loc.colRelative());
        return text;
    }

    std::u16string areaText(const RgceArea& area, bool offsets) const {
        return cellText(area.first, offsets) + u":" + cellText(area.last, offsets);
    }

    std::u16string sheetText(int first, int last) const {
        std::u16string_view a = _book.sheetName(first);
        if (first == last) return quoteSheetName(a);
        std::u16string_view b = _book.sheetName(last);
        std::u16string joined = std::u16string(a) + u":" + std::u16string(b);
        // A span is quoted as a whole only when either name needs quotes: Jan and Mar give
        // Jan:Mar, while Jan and My Sheet give a single quoted 'Jan:My Sheet'.
        if (quoteSheetName(a) == a && quoteSheetName(b) == b) return joined;
        return quoteSheetName(joined);
    }

    std::u16string sheetPrefix(uint16_t ixti) const {
        std::optional<SheetSpan> span = _book.referencedSheets(ixti);
        int count = _book.sheetCount();
        // An unknown index, another book's entry, or a span that is reversed or outside the book's
        // sheets is written as "#REF!" with no "!" after it.
        if (!span || span->first < 0 || span->first >= count || span->last < span->first || span->last >= count)
            return u"#REF!";
        return sheetText(span->first, span->last) + u"!";
    }

    const FormulaBook& _book;
    const bool _biff5;
    const FormulaPosition _at;
    std::vector<Piece> _stack;
};

}  // namespace

std::u16string GetFormula(std::span<const uint8_t> bytes, bool isBiff5, const FormulaBook& book,
                          const FormulaPosition& at) {
    return Decompiler(book, isBiff5, at).run(bytes);
}

}  // namespace tabulix
