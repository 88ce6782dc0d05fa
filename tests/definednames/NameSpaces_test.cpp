// Which defined name a text names, in both engines: a built-in name by its
// plain or its Open XML spelling in any letter case, a table's name never (one
// space of names for both), and a sheet in a name's formula whatever the
// letter case of its name.
#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/definednames/NameBooks.h"
#include "tests/links/FeatBytes.h"
#include "tests/support/XlsInternals.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;

// An engine as the cases name and make it.
struct NameEngine {
    // Printed by PrintTo in failure messages and used as the instance's name suffix.
    const char* label;
    bool xlsx;
};
inline void PrintTo(const NameEngine& engine, std::ostream* out) { *out << engine.label; }

namespace {

using Book = ledgerline::test::BookPtr;

// A sheet with a header row and one data row in A1:B2, matching the table part's ref. Its
// tablePart points at rIdT, the relationship that bookWithTable adds for the table.
const char* tableSheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Qty</t></is>"
    "</c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>x</t></is></c><c r=\"B2\"><v>1</v></c></row>"
    "</sheetData><tableParts count=\"1\"><tablePart r:id=\"rIdT\"/></tableParts></worksheet>";

// The given name goes into both name and displayName, so both attributes carry the same text.
std::string tablePart(const std::string& name) {
    return "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"" + name +
           "\" displayName=\"" + name +
           "\" ref=\"A1:B2\"><autoFilter ref=\"A1:B2\"/><tableColumns count=\"2\"><tableColumn id=\"1\" name=\"Item\"/>"
           "<tableColumn id=\"2\" name=\"Qty\"/></tableColumns></table>";
}

// A book whose first sheet, Data, holds the table of this name (UTF-8).
Book bookWithTable(bool xlsx, const std::string& name) {
    Book book(xlsx ? createXlsxBook() : createXlsBook());
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    EXPECT_TRUE(book->addSheet(u"Other", nullptr));
    if (!xlsx) {
        using namespace ledgerline::test;
        // The record holds the name's characters as single bytes (Latin-1).
        std::string latin1;
        // Converts UTF-8 to one byte per character: bytes below 0xC0 are copied, and a two-byte
        // lead combines with its follower. For example, 0xC3 0x84 gives ((0xC3 & 0x1F) << 6) |
        // (0x84 & 0x3F) = 0xC4.
        for (size_t i = 0; i < name.size(); ++i) {
            if (uint8_t(name[i]) < 0xC0) {
                latin1 += name[i];
            } else {
                latin1 += char(((name[i] & 0x1F) << 6) | (name[i + 1] & 0x3F));
                ++i;
            }
        }
        // Builds a feature record stream holding the table and reads it straight into a new entry
        // of the sheet's tables, using the book's memory pool, so the binary book gets a table
        // without a file load.
        RecordStream s(featHdr11(2) + feature(0x0872, 5, latin1, ref8(0, 1, 0, 1), 1, 0) + sentinel);
        auto& impl = static_cast<SheetImpl&>(*sheet);
        impl.tables().emplace_back().read(s.xls, s.header(), static_cast<BookImpl&>(*book).memoryPool());
        return book;
    }
    // The Open XML book is saved and its first sheet swapped for tableSheet. The sheet's
    // relationships, the table part and a content-type override for it are added, and the package
    // is loaded again so the engine reads the table from the package.
    const std::string package = saved(*book);
    const std::string types = entry(package, "[Content_Types].xml");
    return loaded(true, withParts(package, {
        {"xl/worksheets/sheet1.xml", tableSheet},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" "
         "Target=\"../tables/table1.xml\"/></Relationships>"},
        {"xl/tables/table1.xml", tablePart(name)},
        {"[Content_Types].xml",
         replaced(types, "</Types>",
                  "<Override PartName=\"/xl/tables/table1.xml\" "
                  "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/></Types>")},
    }));
}

}  // namespace

