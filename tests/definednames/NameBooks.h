// NameBooks: books of both engines for the defined-name tests: saved and
// loaded again in memory, an Open XML package with parts replaced, and the
// areas a sheet's name and print area give.
#pragma once

#include "engine/tabulix.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/ZipPackageWriter.h"
#include "tests/support/BookPtr.h"
#include "tests/support/PackageWalker.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ledgerline::test {

// saveRaw hands back a buffer and its size, and the bytes are copied into the returned string; a
// failed save is only recorded by the expectation, with the engine's message.
inline std::string saved(tabulix::IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return std::string(data, size);
}

// The loader is picked by engine, the Open XML one when xlsx is true. A failed load is only
// recorded by the expectation, so the caller still gets the book back.
inline BookPtr loaded(bool xlsx, const std::string& bytes) {
    BookPtr book(xlsx ? tabulix::createXlsxBook() : tabulix::createXlsBook());
    EXPECT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    return book;
}

// The part's text in a package.
inline std::string entry(const std::string& package, const std::string& name) {
    // Returns the first entry whose path matches exactly, or an empty string when the package has
    // no such part.
    for (auto& [path, bytes] : zipEntries(package))
        if (path == name) return bytes;
    return {};
}

// The package with its parts replaced or added.
inline std::string withParts(const std::string& package,
                             const std::vector<std::pair<std::string, std::string>>& parts) {
    // Each given part overwrites every entry of the same path in place, so the package keeps its
    // order; a part with a new path is appended at the end.
    std::vector<std::pair<std::string, std::string>> entries = zipEntries(package);
    for (const auto& [name, bytes] : parts) {
        bool replaced = false;
        for (auto& [path, old] : entries)
            if (path == name) old = bytes, replaced = true;
        if (!replaced) entries.emplace_back(name, bytes);
    }
    // addPart is handed a reference to each BinaryFile, so files keeps them alive until the writer
    // is closed and its buffer taken.
    std::vector<std::unique_ptr<tabulix::BinaryFile>> files;
    tabulix::ZipPackageWriter writer;
    for (const auto& [name, bytes] : entries) {
        files.push_back(std::make_unique<tabulix::BinaryFile>(bytes.data(), bytes.size()));
        // The path is widened byte by byte, so the part names given here are kept to ASCII.
        writer.addPart(std::u16string(name.begin(), name.end()), *files.back());
    }
    writer.close();
    return writer.takeBuffer();
}

// Replaces only the first occurrence. When from is absent the expectation fails and the text comes
// back unchanged.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A rectangle of zero-based rows and columns, as the sheet calls fill it; all -1 means nothing was
// found.
struct Area {
    int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
    bool operator==(const Area&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Area& a) {
    return out << a.rowFirst << "-" << a.rowLast << "," << a.colFirst << "-" << a.colLast;
}

// The area getNamedRange finds, or all -1.
inline Area named(tabulix::ISheet& sheet, const char16_t* name, int scope) {
    Area a;
    bool hidden = false;
    // The hidden flag is read but dropped. A failed lookup yields all -1 rather than whatever the
    // call left in a.
    if (!sheet.getNamedRange(name, &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, scope, &hidden)) return {};
    return a;
}
inline Area printAreaOf(tabulix::ISheet& sheet) {
    Area a;
    if (!sheet.printArea(&a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast)) return {};
    return a;
}

}  // namespace ledgerline::test
