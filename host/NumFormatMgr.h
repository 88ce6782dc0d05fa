// NumFormatMgr: the cell formats of one book that carry nothing but a number
// format, one per number-format id, made on first use. Date cells written
// without a format take theirs from here, so a book gains one format per
// kind of date rather than one per cell.
#pragma once

#include <map>
#include <memory>

#include "host/BookShare.h"

namespace ledgerline::host {

class NumFormatMgr {
public:
    explicit NumFormatMgr(BookShare book) : _book(std::move(book)) {}

    // The book's format for the number-format id; null when the engine made
    // none (asked again on the next call).
    tabulix::IFormat* formatFor(int numFormatId);

private:
    BookShare _book;
    std::map<int, tabulix::IFormat*> _formats;
};

using NumFormatShare = std::shared_ptr<NumFormatMgr>;

}  // namespace ledgerline::host
