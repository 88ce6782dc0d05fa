// BookPtr: a book of the engine's interface, released when the pointer goes.
#pragma once

#include <memory>

#include "engine/tabulix.h"

namespace ledgerline::test {

struct BookReleaser {
    void operator()(tabulix::IBook* book) const { book->release(); }
};
using BookPtr = std::unique_ptr<tabulix::IBook, BookReleaser>;

}  // namespace ledgerline::test