class NameSpaces : public ::testing::TestWithParam<NameEngine> {
protected:
    bool xlsx() const { return GetParam().xlsx; }
    // A new book with the sheets Data and Other.
    Book newBook() {
        Book book(xlsx() ? createXlsxBook() : createXlsBook());
        EXPECT_TRUE(book->addSheet(u"Data", nullptr));
        EXPECT_TRUE(book->addSheet(u"Other", nullptr));
        return book;
    }
};

TEST_P(NameSpaces, BuiltInNamesByEitherSpelling) {
    struct Case {
        const char16_t* setBy;  // the spelling setNamedRange gets
        const char16_t* plain;  // the name's plain spelling
    };
    const Case cases[] = {
        {u"Print_Area", u"Print_Area"},
        {u"print_area", u"Print_Area"},
        {u"_XLNM.PRINT_AREA", u"Print_Area"},
        {u"Print_Titles", u"Print_Titles"},
        {u"_FilterDatabase", u"_FilterDatabase"},
        {u"_xlnm._filterdatabase", u"_FilterDatabase"},
        {u"Criteria", u"Criteria"},
    };
    // Each case starts from a fresh book, so the names of earlier cases cannot interfere.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setBy, c.setBy + std::char_traits<char16_t>::length(c.setBy)));
        Book book = newBook();
        ISheet& data = *book->getSheet(0);
        const std::u16string prefixed = u"_xlnm." + std::u16string(c.plain);
        // The first set uses the case's own spelling at scope 0; the two sets below use other
        // spellings and must rewrite this one name rather than add more.
        ASSERT_TRUE(data.setNamedRange(c.setBy, 1, 3, 0, 2, 0, false)) << book->errorMessage();
        // Set again in another spelling: the same name, rewritten.
        ASSERT_TRUE(data.setNamedRange(prefixed.c_str(), 2, 4, 0, 2, 0, false)) << book->errorMessage();
        // A third set, by the plain spelling at scope -2, rewrites the one name again.
        // namedRangeSize stays 1 and the area becomes rows 2-5, columns 0-2.
        ASSERT_TRUE(data.setNamedRange(c.plain, 2, 5, 0, 2, -2, false)) << book->errorMessage();
        EXPECT_EQ(data.namedRangeSize(), 1);
        // Round 0 checks the book as set, round 1 the book after a save and load. The sheet is
        // fetched again each round because the book is replaced.
        for (int round = 0; round < 2; ++round) {
            ISheet& sheet = *book->getSheet(0);
            EXPECT_EQ(named(sheet, c.plain, 0), (Area{2, 5, 0, 2}));
            // Looked up by the prefixed spelling with scope -2, the name answers just as it does
            // by its plain spelling with scope 0.
            EXPECT_EQ(named(sheet, prefixed.c_str(), -2), (Area{2, 5, 0, 2}));
            if (xlsx()) {
                const std::string workbook = entry(saved(*book), "xl/workbook.xml");
                // The prefixed name is narrowed char by char, which is enough for these ASCII
                // names. substr(6) drops "_xlnm.", so the second search checks that the plain
                // spelling is never stored. Because the quote comes before the name,
                // name="Print_Area" cannot match inside name="_xlnm.Print_Area".
                const std::string stored(prefixed.begin(), prefixed.end());
                EXPECT_NE(workbook.find("name=\"" + stored + "\""), std::string::npos) << workbook;
                EXPECT_EQ(workbook.find("name=\"" + stored.substr(6) + "\""), std::string::npos) << workbook;
            }
            book = loaded(xlsx(), saved(*book));
        }
        ISheet& sheet = *book->getSheet(0);
        // Deleting by the plain spelling at scope 0 removes the single name, whatever spelling set
        // it.
        EXPECT_TRUE(sheet.delNamedRange(c.plain, 0)) << book->errorMessage();
        EXPECT_EQ(sheet.namedRangeSize(), 0);
    }
}

