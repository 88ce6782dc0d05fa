// A sheet's substream as we write it: the fixed record order of a new sheet,
// cells row by row in column order whatever order they were written in,
// ROW records made for rows with cells, and run records (MULRK, MULBLANK)
// split into single cells.
#include "tests/xls/XlsTestUtil.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tabulix;
namespace t = ledgerline::test;

namespace {

struct Rec {
    uint16_t id;
    std::string data;
};

uint16_t at16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// The records of the first sheet substream (after the globals' EOF).
std::vector<Rec> firstSheet(IBook& book) {
    t::LoadedXls loaded(t::bytesOf(book));
    loaded.load();
    std::string stream = loaded.readAll();
    std::vector<Rec> out;
    bool inSheet = false;
    for (size_t at = 0; at + 4 <= stream.size();) {
        uint16_t id = at16(stream, at), size = at16(stream, at + 2);
        if (id == 0)
            break;
        if (inSheet)
            out.push_back({id, stream.substr(at + 4, size)});
        if (id == 0x000A && inSheet)
            break;
        if (id == 0x000A)
            inSheet = true;
        at += 4 + size;
    }
    return out;
}

std::string idsOf(const std::vector<Rec>& records) {
    std::string out;
    char text[8];
    for (const Rec& r : records) {
        std::snprintf(text, sizeof text, "%04X ", r.id);
        out += text;
    }
    return out;
}

// Row and column of each cell record, in file order.
std::string cellOrder(const std::vector<Rec>& records) {
    std::string out;
    for (const Rec& r : records)
        if (r.id == 0x027E || r.id == 0x0203 || r.id == 0x00FD || r.id == 0x0201 || r.id == 0x0205)
            out += std::to_string(at16(r.data, 0)) + "," + std::to_string(at16(r.data, 2)) + " ";
    return out;
}

std::string rowsOf(const std::vector<Rec>& records) {
    std::string out;
    for (const Rec& r : records)
        if (r.id == 0x0208)
            out += std::to_string(at16(r.data, 0)) + ":" + std::to_string(at16(r.data, 2)) + "-" +
                   std::to_string(at16(r.data, 4)) + " ";
    return out;
}

std::string record(uint16_t id, const std::string& data) {
    std::string out{char(id & 0xFF), char(id >> 8), char(data.size() & 0xFF), char(data.size() >> 8)};
    return out + data;
}

std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }

}  // namespace

TEST(SheetStream, ANewSheetWritesTheFixedRecordOrder) {
    t::XlsBook book = t::makeXlsBook();
    book->addSheet(u"S", nullptr);
    std::vector<Rec> records = firstSheet(*book);
    // BOF, INDEX, CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA, SAVERECALC,
    // PRINTHEADERS, PRINTGRIDLINES, GRIDSET, GUTS, DEFAULTROWHEIGHT, WSBOOL,
    // the page setup (HEADER, FOOTER, HCENTER, VCENTER, SETUP), DEFCOLWIDTH,
    // DIMENSIONS, WINDOW2, PHONETICINFO, EOF.
    EXPECT_EQ(idsOf(records), "0809 020B 000D 000C 000F 0011 0010 005F 002A 002B 0082 0080 0225 0081 0014 0015 "
                              "0083 0084 00A1 0055 0200 023E 00EF 000A ");
}

TEST(SheetStream, CellsAreWrittenRowByRowWithRowRecords) {
    t::XlsBook book = t::makeXlsBook();
    ISheet* sheet = book->addSheet(u"S", nullptr);
    sheet->writeNumber(1, 1, 0.5, nullptr);   // B2
    sheet->writeString(0, 0, u"a", nullptr, TypeString);  // A1
    sheet->writeBool(1, 0, true, nullptr, TypeErrorNone);  // A2
    sheet->writeBlank(5, 3, book->format(15));
    std::vector<Rec> records = firstSheet(*book);
    EXPECT_EQ(cellOrder(records), "0,0 1,0 1,1 5,3 ");
    EXPECT_EQ(rowsOf(records), "0:0-1 1:0-2 5:3-4 ");
    // Saving again writes the same substream.
    EXPECT_EQ(idsOf(firstSheet(*book)), idsOf(records));
}

