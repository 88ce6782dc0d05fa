// Token by token rewriting of BIFF5 parsed expressions into BIFF8 layouts.
#include "engine/xls/formula/Biff5Expression.h"

#include "engine/xls/CodePage.h"
#include "engine/LittleEndian.h"
#include "engine/xls/formula/FormulaBlock.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <map>

namespace tabulix {

namespace {

// BIFF5 keeps the relative flags in a reference's row word (bit 15 row,
// bit 14 column) and the column in one byte; BIFF8 keeps them, at the same
// bits, in a 16-bit column word.
constexpr uint16_t relativeBits = 0xC000;

// A jump whose distance is measured in bytes of the expression.
struct Jump {
    size_t field;      // where the new distance is written
    size_t newBase;    // the distance counts from here in the new bytes
    size_t oldTarget;  // where it lands in the old bytes
    size_t extra;      // the field holds the distance minus this
};

class Translator {
public:
    Translator(std::span<const uint8_t> in, const CodePage& codePage, const SheetReferenceFn& sheetReference)
        : _in(in), _codePage(codePage), _sheetReference(sheetReference) {}

    std::optional<std::vector<uint8_t>> run() {
        while (_at < _in.size()) {
            _starts[_at] = _out.size();
            if (!token()) return std::nullopt;
        }
        if (_at != _in.size()) return std::nullopt;
        _starts[_at] = _out.size();
        for (const Jump& j : _jumps) {
            auto target = _starts.find(j.oldTarget);
            if (target == _starts.end() || target->second < j.newBase + j.extra) return std::nullopt;
            const size_t distance = target->second - j.newBase - j.extra;
            if (distance > 0xFFFF) return std::nullopt;
            le::store16(_out.data() + j.field, uint16_t(distance));
        }
        return std::move(_out);
    }

private:
    bool has(size_t n) const { return _in.size() - _at >= n; }
    uint8_t byte(size_t offset) const { return _in[_at + offset]; }
    uint16_t word(size_t offset) const { return le::load16(_in.data() + _at + offset); }
    void put8(uint8_t v) { _out.push_back(v); }
    void put16(uint16_t v) { _out.push_back(uint8_t(v)), _out.push_back(uint8_t(v >> 8)); }
    bool copy(size_t n) {
        if (!has(n)) return false;
        _out.insert(_out.end(), _in.begin() + _at, _in.begin() + _at + n);
        _at += n;
        return true;
    }

    bool token() {
        const uint8_t id = _in[_at];
        if (id == 0x01 || id == 0x02) return copy(5);             // PtgExp, PtgTbl
        if (id >= 0x03 && id <= 0x16) return copy(1);             // operators, parentheses, missing argument
        switch (id) {
        case 0x17: return string();
        case 0x19: return attribute();
        case 0x1C: case 0x1D: return copy(2);
        case 0x1E: return copy(3);
        case 0x1F: return copy(9);
        default: break;
        }
        if (id < 0x20 || id >= 0x80) return false;
        switch (id & 0x1F) {
        case 0x01: return copy(3);  // PtgFunc
        case 0x02: return copy(4);  // PtgFuncVar
        case 0x03:                  // PtgName: the index and 12 unused bytes
            if (!has(15)) return false;
            put8(id), put16(word(1)), put16(0);
            _at += 15;
            return true;
        case 0x04: case 0x0C: return cell(id);
        case 0x05: case 0x0D: return area(id);
        case 0x0A:  // PtgRefErr
            if (!has(4)) return false;
            put8(id), put16(0), put16(0);
            _at += 4;
            return true;
        case 0x0B:  // PtgAreaErr
            if (!has(7)) return false;
            put8(id), _out.insert(_out.end(), 8, uint8_t(0));
            _at += 7;
            return true;
        // Memory tokens only speed up evaluation: dropped, their
        // sub-expressions stay.
        case 0x06: case 0x07: case 0x08: return skip(7);
        case 0x09: case 0x0E: case 0x0F: return skip(3);
        case 0x1A: case 0x1C: return reference3d(id, false);
        case 0x1B: case 0x1D: return reference3d(id, true);
        default: return false;  // arrays, external names, command equivalents
        }
    }

