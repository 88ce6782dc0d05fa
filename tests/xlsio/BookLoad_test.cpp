// Loading whole .xls files: our own files back with every cell, the load
// variants (one sheet, some rows, no blanks, globals only, from memory) on a
// table of cases, LibreOffice's files loaded and saved again unchanged, and
// hand-made streams for what the loader keeps and what it refuses.
#include "tests/support/TestSupport.h"
#include "tests/xls/XlsTestUtil.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace tabulix;
namespace fs = std::filesystem;
namespace t = ledgerline::test;

namespace {

// Builds one record as a little-endian two-byte id, a two-byte body length and then the body. Only
// the low 16 bits of the size are written, so a body must stay under 65,536 bytes. For example,
// record(0x000A, "") is the four bytes 0A 00 00 00, the EOF these tests search for.
std::string record(uint16_t id, const std::string& data) {
    std::string out{char(id & 0xFF), char(id >> 8), char(data.size() & 0xFF), char(data.size() >> 8)};
    return out + data;
}

// Writes v low byte first, so u16(0x0600) is the two bytes 00 06.
std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

// Builds a BOF with a 16-byte body. Its first field is 0x0600, and the Gnumeric test looks for
// 0x0500 there to spot a BIFF5 BOF. The second field dt picks the substream: the tests pass 0x0005
// for the globals, 0x0010 for a worksheet (which loads as SheetTypeSheet) and 0x0020 for a chart
// (which loads as SheetTypeChart).
std::string bof(uint16_t dt) {
    return record(0x0809, u16(0x0600) + u16(dt) + u16(0x209A) + u16(0x07CD) + std::string(8, '\0'));
}

// Builds a cell record of row, col and the word 15, then the double's eight bytes copied in host
// byte order. These are the same eight bytes the reader compares back against the written value.
std::string number(uint16_t row, uint16_t col, double value) {
    std::string bits(8, '\0');
    std::memcpy(bits.data(), &value, 8);
    return record(0x0203, u16(row) + u16(col) + u16(15) + bits);
}

// The globals of a book of one sheet named "S"; extraGlobals go before their EOF.
std::string oneSheetGlobals(const std::string& extraGlobals = {}) {
    // The sheet-naming record follows the BOF. It holds four zero bytes and a zero word, then the
    // name as a count of 1, a zero byte and 'S'. Injected records sit between that record and the
    // globals' EOF, so every test sees them after the sheet list.
    return bof(0x0005) + record(0x0085, std::string(4, '\0') + u16(0) + std::string("\x01\x00S", 3)) +
           extraGlobals + record(0x000A, "");
}

// A book of one sheet named "S" with the given worksheet records between the
// sheet's BOF and EOF; extraGlobals go before the globals' EOF.
std::string oneSheetFile(const std::string& sheetRecords, const std::string& extraGlobals = {},
                         uint16_t sheetDt = 0x0010) {
    // The sheet's BOF directly follows the globals' EOF, and saveNew wraps the whole workbook
    // stream into a file that loadRaw accepts.
    return t::saveNew(oneSheetGlobals(extraGlobals) + bof(sheetDt) + sheetRecords + record(0x000A, ""));
}

// The workbook stream of a saved book, from its compound file.
std::string workbookStream(const std::string& file) {
    // Parses the file and returns its workbook stream, so a test can search a save's raw records
    // for exact byte runs.
    t::LoadedXls loaded(file);
    loaded.load();
    return loaded.readAll();
}

// Renders rows 0 to 9 and columns 0 to 3 of each sheet as the cell's value followed by
// "@sheet:row,col ". For example, 42 at sheet 0, row 2, column 1 gives "42@0:2,1 ". Cells outside
// that window are never compared. Numbers go through %g, so 1e300 reads "1e+300".
std::string cellsOf(IBook& book) {
    std::string out;
    for (int s = 0; s < book.sheetCount(); ++s) {
        ISheet* sheet = book.getSheet(s);
        // A sheet the book can't return adds nothing, so such a sheet only shows up as missing
        // cells.
        if (!sheet)
            continue;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 4; ++c) {
                switch (sheet->cellType(r, c)) {
                // This continue applies to the column loop, so an empty cell leaves no position
                // marker at all.
                case TypeEmpty: continue;
                case TypeNumber: {
                    char text[32];
                    std::snprintf(text, sizeof text, "%g", sheet->readNumber(r, c, nullptr));
                    out += text;
                    break;
                }
                case TypeString:
                    // Non-ASCII units as '?': the tables below stay readable.
                    for (char16_t u : std::u16string(sheet->readString(r, c, nullptr)))
                        out += u < 0x80 ? char(u) : '?';
                    break;
                case TypeBoolean: out += sheet->readBool(r, c, nullptr) ? "TRUE" : "FALSE"; break;
                // A blank prints as "_", which keeps a blank cell apart from an empty one in the
                // expected strings.
                case TypeBlank: out += "_"; break;
                // An error cell prints as "#" followed by its numeric code.
                case TypeError: out.append("#").append(std::to_string(int(sheet->readError(r, c)))); break;
                }
                char at[32];
                std::snprintf(at, sizeof at, "@%d:%d,%d ", s, r, c);
                out += at;
            }
    }
    return out;
}

}  // namespace