// A sheet far larger than the write buffer, every kind of cell mixed in its
// rows (formulas, whose records vary in size, between the fixed-size ones,
// and gaps): the records come out whole, row by row in column order, across
// every refill of the buffer, and the saved book reads back cell for cell.
TEST(SheetStream, LargeMixedSheetCrossesTheWriteBufferWhole) {
    enum Kind { rk, number, text, blank, boolean, formula, empty, kinds };
    const uint16_t ids[kinds] = {0x027E, 0x0203, 0x00FD, 0x0201, 0x0205, 0x0006, 0};
    const int rows = 6000, cols = 13;
    const auto kindAt = [](int r, int c) { return Kind((r * 3 + c) % kinds); };
    t::XlsBook book = t::makeXlsBook();
    ISheet* sheet = book->addSheet(u"S", nullptr);
    std::string expected;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols - r % 4; ++c) {
            const std::u16string label = u"t" + std::u16string(1, char16_t(u'a' + (r + c) % 26));
            switch (kindAt(r, c)) {
            case rk: ASSERT_TRUE(sheet->writeNumber(r, c, r * 4 + c, nullptr)); break;
            case number: ASSERT_TRUE(sheet->writeNumber(r, c, r + 0.1 * c + 0.01, nullptr)); break;
            case text: ASSERT_TRUE(sheet->writeString(r, c, label.c_str(), nullptr, TypeString)); break;
            case blank: ASSERT_TRUE(sheet->writeBlank(r, c, book->format(15))); break;
            case boolean: ASSERT_TRUE(sheet->writeBool(r, c, r % 2 == 0, nullptr, TypeErrorNone)); break;
            case formula: ASSERT_TRUE(sheet->writeFormula(r, c, u"1+2", nullptr)); break;
            default: continue;
            }
            expected += std::to_string(ids[kindAt(r, c)]) + "@" + std::to_string(r) + "," + std::to_string(c) + " ";
        }
    const std::string bytes = t::bytesOf(*book);
    ASSERT_GT(bytes.size(), size_t(1) << 20);

    std::string cells, rowRecords;
    for (const Rec& rec : firstSheet(*book)) {
        if (rec.id == 0x0208)
            rowRecords += std::to_string(at16(rec.data, 0)) + ":" + std::to_string(at16(rec.data, 4)) + " ";
        for (uint16_t id : ids)
            if (id != 0 && rec.id == id)
                cells += std::to_string(id) + "@" + std::to_string(at16(rec.data, 0)) + "," +
                         std::to_string(at16(rec.data, 2)) + " ";
    }
    EXPECT_TRUE(cells == expected) << "the cell records differ from the cells written";
    std::string expectedRows;
    for (int r = 0; r < rows; ++r)
        expectedRows += std::to_string(r) + ":" + std::to_string(cols - r % 4 - (kindAt(r, cols - r % 4 - 1) == empty)) + " ";
    EXPECT_TRUE(rowRecords == expectedRows) << "a ROW record differs";

    t::XlsBook loaded = t::makeXlsBook();
    ASSERT_TRUE(loaded->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << loaded->errorMessage();
    ISheet* back = loaded->getSheet(0);
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols - r % 4; ++c) {
            const std::u16string label = u"t" + std::u16string(1, char16_t(u'a' + (r + c) % 26));
            switch (kindAt(r, c)) {
            case rk: wrong += back->readNumber(r, c, nullptr) != r * 4 + c; break;
            case number: wrong += back->readNumber(r, c, nullptr) != r + 0.1 * c + 0.01; break;
            case text: wrong += back->readString(r, c, nullptr) != label; break;
            case blank: wrong += back->cellType(r, c) != TypeBlank; break;
            case boolean: wrong += back->readBool(r, c, nullptr) != (r % 2 == 0); break;
            case formula: wrong += !back->isFormula(r, c); break;
            default: wrong += back->cellType(r, c) != TypeEmpty; break;
            }
        }
    EXPECT_EQ(wrong, 0);
}

