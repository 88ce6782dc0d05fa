// Compiling RPN token text into Ptg tokens. Operands are kept on a stack while
// the bytes are written, so that malformed RPN text is refused and a call can
// tell which areas stand in its own arguments.
#include "engine/formula/FormulaCompiler.h"

#include "engine/AsciiClass.h"
#include "engine/ExcelLimits.h"
#include "engine/SheetName.h"
#include "engine/formula/ErrorLiterals.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/NumberLiteral.h"
#include "engine/formula/RgceRef.h"
#include "engine/formula/RpnToken.h"
#include "engine/xlerror.h"

#include <array>
#include <bit>
#include <optional>
#include <span>
#include <string>

namespace tabulix {
namespace {

// Token ids (reference-class variants where a token has classes).
namespace ptg {
enum : uint8_t {
    ptgAdd = 0x03, ptgSub, ptgMul, ptgDiv, ptgPower, ptgConcat, ptgLt, ptgLe, ptgEq, ptgGe, ptgGt, ptgNe,
    ptgRange = 0x11, ptgUplus, ptgUminus, ptgPercent, ptgParen, ptgMissArg, ptgStr,
    ptgAttr = 0x19, ptgErr = 0x1C, ptgBool, ptgInt, ptgNum,
    ptgFuncV = 0x41, ptgFuncVarR = 0x22, ptgFuncVarV = 0x42, ptgName = 0x23, ptgRef = 0x24, ptgArea = 0x25,
    ptgMemFunc = 0x29, ptgRef3d = 0x3A, ptgArea3d = 0x3B,
};
}  // namespace ptg
using namespace ptg;
// Added to a reference-class id, gives the value class; arrayStep gives the array class.
constexpr uint8_t classStep = 0x20;
constexpr uint8_t arrayStep = 0x40;
// PtgAttr with the volatile bit.
constexpr uint8_t attrVolatile = 0x01;

struct Spelling {
    std::u16string_view text;
    uint8_t id;
};

constexpr std::array<Spelling, 12> kBinaryOperators = {{
    {u"&", ptgConcat}, {u"<>", ptgNe}, {u"=", ptgEq}, {u"<", ptgLt}, {u">", ptgGt}, {u">=", ptgGe},
    {u"<=", ptgLe}, {u"+", ptgAdd}, {u"-", ptgSub}, {u"*", ptgMul}, {u"/", ptgDiv}, {u"^", ptgPower},
}};

void pushWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

const Spelling* find(std::u16string_view token, std::span<const Spelling> table) {
    for (const Spelling& s : table)
        if (s.text == token) return &s;
    return nullptr;
}

class Compiler {
public:
    Compiler(FormulaBook& book, int sheet) : _book(book), _sheet(sheet) {}

    std::vector<uint8_t> run(std::u16string_view rpn) {
        for (std::u16string_view token = nextRpnToken(rpn); !token.empty(); token = nextRpnToken(rpn))
            compileToken(token);
        if (_operands.size() > 1) throw xlerror("error in formula");
        return std::move(_out);
    }

private:
    // One value on the operand stack; the areas that stand loose in it (not
    // inside a call of their own) are _areas[areasBegin...] up to the next
    // operand's begin.
    struct Operand {
        size_t areasBegin;
    };

    void compileToken(std::u16string_view token) {
        if (token == rpnMissingArgument) return operand(ptgMissArg);
        if (token == u"uMinus") return unary(ptgUminus);
        if (token == u"uPlus") return unary(ptgUplus);
        if (token == u"%" || token == u"uPercent") return unary(ptgPercent);
        if (const Spelling* op = find(token, kBinaryOperators)) return binary(op->id);
        if (token == u"(") return unary(ptgParen);

        uint16_t small = 0;
        double number = 0;
        if (parseSmallInteger(token, small)) {
            operand(ptgInt);
            return pushWord(_out, small);
        }
        if (parseNumber(token, number)) {
            operand(ptgNum);
            uint64_t bits = std::bit_cast<uint64_t>(number);
            for (int i = 0; i < 8; ++i) _out.push_back(uint8_t(bits >> (8 * i)));
            return;
        }
        if (token == u"TRUE" || token == u"FALSE") {
            operand(ptgBool);
            return _out.push_back(token == u"TRUE" ? 1 : 0);
        }
        if (function(token)) return;

        // A name of the book shaped like a cell that no sheet has (RECT1,
        // XFE1: past the last column of the larger grid) is that name.
        if (lettersThenDigits(token) && !readsAsCellReference(token))
            if (std::optional<uint32_t> index = _book.findName(token, _sheet)) return name(*index);

        RgceLoc loc;
        RgceArea area;
        bool referenceClass = false;
        std::u16string_view sheetText, rest;
        if (isReference(token, loc, &referenceClass)) {
            operand(referenceClass ? uint8_t(ptgRef) : uint8_t(ptgRef + classStep));
            return loc.push(_out);
        }
        if (splitSheetPrefix(token, sheetText, rest)) {
            if (isReference(rest, loc, &referenceClass)) {
                uint16_t ixti = sheetReference(sheetText);
                operand(referenceClass ? uint8_t(ptgRef3d) : uint8_t(ptgRef3d + classStep));
                pushWord(_out, ixti);
                return loc.push(_out);
            }
            if (isArea(rest, area)) {
                uint16_t ixti = sheetReference(sheetText);
                looseArea();
                pushWord(_out, ixti);
                return area.push(_out);
            }
        }
        if (isArea(token, area)) {
            looseArea(ptgArea);
            return area.push(_out);
        }
        if (token.size() >= 2 && token.front() == u'"' && token.back() == u'"') return string(token);
        if (range3d(token)) return;
        if (const ErrorLiteral* error = findErrorLiteral(token)) {
            operand(ptgErr);
            return _out.push_back(error->code);
        }
        std::optional<uint32_t> index = findName(token);
        // A name shaped like a cell (Tax_2) may carry the reference mark.
        if (!index && token.size() > 1 && token.back() == u'R') index = findName(token.substr(0, token.size() - 1));
        if (index) return name(*index);
        throw xlerror("incorrect token in formula");
    }