// Saves a book holding every cell kind, then loads those bytes with -1 for the sheet and both row
// bounds, which reads the whole book.
TEST(BookLoad, OurFileComesBackWithEveryCell) {
    t::XlsBook book = t::everyCellKindBook();
    std::string bytes = t::bytesOf(*book);
    t::XlsBook back = t::makeXlsBook();
    ASSERT_TRUE(back->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << back->errorMessage();
    EXPECT_EQ(cellsOf(*back), cellsOf(*book));
    ASSERT_EQ(back->sheetCount(), 2);
    EXPECT_EQ(std::u16string(back->getSheetName(1)), u"Second");
    EXPECT_TRUE(back->getSheet(0)->isDate(7, 1));
    // The second save must equal the first byte for byte, so the load has to keep every record the
    // writer emits.
    EXPECT_EQ(t::bytesOf(*back), bytes);
}

TEST(BookLoad, LoadVariantsKeepWhatTheyAskFor) {
    fs::path dir = t::scratchDir();
    t::XlsBook source = t::everyCellKindBook();
    std::string bytes = t::bytesOf(*source);
    fs::path file = dir / "kinds.xls";
    t::writeFile(file, bytes);
    // Each byte of the path becomes one UTF-16 unit, which yields the right name for an ASCII
    // scratch path.
    std::u16string name;
    for (char c : file.string())
        name.push_back(char16_t(uint8_t(c)));

    // Each case holds a label, the load call, the expected sheet count and the expected cellsOf
    // text.
    struct Case {
        const char* what;
        std::function<bool(IBook&)> load;
        int sheets;
        const char* cells;
    };
    // The table shows what each load keeps. Loading sheet 1 alone renumbers it as sheet 0, and its
    // name's non-ASCII units print as '?'. The row ranges are inclusive, so rows 2 to 3 keep both
    // rows. loadInfo lists two sheets but reads no cells, so cellsOf gives "".
    const Case cases[] = {
        {"loadSheet 1", [&](IBook& b) { return b.loadSheet(name.c_str(), 1, nullptr); }, 1,
         "?n?c?d? ?@0:0,0 -7.5@0:2,2 "},
        {"loadPartially rows 2-3", [&](IBook& b) { return b.loadPartially(name.c_str(), 0, 2, 3, nullptr); }, 1,
         "int@0:2,0 42@0:2,1 big@0:3,0 1e+300@0:3,1 "},
        {"loadRaw sheet 0 rows 6-9", [&](IBook& b) { return b.loadRaw(bytes.data(), unsigned(bytes.size()), 0, 6, 9); },
         1, "blank@0:6,0 _@0:6,1 date@0:7,0 45351@0:7,1 "},
        {"loadRaw sheet 1 all rows", [&](IBook& b) { return b.loadRaw(bytes.data(), unsigned(bytes.size()), 1, -1, -1); },
         1, "?n?c?d? ?@0:0,0 -7.5@0:2,2 "},
        {"loadInfo", [&](IBook& b) { return b.loadInfo(name.c_str()); }, 2, ""},
    };
    // Every case loads into a fresh book, so one variant's sheets can't leak into the next case's
    // counts.
    for (const Case& c : cases) {
        t::XlsBook book = t::makeXlsBook();
        ASSERT_TRUE(c.load(*book)) << c.what << ": " << book->errorMessage();
        EXPECT_EQ(book->sheetCount(), c.sheets) << c.what;
        EXPECT_EQ(cellsOf(*book), c.cells) << c.what;
    }

    // Without empty cells, the blank at row 6, column 1 reads as Empty, while the label string
    // beside it is still there.
    t::XlsBook noBlanks = t::makeXlsBook();
    ASSERT_TRUE(noBlanks->loadWithoutEmptyCells(name.c_str())) << noBlanks->errorMessage();
    EXPECT_EQ(noBlanks->getSheet(0)->cellType(6, 1), TypeEmpty);
    EXPECT_EQ(noBlanks->getSheet(0)->cellType(6, 0), TypeString);

    // A book loaded from sheet 1 alone names its only sheet "Second" and makes index 0 active.
    t::XlsBook one = t::makeXlsBook();
    ASSERT_TRUE(one->loadSheet(name.c_str(), 1, nullptr));
    EXPECT_EQ(std::u16string(one->getSheetName(0)), u"Second");
    EXPECT_EQ(one->activeSheet(), 0);

    // Index 2 is one past the two sheets and -2 is negative. Both must fail with the same message
    // and leave the book with no sheets.
    for (int bad : {2, -2}) {
        t::XlsBook book = t::makeXlsBook();
        EXPECT_FALSE(book->loadSheet(name.c_str(), bad, nullptr));
        EXPECT_EQ(std::string(book->errorMessage()), "sheetIndex is out of range");
        EXPECT_EQ(book->sheetCount(), 0);
    }
}

// A sheet whose workbook stream is several megabytes, from a file: the
// loader lets go of the file's pages as it reads and sizes its tables from a
// first pass over the record headers; every cell must still come back, from
// the whole load and from one that reads some rows only.
// Excel keeps 4,000 formats in a binary book: XF records past that are
// refused, in a new book and in one read with fewer; a book read with more
// keeps them all through a save.
TEST(BookLoad, FormatsPastExcelsLimitAreRefused) {
    // A new book starts with builtIn formats, and the loop adds more until there are exactly 4000.
    t::XlsBook fresh = t::makeXlsBook();
    const int builtIn = fresh->formatSize();
    for (int i = builtIn; i < 4000; ++i)
        ASSERT_NE(fresh->addFormat(nullptr), nullptr) << i << ": " << fresh->errorMessage();
    // The 4001st add is refused even when copying an existing format, and the count stays at 4000.
    EXPECT_EQ(fresh->addFormat(fresh->format(20)), nullptr);
    EXPECT_STREQ(fresh->errorMessage(), "maximum number of formats is exceeded");
    EXPECT_EQ(fresh->formatSize(), 4000);

    // One XF record with a 20-byte body (2+2+2+4+8+2). The file repeats it 4100 times among the
    // globals, which is 100 past the limit.
    const std::string xf = record(0x00E0, u16(0) + u16(0) + u16(0x0001) + std::string("\x20\0\0\0", 4) +
                                              std::string(8, '\0') + u16(0x20C0));
    std::string many;
    for (int i = 0; i < 4100; ++i)
        many += xf;
    const std::string file = oneSheetFile(number(0, 0, 1.5), many);
    t::XlsBook loaded = t::makeXlsBook();
    ASSERT_TRUE(loaded->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << loaded->errorMessage();
    // All 4100 loaded formats are kept, since the limit refuses adding formats, not reading them.
    // One more add still fails.
    EXPECT_EQ(loaded->formatSize(), 4100);
    EXPECT_EQ(loaded->addFormat(nullptr), nullptr);
    EXPECT_STREQ(loaded->errorMessage(), "maximum number of formats is exceeded");
    // A save and reload must keep all 4100 formats and still read the cell written before them.
    const std::string saved = t::bytesOf(*loaded);
    t::XlsBook back = t::makeXlsBook();
    ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << back->errorMessage();
    EXPECT_EQ(back->formatSize(), 4100);
    EXPECT_EQ(back->getSheet(0)->readNumber(0, 0, nullptr), 1.5);
}

TEST(BookLoad, ALargeSheetComesBackWholeFromAFile) {
    constexpr int rows = 40000;
    // Labels repeat every 700 rows, so 40,000 string cells share only 700 distinct texts.
    auto label = [](int r) {
        char text[16];
        std::snprintf(text, sizeof text, "t%d", r % 700);
        return std::string(text);
    };
    // The text cell() should give for each column. For row 3 that is "9", "3.25", "t3", "TRUE" and
    // "_".
    auto expected = [&](int r, int c) -> std::string {
        switch (c) {
        case 0: return std::to_string(r * 3);
        case 1: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", r + 0.25);
            return text;
        }
        case 2: return label(r);
        case 3: return r % 2 ? "TRUE" : "FALSE";
        default: return "_";
        }
    };
    t::XlsBook book = t::makeXlsBook();
    ISheet* sheet = book->addSheet(u"Big", nullptr);
    for (int r = 0; r < rows; ++r) {
        sheet->writeNumber(r, 0, r * 3, nullptr);
        sheet->writeNumber(r, 1, r + 0.25, nullptr);
        const std::string text = label(r);
        sheet->writeString(r, 2, std::u16string(text.begin(), text.end()).c_str(), nullptr, TypeString);
        sheet->writeBool(r, 3, r % 2 != 0, nullptr, TypeErrorNone);
        sheet->writeBlank(r, 4, nullptr);
    }
    const fs::path file = t::scratchDir() / "big.xls";
    const std::string path = file.string();
    const std::u16string name(path.begin(), path.end());
    ASSERT_TRUE(book->save(name.c_str(), true)) << book->errorMessage();
    // 2u << 20 is 2,097,152 bytes, so the loads below are known to read a stream of more than 2
    // MiB.
    ASSERT_GT(fs::file_size(file), 2u << 20);

    // String cells are narrowed unit by unit, which is exact for the ASCII labels. Any other cell
    // type gives "?".
    auto cell = [](ISheet* s, int r, int c) -> std::string {
        switch (s->cellType(r, c)) {
        case TypeNumber: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", s->readNumber(r, c, nullptr));
            return text;
        }
        case TypeString: {
            std::u16string text = s->readString(r, c, nullptr);
            return std::string(text.begin(), text.end());
        }
        case TypeBoolean: return s->readBool(r, c, nullptr) ? "TRUE" : "FALSE";
        case TypeBlank: return "_";
        default: return "?";
        }
    };
    t::XlsBook whole = t::makeXlsBook();
    ASSERT_TRUE(whole->load(name.c_str(), nullptr)) << whole->errorMessage();
    ISheet* back = whole->getSheet(0);
    // lastRow and lastCol are one past the last used index: rows 0 to 39,999 give 40,000, and
    // columns 0 to 4 give 5.
    EXPECT_EQ(back->lastRow(), rows);
    EXPECT_EQ(back->lastCol(), 5);
    // Every mismatch is counted, but ++wrong < 5 lets only the first four print. A fault that hits
    // every cell then gives a few messages and a count.
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 5; ++c)
            if (cell(back, r, c) != expected(r, c) && ++wrong < 5)
                ADD_FAILURE() << "cell " << r << "," << c << ": " << cell(back, r, c);
    EXPECT_EQ(wrong, 0);

    t::XlsBook part = t::makeXlsBook();
    // Rows 39,997 to 39,999 inclusive. The partial sheet must start at 39,997, and row 39,996 must
    // come back empty.
    ASSERT_TRUE(part->loadPartially(name.c_str(), 0, rows - 3, rows - 1, nullptr)) << part->errorMessage();
    ISheet* tail = part->getSheet(0);
    EXPECT_EQ(tail->firstRow(), rows - 3);
    EXPECT_EQ(tail->cellType(rows - 4, 0), TypeEmpty);
    for (int r = rows - 3; r < rows; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(cell(tail, r, c), expected(r, c)) << r << "," << c;
}

