// ZIP access: names, sizes and damage on the reading side; lazy parts, stored
// tiny entries, temporary files and failures on the writing side.
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/ZipPackageReader.h"
#include "engine/xlsx/ZipPackageWriter.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>

using namespace tabulix;
namespace fs = std::filesystem;

namespace {

// A package built with libzip itself, names as given.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // A libzip error slot is needed by the buffer and open calls that follow; the calls here do
    // not check it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // An extra reference on the buffer source, so it still holds the finished archive after
    // zip_close releases the archive's hold on it.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // ZIP_FL_ENC_RAW stores each name byte for byte, so backslashes, a folder name and "../"
        // reach the reader unchanged.
        zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_RAW);
    }
    zip_close(archive);
    zip_stat_t st;
    // After closing, the source's size is the length of the finished archive, and that many bytes
    // are read back out.
    zip_source_stat(buffer, &st);
    std::string out(size_t(st.size), '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

// Turns extracted bytes into a string for comparisons.
std::string text(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

// A part that counts how many of its kind are serialised at once, or fails.
struct CountingPart : XFile {
    // Shared by every CountingPart: live counts saves running now, and peak keeps the highest live
    // count seen, so 1 means no two saves ever overlapped.
    static inline int live = 0, peak = 0;
    std::string body;
    bool fail = false;
    explicit CountingPart(std::string b, bool f = false) : body(std::move(b)), fail(f) {}
    void save(std::string& dest) override {
        // Throws before touching the counters, so a failing part leaves live unchanged.
        if (fail) throw xlerror("part refuses to be written");
        peak = std::max(peak, ++live);
        // An empty dest asks for the body in memory; otherwise dest names a file that receives the
        // body.
        if (dest.empty()) {
            dest = body;
        } else {
            ledgerline::test::writeFile(dest, body);
        }
        --live;
    }
};

TEST(ZipPackageReader, NamesAndEntries) {
    // Five entries, each for one case: a backslash path, an empty file, a folder, a name climbing
    // out of the package, and the content types part.
    std::string zip = makeZip({{"xl\\workbook.xml", "<workbook/>"},
                               {"empty.bin", ""},
                               {"xl/", ""},
                               {"../evil.xml", "x"},
                               {"[Content_Types].xml", "<Types/>"}});
    ZipPackageReader reader(zip.data(), zip.size());
    // Folders and rejected names still count as entries; only their names come back empty.
    ASSERT_EQ(reader.entryCount(), 5);
    // The backslash becomes a slash, and the name gets a leading slash as a part name.
    EXPECT_EQ(reader.entryName(0), u"/xl/workbook.xml");
    EXPECT_EQ(reader.entryName(2), u"");  // a folder is no part
    EXPECT_EQ(reader.entryName(3), u"");  // nor a name climbing out of the package
    EXPECT_EQ(reader.entryName(4), u"/[Content_Types].xml");
    EXPECT_EQ(text(reader.extractToMemory(0)), "<workbook/>");
    EXPECT_TRUE(reader.extractToMemory(1).empty());
    // extractHead gives just the first 4 bytes of the entry.
    EXPECT_EQ(text(reader.extractHead(0, 4)), "<wor");
    // Index 5 equals the count, one past the end, so it throws instead of reading.
    EXPECT_THROW(reader.extractToMemory(5), xlerror);
    auto path = ledgerline::test::scratchDir() / "entry.xml";
    reader.extractToFile(0, path.string());
    EXPECT_EQ(ledgerline::test::readFile(path), "<workbook/>");
}

// Each case must make the constructor throw an xlerror whose message contains the given text.
TEST(ZipPackageReader, RefusesCollidingNamesAndBadArchives) {
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {makeZip({{"xl/a.xml", "1"}, {"XL/A.xml", "2"}}), "differ only in letter case"},
        {makeZip({{"xl/a.xml", "1"}, {"xl\\a.xml", "2"}}), "two entries named /xl/a.xml"},
        {"not a zip at all, not at all", "Not a zip archive"},
        {"", "Not a zip archive"},
    };
    // Two names that are equal apart from letter case, or that become equal once a backslash turns
    // into a slash, are refused, as are bytes that are no archive and empty input.
    for (const auto& c : cases) {
        try {
            ZipPackageReader reader(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const xlerror& e) {
            // A substring match, so the message may carry more than the expected words.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ZipPackageWriter, SerialisesPartsOneAtATimeAndStoresTinyOnes) {
    // Two CountingParts big enough to be worth compressing, next to BinaryFile parts of 4, 3000
    // and 0 bytes.
    CountingPart a(std::string(5000, 'a')), b(std::string(7000, 'b'));
    BinaryFile tiny("abcd", 4), big(std::string(3000, 'z').data(), 3000), empty(nullptr, 0);
    // peak is static and shared across tests, so it is reset before this writer counts.
    CountingPart::peak = 0;
    ZipPackageWriter writer;
    writer.addPart(u"/[Content_Types].xml", a);
    writer.addPart(u"/xl/b.xml", b);
    writer.addPart(u"/tiny.bin", tiny);
    writer.addPart(u"/big.bin", big);
    writer.addPart(u"/empty.bin", empty);
    // addPart only records the part; no save has run yet.
    EXPECT_EQ(CountingPart::peak, 0);  // nothing is serialised before close
    writer.close();
    // 1, not 2: close serialises the parts one after another, never two at once.
    EXPECT_EQ(CountingPart::peak, 1);
    // With the default constructor the archive is built in memory and taken out after close.
    std::string zip = writer.takeBuffer();

    ZipPackageReader reader(zip.data(), zip.size());
    ASSERT_EQ(reader.entryCount(), 5);
    EXPECT_EQ(reader.entryName(0), u"/[Content_Types].xml");
    EXPECT_EQ(text(reader.extractToMemory(1)), std::string(7000, 'b'));
    EXPECT_EQ(text(reader.extractToMemory(2)), "abcd");
    EXPECT_EQ(reader.extractToMemory(4).size(), 0u);

    // Sizes are known before each entry is written: no entry asks for a ZIP64 reader (version 4.5).
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
        EXPECT_LE(uint8_t(zip[at + 6]), 20);

    zip_error_t error;
    zip_error_init(&error);
    // A read-only view of the test's string; freep 0 leaves the string with the test, and
    // zip_discard frees the archive and its source.
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_stat_t st;
    // Entry 2 is the 4-byte part, stored uncompressed; entry 3 holds 3000 bytes and is deflated.
    zip_stat_index(archive, 2, 0, &st);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    zip_stat_index(archive, 3, 0, &st);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    zip_discard(archive);
}

TEST(ZipPackageWriter, FailingSaveKeepsTheOldFileAndLeavesNothing) {
    auto dir = ledgerline::test::scratchDir();
    fs::path target = dir / "book.xlsx";
    ledgerline::test::writeFile(target, "old content");
    // Runs twice, writing straight to the target and then through a temporary file in the same
    // folder.
    for (bool useTemp : {false, true}) {
        CountingPart good("<x/>"), bad("<y/>", true);
        try {
            ZipPackageWriter writer(target.string());
            // The folder is given with a trailing slash.
            if (useTemp) writer.useTempDir(dir.string() + "/");
            writer.addPart(u"/a.xml", good);
            writer.addPart(u"/b.xml", bad);
            writer.close();
            ADD_FAILURE() << "the failing part went unnoticed";
        } catch (const xlerror& e) {
            // The part's own exception leaves close unchanged.
            EXPECT_STREQ(e.what(), "part refuses to be written");
        }
        // Whichever way it writes, a failed save leaves the old target as it was.
        EXPECT_EQ(ledgerline::test::readFile(target), "old content");
        // One entry in the folder, the target itself: no temporary or partial file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

TEST(ZipPackageWriter, TemporaryFilesCarryEveryPartAndGo) {
    auto dir = ledgerline::test::scratchDir();
    fs::path target = dir / "book.xlsx";
    CountingPart xml("<x/>");
    BinaryFile empty(nullptr, 0), bytes("0123456789", 10);
    // Relationships here stand for the kind of part that is bound to a file.
    Relationships rels;  // bound parts write a file of their own and rename it over the given one
    rels.add(u"t", u"target.xml", false);
    ZipPackageWriter writer(target.string());
    writer.useTempDir(dir.string() + "/");
    writer.addPart(u"/a.xml", xml);
    writer.addPart(u"/empty.bin", empty);
    writer.addPart(u"/bytes.bin", bytes);
    writer.addPart(u"/_rels/.rels", rels);
    writer.close();
    // Only the target remains after close; every temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // zipEntries returns name and content pairs in the order the entries were added.
    auto entries = ledgerline::test::zipEntries(ledgerline::test::readFile(target));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].second, "<x/>");
    // An empty BinaryFile still gives an entry, with no bytes.
    EXPECT_EQ(entries[1].second, "");
    EXPECT_EQ(entries[2].second, "0123456789");
    // The relationships part comes out as XML that carries the target given to add.
    EXPECT_NE(entries[3].second.find("Target=\"target.xml\""), std::string::npos) << entries[3].second;
}

}  // namespace
