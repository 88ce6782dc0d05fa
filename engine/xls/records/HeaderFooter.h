// HEADER and FOOTER: the page header or footer text of a sheet, absent when
// the record is empty. The characters live in the book's MemoryPool.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"

#include <cstddef>
#include <cstdint>

namespace tabulix {

class Xls;

class HeaderFooter {
public:
    static constexpr uint16_t headerId = 0x0014;
    static constexpr uint16_t footerId = 0x0015;

    // biff5: the text is read in the BIFF5 form (one-byte count, no flags).
    HeaderFooter(uint16_t recordId, bool biff5, MemoryPool& pool) : _id(recordId), _biff5(biff5), _pool(&pool) {}

    // A record of size 0 leaves the text absent; bytes after the text are
    // skipped. Returns the bytes consumed.
    uint64_t read(Xls& xls, uint16_t size);
    // Always the BIFF8 form; size 0 when the text is absent.
    uint64_t write(Xls& xls) const;

    // Copies the text into the pool; null makes the text absent. A text of
    // more than 255 UTF-16 units fails with "string is too long".
    void setText(const char16_t* text);
    // The characters, null when absent.
    const char16_t* text() const { return _text.characters; }
    uint16_t recordId() const { return _id; }
    void setBiff5(bool biff5) { _biff5 = biff5; }

private:
    uint16_t _id;
    bool _biff5;
    MemoryPool* _pool;
    XLUnicodeString _text;
};

}  // namespace tabulix
