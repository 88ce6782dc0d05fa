// FunctionCatalogue: the worksheet functions that formula text may call, with
// the number under which BIFF8 parsed expressions call each one, the argument
// positions that take references and the argument count of its fixed-count
// call form and the range of argument counts Excel accepts in a call. The
// table is constant; every book holds a catalogue object that
// answers from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace tabulix {

struct FuncInfo {
    uint16_t index;     // BIFF8 function number
    uint32_t refArgs;   // bit i set: argument i + 1 takes a reference operand
    uint8_t argCount;   // arguments of the fixed-count form; 0 when variable or none
    uint8_t minArgs;    // fewest arguments of a call
    uint8_t maxArgs;    // most arguments of a call; 30 for an open-ended list
};

class FunctionCatalogue {
public:
    // The number BIFF8 uses for add-in and user-defined calls; also the answer
    // for a name the catalogue does not hold.
    static constexpr uint16_t userDefinedIndex = 255;

    // The function number of an upper-case name, or 255 when unknown.
    uint16_t idByName(std::u16string_view name) const;

    // (number, reference-argument mask) of a name, or (255, 0) when unknown.
    std::pair<uint16_t, uint32_t> infoByName(std::u16string_view name) const;

    // The name of a function number, or "?" when unknown. A non-null argCount
    // receives the entry's fixed argument count (0 for an unknown number).
    std::u16string_view nameById(uint32_t index, uint32_t* argCount) const;

    // Refuses a call of a catalogued function with a count of arguments Excel
    // does not accept ("incorrect number of function parameters"); a name the
    // catalogue does not hold passes. BIFF8 ends an open-ended list at 30
    // arguments, Open XML (openXml true) at 255.
    void checkArgumentCount(std::u16string_view name, std::size_t count, bool openXml) const;

    // Number of functions in the catalogue.
    std::size_t size() const;
};

}  // namespace tabulix
