// Reading and writing of the record group of one formula cell.
#include "engine/xls/formula/FormulaBlock.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/formula/StringRecord.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// One message for any group that is cut short.
[[noreturn]] void corruptBlock() { throw xlerror("FormulaBlock: file is corrupt"); }

// Marks the position and reads the next header; false (and the position
// back at the mark) at the end of the stream.
bool nextHeader(Xls& xls, uint16_t& id, uint16_t& size) {
    xls.markPosition(0);
    if (xls.readRaw16(id) == 2 && xls.readRaw16(size) == 2) return true;
    xls.rewindToMark();
    return false;
}

// Reads the whole data of a record kept as bytes.
uint64_t readKept(Xls& xls, std::vector<FormulaBlock::KeptRecord>& kept, uint16_t id, uint16_t size) {
    // The entry is added before its data is read, so a short read throws with a partial record
    // left in kept.
    FormulaBlock::KeptRecord& record = kept.emplace_back();
    record.id = id;
    if (appendRaw(xls, record.data, size) != size) corruptBlock();
    return size;
}

}  // namespace

uint64_t FormulaBlock::KeptRecord::write(Xls& xls) const {
    // Adds the four header bytes to what writeRecord reports.
    return xls.writeRecord(id, data.data(), uint32_t(data.size())) + 4;
}

uint64_t FormulaBlock::read(Xls& xls, uint16_t size, MemoryPool& pool, bool isBiff5) {
    uint64_t consumed = 0;
    uint16_t id = 0;
    // A size of 2 marks the record kept in front. Its two bytes are stored, then the FORMULA
    // header is read and size is replaced by the FORMULA's own size.
    if (size == 2) {
        consumed += readKept(xls, kept, uncalcedId, size);
        if (xls.readRaw16(id) != 2 || id != Formula::id || xls.readRaw16(size) != 2)
            throw xlerror("error in record FormulaBlock");
        // The FORMULA header comes after the first header, so its four bytes count as consumed.
        consumed += 4;
    }
    consumed += formula.read(xls, size, pool, isBiff5);

    if (!nextHeader(xls, id, size)) return consumed;
    // Only one of ARRAY, TABLE or SHRFMLA is taken. A second one is rewound and ends the group.
    if (id == arrayId || id == tableId) {
        consumed += 4 + readKept(xls, kept, id, size);
    } else if (id == ShrFmla::id) {
        sharedMaster = true;
        consumed += 4 + shrFmla.read(xls, size, pool);
    } else {
        xls.rewindToMark();
    }

    // A STRING here follows the ARRAY, TABLE or SHRFMLA record, after any STRING that
    // Formula::read already took.
    hasKeptString = false;
    if (!nextHeader(xls, id, size)) return consumed;
    if (id != StringRecord::id) {
        xls.rewindToMark();
        return consumed;
    }
    hasKeptString = true;
    consumed += 4 + StringRecord::read(xls, size, isBiff5, pool, keptString);

    // CONTINUE records beyond the string's characters stay with it.
    uint64_t count = 0;
    // The loop ends at the first record that is not CONTINUE, or at the end of the stream.
    while (nextHeader(xls, id, size)) {
        if (id != Xls::CONTINUE) {
            xls.rewindToMark();
            break;
        }
        if (size == 0) corruptBlock();
        count += 4 + readKept(xls, kept, id, size);
        // The kept CONTINUE bytes may not exceed the file's size; past that, the block counts as
        // corrupt.
        if (count > xls.fileSize()) corruptBlock();
    }
    return consumed + count;
}

const FormulaBlock::KeptRecord* FormulaBlock::keptRecord(uint16_t id) const {
    for (const KeptRecord& record : kept)
        if (record.id == id) return &record;
    return nullptr;
}

uint64_t FormulaBlock::write(Xls& xls) {
    // Writes, in read order, the kept records whose id the predicate accepts.
    auto writeKept = [&](auto belongs) {
        uint64_t n = 0;
        for (const KeptRecord& record : kept)
            if (belongs(record.id)) n += record.write(xls);
        return n;
    };
    // This order matches the order read() accepts, so a written group reads back the same way.
    uint64_t n = writeKept([](uint16_t id) { return id == uncalcedId; });
    n += formula.write(xls);
    n += writeKept([](uint16_t id) { return id == arrayId || id == tableId; });
    if (sharedMaster) n += shrFmla.write(xls);
    if (hasKeptString) {
        n += StringRecord::write(xls, keptString);
        // CONTINUE records are written only after the kept string they followed.
        n += writeKept([](uint16_t id) { return id == Xls::CONTINUE; });
    }
    return n;
}

const FormulaBlock::KeptRecord* FormulaBlock::groupRecord() const {
    for (const KeptRecord& record : kept)
        if ((record.id == arrayId || record.id == tableId) && record.data.size() >= RefU::size) return &record;
    return nullptr;
}

RefU FormulaBlock::groupArea(const KeptRecord& record) {
    RefU area;
    // Rows are little-endian u16 at offsets 0 and 2; columns are single bytes at 4 and 5.
    area.rwFirst = le::load16(record.data.data());
    area.rwLast = le::load16(record.data.data() + 2);
    area.colFirst = record.data[4];
    area.colLast = record.data[5];
    return area;
}

std::span<const uint8_t> FormulaBlock::arrayExpression() const {
    const KeptRecord* array = keptRecord(arrayId);
    if (!array || array->data.size() < arrayHeaderSize + 2) return {};
    const size_t cce = size_t(array->data[arrayHeaderSize] | array->data[arrayHeaderSize + 1] << 8);
    // For example, with 20 data bytes a cce of up to 6 fits (12 + 2 + 6); a cce of 7 gives an
    // empty span.
    if (array->data.size() < arrayHeaderSize + 2 + cce) return {};
    return {array->data.data() + arrayHeaderSize + 2, cce};
}

}  // namespace tabulix