TEST_P(NameSpaces, APrintAreaSetByNameIsTheSheetsPrintArea) {
    Book book = newBook();
    ISheet& data = *book->getSheet(0);
    // A name Print_Area is the print area itself: printAreaOf reads it back, setPrintArea rewrites
    // it rather than adding a second name, and clearPrintArea removes it.
    ASSERT_TRUE(data.setNamedRange(u"Print_Area", 1, 3, 0, 2, 0, false)) << book->errorMessage();
    EXPECT_EQ(printAreaOf(data), (Area{1, 3, 0, 2}));
    data.setPrintArea(4, 6, 1, 1);
    // setPrintArea returns nothing, so its success is read from the error message.
    EXPECT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(data.namedRangeSize(), 1);
    EXPECT_EQ(named(data, u"PRINT_AREA", -2), (Area{4, 6, 1, 1}));
    data.clearPrintArea();
    EXPECT_EQ(data.namedRangeSize(), 0);
    // Print titles likewise.
    data.setPrintRepeatRows(0, 1);
    // Setting print_titles over rows 0-2, with columns -1, must succeed for Open XML and makes the
    // titles set above end at row 2. The binary engine may refuse; either way, one name remains.
    ASSERT_TRUE(data.setNamedRange(u"print_titles", 0, 2, -1, -1, 0, false) || !xlsx()) << book->errorMessage();
    int first = -1, last = -1;
    if (xlsx()) {
        EXPECT_TRUE(data.printRepeatRows(&first, &last));
        EXPECT_EQ(last, 2);
    }
    EXPECT_EQ(data.namedRangeSize(), 1);
}

TEST_P(NameSpaces, ADefinedNameIsNeverATablesName) {
    // One ASCII table name and one, in UTF-8, that starts with a non-ASCII letter, so letter-case
    // matching is checked beyond ASCII.
    for (const char* tableName : {"Sales", "\xC3\x84pfel"}) {
        SCOPED_TRACE(tableName);
        Book book = bookWithTable(xlsx(), tableName);
        ASSERT_EQ(book->getSheet(0)->tableSize(), 1) << book->errorMessage();
        const bool ascii = std::string(tableName) == "Sales";
        // Each spelling differs from the table's name only in letter case, and every one must be
        // refused.
        const std::vector<std::u16string> taken =
            ascii ? std::vector<std::u16string>{u"Sales", u"sales", u"SALES"}
                  : std::vector<std::u16string>{u"Äpfel", u"äpfel", u"ÄPFEL"};
        for (int round = 0; round < 2; ++round) {
            for (const std::u16string& name : taken)
                for (int scope : {-1, 0, 1}) {
                    ISheet& sheet = *book->getSheet(scope == 1 ? 1 : 0);
                    EXPECT_FALSE(sheet.setNamedRange(name.c_str(), 0, 0, 0, 0, scope, false));
                    EXPECT_STREQ(book->errorMessage(), "a table has this name");
                }
            EXPECT_EQ(book->getSheet(0)->namedRangeSize(), 0);
            EXPECT_EQ(book->getSheet(1)->namedRangeSize(), 0);
            // A name no table has, the first spelling followed by 2, is accepted and deleted
            // again. This shows the refusals above come from the table's name alone.
            EXPECT_TRUE(book->getSheet(0)->setNamedRange((taken[0] + u"2").c_str(), 0, 0, 0, 0, -1, false))
                << book->errorMessage();
            EXPECT_TRUE(book->getSheet(0)->delNamedRange((taken[0] + u"2").c_str(), -1)) << book->errorMessage();
            // The second round repeats every refusal on the book after a save and load.
            book = loaded(xlsx(), saved(*book));
        }
    }
}

