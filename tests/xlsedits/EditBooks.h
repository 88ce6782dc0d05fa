// The books of the name and one-sheet-load tests, built through the API,
// and small helpers over them.
#pragma once

#include "engine/StrConv.h"
#include "engine/tabulix.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ledgerline::test {

struct EditBookReleaser {
    void operator()(tabulix::IBook* book) const {
        if (book)
            book->release();
    }
};
using EditBook = std::unique_ptr<tabulix::IBook, EditBookReleaser>;

inline std::string narrow(const char16_t* text) {
    if (!text)
        return "<null>";
    tabulix::StrConv conv(text);
    return conv.str(false);
}

inline std::string formulaAt(tabulix::ISheet& sheet, int row, int col) {
    return narrow(sheet.readFormula(row, col, nullptr));
}

inline std::string savedBytes(tabulix::IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    return book.saveRaw(&data, &size) ? std::string(data, size) : std::string();
}

inline EditBook loadedBook(const std::string& bytes, int sheet = -1) {
    EditBook book(tabulix::createXlsBook());
    book->loadRaw(bytes.data(), unsigned(bytes.size()), sheet, -1, -1);
    return book;
}

// "Sheet1" with 1, 400 and 600 in A1:A3 and "Other"; the names in this
// order: First (Sheet1!A1), OtherLocal (Other's own, Other!A1), the print
// area and print titles of Sheet1, RowTen (Sheet1!A11), ColH (Sheet1!H1),
// Second (Sheet1!A2:A3). Sheet1!C1 = SUM(Second) (1000), Sheet1!C2 =
// First*2 (2), Other!A2 = SUM(Second)+OtherLocal.
inline EditBook namesBook() {
    using namespace tabulix;
    EditBook book(createXlsBook());
    ISheet* s = book->addSheet(u"Sheet1", nullptr);
    ISheet* other = book->addSheet(u"Other", nullptr);
    s->writeNumber(0, 0, 1, nullptr);
    s->writeNumber(1, 0, 400, nullptr);
    s->writeNumber(2, 0, 600, nullptr);
    other->writeNumber(0, 0, 5, nullptr);
    s->setNamedRange(u"First", 0, 0, 0, 0, -1, false);
    other->setNamedRange(u"OtherLocal", 0, 0, 0, 0, 1, false);
    s->setPrintArea(0, 2, 0, 2);
    s->setPrintRepeatRows(0, 0);
    s->setNamedRange(u"RowTen", 10, 10, 0, 0, -1, false);
    s->setNamedRange(u"ColH", 0, 0, 7, 7, -1, false);
    s->setNamedRange(u"Second", 1, 2, 0, 0, -1, false);
    s->writeFormula(0, 2, u"SUM(Second)", nullptr);
    s->writeFormula(1, 2, u"First*2", nullptr);
    other->writeFormula(1, 0, u"SUM(Second)+OtherLocal", nullptr);
    return book;
}

// Sheets A, B, C: A!A1 = 1, A!A2 = 2, C!A1 = 3, B!A1 = 10; B!A2 =
// A!A1*100+C!A1, B!A3 = B!A1+1, B!A4 = SUM(OnB). Names in this order: Glob
// (A!$A$1:$A$2), ALocal (A's own), OnB (B!A1:A2), BLocal (B's own, B!A1),
// CLocal (C's own).
inline EditBook threeSheetBook() {
    using namespace tabulix;
    EditBook book(createXlsBook());
    ISheet* a = book->addSheet(u"A", nullptr);
    ISheet* b = book->addSheet(u"B", nullptr);
    ISheet* c = book->addSheet(u"C", nullptr);
    a->writeNumber(0, 0, 1, nullptr);
    a->writeNumber(1, 0, 2, nullptr);
    c->writeNumber(0, 0, 3, nullptr);
    b->writeNumber(0, 0, 10, nullptr);
    a->setNamedRange(u"Glob", 0, 1, 0, 0, -1, false);
    a->setNamedRange(u"ALocal", 0, 0, 0, 0, 0, false);
    b->setNamedRange(u"OnB", 0, 1, 0, 0, -1, false);
    b->setNamedRange(u"BLocal", 0, 0, 0, 0, 1, false);
    c->setNamedRange(u"CLocal", 0, 0, 0, 0, 2, false);
    b->writeFormula(1, 0, u"A!A1*100+C!A1", nullptr);
    b->writeFormula(2, 0, u"B!A1+1", nullptr);
    b->writeFormula(3, 0, u"SUM(OnB)", nullptr);
    return book;
}

inline const std::u16string kEuro = u"#,##0.00 \"EUR\"";

// Replaces the 16-bit id 164 at every place the pattern before it marks.
inline void renumberFormatId(std::string& bytes, const std::string& before, size_t gap, uint8_t id) {
    for (size_t at = bytes.find(before); at != std::string::npos; at = bytes.find(before, at + 1)) {
        const size_t field = at + before.size() + gap;
        if (field + 2 <= bytes.size() && uint8_t(bytes[field]) == 164 && bytes[field + 1] == 0)
            bytes[field] = char(id);
    }
}

// A file whose FORMAT record defines id 50 as kEuro, as Gnumeric's files
// do, with format 21 using it and format 22 using the built-in id 3
// ("#,##0"): our own file with its custom id 164 changed to 50.
inline std::string fileWithFormat50() {
    EditBook book(tabulix::createXlsBook());
    book->addSheet(u"Sheet1", nullptr);
    book->addFormat(nullptr)->setNumFormat(book->addCustomNumFormat(kEuro.c_str()));
    book->addFormat(nullptr)->setNumFormat(tabulix::NumFormatNumber_sep);
    std::string bytes = savedBytes(*book);
    renumberFormatId(bytes, std::string("\x1E\x04", 2), 2, 50);          // FORMAT: header, then ifmt
    renumberFormatId(bytes, std::string("\xE0\x00\x14\x00", 4), 2, 50);  // XF: header, ifnt, then ifmt
    return bytes;
}

}  // namespace ledgerline::test
