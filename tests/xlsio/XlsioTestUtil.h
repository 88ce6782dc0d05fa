// Shared pieces of the whole-file tests: a two-sheet book holding every kind
// of cell, a book released at the end of its scope, and a book's bytes.
#pragma once

#include "engine/tabulix.h"

#include <memory>
#include <string>

namespace ledgerline::test {

struct XlsBookReleaser {
    void operator()(tabulix::IBook* book) const {
        if (book)
            book->release();
    }
};
using XlsBook = std::unique_ptr<tabulix::IBook, XlsBookReleaser>;

inline XlsBook makeXlsBook() { return XlsBook(tabulix::createXlsBook()); }

// "Data": a bold header row, then a label and a value per row: a fraction
// (NUMBER), an integer (RK), a huge number, a boolean, an error, a formatted
// blank and a date. "Second": a non-ASCII text at A1 and a number at C3.
inline XlsBook everyCellKindBook() {
    using namespace tabulix;
    XlsBook book = makeXlsBook();
    ISheet* data = book->addSheet(u"Data", nullptr);
    ISheet* second = book->addSheet(u"Second", nullptr);
    IFont* bold = book->addFont(nullptr);
    bold->setBold(true);
    IFormat* header = book->addFormat(nullptr);
    header->setFont(bold);
    IFormat* date = book->addFormat(nullptr);
    date->setNumFormat(NumFormatDate);
    data->writeString(0, 0, u"Name", header, TypeString);
    data->writeString(0, 1, u"Value", header, TypeString);
    const char16_t* labels[] = {u"pi", u"int", u"big", u"yes", u"err", u"blank", u"date"};
    for (int i = 0; i < 7; ++i)
        data->writeString(i + 1, 0, labels[i], nullptr, TypeString);
    data->writeNumber(1, 1, 3.14159, nullptr);
    data->writeNumber(2, 1, 42, nullptr);
    data->writeNumber(3, 1, 1e300, nullptr);
    data->writeBool(4, 1, true, nullptr, TypeErrorNone);
    data->writeError(5, 1, TypeErrorDivByZero, nullptr);
    data->writeBlank(6, 1, date);
    data->writeNumber(7, 1, book->datePack(2024, 2, 29, 0, 0, 0, 0), date);
    second->writeString(0, 0, u"\u00fcn\u00efc\u00f6d\u00e9 \u2603", nullptr, TypeString);
    second->writeNumber(2, 2, -7.5, nullptr);
    return book;
}

inline std::string bytesOf(tabulix::IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    if (!book.saveRaw(&data, &size))
        return {};
    return std::string(data, size);
}

}  // namespace ledgerline::test
