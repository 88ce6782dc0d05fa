// Hostile and broken packages: each load fails with a clear message, reads
// nothing beyond what an entry may hold, and leaves the book as it was.
#include "tests/support/TestSupport.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>

using namespace ledgerline::test;
using tabulix::IFormat;
using tabulix::ISheet;

namespace {

TEST(HostilePackages, FailWithClearMessages) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* file;
        const char* message;  // the message starts with it
    } cases[] = {
        {"no-content-types.xlsx", "load error: workbook content types are not found"},
        {"no-workbook.xlsx", "workbook main xml file is not found"},
        {"no-workbook-rels.xlsx", "workbook relationships not found"},
        {"case-collision.xlsx", "package holds entries whose names differ only in letter case"},
        {"two-workbooks.xlsx", "load error: package holds two workbook parts, /xl/workbook.xml and /xl/second.xml"},
        {"truncated.xlsx", "Not a zip archive"},
        {"not-a-zip.xlsx", "Not a zip archive"},
        {"bomb-lying.xlsx", "entry is damaged: /xl/media/bomb.xml"},
        {"size-ffffffff.xlsx", "Zip archive inconsistent"},  // libzip refuses the escape itself
        {"size-4gb.xlsx", "incorrect file size in archive: /xl/styles.xml"},
    };
    for (const auto& c : cases) {
        std::string bytes = readFile(xlsxFixtures() / c.file);
        std::u16string name = wide(xlsxFixtures() / c.file);
        for (bool fromMemory : {false, true}) {
            BookPtr book = newXlsxBook();
            ISheet* kept = book->addSheet(u"Kept", nullptr);
            ASSERT_NE(kept, nullptr);
            ASSERT_TRUE(kept->writeString(2, 3, u"before", nullptr, tabulix::TypeString));
            IFormat* format = book->addFormat(nullptr);
            ASSERT_NE(format, nullptr);
            const int formats = book->formatSize();
            bool ok = fromMemory ? book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)
                                 : book->load(name.c_str(), nullptr);
            EXPECT_FALSE(ok) << c.file;
            EXPECT_EQ(std::string(book->errorMessage()).rfind(c.message, 0), 0u)
                << c.file << ": " << book->errorMessage();
            // The sheet and format taken before the read still belong to the book.
            ASSERT_EQ(book->sheetCount(), 1) << c.file;
            EXPECT_EQ(book->getSheet(0), kept);
            EXPECT_EQ(std::u16string(kept->readString(2, 3, nullptr)), u"before");
            EXPECT_EQ(book->formatSize(), formats);
            EXPECT_TRUE(kept->writeNumber(3, 3, 1.5, format)) << book->errorMessage();
            ASSERT_NE(book->addSheet(u"Added", nullptr), nullptr) << book->errorMessage();
            const char* data = nullptr;
            unsigned size = 0;
            ASSERT_TRUE(book->saveRaw(&data, &size)) << c.file << ": " << book->errorMessage();
            BookPtr reloaded = newXlsxBook();
            ASSERT_TRUE(reloaded->loadRaw(data, size, -1, -1, -1)) << reloaded->errorMessage();
            EXPECT_EQ(reloaded->sheetCount(), 2);
            EXPECT_EQ(reloaded->getSheet(0)->readNumber(3, 3, nullptr), 1.5);
        }
    }
}

// Packages that are odd but readable: what cannot be a part is left out.
TEST(HostilePackages, OddButReadable) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* file;
        int sheets;
    } cases[] = {
        {"traversal.xlsx", 3},       // "../", "./" and "//" entries are no parts
        {"no-sheet-part.xlsx", 3},   // the second sheet's part is missing
        {"self-reference.xlsx", 3},  // a relationship back to the workbook, with a huge id
    };
    for (const auto& c : cases) {
        std::u16string name = wide(xlsxFixtures() / c.file);
        BookPtr book = newXlsxBook();
        ASSERT_TRUE(book->load(name.c_str(), nullptr)) << c.file << ": " << book->errorMessage();
        EXPECT_EQ(book->sheetCount(), c.sheets);
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        for (const auto& [entry, bytes] : zipEntries(std::string(data, size))) {
            EXPECT_EQ(entry.find(".."), std::string::npos);
            EXPECT_EQ(entry.find("//"), std::string::npos);
            EXPECT_EQ(entry.find("./"), std::string::npos);
        }
    }
    BookPtr book = newXlsxBook();
    std::u16string name = wide(xlsxFixtures() / "no-sheet-part.xlsx");
    ASSERT_TRUE(book->load(name.c_str(), nullptr));
    // A sheet whose part is missing is an empty sheet of its name.
    EXPECT_EQ(book->sheetType(1), tabulix::SheetTypeSheet);
    EXPECT_STREQ(book->errorMessage(), "ok");
    ASSERT_NE(book->getSheet(1), nullptr);
    EXPECT_EQ(book->getSheet(1)->cellType(0, 0), tabulix::TypeEmpty);
    name = wide(xlsxFixtures() / "self-reference.xlsx");
    ASSERT_TRUE(book->loadSheet(name.c_str(), 0, nullptr)) << book->errorMessage();
}

// A damaged image is no reason to refuse a package: it stays as it was, a
// picture of no known type and no size.
TEST(HostilePackages, DamagedImagesAreKept) {
    SKIP_WITHOUT_FIXTURES();
    BookPtr book = newXlsxBook();
    std::u16string name = wide(xlsxFixtures() / "damaged-image.xlsx");
    ASSERT_TRUE(book->load(name.c_str(), nullptr)) << book->errorMessage();
    ASSERT_EQ(book->pictureSize(), 2);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(book->getPicture(0, &data, &size), tabulix::PictureTypePng);
    EXPECT_EQ(book->getPicture(1, &data, &size), tabulix::PictureTypeError);
    EXPECT_EQ(size, 21u);
    ASSERT_TRUE(book->saveRaw(&data, &size));
    std::string original;
    for (const auto& [entry, bytes] : zipEntries(readFile(xlsxFixtures() / "damaged-image.xlsx")))
        if (entry.find(".jpeg") != std::string::npos) original = bytes;
    bool found = false;
    for (const auto& [entry, bytes] : zipEntries(std::string(data, size)))
        if (entry.find(".jpeg") != std::string::npos) found = bytes == original;
    EXPECT_TRUE(found);
}

}  // namespace