TEST(BookLoad, RecordsTheSheetDoesNotReadAreKeptInPlace) {
    // The sheet holds a record with id 0x0800 and a 3-byte body. The globals hold one with id
    // 0x0894 and a 12-byte body that begins with its own id bytes.
    const std::string unknown = record(0x0800, "\x01\x02\x03");
    const std::string file =
        oneSheetFile(number(0, 0, 1.5) + unknown, record(0x0894, std::string("\x94\x08\0\0\0\0\0\0\0\0\0\0", 12)));
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    EXPECT_EQ(book->getSheet(0)->readNumber(0, 0, nullptr), 1.5);
    std::string stream = workbookStream(t::bytesOf(*book));
    // The first EOF in the stream is taken as the globals' end, since the globals come first.
    size_t globalsEof = stream.find(record(0x000A, ""));
    size_t kept = stream.find(record(0x0894, std::string("\x94\x08\0\0\0\0\0\0\0\0\0\0", 12)));
    ASSERT_NE(kept, std::string::npos);
    // kept + 16 is the 4-byte header plus the 12-byte body, so the kept record must end exactly
    // where that EOF begins.
    EXPECT_EQ(kept + 16, globalsEof) << "an unknown globals record goes right before the globals' EOF";
    size_t sheetKept = stream.find(unknown);
    ASSERT_NE(sheetKept, std::string::npos);
    // The sheet's unknown record must be written last, with the sheet's EOF right after it.
    EXPECT_EQ(stream.substr(sheetKept + unknown.size(), 4), record(0x000A, ""));
}

