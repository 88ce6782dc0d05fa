// BookShare: the shared owner of an engine book. Workbook objects and every
// Worksheet, Cell, Format and Font object made from them hold one; the book
// is released when the last share goes.
#pragma once

#include <memory>

#include "engine/tabulix.h"

namespace ledgerline::host {

using BookShare = std::shared_ptr<tabulix::IBook>;

// A share of `book` (null included) whose last holder calls IBookT::release.
inline BookShare makeBookShare(tabulix::IBook* book) {
    return BookShare(book, [](tabulix::IBook* b) {
        if (b) b->release();
    });
}

}  // namespace ledgerline::host
