// Shared helpers of the book tests: a book that is released at the end of its
// scope, narrow copies of the book's message, and the engines as tests run
// the same case on each.
#pragma once

#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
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

// An engine as parameterised tests name and make it.
struct Engine {
    const char* label;
    tabulix::IBook* (*create)();
};
inline void PrintTo(const Engine& engine, std::ostream* out) { *out << engine.label; }
inline auto bothEngines() {
    return ::testing::Values(Engine{"xls", &tabulix::createXlsBook}, Engine{"xlsx", &tabulix::createXlsxBook});
}
inline std::string engineLabel(const ::testing::TestParamInfo<Engine>& info) { return info.param.label; }

}  // namespace ledgerline::test