// An embedded chart's substream inside a worksheet: its BOF must not become
// the sheet's, and the cells after it must still be read and saved.
TEST(BookLoad, ANestedSubstreamLeavesTheSheetAWorksheet) {
    // A chart substream has its own BOF of type 0x0020, one record and its own EOF. It sits
    // between two number cells.
    const std::string chart = bof(0x0020) + record(0x1001, u16(0)) + record(0x000A, "");
    const std::string file = oneSheetFile(number(0, 0, 1) + chart + number(1, 0, 2));
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    // The sheet stays a worksheet, and the number after the nested EOF is read, so that EOF does
    // not end the sheet.
    EXPECT_EQ(book->sheetType(0), SheetTypeSheet);
    EXPECT_EQ(book->getSheet(0)->readNumber(1, 0, nullptr), 2.0);

    std::string saved = t::bytesOf(*book);
    t::XlsBook back = t::makeXlsBook();
    ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << back->errorMessage();
    EXPECT_EQ(back->getSheet(0)->readNumber(0, 0, nullptr), 1.0);
    EXPECT_EQ(back->getSheet(0)->readNumber(1, 0, nullptr), 2.0);
    // The whole nested substream is written back as one unbroken run of bytes.
    EXPECT_NE(workbookStream(saved).find(chart), std::string::npos);
}

