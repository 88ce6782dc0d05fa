// Lbl: one NAME record (0x0018), a defined name of the book: its flags, its
// scope (0 for the whole book, else the 1-based index of its sheet), its name
// and the parsed expression of its formula with the extra data after it.
// Characters and bytes live in the book's MemoryPool.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tabulix {

class Xls;

struct Lbl {
    static constexpr uint16_t id = 0x0018;
    static constexpr uint16_t fHidden = 0x0001;
    static constexpr uint16_t fBuiltin = 0x0020;
    // The name's length is a byte.
    static constexpr size_t maxNameLength = 255;

    // Reads the record body of the given size and the CONTINUE records it
    // runs into. BIFF5 names are 8-bit without a flags byte. Throws
    // "Lbl size is incorrect" for fields the record does not hold.
    void read(Xls& xls, uint16_t size, MemoryPool& pool, bool biff5);
    // Writes the record in the BIFF8 form; data beyond one record continues
    // in CONTINUE records, so every length field matches its content.
    // Returns the bytes written, headers included.
    uint64_t write(Xls& xls) const;

    // Throws xlerror "name is too long" above 255 characters.
    void setName(std::u16string_view text, MemoryPool& pool);
    void setFormula(std::span<const uint8_t> bytes, MemoryPool& pool);

    std::u16string_view storedName() const { return {name.characters, name.characters ? name.count : 0u}; }
    // The built-in name for the code of a built-in name, else the stored name.
    std::u16string displayName() const;
    std::span<const uint8_t> formula() const { return {rgce, rgce ? cce : 0u}; }
    bool hidden() const { return grbit & fHidden; }
    bool builtin() const { return grbit & fBuiltin; }
    // -1 for the whole book, else the sheet's position.
    int scope() const { return int(itab) - 1; }

    uint16_t grbit = 0;
    uint8_t chKey = 0;
    uint8_t cch = 0;
    uint16_t cce = 0;
    uint16_t reserved = 0;
    uint16_t itab = 0;
    uint8_t reserved3[4] = {};
    XLUnicodeStringNoCch name;
    uint8_t* rgce = nullptr;
    uint8_t* rgcb = nullptr;
    uint32_t cbRgcb = 0;
};

}  // namespace tabulix
