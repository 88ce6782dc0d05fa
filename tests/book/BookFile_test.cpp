// Saving and loading a binary book: a failed save never harms the file that
// was there, a failed load leaves a new book, and what a book saves (fonts,
// number formats, cell formats, styles, palette) comes back, also as xlrd
// reads it.
#include "tests/book/BookTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/xls/CfbBuilder.h"
#include "tests/xls/XlsTestUtil.h"

#include "engine/xls/BookImplT.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <filesystem>

using namespace tabulix;
namespace fs = std::filesystem;
using ledgerline::test::BookPtr;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;
using ledgerline::test::readFile;
using ledgerline::test::scratchDir;
using ledgerline::test::writeFile;

namespace {

// Widens each byte to one char16_t, which gives correct UTF-16 only when every byte of the path is
// ASCII.
std::u16string wide(const fs::path& p) {
    std::string s = p.string();
    return std::u16string(s.begin(), s.end());  // scratch paths are ASCII
}

// Counts the direct entries of a folder, files and subfolders alike, without recursing. Each test
// starts from its own scratch folder, so a count of one means the save left nothing next to its
// target.
size_t entriesIn(const fs::path& dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A book with something of everything this book saves.
BookPtr furnishedBook() {
    // A new book holds 5 fonts and 21 formats (the failed-load test checks these counts), so the
    // font added here is font 5 and the format is format 21.
    BookPtr book = newXlsBook();
    IFont* font = book->addFont(nullptr);
    font->setName(u"Courier New");
    font->setSize(14);
    font->setBold(true);
    // A colour outside the default palette takes a free palette entry, and expectFurnished unpacks
    // it again to 0x12, 0x34, 0x56.
    font->setColor(book->colorPack(0x12, 0x34, 0x56));
    IFormat* f = book->addFormat(nullptr);
    f->setFont(font);
    // The first custom number format of a new book gets identifier 164. The euro sign makes the
    // round trip carry a character outside ASCII.
    f->setNumFormat(book->addCustomNumFormat(u"0.00\" \u20AC\""));
    // setBorder sets all four sides, so expectFurnished can check just the top one.
    f->setBorder(BorderStyleDouble);
    f->setBorderLeftColor(ColorRed);
    f->setFillPattern(FillPatternSolid);
    f->setPatternForegroundColor(ColorLime);
    f->setRotation(30);
    book->setDate1904(true);
    return book;
}

void expectFurnished(IBook& book) {
    // ASSERT rather than EXPECT, so the index reads below never run on lists that are too short.
    ASSERT_EQ(book.fontSize(), 6);
    ASSERT_EQ(book.formatSize(), 22);
    IFont* font = book.font(5);
    EXPECT_EQ(std::u16string(font->name()), u"Courier New");
    EXPECT_EQ(font->size(), 14);
    EXPECT_TRUE(font->bold());
    int r, g, b;
    book.colorUnpack(font->color(), &r, &g, &b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{0x12, 0x34, 0x56}));
    IFormat* f = book.format(21);
    // This compares pointers: the format's stored font number must map back to this book's own
    // font object, not merely to a font with equal fields.
    EXPECT_EQ(f->font(), font);
    EXPECT_EQ(f->numFormat(), 164);
    EXPECT_EQ(std::u16string(book.customNumFormat(164)), u"0.00\" \u20AC\"");
    EXPECT_EQ(f->borderTop(), BorderStyleDouble);
    EXPECT_EQ(f->borderLeftColor(), ColorRed);
    EXPECT_EQ(f->patternForegroundColor(), ColorLime);
    EXPECT_EQ(f->rotation(), 30);
    EXPECT_TRUE(book.isDate1904());
    // Six styles, matching the six names xlrd lists in ReadByXlrd. The cast holds because
    // newXlsBook creates the binary engine.
    EXPECT_EQ(static_cast<BookImpl&>(book).styles().size(), 6u);
}

}  // namespace

TEST(BookSave, RoundTripThroughAFile) {
    fs::path dir = scratchDir();
    fs::path target = dir / "book.xls";
    auto book = furnishedBook();
    ASSERT_TRUE(book->save(wide(target).c_str(), false)) << messageOf(*book);
    EXPECT_EQ(messageOf(*book), "ok");
    // The scratch folder was empty before the save, so its one entry is the target itself.
    EXPECT_EQ(entriesIn(dir), 1u);  // no temporary left behind

    auto loaded = newXlsBook();
    ASSERT_TRUE(loaded->load(wide(target).c_str(), nullptr)) << messageOf(*loaded);
    EXPECT_EQ(messageOf(*loaded), "ok");
    expectFurnished(*loaded);
}

