// Helpers of the Open XML sheet tests: a sheet read from worksheet markup and
// bound to a new book, the bytes a part saves, and a book saved and read back.
#pragma once

#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ledgerline::test {

inline std::string worksheetXml(const std::string& body) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + body +
           "</worksheet>";
}

// A sheet of the book made from the markup (the children of worksheet).
inline std::unique_ptr<tabulix::XMLSheet> sheetOf(tabulix::XMLBook& book, const std::string& body) {
    std::string xml = worksheetXml(body);
    auto sheet = std::make_unique<tabulix::XMLSheet>(xml.data(), xml.size(), -1, -1);
    sheet->setBook(&book);
    return sheet;
}

inline std::string savedText(tabulix::XFile& part) {
    std::string out;
    part.save(out);
    return out;
}

// The book's package bytes read into a new book.
inline std::unique_ptr<tabulix::XMLBook> reloaded(tabulix::XMLBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    auto again = std::make_unique<tabulix::XMLBook>();
    EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    return again;
}

}  // namespace ledgerline::test
