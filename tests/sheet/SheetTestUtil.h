// Shared helpers of the binary-sheet tests: a new book with one sheet, the
// sheet's implementation, the book's message and the rows of a cell index.
#pragma once

#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/support/XlsInternals.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ledgerline::test {

struct BookReleaser {
    void operator()(tabulix::IBook* book) const {
        if (book)
            book->release();
    }
};
using BookPtr = std::unique_ptr<tabulix::IBook, BookReleaser>;

// A new binary book holding one sheet, "Sheet1".
struct SheetFixture {
    SheetFixture() : book(tabulix::createXlsBook()), sheet(book->addSheet(u"Sheet1", nullptr)) {}

    tabulix::BookImpl& bookImpl() { return static_cast<tabulix::BookImpl&>(*book); }
    tabulix::SheetImpl& impl() { return static_cast<tabulix::SheetImpl&>(*sheet); }
    std::string message() { return book->errorMessage(); }
    uint32_t word(int row, int col) { return impl().cells().cell(uint16_t(row), uint16_t(col)); }

    BookPtr book;
    tabulix::ISheet* sheet;
};

// How many rows of the index have a block.
inline uint32_t rowsWithBlocks(const tabulix::SheetIndex& index) {
    uint32_t n = 0;
    for (uint32_t row = index.nextRow(0); row < tabulix::SheetIndex::rowCount; row = index.nextRow(row + 1))
        ++n;
    return n;
}

// A model of what a sheet holds by row, after rows first..first+count-1 were
// inserted (later rows move down, past the last row they go) or removed.
template <class Value>
void shiftRows(std::map<int, Value>& rows, int first, int count, bool insert) {
    std::map<int, Value> next;
    for (const auto& [at, value] : rows) {
        int r = at;
        if (insert)
            r = r >= first ? r + count : r;
        else if (r >= first && r < first + count)
            continue;
        else if (r >= first + count)
            r -= count;
        if (r <= 65535)
            next[r] = value;
    }
    rows = std::move(next);
}

}  // namespace ledgerline::test