TEST(BookSave, RoundTripInMemory) {
    auto book = furnishedBook();
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    // A compound file needs at least its 512-byte header, so anything no larger cannot be a whole
    // book.
    ASSERT_GT(size, 512u);
    std::string copy(data, size);

    auto loaded = newXlsBook();
    ASSERT_TRUE(loaded->loadRaw(copy.data(), unsigned(copy.size()), -1, -1, -1)) << messageOf(*loaded);
    expectFurnished(*loaded);
    // Saved again, the same bytes.
    const char* again = nullptr;
    unsigned againSize = 0;
    ASSERT_TRUE(loaded->saveRaw(&again, &againSize));
    // A load followed by a save gives back the same bytes, so loading drops nothing that saving
    // writes and keeps everything in the same order.
    EXPECT_EQ(std::string(again, againSize), copy);
}

TEST(BookSave, FailureLeavesTheOldFile) {
    fs::path dir = scratchDir();
    auto book = newXlsBook();

    EXPECT_FALSE(book->save(nullptr, false));
    EXPECT_EQ(messageOf(*book), "file name can't be 0");

    // The parent folder does not exist, so opening fails before any byte is written.
    EXPECT_FALSE(book->save(wide(dir / "missing" / "book.xls").c_str(), false));
    EXPECT_EQ(messageOf(*book), "can't open file for writing");

    // The target is a folder with a file in it: the rename fails at the very
    // end, the folder and its file are untouched and no temporary is left.
    fs::path target = dir / "taken.xls";
    fs::create_directory(target);
    writeFile(target / "inside", "precious");
    EXPECT_FALSE(book->save(wide(target).c_str(), false));
    EXPECT_EQ(messageOf(*book), "can't open file for writing");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(readFile(target / "inside"), "precious");
    // The one entry is the taken.xls folder.
    EXPECT_EQ(entriesIn(dir), 1u);

    // A save that succeeds replaces the old file whole.
    fs::path file = dir / "old.xls";
    // The old file is 100000 bytes of 'x'. If it were overwritten in place, its tail would
    // survive; a shorter file with a fresh header shows it was replaced whole.
    writeFile(file, std::string(100000, 'x'));
    ASSERT_TRUE(book->save(wide(file).c_str(), false));
    std::string saved = readFile(file);
    // The eight bytes every compound file begins with.
    EXPECT_EQ(saved.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_LT(saved.size(), 100000u);
}

TEST(BookSave, AFileThatTakesNoMoreSaysWhy) {
    // A file size limit stands in for a full disk: the write fails with
    // EFBIG instead of ENOSPC, through the same path.
    fs::path dir = scratchDir();
    fs::path file = dir / "old.xls";
    writeFile(file, "precious");
    BookPtr book = furnishedBook();
    // The sheet makes the book larger than the 1024 bytes allowed below, which the expected
    // failure relies on.
    book->addSheet(u"Sheet1", nullptr);
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    small.rlim_cur = 1024;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = book->save(wide(file).c_str(), false);
    // The limit and the handler are restored before any expectation runs, so gtest and the reads
    // below can write and read files freely.
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messageOf(*book), "Write error: " + std::string(std::strerror(EFBIG)));
    // The failed write never touched the old file, and no partial temporary is left beside it.
    EXPECT_EQ(readFile(file), "precious");
    EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(BookLoad, FailureLeavesANewBook) {
    fs::path dir = scratchDir();
    // A null message means the case checks only that the message is not "ok".
    struct Case {
        const char* what;
        std::function<bool(IBook&)> load;
        const char* message;
    };
    // 2048 bytes with no compound-file header.
    std::string garbage(2048, '\x5A');
    const Case cases[] = {
        {"missing file", [&](IBook& b) { return b.load(wide(dir / "none.xls").c_str(), nullptr); },
         "can't open file for reading"},
        {"null name", [&](IBook& b) { return b.load(nullptr, nullptr); }, "file name name can't be 0"},
        {"not a compound file",
         [&](IBook& b) { return b.loadRaw(garbage.data(), unsigned(garbage.size()), -1, -1, -1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The book starts furnished (6 fonts, 22 formats, 1904 dates), so the counts below show
        // that a failed load resets it to a new book rather than leaving the old content.
        auto book = furnishedBook();
        EXPECT_FALSE(c.load(*book));
        if (c.message) {
            EXPECT_EQ(messageOf(*book), c.message);
        }
        EXPECT_NE(messageOf(*book), "ok");
        EXPECT_EQ(book->formatSize(), 21);
        EXPECT_EQ(book->fontSize(), 5);
        EXPECT_FALSE(book->isDate1904());
    }
}

TEST(BookLoad, PaletteComesFromTheFile) {
    // Saved with the default palette ...
    auto plain = newXlsBook();
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(plain->saveRaw(&data, &size));
    std::string file(data, size);
    // ... and loaded into a book whose palette was changed before.
    auto book = newXlsBook();
    // In a new book no cell refers to black, so this redefines the black entry as 1, 2, 3.
    ASSERT_EQ(book->colorPack(1, 2, 3), ColorBlack);
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1));
    int r = -1, g = -1, b = -1;
    book->colorUnpack(ColorBlack, &r, &g, &b);
    // After the load, black reads 0, 0, 0 again: the palette came from the file and not from the
    // book's earlier state.
    EXPECT_EQ((std::array{r, g, b}), (std::array{0, 0, 0}));
}

TEST(BookLoad, OtherStreamsOfTheFileAreKept) {
    // A book saved, then wrapped with a document-summary stream by another
    // writer: loading and saving again keeps that stream as it was.
    auto book = furnishedBook();
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    ledgerline::test::LoadedXls saved(std::string(data, size));
    saved.load();
    std::string workbook = saved.readAll();
    // char(i * 13) keeps the low byte, that is (i*13) % 256, the same sequence the second Python
    // script hashes; for example, i = 20 gives 260, stored as 4.
    std::string summary(5000, '\0');
    for (size_t i = 0; i < summary.size(); ++i)
        summary[i] = char(i * 13);
    // The Workbook stream of the saved book is put into a new compound file next to a summary
    // stream that this book never writes itself.
    std::string file = ledgerline::test::buildCfb(
        {{u"\x05" u"DocumentSummaryInformation", summary}, {u"Workbook", workbook}});

    auto loaded = newXlsBook();
    ASSERT_TRUE(loaded->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << messageOf(*loaded);
    expectFurnished(*loaded);
    fs::path target = scratchDir() / "kept.xls";
    ASSERT_TRUE(loaded->save(wide(target).c_str(), false));
    // The summary stream is read back with olefile and compared by MD5 with the same bytes built
    // in Python. Both outputs end in a newline, so the whole strings are compared.
    auto result = ledgerline::test::runPython(R"(
import sys, olefile, hashlib
o = olefile.OleFileIO(sys.argv[1])
print(hashlib.md5(o.openstream("\x05DocumentSummaryInformation").read()).hexdigest())
)",
                                              {target.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    auto expected = ledgerline::test::runPython("import sys,hashlib; print(hashlib.md5(bytes((i*13)%256 for i in range(5000))).hexdigest())");
    EXPECT_EQ(result.output, expected.output);
}

TEST(BookLoad, FilesItCannotHoldAreRefused) {
    // One BIFF record: a two-byte little-endian id, a two-byte little-endian length, then the
    // data. Only payloads under 65536 bytes are used here.
    auto biff = [](uint16_t id, std::string data) {
        std::string h{char(id & 0xFF), char(id >> 8), char(data.size() & 0xFF), char(data.size() >> 8)};
        return h + data;
    };
    std::string bof = biff(0x0809, std::string("\x00\x06\x05\x00\x9A\x20\xCD\x07\xC9\xC0\x00\x00\x06\x03\x00\x00", 16));
    std::string eof = biff(0x000A, "");
    // Each stream is paired with the message its load must leave. The third has no record at its
    // start of the kind the other two begin with.
    const std::pair<std::string, const char*> cases[] = {
        {bof + biff(0x0085, std::string("\0\0\0\0\0\0\x01\x00A", 9)) + eof, "read error: record id can't be 0"},
        {bof + biff(0x002F, std::string(6, '\0')) + eof, "workbook is encrypted"},
        {biff(0x0031, std::string(20, '\0')) + eof, "Workbook: file is corrupt"},
    };
    for (const auto& [stream, message] : cases) {
        std::string file = ledgerline::test::saveNew(stream);
        auto book = furnishedBook();
        EXPECT_FALSE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1));
        EXPECT_EQ(messageOf(*book), message);
        // Five fonts means the furnished book was reset to a new one, as in FailureLeavesANewBook.
        EXPECT_EQ(book->fontSize(), 5);
    }
}

TEST(BookSave, ReadByXlrd) {
    fs::path dir = scratchDir();
    fs::path target = dir / "styles.xls";
    auto book = furnishedBook();
    ASSERT_TRUE(book->save(wide(target).c_str(), false));
    auto result = ledgerline::test::runPython(R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
xf = book.xf_list[21]
font = book.font_list[xf.font_index]
print(len(book.font_list), xf.font_index, len(book.xf_list), book.datemode)
print(font.name, font.height, font.weight, book.colour_map[font.colour_index])
print(book.format_map[xf.format_key].format_str == '0.00" \u20ac"', xf.alignment.rotation,
      xf.border.top_line_style, xf.border.left_colour_index, xf.background.pattern_colour_index)
print(sorted(book.style_name_map))
)",
                                              {target.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    // Expected output: font index 6, because BIFF font numbers skip 4, so list position 5 is
    // number 6. Height 280 is 14 points times 20. Weight 700 means bold. (18, 52, 86) is 0x12,
    // 0x34, 0x56. Datemode 1 comes from setDate1904. 10 and 50 are the palette indices expected
    // for ColorRed and ColorLime.
    EXPECT_EQ(result.output,
              "7 6 22 1\n"  // xlrd counts the absent font 4 too
              "Courier New 280 700 (18, 52, 86)\n"
              "True 30 6 10 50\n"
              "['Comma', 'Comma [0]', 'Currency', 'Currency [0]', 'Normal', 'Percent']\n");
}
