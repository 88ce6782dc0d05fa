// TableBookTest: the fixture of the table tests over a loaded book in both
// editions: a fresh copy of the edition's book for each case, the book saved
// into memory and read back, and a table found by its name. An edition names
// its book and table classes, its file and the folder that holds it (dir()).
#pragma once

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ledgerline::test {

// The folder under the scratch folder where a script of this folder (PARTS_SCRIPTS)
// wrote a book and its strict twin, `strict` the twin's name: the script is run
// with the folder and the interop helpers' path.
inline std::filesystem::path booksMadeBy(const char* script, const char* folder, const char* strict) {
    const std::filesystem::path made = scratchDir() / folder;
    std::filesystem::create_directories(made);
    const std::filesystem::path scripts(PARTS_SCRIPTS);
    CommandResult r = runPython(readFile(scripts / script),
                                {made.string(), (scripts.parent_path() / "ooxml" / "interop.py").string()});
    EXPECT_TRUE(std::filesystem::exists(made / strict)) << r.output;
    return made;
}

template <class Edition>
class TableBookTest : public ::testing::Test {
protected:
    using Book = typename Edition::Book;
    using Part = typename Edition::Part;

    std::unique_ptr<Book> load() {
        auto book = std::make_unique<Book>();
        const std::filesystem::path file = Edition::dir() / Edition::file;
        EXPECT_TRUE(book->load(file.u16string().c_str(), nullptr)) << book->errorMessage();
        return book;
    }
    static std::unique_ptr<Book> reloaded(Book& book) {
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
        auto again = std::make_unique<Book>();
        EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
        return again;
    }
    static Part* table(Book& book, const std::u16string& name) {
        for (const auto& [path, part] : book.parts())
            if (auto* t = dynamic_cast<Part*>(part.get()); t && t->displayName() == name) return t;
        return nullptr;
    }
};

}  // namespace ledgerline::test