TEST(BookLoad, AChartSheetIsWrittenBackByteForByte) {
    const std::string body = record(0x1001, u16(7)) + record(0x0800, "xyz");
    // A sheet BOF of type 0x0020 makes the whole sheet a chart, whose records the save must copy
    // unchanged.
    const std::string file = oneSheetFile(body, {}, 0x0020);
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    EXPECT_EQ(book->sheetType(0), SheetTypeChart);
    EXPECT_NE(workbookStream(t::bytesOf(*book)).find(bof(0x0020) + body + record(0x000A, "")), std::string::npos);
}

// Substreams kept as bytes that the end of the stream cuts off before their
// EOF: the zeros padding the stream are no records of theirs, and what we save
// closes them, so the save loads again with what the first load read. A
// filler record of 0 to 3 bytes puts the zeros padding the stream loaded on
// each alignment, and a BOOKEXT record (which the save drops) of 2,000 to
// 2,003 bytes those padding the shorter stream saved; those that load at all
// must survive the round trip.
TEST(BookLoad, ASubstreamCutOffByTheStreamsEndSavesWholeAndLoadsAgain) {
    const std::string chartBody = record(0x1001, u16(7)) + record(0x0800, "xyz");
    const struct {
        const char* what;
        uint16_t sheetDt;
        std::string sheetRecords;  // after the sheet's BOF, up to the stream's end
        std::string keptRun;       // what the saved stream holds in one piece before the filler
    } cases[] = {
        {"a chart sheet", 0x0020, chartBody, bof(0x0020) + chartBody},
        {"a sheet of an unknown kind", 0x0029, chartBody, bof(0x0029) + chartBody},
        {"a worksheet's embedded chart", 0x0010, number(0, 0, 1.5) + bof(0x0020) + chartBody,
         bof(0x0020) + chartBody},
    };
    // Counts the variants of this case that load at all, since a load may refuse some of the 16
    // files.
    for (const auto& c : cases) {
        int loaded = 0;
        // Four lengths of the dropped record times four filler sizes give 16 files per case.
        for (int dropped = 2000; dropped < 2004; ++dropped)
            for (int filler = 0; filler < 4; ++filler) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(dropped) + " bytes dropped, filler of " +
                             std::to_string(filler));
                const std::string fill = record(0x0801, std::string(filler, 'f'));
                const std::string globals = oneSheetGlobals(record(0x0863, std::string(dropped, 'b')));
                // No EOF follows the filler, so the sheet's substream runs into the end of the
                // stream.
                const std::string file = t::saveNew(globals + bof(c.sheetDt) + c.sheetRecords + fill);
                t::XlsBook book = t::makeXlsBook();
                // A refused file is skipped. Only the count checked after the loops must be above
                // zero.
                if (!book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1))
                    continue;
                ++loaded;
                const std::string saved = t::bytesOf(*book);
                ASSERT_FALSE(saved.empty()) << book->errorMessage();
                // The saved stream must hold the kept run and the filler, then an EOF that the
                // save itself added.
                EXPECT_NE(workbookStream(saved).find(c.keptRun + fill + record(0x000A, "")), std::string::npos);
                t::XlsBook back = t::makeXlsBook();
                ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1))
                    << back->errorMessage();
                EXPECT_EQ(back->sheetCount(), 1);
                EXPECT_EQ(cellsOf(*back), cellsOf(*book));
                // If a second save matches the first, the first save already wrote a form that
                // loads and saves unchanged.
                EXPECT_TRUE(t::bytesOf(*back) == saved) << "a second save writes other bytes";
            }
        EXPECT_GT(loaded, 0) << c.what;
    }
}

TEST(BookLoad, CorruptStreamsFailWithAClearMessage) {
    // Each case pairs a malformed stream with the exact message the load must set. They cover: a
    // record with id 0, a string-index cell in a book without strings, a number cell in column
    // 300, a record whose trailing word gives column 256, a 3-byte body for the record the message
    // names, and a second BOF in the globals with 0x0400 in its first field.
    const std::pair<std::string, const char*> cases[] = {
        {oneSheetFile(record(0x0000, "")), "read error: record id can't be 0"},
        {oneSheetFile(record(0x00FD, u16(0) + u16(0) + u16(15) + std::string(4, '\0'))),
         "LabelSst: sst index is out of range"},
        {oneSheetFile(record(0x0203, u16(0) + u16(300) + u16(15) + std::string(8, '\0'))),
         "SheetIndex: col can't be more than 255"},
        {oneSheetFile(record(0x00BD, u16(0) + u16(254) + std::string(18, '\0') + u16(256))),
         "SheetIndex: col can't be more than 255"},
        {oneSheetFile("", record(0x013D, "abc")), "RRTabId size is incorrect"},
        {oneSheetFile("", record(0x0809, u16(0x0400) + u16(5) + std::string(12, '\0'))),
         "Workbook: file is corrupt"},
    };
    for (const auto& [file, message] : cases) {
        t::XlsBook book = t::makeXlsBook();
        EXPECT_FALSE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1));
        EXPECT_EQ(std::string(book->errorMessage()), message);
        // A failed load must leave no sheets behind.
        EXPECT_EQ(book->sheetCount(), 0);
    }
}

