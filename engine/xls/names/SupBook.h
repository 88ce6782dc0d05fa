// SUPBOOK groups: the books that 3-D references and external names point
// into (the book itself, other books, add-ins), each a SUPBOOK record (0x01AE)
// with the EXTERNNAME, XCT and CRN records that follow it, and the book's one
// EXTERNSHEET table of references to their sheets, which follows the last
// group in the workbook globals.
#pragma once

#include "engine/formula/FormulaBook.h"
#include "engine/xls/names/ExternSheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tabulix {

class Xls;

struct SupBookBlock {
    static constexpr uint16_t id = 0x01AE;

    struct KeptRecord {
        uint16_t id;
        std::vector<uint8_t> data;
    };

    // The SUPBOOK of the book's references to its own sheets.
    static SupBookBlock selfReference();
    // Its body is four bytes: the sheet count and the marker 0x01 0x04.
    bool isSelfReference() const;

    std::vector<uint8_t> data;        // the SUPBOOK body
    std::vector<KeptRecord> records;  // EXTERNNAME, XCT, CRN and CONTINUE records, in file order
};

class SupBooks {
public:
    // Reads a SUPBOOK record whose header has been read, then every record
    // that belongs to its group; the EXTERNSHEET record among them becomes
    // the book's table. Throws "SupBookBlock: file is corrupt" when a record
    // is cut short.
    void readGroup(Xls& xls, uint16_t size);
    // Writes the groups, then the EXTERNSHEET table when there is one. The
    // book's own SUPBOOK carries the current sheet count.
    void write(Xls& xls, uint16_t sheetCount) const;

    // The position in the EXTERNSHEET table of the reference to sheets
    // first to last of the book; the book's own SUPBOOK and the entry are
    // added when missing. Throws "ExternSheet: too many entries" when the
    // table is full.
    uint16_t sheetReference(SheetSpan span);
    // Calls change(first, last) for every entry that points into the book itself.
    void updateSheetSpans(const std::function<void(int16_t& first, int16_t& last)>& change);
    // The sheets an entry refers to when it points into the book itself.
    std::optional<SheetSpan> referencedSheets(uint16_t ixti) const;

    const std::vector<SupBookBlock>& groups() const { return _groups; }
    const std::vector<XTI>& entries() const { return _externSheet.entries; }
    void clear() { *this = SupBooks{}; }

private:
    std::vector<SupBookBlock> _groups;
    ExternSheet _externSheet;
    bool _hasExternSheet = false;
};

}  // namespace tabulix