    bool skip(size_t n) {
        if (!has(n)) return false;
        _at += n;
        return true;
    }

    // A row word with its flags and a column byte, as BIFF8's row and column words.
    void location(uint16_t row, uint8_t col, bool offsets) {
        uint16_t r = row & 0x3FFF;
        // A relative row of PtgRefN and PtgAreaN is a signed 14-bit offset.
        if (offsets && (row & 0x8000) && (r & 0x2000)) r |= 0xC000;
        put16(r);
        put16(uint16_t(col | (row & relativeBits)));
    }

    bool cell(uint8_t id) {
        if (!has(4)) return false;
        put8(id);
        location(word(1), byte(3), (id & 0x1F) == 0x0C);
        _at += 4;
        return true;
    }

    bool area(uint8_t id) {
        if (!has(7)) return false;
        const bool offsets = (id & 0x1F) == 0x0D;
        const uint16_t r1 = word(1), r2 = word(3);
        const uint8_t c1 = byte(5), c2 = byte(6);
        put8(id);
        uint16_t a = r1 & 0x3FFF, b = r2 & 0x3FFF;
        if (offsets && (r1 & 0x8000) && (a & 0x2000)) a |= 0xC000;
        if (offsets && (r2 & 0x8000) && (b & 0x2000)) b |= 0xC000;
        put16(a), put16(b);
        put16(uint16_t(c1 | (r1 & relativeBits))), put16(uint16_t(c2 | (r2 & relativeBits)));
        _at += 7;
        return true;
    }

    // PtgRef3d and PtgArea3d (and their error forms): a negative index names
    // this book, whose sheets the two sheet fields give; any other points
    // into another book.
    bool reference3d(uint8_t id, bool isArea) {
        const size_t size = isArea ? 21 : 18;
        if (!has(size)) return false;
        const int16_t ixals = int16_t(word(1));
        const int16_t first = int16_t(word(11)), last = int16_t(word(13));
        if (ixals >= 0 || first < 0 || last < first) return false;
        const uint16_t ixti = _sheetReference(SheetSpan{first, last});
        const bool error = (id & 0x1F) == 0x1C || (id & 0x1F) == 0x1D;
        put8(id);
        put16(ixti);
        if (error) {
            _out.insert(_out.end(), isArea ? 8 : 4, uint8_t(0));
        } else if (isArea) {
            const uint16_t r1 = word(15), r2 = word(17);
            put16(r1 & 0x3FFF), put16(r2 & 0x3FFF);
            put16(uint16_t(byte(19) | (r1 & relativeBits))), put16(uint16_t(byte(20) | (r2 & relativeBits)));
        } else {
            location(word(15), byte(17), false);
        }
        _at += size;
        return true;
    }

    // PtgStr: BIFF5 has a count and 8-bit characters in the code page.
    bool string() {
        if (!has(2)) return false;
        const uint8_t count = byte(1);
        if (!has(2 + size_t(count))) return false;
        std::vector<char16_t> text(count);
        bool wide = false;
        for (size_t i = 0; i < count; ++i) {
            text[i] = _codePage[byte(2 + i)];
            wide = wide || text[i] > 0xFF;
        }
        put8(0x17), put8(count), put8(wide ? 0x01 : 0x00);
        for (char16_t c : text) {
            put8(uint8_t(c));
            if (wide) put8(uint8_t(c >> 8));
        }
        _at += 2 + count;
        return true;
    }