// LibreOffice's own .xls, made from a CSV: we read its values, and after our
// save LibreOffice gives the same CSV again.
TEST(BookLoad, LibreOfficeFilesLoadAndSurviveOurSave) {
    fs::path dir = t::scratchDir();
    const std::string csv = "Item,Count,Price\napple,3,0.5\npear,12,1.25\n\"a, b\",-4,1E+20\n";
    t::writeFile(dir / "in.csv", csv);
    fs::path xls = t::sofficeConvert(dir / "in.csv", "xls", dir / "lo");
    // An empty path means the LibreOffice conversion failed.
    ASSERT_FALSE(xls.empty());
    std::string bytes = t::readFile(xls);
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    // Row 3 comes from the quoted CSV field, so the comma stays inside one cell instead of
    // splitting it.
    EXPECT_EQ(std::u16string(sheet->readString(3, 0, nullptr)), u"a, b");
    EXPECT_EQ(sheet->readNumber(2, 1, nullptr), 12.0);
    EXPECT_EQ(sheet->readNumber(2, 2, nullptr), 1.25);
    EXPECT_EQ(sheet->readNumber(3, 2, nullptr), 1e20);

    // The reference is LibreOffice's CSV of its own file, not the input CSV, so LibreOffice's
    // number formatting falls out of the comparison.
    fs::path original = t::sofficeConvert(xls, "csv", dir / "orig");
    ASSERT_FALSE(original.empty());
    fs::path resaved = dir / "again.xls";
    t::writeFile(resaved, t::bytesOf(*book));
    fs::path back = t::sofficeConvert(resaved, "csv", dir / "back");
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(t::readFile(back), t::readFile(original));
    // xlrd reads our save as a third reader. The sheet name "in" comes from the CSV's file name.
    auto result = t::runPython("import sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                               "print(s.name, s.row_values(2), s.row_values(3))",
                               {resaved.string()});
    EXPECT_EQ(result.output, "in ['pear', 12.0, 1.25] ['a, b', -4.0, 1e+20]\n") << result.output;
}

