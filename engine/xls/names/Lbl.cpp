// The NAME record.
#include "engine/xls/names/Lbl.h"

#include "engine/BuiltinNames.h"
#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <vector>

namespace tabulix {

namespace {

// grbit 2, chKey 1, cch 1, cce 2, reserved 2, itab 2 and reserved3 4 bytes.
constexpr size_t kFixedSize = 14;

[[noreturn]] void sizeIncorrect() { throwSizeIncorrect("Lbl"); }

uint8_t* copyBytes(const std::vector<uint8_t>& bytes, MemoryPool& pool) {
    uint8_t* p = pool.alloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), p);
    return p;
}

}  // namespace

void Lbl::read(Xls& xls, uint16_t size, MemoryPool& pool, bool biff5) {
    uint16_t remaining = size;
    uint8_t fixed[kFixedSize];
    if (remaining < kFixedSize || xls.readWithContinueRecords(fixed, kFixedSize, remaining) != kFixedSize)
        sizeIncorrect();
    grbit = le::load16(fixed);
    chKey = fixed[2];
    cch = fixed[3];
    cce = le::load16(fixed + 4);
    reserved = le::load16(fixed + 6);
    itab = le::load16(fixed + 8);
    std::copy(fixed + 10, fixed + 14, reserved3);

    name = XLUnicodeStringNoCch{};
    // cch gives the character count; the name may run into a CONTINUE record like the other
    // fields.
    name.read(xls, cch, pool, biff5, remaining);

    std::vector<uint8_t> bytes;
    // Exactly cce formula bytes, copied into the pool so rgce shares its lifetime.
    if (appendCont(xls, bytes, cce, remaining) != cce) sizeIncorrect();
    rgce = copyBytes(bytes, pool);

    // The rest of the record, and of the CONTINUE records that follow it, is
    // the extra data of the formula.
    bytes.clear();
    // Takes the rest of the current record, then the whole of each CONTINUE record that directly
    // follows, until some other record comes next.
    for (;;) {
        if (appendRaw(xls, bytes, remaining) != remaining) sizeIncorrect();
        remaining = 0;
        if (xls.peekRecordId() != Xls::CONTINUE) break;
        xls.enterContinue(remaining);
    }
    rgcb = copyBytes(bytes, pool);
    cbRgcb = uint32_t(bytes.size());
}

uint64_t Lbl::write(Xls& xls) const {
    const uint64_t start = xls.written();
    // A name without a flags byte is written with 8-bit characters.
    const bool wide = !name.noFlags && (name.flags & fHighByte);
    std::vector<uint8_t> fixed(kFixedSize);
    le::store16(fixed.data(), grbit);
    fixed[2] = chKey;
    fixed[3] = cch;
    // cce is taken from the formula that is written, not from the stored field.
    le::store16(fixed.data() + 4, uint16_t(formula().size()));
    le::store16(fixed.data() + 6, reserved);
    le::store16(fixed.data() + 8, itab);
    std::copy(reserved3, reserved3 + 4, fixed.data() + 10);

    // One flags byte, then each character: its low byte, and with wide also its high byte; a
    // narrow name keeps only the low byte.
    std::vector<uint8_t> text{uint8_t(wide ? fHighByte : 0)};
    for (char16_t c : storedName()) {
        text.push_back(uint8_t(c));
        if (wide) text.push_back(uint8_t(c >> 8));
    }

    // The name always fits in the first record (at most 14 + 1 + 510 bytes),
    // so a CONTINUE record never has to start inside it.
    xls.writeRecordHeader(id, Xls::maxRecordData);
    uint16_t room = Xls::maxRecordData;
    xls.writeCont(fixed.data(), fixed.size(), room);
    xls.writeCont(text.data(), text.size(), room);
    xls.writeCont(rgce, formula().size(), room);
    // Without rgcb nothing follows the formula.
    xls.writeCont(rgcb, rgcb ? cbRgcb : 0, room);
    xls.endContinue(room);
    return xls.written() - start;
}

void Lbl::setName(std::u16string_view text, MemoryPool& pool) {
    // cch is one byte, so the length must fit it.
    if (text.size() > maxNameLength) throw xlerror("name is too long");
    char16_t* chars = pool.allocWide(text.size() + 1);
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    name = XLUnicodeStringNoCch{};
    name.count = uint16_t(text.size());
    // Always stored with 16-bit characters, whatever text holds.
    name.flags = fHighByte;
    name.characters = chars;
    cch = uint8_t(text.size());
}

void Lbl::setFormula(std::span<const uint8_t> bytes, MemoryPool& pool) {
    // cce is 16 bits wide.
    if (bytes.size() > 0xFFFF) throw xlerror("formula is too long");
    rgce = copyBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), pool);
    cce = uint16_t(bytes.size());
}

std::u16string Lbl::displayName() const {
    std::u16string_view stored = storedName();
    // A one-character built-in name is shown by its known name; a code builtinName does not know
    // (empty result) falls back to the stored text.
    if (builtin() && stored.size() == 1)
        if (std::u16string_view shown = builtinName(stored[0]); !shown.empty()) return std::u16string(shown);
    return std::u16string(stored);
}

}  // namespace tabulix