    bool attribute() {
        if (!has(4)) return false;
        const uint8_t type = byte(1);
        const size_t start = _out.size();
        if (type & 0x04) {  // CHOOSE: a table of distances from the table's start
            const uint16_t count = word(2);
            const size_t size = 4 + (size_t(count) + 1) * 2;
            if (!copy(size)) return false;
            const size_t oldTable = _at - size + 4;
            for (size_t i = 0; i <= count; ++i) {
                const size_t field = start + 4 + 2 * i;
                _jumps.push_back({field, start + 4, oldTable + le::load16(_out.data() + field), 0});
            }
            return true;
        }
        if (!copy(4)) return false;
        // IF jumps to its false branch; GOTO (skip) lands one byte further
        // than its distance says.
        const uint16_t distance = le::load16(_out.data() + start + 2);
        if (type & 0x02) _jumps.push_back({start + 2, _out.size(), _at + distance, 0});
        if (type & 0x08) _jumps.push_back({start + 2, _out.size(), _at + distance + 1, 1});
        return true;
    }

    std::span<const uint8_t> _in;
    const CodePage& _codePage;
    const SheetReferenceFn& _sheetReference;
    size_t _at = 0;
    std::vector<uint8_t> _out;
    std::map<size_t, size_t> _starts;  // old token start -> new token start
    std::vector<Jump> _jumps;
};

}  // namespace

std::optional<std::vector<uint8_t>> biff8Expression(std::span<const uint8_t> biff5, const CodePage& codePage,
                                                    const SheetReferenceFn& sheetReference) {
    try {
        return Translator(biff5, codePage, sheetReference).run();
    } catch (const xlerror&) {
        return std::nullopt;  // the EXTERNSHEET table is full
    }
}

}  // namespace tabulix

namespace tabulix {

bool biff8FormulaBlock(FormulaBlock& block, MemoryPool& pool, const CodePage& codePage,
                       const SheetReferenceFn& sheetReference) {
    auto translate = [&](const FormulaBytes& bytes) { return biff8Expression(bytes.expression(), codePage, sheetReference); };
    std::optional<std::vector<uint8_t>> cell = translate(block.formula.formula);
    std::optional<std::vector<uint8_t>> shared;
    if (!cell) return false;
    if (block.sharedMaster && !(shared = translate(block.shrFmla.formula))) return false;
    FormulaBlock::KeptRecord* array = nullptr;
    std::optional<std::vector<uint8_t>> arrayTokens;
    for (FormulaBlock::KeptRecord& kept : block.kept)
        if (kept.id == FormulaBlock::arrayId) array = &kept;
    if (array) {
        if (block.arrayExpression().empty()) return false;
        arrayTokens = biff8Expression(block.arrayExpression(), codePage, sheetReference);
        if (!arrayTokens || arrayTokens->size() > 0xFFFF) return false;
    }
    // Memory tokens, whose extra data BIFF5 and BIFF8 lay out differently,
    // are gone, and array constants are not translated: no extra data stays.
    block.formula.formula.assign(*cell, {}, pool);
    if (shared) block.shrFmla.formula.assign(*shared, {}, pool);
    if (array) {
        array->data.resize(FormulaBlock::arrayHeaderSize);
        array->data.push_back(uint8_t(arrayTokens->size()));
        array->data.push_back(uint8_t(arrayTokens->size() >> 8));
        array->data.insert(array->data.end(), arrayTokens->begin(), arrayTokens->end());
    }
    return true;
}

void biff8Name(Lbl& name, MemoryPool& pool, const CodePage& codePage, const SheetReferenceFn& sheetReference) {
    std::optional<std::vector<uint8_t>> tokens = biff8Expression(name.formula(), codePage, sheetReference);
    static constexpr uint8_t refError[] = {0x1C, 0x17};
    if (tokens) name.setFormula(*tokens, pool);
    else name.setFormula(refError, pool);
    name.rgcb = nullptr;
    name.cbRgcb = 0;
    name.reserved = 0;
    std::fill(std::begin(name.reserved3), std::end(name.reserved3), uint8_t(0));
    // Written back with a flags byte.
    name.name.noFlags = 0;
}

}  // namespace tabulix