// Formula cells follow the row selection like any cell, and come back from
// our save.
TEST(BookLoad, FormulaCellsFollowTheRowSelection) {
    // Builds a formula record: row, column 0, 15, the cached result row + 0.5 as eight bytes, a
    // zero word and four zero bytes, then a token length of 3 and three token bytes.
    auto formula = [](uint16_t row) {
        std::string value(8, '\0');
        const double cached = row + 0.5;
        std::memcpy(value.data(), &cached, 8);
        return record(0x0006, u16(row) + u16(0) + u16(15) + value + u16(0) + std::string(4, '\0') + u16(3) +
                                  std::string("\x1E\x05\x00", 3));
    };
    // Formulas sit at rows 0 and 5, with a number at row 6 after them.
    const std::string file = oneSheetFile(formula(0) + formula(5) + number(6, 0, 1));
    t::XlsBook some = t::makeXlsBook();
    // Sheet 0, rows 0 to 4: the formula at row 0 is kept and the one at row 5 is dropped.
    ASSERT_TRUE(some->loadRaw(file.data(), unsigned(file.size()), 0, 0, 4)) << some->errorMessage();
    EXPECT_TRUE(some->getSheet(0)->isFormula(0, 0));
    EXPECT_EQ(some->getSheet(0)->cellType(5, 0), TypeEmpty);

    t::XlsBook all = t::makeXlsBook();
    ASSERT_TRUE(all->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << all->errorMessage();
    std::string saved = t::bytesOf(*all);
    t::XlsBook back = t::makeXlsBook();
    ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << back->errorMessage();
    for (int row : {0, 5}) {
        EXPECT_TRUE(back->getSheet(0)->isFormula(row, 0)) << row;
        // The cached results 0.5 and 5.5 must come back after the save.
        EXPECT_EQ(back->getSheet(0)->readNumber(row, 0, nullptr), row + 0.5) << row;
    }
    // The first ten bytes are the header, row, column and the word 15. They show that row 5's
    // formula was written with its original body length.
    EXPECT_NE(workbookStream(saved).find(formula(5).substr(0, 10)), std::string::npos);
}

TEST(BookLoad, ABookLoadedForItsInformationIsNotSaved) {
    t::XlsBook source = t::everyCellKindBook();
    std::string bytes = t::bytesOf(*source);
    fs::path file = t::scratchDir() / "info.xls";
    t::writeFile(file, bytes);
    std::u16string name;
    for (char c : file.string())
        name.push_back(char16_t(uint8_t(c)));
    t::XlsBook book = t::makeXlsBook();
    // loadInfo reads the sheet list but no sheets.
    ASSERT_TRUE(book->loadInfo(name.c_str()));
    EXPECT_EQ(std::u16string(book->getSheetName(1)), u"Second");
    const char* data = nullptr;
    unsigned size = 0;
    // Saving a book loaded this way must fail. The book has sheet entries but no sheets, which the
    // integrity check reports.
    EXPECT_FALSE(book->saveRaw(&data, &size));
    EXPECT_EQ(std::string(book->errorMessage()), "integrity error: _boundSheets.size() != _sheets.size()");
}

// Gnumeric's files, BIFF8 and BIFF5 ("Book" stream, 8-bit texts), load with
// their values and are saved as BIFF8 that xlrd reads the same.
TEST(BookLoad, GnumericFilesOfBothVersionsLoad) {
    // The test needs the ssconvert program and is skipped without it.
    if (!t::haveProgram("ssconvert"))
        GTEST_SKIP() << "ssconvert is not installed";
    fs::path dir = t::scratchDir();
    t::writeFile(dir / "in.csv", "Item,Count\napple,3\npear,0.25\nplum,-1e10\n");
    for (const char* exporter : {"Gnumeric_Excel:excel_biff8", "Gnumeric_Excel:excel_biff7"}) {
        // substr(21) drops "Gnumeric_Excel:excel_" (15 + 6 characters), so the files are named
        // biff8.xls and biff7.xls.
        fs::path xls = dir / (std::string(exporter).substr(21) + ".xls");
        auto made = t::run({"ssconvert", "-T", exporter, (dir / "in.csv").string(), xls.string()});
        ASSERT_EQ(made.status, 0) << made.output;
        std::string bytes = t::readFile(xls);
        t::XlsBook book = t::makeXlsBook();
        ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1))
            << exporter << ": " << book->errorMessage();
        EXPECT_EQ(cellsOf(*book), "Item@0:0,0 Count@0:0,1 apple@0:1,0 3@0:1,1 pear@0:2,0 0.25@0:2,1 plum@0:3,0 "
                                  "-1e+10@0:3,1 ")
            << exporter;
        fs::path resaved = dir / "again.xls";
        std::string saved = t::bytesOf(*book);
        t::writeFile(resaved, saved);
        // The bytes searched for are a BOF header with a 16-byte length and 0x0500 in its first
        // field. Their absence shows that even the BIFF5 input was saved as BIFF8.
        EXPECT_EQ(workbookStream(saved).find(std::string("\x09\x08\x10\x00\x00\x05", 6)), std::string::npos)
            << exporter << ": a BIFF5 BOF in the file we wrote";
        auto read = t::runPython("import sys,xlrd; b=xlrd.open_workbook(sys.argv[1]); s=b.sheet_by_index(0); "
                                 "print(b.biff_version, s.name, [s.row_values(r) for r in range(s.nrows)])",
                                 {resaved.string()});
        // xlrd must report version 80 and the sheet name "in.csv" that ssconvert gave, for both
        // inputs.
        EXPECT_EQ(read.output,
                  "80 in.csv [['Item', 'Count'], ['apple', 3.0], ['pear', 0.25], ['plum', -10000000000.0]]\n")
            << exporter << ": " << read.output;
    }
}

