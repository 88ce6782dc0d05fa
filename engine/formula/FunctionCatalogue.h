// FunctionCatalogue: the functions that formula text may call. For each: the
// argument counts Excel accepts in a call, the prefix its name carries inside
// an Open XML formula, and, for the functions BIFF8 knows, the number under
// which its parsed expressions call it, the argument positions that take
// references and the argument count of its fixed-count call form. The table
// is made at build time and constant; a catalogue object answers from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace tabulix {

// What stands before a function's name inside an Open XML formula: nothing
// for the functions Excel 2007 knew, "_xlfn." for those added later,
// "_xlfn._xlws." for the worksheet-only ones (FILTER, SORT).
enum class FunctionPrefix : uint8_t { none, future, worksheet };

struct FuncInfo {
    uint16_t index;         // BIFF8 function number; 255 for a function BIFF8 has none for
    uint32_t refArgs;       // bit i set: argument i + 1 takes a reference operand
    uint8_t argCount;       // arguments of the fixed-count form; 0 when variable or none
    uint8_t minArgs;        // fewest arguments of a call
    uint8_t maxArgs;        // most arguments of a call Excel takes
    FunctionPrefix prefix;  // the name's prefix in Open XML formulas
    bool worksheet;         // a worksheet function of Excel's list, not a macro sheet's alone
};

class FunctionCatalogue {
public:
    // The number BIFF8 uses for add-in and user-defined calls; also the answer
    // for a name that has no BIFF8 number.
    static constexpr uint16_t userDefinedIndex = 255;

    // The entry of an upper-case name, or null when the catalogue holds none.
    const FuncInfo* find(std::u16string_view name) const;

    // The BIFF8 function number of an upper-case name, or 255 when it has none.
    uint16_t idByName(std::u16string_view name) const;

    // (BIFF8 number, reference-argument mask) of a name, or (255, 0) when it
    // has no BIFF8 number.
    std::pair<uint16_t, uint32_t> infoByName(std::u16string_view name) const;

    // The name of a BIFF8 function number, or "?" when unknown. A non-null
    // argCount receives the entry's fixed argument count (0 for an unknown number).
    std::u16string_view nameById(uint32_t index, uint32_t* argCount) const;

    // Refuses a call of a catalogued function with a count of arguments Excel
    // does not accept ("incorrect number of function parameters"); a name the
    // catalogue does not hold passes. BIFF8 (openXml false) ends every list
    // at 30 arguments.
    void checkArgumentCount(std::u16string_view name, std::size_t count, bool openXml) const;

    // Number of functions in the catalogue.
    std::size_t size() const;
};

// The text that stands before a function's name inside an Open XML formula.
std::u16string_view functionPrefixText(FunctionPrefix prefix);

}  // namespace tabulix
