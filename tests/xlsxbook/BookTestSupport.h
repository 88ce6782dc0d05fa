// Helpers of the Open XML book tests: books with named sheets, the workbook
// part's markup, and defined names added to the workbook part directly.
#pragma once

#include "engine/xlsx/XMLBookImplT.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ledgerline::test {

inline std::unique_ptr<tabulix::XMLBook> bookWithSheets(const std::vector<std::u16string>& names) {
    auto book = std::make_unique<tabulix::XMLBook>();
    // EXPECT_NE records a failed add without stopping, so the book is still returned with the
    // sheets that were added.
    for (const auto& name : names) EXPECT_NE(book->addSheet(name.c_str(), nullptr), nullptr) << book->errorMessage();
    return book;
}

inline std::vector<std::u16string> sheetNames(tabulix::XMLBook& book) {
    std::vector<std::u16string> names;
    // Names are collected in index order, so tests can compare them with a vector literal.
    for (int i = 0; i < book.sheetCount(); ++i) names.emplace_back(book.getSheetName(i));
    return names;
}

// The workbook part as written.
inline std::string workbookXml(tabulix::XMLBook& book) {
    std::string out;
    // The save is called through the XFile base, so the string holds that base's serialized
    // output.
    static_cast<tabulix::XFile&>(book).save(out);
    return out;
}

// Appends a defined name; localSheetId -1 means none.
inline void addName(tabulix::XMLBook& book, const std::u16string& name, const std::u16string& formula,
                    int localSheetId) {
    // The non-const accessor is used, so the definedNames list is there to append to.
    auto& names = book.root().get_definedNames();
    names.append_definedName();
    auto& entry = names.back_definedName();
    entry.set_name(name);
    entry.set_value(formula);
    if (localSheetId >= 0) entry.set_localSheetId(unsigned(localSheetId));
}

// The defaulted == lets EXPECT_EQ compare whole vectors of entries.
struct NameEntry {
    std::u16string name, formula;
    int localSheetId;
    bool operator==(const NameEntry&) const = default;
};

inline std::vector<NameEntry> definedNames(tabulix::XMLBook& book) {
    std::vector<NameEntry> out;
    // The const accessor returns null when the book has no definedNames, and the loop condition
    // guards against that.
    const auto* names = std::as_const(book.root()).get_definedNames();
    for (size_t i = 0; names && i < names->size_definedName(); ++i) {
        const auto& n = names->get_definedName(i);
        // An unset localSheetId maps to -1, matching what addName accepts.
        out.push_back({n.get_name(), n.get_value(), n.isset_localSheetId() ? int(n.get_localSheetId()) : -1});
    }
    return out;
}

// GoogleTest calls this when printing failures. Each UTF-16 unit is narrowed to a char, which
// prints correctly only for ASCII text.
inline void PrintTo(const NameEntry& e, std::ostream* os) {
    *os << std::string(e.name.begin(), e.name.end()) << "=" << std::string(e.formula.begin(), e.formula.end())
        << "@" << e.localSheetId;
}

}  // namespace ledgerline::test