    // Whether the token is letters then digits, the shape of a cell.
    static bool lettersThenDigits(std::u16string_view token) {
        size_t i = 0;
        while (i < token.size() && isLetter(token[i])) ++i;
        if (i == 0 || i == token.size()) return false;
        while (i < token.size() && isDigit(token[i])) ++i;
        return i == token.size();
    }

    // A name of the book by its position in the name list.
    void name(uint32_t index) {
        operand(ptgName);
        const uint32_t n = index + 1;
        pushWord(_out, uint16_t(n));
        pushWord(_out, uint16_t(n >> 16));
    }

    // ---- the operand stack
    void operand(uint8_t id) {
        _operands.push_back({_areas.size()});
        _out.push_back(id);
    }
    void take(size_t n) {
        if (_operands.size() < n) throw xlerror("error in formula");
    }
    void unary(uint8_t id) {
        take(1);
        _out.push_back(id);
    }
    void binary(uint8_t id) {
        take(2);
        _operands.pop_back();  // the two operands' loose areas become the result's
        _out.push_back(id);
    }
    // A reference-class area token: PtgArea (id given) or PtgArea3d.
    void looseArea(uint8_t id = ptgArea3d) {
        operand(id);
        _areas.push_back(_out.size() - 1);
    }

    // ---- calls
    bool function(std::u16string_view token) {
        std::u16string name;
        uint32_t argCount = 0;
        uint16_t index = 0;
        if (!parseFunctionToken(token, name, argCount, index, _book.functions())) return false;
        if (index == FunctionCatalogue::userDefinedIndex) throw xlerror("incorrect token in formula");
        // A count the function does not take makes a record Excel calls corrupt.
        _book.functions().checkArgumentCount(name, argCount, false);
        take(argCount);
        size_t argumentsAreas = argCount ? _operands[_operands.size() - argCount].areasBegin : _areas.size();
        if (name == u"SUMPRODUCT") {
            // Its arguments are arrays: the areas standing in them are passed
            // whole instead of being intersected with the formula's cell.
            for (size_t i = argumentsAreas; i < _areas.size(); ++i) _out[_areas[i]] += arrayStep;
        }
        _areas.resize(argumentsAreas);
        _operands.resize(_operands.size() - argCount);
        _operands.push_back({_areas.size()});

        if (name == u"TODAY") {
            for (uint8_t b : {uint8_t(ptgAttr), attrVolatile, uint8_t(0), uint8_t(0), uint8_t(ptgFuncV)}) _out.push_back(b);
        } else {
            _out.push_back(name == u"OFFSET" ? uint8_t(ptgFuncVarR) : uint8_t(ptgFuncVarV));
            _out.push_back(uint8_t(argCount));
        }
        pushWord(_out, index);
        return true;
    }

    // ---- operands
    uint16_t sheetReference(std::u16string_view sheetText) {
        return _book.sheetReference(_book.sheetRange(sheetText));
    }

    // Sheet1!A1:Sheet2!B2: a memory token over two 3-D cells joined by the
    // range operator.
    bool range3d(std::u16string_view token) {
        std::u16string_view rest;
        size_t bang = token.find(u'!');
        if (bang == std::u16string_view::npos) return false;
        size_t colon = token.find(u':', bang);
        if (colon == std::u16string_view::npos) return false;
        std::u16string_view parts[2] = {token.substr(0, colon), token.substr(colon + 1)};
        RgceLoc locs[2];
        std::u16string_view sheets[2];
        for (int i = 0; i < 2; ++i) {
            if (!splitSheetPrefix(parts[i], sheets[i], rest) || !isReference(rest, locs[i])) return false;
        }
        uint16_t ixti[2] = {sheetReference(sheets[0]), sheetReference(sheets[1])};
        operand(ptgMemFunc);
        pushWord(_out, 15);
        for (int i = 0; i < 2; ++i) {
            _out.push_back(ptgRef3d);
            pushWord(_out, ixti[i]);
            locs[i].push(_out);
        }
        _out.push_back(ptgRange);
        return true;
    }

    void string(std::u16string_view token) {
        std::u16string text;
        std::u16string_view inner = token.substr(1, token.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            text += inner[i];
            if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"') ++i;
        }
        if (text.size() > limits::formulaStringLength) throw xlerror("ShortXLUnicodeString: string is too long");
        operand(ptgStr);
        _out.push_back(uint8_t(text.size()));
        _out.push_back(0x01);  // 16-bit characters
        for (char16_t c : text) pushWord(_out, c);
    }

    std::optional<uint32_t> findName(std::u16string_view token) const {
        std::u16string_view sheetText, rest;
        if (!splitSheetPrefix(token, sheetText, rest)) return _book.findName(token, _sheet);
        SheetSpan span = _book.sheetRange(sheetText);
        if (span.first != span.last) return std::nullopt;
        return _book.findSheetName(rest, span.first);
    }

    FormulaBook& _book;
    const int _sheet;
    std::vector<uint8_t> _out;
    std::vector<Operand> _operands;
    std::vector<size_t> _areas;  // positions of loose area tokens in _out
};

}  // namespace

std::vector<uint8_t> MakeFormula(std::u16string_view rpn, FormulaBook& book, int sheet) {
    return Compiler(book, sheet).run(rpn);
}

}  // namespace tabulix