TEST(SheetStream, RunRecordsBecomeSingleCells) {
    std::string bof = record(0x0809, u16(0x0600) + u16(5) + std::string(12, '\0'));
    std::string sheetBof = record(0x0809, u16(0x0600) + u16(0x10) + std::string(12, '\0'));
    std::string globals = bof + record(0x0085, u32(0) + u16(0) + std::string("\x01\x00S", 3)) + record(0x000A, "");
    // MULRK at row 3 from column 2: 1, 2, 3 as RK values; MULBLANK at row 4, columns 0-4.
    std::string mulRk = record(0x00BD, u16(3) + u16(2) + u16(15) + u32(0x3FF00000) + u16(15) + u32(0x40000000) +
                                           u16(15) + u32(0x40080000) + u16(4));
    std::string mulBlank = record(0x00BE, u16(4) + u16(0) + u16(15) + u16(15) + u16(15) + u16(15) + u16(15) + u16(4));
    std::string file = t::saveNew(globals + sheetBof + mulRk + mulBlank + record(0x000A, ""));

    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    for (int c = 2; c <= 4; ++c)
        EXPECT_EQ(sheet->readNumber(3, c, nullptr), double(c - 1));
    for (int c = 0; c <= 4; ++c)
        EXPECT_EQ(sheet->cellType(4, c), TypeBlank);
    EXPECT_EQ(cellOrder(firstSheet(*book)), "3,2 3,3 3,4 4,0 4,1 4,2 4,3 4,4 ");
}

// Records kept as bytes go back in their fixed places, whatever their place
// in the file; unknown ones follow the sheet's own records, before EOF.
TEST(SheetStream, KeptRecordsGoBackInTheirPlaces) {
    std::string bof = record(0x0809, u16(0x0600) + u16(5) + std::string(12, '\0'));
    std::string sheetBof = record(0x0809, u16(0x0600) + u16(0x10) + std::string(12, '\0'));
    std::string globals = bof + record(0x0085, u32(0) + u16(0) + std::string("\x01\x00S", 3)) + record(0x000A, "");
    std::string sheet = record(0x020B, std::string(16, '\0') + u32(1234)) + record(0x0800, "?") + record(0x01BA, std::string("\x01\x00\x00X", 4)) +
                        record(0x088B, std::string(16, '\0')) + record(0x089C, std::string(38, '\0')) +
                        record(0x0050, std::string(6, '\0'));
    std::string file = t::saveNew(globals + sheetBof + sheet + record(0x000A, ""));
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    std::vector<Rec> records = firstSheet(*book);
    ASSERT_GT(records.size(), 1u);
    EXPECT_EQ(records[1].data.size(), 16u) << "an INDEX without offsets to DBCELL records that are not written";
    EXPECT_EQ(idsOf(records), "0809 020B 000D 000C 000F 0011 0010 005F 002A 002B 0082 0080 0225 0081 "
                              "0014 0015 0083 0084 00A1 089C 0055 0200 0050 023E 088B 00EF 01BA 0800 000A ");
}

// The ROW records a save makes for rows that had none take the sheet's
// default height, and so do the entries hiding or grouping makes: neither
// may change how tall a row is.
TEST(SheetStream, RowsMadeBySavingHidingOrGroupingKeepTheDefaultHeight) {
    std::string bof = record(0x0809, u16(0x0600) + u16(5) + std::string(12, '\0'));
    std::string sheetBof = record(0x0809, u16(0x0600) + u16(0x10) + std::string(12, '\0'));
    std::string globals = bof + record(0x0085, u32(0) + u16(0) + std::string("\x01\x00S", 3)) + record(0x000A, "");
    // DEFAULTROWHEIGHT of 15 points (300 twips); an RK in row 2 without a ROW record.
    std::string sheet = record(0x0225, u16(0) + u16(300)) + record(0x027E, u16(2) + u16(0) + u16(15) + u32(0x3FF00000));
    std::string file = t::saveNew(globals + sheetBof + sheet + record(0x000A, ""));
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    EXPECT_EQ(book->getSheet(0)->rowHeight(2), 15.0);

    const std::vector<Rec> records = firstSheet(*book);
    EXPECT_EQ(book->getSheet(0)->rowHeight(2), 15.0) << "after saving";
    bool found = false;
    for (const Rec& r : records)
        if (r.id == 0x0208 && at16(r.data, 0) == 2) {
            found = true;
            EXPECT_EQ(at16(r.data, 6), 300) << "the ROW record's height";
        }
    EXPECT_TRUE(found);

    ISheet& s = *book->getSheet(0);
    ASSERT_TRUE(s.setRowHidden(5, true));
    ASSERT_TRUE(s.groupRows(7, 8, false));
    for (int row : {5, 7, 8})
        EXPECT_EQ(s.rowHeight(row), 15.0) << row;
}