TEST_P(NameSpaces, ACopiedTableTakesANameNoDefinedNameHas) {
    if (!xlsx()) GTEST_SKIP() << "a binary sheet's copy keeps its tables' names";
    Book book = bookWithTable(true, "\xC3\x84pfel");
    // äPFEL_2 matches Äpfel_2 in any letter case, so the copy's table cannot take that name and is
    // expected as Äpfel_3.
    ASSERT_TRUE(book->getSheet(0)->setNamedRange(u"äPFEL_2", 0, 0, 0, 0, -1, false)) << book->errorMessage();
    ISheet* copy = book->addSheet(u"Copy", book->getSheet(0));
    ASSERT_TRUE(copy) << book->errorMessage();
    // Only the table's name is wanted, so every other out-pointer is null.
    const char16_t* name = copy->table(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(name);
    EXPECT_EQ(std::u16string(name), u"Äpfel_3");
    // The copy's table is in the space of names at once.
    EXPECT_FALSE(copy->setNamedRange(u"äpfel_3", 0, 0, 0, 0, -1, false));
    EXPECT_STREQ(book->errorMessage(), "a table has this name");
}

TEST(NameSheets, ANamesSheetMatchesInAnyLetterCase) {
    // Only the Open XML engine is built here. The defined names are written into workbook.xml by
    // hand, each naming its sheet in a letter case unlike the sheet's own.
    Book made(createXlsxBook());
    ASSERT_TRUE(made->addSheet(u"Data", nullptr));
    ASSERT_TRUE(made->addSheet(u"Ärger", nullptr));
    const std::string package = saved(*made);
    const std::string workbook = replaced(
        entry(package, "xl/workbook.xml"), "</sheets>",
        "</sheets><definedNames><definedName name=\"Lower\">data!$A$2:$B$3</definedName>"
        "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">DATA!$1:$2</definedName>"
        "<definedName name=\"Umlaut\" localSheetId=\"1\">'äRGER'!$C$5</definedName></definedNames>");
    Book book = loaded(true, withParts(package, {{"xl/workbook.xml", workbook}}));
    ISheet& data = *book->getSheet(0);
    ISheet& other = *book->getSheet(1);
    // Data counts Lower and its local print titles; Other counts only its local Umlaut.
    EXPECT_EQ(data.namedRangeSize(), 2);
    EXPECT_EQ(other.namedRangeSize(), 1);
    // data!$A$2:$B$3 gives zero-based rows 1-2 and columns 0-1. 'äRGER'!$C$5 gives row 4, column
    // 2, and DATA!$1:$2 ends the title rows at 1.
    EXPECT_EQ(named(data, u"lower", -1), (Area{1, 2, 0, 1}));
    EXPECT_EQ(named(other, u"UMLAUT", 1), (Area{4, 4, 2, 2}));
    int first = -1, last = -1;
    EXPECT_TRUE(data.printRepeatRows(&first, &last)) << book->errorMessage();
    EXPECT_EQ(last, 1);
    // The name follows rows inserted on its sheet.
    ASSERT_TRUE(data.insertRow(0, 0, true)) << book->errorMessage();
    EXPECT_EQ(named(data, u"Lower", -2), (Area{2, 3, 0, 1}));
    // Set through the sheet: the one name, now naming the sheet as it is called.
    ASSERT_TRUE(data.setNamedRange(u"LOWER", 0, 0, 0, 0, -1, false)) << book->errorMessage();
    EXPECT_EQ(data.namedRangeSize(), 2);
    EXPECT_TRUE(data.delNamedRange(u"Lower", -1)) << book->errorMessage();
    EXPECT_TRUE(other.delNamedRange(u"Umlaut", -2)) << book->errorMessage();
    EXPECT_EQ(data.namedRangeSize(), 1);
    EXPECT_EQ(other.namedRangeSize(), 0);
}

// Each engine runs every NameSpaces case, and its label becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Engines, NameSpaces, ::testing::Values(NameEngine{"xls", false}, NameEngine{"xlsx", true}),
                         [](const auto& info) { return std::string(info.param.label); });
