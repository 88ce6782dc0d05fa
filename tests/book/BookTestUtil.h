// Shared helpers of the binary-book tests: a book that is released at the end
// of its scope, and narrow copies of the book's message.
#pragma once

#include "engine/tabulix.h"

#include <memory>
#include <string>

namespace ledgerline::test {

struct BookReleaser {
    void operator()(tabulix::IBook* book) const {
        if (book)
            book->release();
    }
};
using BookPtr = std::unique_ptr<tabulix::IBook, BookReleaser>;

inline BookPtr newXlsBook() {
    return BookPtr(tabulix::createXlsBook());
}

inline std::string messageOf(tabulix::IBook& book) {
    return book.errorMessage();
}

}  // namespace ledgerline::test