// A richer LibreOffice file (merged cells, a comment, a hyperlink, a defined
// name, dates, formulas, two sheets) comes through our load and save with
// the values xlrd and LibreOffice read from the original.
TEST(BookLoad, ARichLibreOfficeFileSurvivesOurSave) {
    fs::path dir = t::scratchDir();
    // openpyxl builds an .xlsx with merged cells, a date, a formula, a hyperlink, a comment, a
    // defined name and a second sheet. LibreOffice then turns it into the .xls that is loaded.
    auto made = t::runPython(R"(
import sys, datetime, openpyxl
from openpyxl.comments import Comment
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Main'
ws['A1'] = 'Merged title'
ws.merge_cells('A1:C1')
ws['A2'] = 'when'; ws['B2'] = datetime.datetime(2021, 7, 4)
ws['A3'] = 'sum'; ws['B3'] = 2.5; ws['C3'] = '=B3*4'
ws['A4'] = 'link'; ws['A4'].hyperlink = 'https://example.com/'
ws['A5'] = 'noted'; ws['A5'].comment = Comment('a comment', 'me')
ws2 = wb.create_sheet('Other')
for r in range(1, 30):
    ws2.cell(r, 1, r * 1.5); ws2.cell(r, 2, 'row %d' % r)
wb.defined_names.append(openpyxl.workbook.defined_name.DefinedName('Total', attr_text='Main!$B$3'))
wb.save(sys.argv[1])
)",
                             {(dir / "rich.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path xls = t::sofficeConvert(dir / "rich.xlsx", "xls", dir / "lo");
    ASSERT_FALSE(xls.empty());
    std::string bytes = t::readFile(xls);
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(std::u16string(book->getSheet(0)->readString(0, 0, nullptr)), u"Merged title");
    EXPECT_TRUE(book->getSheet(0)->isDate(1, 1));
    // Sheet "Other" row 29 is index 28 and holds 29 * 1.5 = 43.5.
    EXPECT_EQ(book->getSheet(1)->readNumber(28, 0, nullptr), 43.5);
    EXPECT_TRUE(book->getSheet(0)->isFormula(2, 2));
    // C3 holds B3*4, whose cached result is 2.5 * 4 = 10.
    EXPECT_EQ(book->getSheet(0)->readNumber(2, 2, nullptr), 10.0);

    fs::path resaved = dir / "again.xls";
    t::writeFile(resaved, t::bytesOf(*book));
    const char* dump = "import sys,xlrd\n"
                       "b=xlrd.open_workbook(sys.argv[1])\n"
                       "for s in b.sheets(): print(s.name, [s.row_values(r) for r in range(s.nrows)], "
                       "s.merged_cells if hasattr(s, 'merged_cells') else '')\n";
    auto before = t::runPython(dump, {xls.string()});
    auto after = t::runPython(dump, {resaved.string()});
    ASSERT_EQ(before.status, 0) << before.output;
    // xlrd's dump of rows and merged ranges must match for the original and our save.
    EXPECT_EQ(after.output, before.output);
    fs::path csvBefore = t::sofficeConvert(xls, "csv", dir / "c1");
    fs::path csvAfter = t::sofficeConvert(resaved, "csv", dir / "c2");
    ASSERT_FALSE(csvBefore.empty());
    ASSERT_FALSE(csvAfter.empty());
    EXPECT_EQ(t::readFile(csvAfter), t::readFile(csvBefore));
    // Converting our save to .xlsx lets openpyxl check the formula text, merge range, comment and
    // hyperlink target, none of which a CSV shows.
    fs::path xlsx = t::sofficeConvert(resaved, "xlsx", dir / "x");
    ASSERT_FALSE(xlsx.empty());
    auto formula = t::runPython("import sys,openpyxl; ws=openpyxl.load_workbook(sys.argv[1])['Main']; "
                                "print(ws['C3'].value, ws.merged_cells.ranges, ws['A5'].comment is not None, "
                                "ws['A4'].hyperlink.target if ws['A4'].hyperlink else None)",
                                {xlsx.string()});
    EXPECT_EQ(formula.output, "=B3*4 [<MergedCellRange A1:C1>] True https://example.com/\n") << formula.output;
}

// A picture and a chart that LibreOffice writes stay in the file through our
// load and save: LibreOffice still finds both, and the cells are unchanged.
TEST(BookLoad, PicturesAndChartsSurviveOurSave) {
    fs::path dir = t::scratchDir();
    // Python writes a 40 by 30 PNG to the second argument. It then builds a sheet with n1..n5 and
    // their squares, a bar chart of column B and that image.
    auto made = t::runPython(R"(
import sys, openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.drawing.image import Image
from PIL import Image as PilImage
PilImage.new('RGB', (40, 30), (200, 30, 30)).save(sys.argv[2])
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Chart'
for r in range(1, 6):
    ws.cell(r, 1, 'n%d' % r); ws.cell(r, 2, r * r)
chart = BarChart()
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=5))
ws.add_chart(chart, 'D2')
ws.add_image(Image(sys.argv[2]), 'D20')
wb.save(sys.argv[1])
)",
                             {(dir / "drawing.xlsx").string(), (dir / "red.png").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path xls = t::sofficeConvert(dir / "drawing.xlsx", "xls", dir / "lo");
    ASSERT_FALSE(xls.empty());
    std::string bytes = t::readFile(xls);
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    fs::path resaved = dir / "again.xls";
    t::writeFile(resaved, t::bytesOf(*book));

    const char* count = "import sys,openpyxl; ws=openpyxl.load_workbook(sys.argv[1])['Chart']; "
                        "print(len(ws._charts), len(ws._images), [ws.cell(r, 2).value for r in range(1, 6)])";
    // Both files go through LibreOffice to .xlsx, so openpyxl counts charts and images the same
    // way for each.
    fs::path before = t::sofficeConvert(xls, "xlsx", dir / "x1");
    fs::path after = t::sofficeConvert(resaved, "xlsx", dir / "x2");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    auto original = t::runPython(count, {before.string()});
    auto ours = t::runPython(count, {after.string()});
    // The original must show one chart, one image and the squares 1 to 25. Our save must then give
    // exactly the same output.
    EXPECT_EQ(original.output, "1 1 [1, 4, 9, 16, 25]\n");
    EXPECT_EQ(ours.output, original.output);
}
