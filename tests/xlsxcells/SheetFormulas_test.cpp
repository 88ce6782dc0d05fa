// Formulas of the Open XML sheet: texts kept with "," and A1 references,
// separators exchanged outside quotes and braces, the R1C1 style, shifted
// references and shared groups.
#include "SheetTestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/tabulix.h"

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Each case moves a formula by dRow rows and dCol columns through the static shiftFormula and
// compares the text. Parts marked with $ keep their row or column, so A1*$C$1+C$3 moved by 3 rows
// and 2 columns gives C4*$C$1+E$3. Whole columns and rows, lower-case a1, names, strings, quoted
// or bracketed sheet names and table parts stay as written. So do XFE1, which lies past the last
// column XFD, A0, which has no row zero, A1B2 and 1E5.
TEST(SheetFormulas, ShiftFormula) {
    struct Case {
        const char16_t* text;
        int dRow, dCol;
        const char16_t* shifted;
    } cases[] = {
        {u"A1*$C$1+C$3", 3, 2, u"C4*$C$1+E$3"},
        {u"LOG10(A1)", 1, 1, u"LOG10(B2)"},
        {u"SUM(A1:B2)", 1, 0, u"SUM(A2:B3)"},
        {u"a1+A1", 0, 1, u"a1+B1"},
        {u"\"A1\"&A1", 1, 0, u"\"A1\"&A2"},
        {u"SUM(A:A)+SUM($1:$3)", 2, 2, u"SUM(A:A)+SUM($1:$3)"},
        {u"$A2+A$2", 1, 1, u"$A3+B$2"},
        {u"'My Sheet'!B2", 1, 0, u"'My Sheet'!B3"},
        // Quoted sheet names, string constants, structured references and
        // names never move; only the references beside them do.
        {u"'Sales Q1'!B1*2", 1, 0, u"'Sales Q1'!B2*2"},
        {u"'It''s Q1'!A1+'Q1'!A1", 1, 1, u"'It''s Q1'!B2+'Q1'!B2"},
        {u"\"Q1\"&Q1&\"say \"\"Q1\"\"\"", 1, 0, u"\"Q1\"&Q2&\"say \"\"Q1\"\"\""},
        {u"SUM(Sales[Q1])+Q1", 1, 0, u"SUM(Sales[Q1])+Q2"},
        {u"Sales[[#This Row],[Q1]]*Sales[['[Q1']]]", 1, 1, u"Sales[[#This Row],[Q1]]*Sales[['[Q1']]]"},
        {u"'[Book Q1.xlsx]Data'!A1+[1]Data!A1", 1, 0, u"'[Book Q1.xlsx]Data'!A2+[1]Data!A2"},
        {u"Tax_Q1+Tax.Q1+Q1", 1, 0, u"Tax_Q1+Tax.Q1+Q2"},
        {u"TAX1!A1", 0, 1, u"TAX1!B1"},
        {u"A1B2+XFE1+A0+1E5", 1, 1, u"A1B2+XFE1+A0+1E5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLSheet::shiftFormula(c.text, c.dRow, c.dCol), c.shifted) << std::string(c.text, c.text + 0);
    // Moving A1 up one row leaves no valid row, so the shift throws xlerror.
    EXPECT_THROW(XMLSheet::shiftFormula(u"A1", -1, 0), xlerror);
}

// Each formula is written while the book's separator is ';'. The part must then hold it in an <f>
// element with ',' between arguments and any leading '=' dropped. A C-locale book reads the comma
// text and the German book reads the semicolon text. Semicolons and commas inside string
// constants, array braces and quoted sheet names are never exchanged.
TEST(SheetFormulas, SeparatorsAndReferenceStyles) {
    struct Case {
        const char16_t* written;
        const char16_t* stored;
        const char16_t* readSemicolon;
        const char16_t* readComma;
    } cases[] = {
        {u"=SUM(A1;B1)", u"SUM(A1,B1)", u"SUM(A1;B1)", u"SUM(A1,B1)"},
        {u"IF(A1;\"a;b\";\"c,d\")", u"IF(A1,\"a;b\",\"c,d\")", u"IF(A1;\"a;b\";\"c,d\")", u"IF(A1,\"a;b\",\"c,d\")"},
        {u"SUM({1,2;3,4})", u"SUM({1,2;3,4})", u"SUM({1,2;3,4})", u"SUM({1,2;3,4})"},
        {u"'a;b'!A1+1", u"'a;b'!A1+1", u"'a;b'!A1+1", u"'a;b'!A1+1"},
    };
    for (const auto& c : cases) {
        // Each case gets its own book and sheet, so no locale or cell carries over from the case
        // before.
        XMLBook book;
        auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
        // The ASSERTs stop a case as soon as the locale cannot be had, so the separator checks
        // never run under another locale.
        ASSERT_TRUE(ledgerline::test::provideLocale("de_DE.UTF-8"));
        ASSERT_TRUE(book.setLocale("de_DE.UTF-8")) << book.errorMessage();
        ASSERT_EQ(book.separator(), u';');
        ASSERT_TRUE(sheet->writeFormula(0, 0, c.written, nullptr)) << book.errorMessage();
        // An <f> element in the saved part shows the text was kept as a formula, not as a value.
        EXPECT_NE(savedText(*sheet).find(std::string("<f>")), std::string::npos);
        const char16_t* stored = nullptr;
        {
            // The stored text is what a comma book reads.
            XMLBook comma;
            ASSERT_TRUE(comma.setLocale("C"));
            // The same sheet is bound to the comma book only for this read. It is bound back to
            // the German book before the block ends, so the semicolon read below goes through that
            // book's separator.
            sheet->setBook(&comma);
            comma.styles();
            stored = sheet->readFormula(0, 0, nullptr);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(std::u16string(stored), c.readComma);
            // Both checks compare one text, so the stored form and what a comma book reads must be
            // identical.
            EXPECT_EQ(std::u16string(stored), c.stored);
            sheet->setBook(&book);
        }
        if (book.separator() == u';') {
            EXPECT_EQ(std::u16string(sheet->readFormula(0, 0, nullptr)), c.readSemicolon);
        }
    }

    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    book.setLocale("C");
    book.setRefR1C1(true);
    // Row 4, column 2 is cell C5. In R1C1 mode the text reads back as written. With R1C1 switched
    // off, R[-1]C, one row up in the same column, reads as C4, and the absolute R1C1 reads as
    // $A$1.
    ASSERT_TRUE(sheet->writeFormula(4, 2, u"SUM(R[-1]C:R1C1)", nullptr));
    EXPECT_EQ(std::u16string(sheet->readFormula(4, 2, nullptr)), u"SUM(R[-1]C:R1C1)");
    book.setRefR1C1(false);
    EXPECT_EQ(std::u16string(sheet->readFormula(4, 2, nullptr)), u"SUM(C4:$A$1)");
}

// Text that is no formula is refused as the binary book refuses it, with its
// message, and the cell keeps what it held; formulas the binary book cannot
// compile (newer functions, table references, other sheets) are kept.
TEST(SheetFormulas, MalformedTextIsRefusedAsTheBinaryBookRefusesIt) {
    const struct {
        const char16_t* text;
        const char* message;
    } refused[] = {
        {u"SUM(", "error: function parentheses not found"},
        {u"SUM(A1", "error: function parentheses not found"},
        {u"IF(A1,SUM(B1,2)", "error: function parentheses not found"},
        {u"1+", "error in formula"},
        {u"*2", "error in formula"},
        {u"1)", "error in formula"},
        {u"", "error in formula"},
        {u"=", "error in formula"},
        {u"-", "error in formula"},
        {u"SUM(1,)+", "error in formula"},
        {u"\"abc", "incorrect token in formula"},
        {u"'Sheet 2!A1", "incorrect token in formula"},
        {u"Table1[Col", "incorrect token in formula"},
        {u"{1,2", "incorrect token in formula"},
    };
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    IBook* binary = createXlsBook();
    ISheet* binarySheet = binary->addSheet(u"S", nullptr);
    // B2 first gets a valid formula with the cached value 6. Every refused write below must leave
    // both the formula and the value in place.
    ASSERT_TRUE(sheet->writeFormulaNumber(1, 1, u"A1*2", 6.0, nullptr));
    for (const auto& c : refused) {
        const std::string text(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        // All four writers (plain, with a number, a string or a bool result) must refuse each text
        // with the same message.
        for (int kind = 0; kind < 4; ++kind) {
            const bool ok = kind == 0   ? sheet->writeFormula(1, 1, c.text, nullptr)
                            : kind == 1 ? sheet->writeFormulaNumber(1, 1, c.text, 1.0, nullptr)
                            : kind == 2 ? sheet->writeFormulaString(1, 1, c.text, u"x", nullptr)
                                        : sheet->writeFormulaBool(1, 1, c.text, true, nullptr);
            EXPECT_FALSE(ok) << text;
            EXPECT_STREQ(book.errorMessage(), c.message) << text;
        }
        EXPECT_EQ(std::u16string(sheet->readFormula(1, 1, nullptr)), u"A1*2") << text;
        EXPECT_EQ(sheet->readNumber(1, 1, nullptr), 6.0) << text;
        // The binary book gives the same answer.
        if (c.text[0] != u'\'' && c.text[0] != u'T' && c.text[0] != u'{') {
            EXPECT_FALSE(binarySheet->writeFormula(0, 0, c.text, nullptr)) << text;
            EXPECT_STREQ(binary->errorMessage(), c.message) << text;
        }
    }
    binary->release();

    // These texts must be accepted even where the binary book cannot compile them. They include
    // newer functions with and without the _xlfn. prefix, empty arguments, other sheets and sheet
    // ranges, intersections and unions, tables, external books, arrays, spill and @ operators,
    // error constants, spaces and whole rows or columns.
    const char16_t* kept[] = {
        u"XLOOKUP(A1,B1:B3,C1:C3)", u"_xlfn.XLOOKUP(A1,B1:B3,C1:C3)", u"IF(A1,,)", u"SUM(,)", u"PI()",
        u"Sheet2!A1+'My Sheet'!B2", u"SUM(Sheet1:Sheet3!A1)", u"SUM(A1:B2 B1:C4)", u"SUM((A1,B1))",
        u"Table1[[#This Row],[Col 1]]*2", u"[1]Sheet1!A1", u"SUM({1,2;3,4})", u"A1#", u"-A1%", u"1E+10*+2",
        u"A1<>B1", u"A1>=-1", u"\"a\"\"b\"&\"c\"", u"#N/A", u"IFERROR(1/0,#DIV/0!)", u"@A1:A3", u" ( 1 + 2 ) ",
        u"SUM(A:A)+SUM($1:$3)", u"R[-1]C",
    };
    for (const char16_t* text : kept) {
        EXPECT_TRUE(sheet->writeFormula(2, 2, text, nullptr))
            << std::string(text, text + std::char_traits<char16_t>::length(text)) << ": " << book.errorMessage();
        // A function's Open XML prefix is read as Excel shows it, without.
        std::u16string shown(text);
        // erase(0, 6) removes exactly the six characters of _xlfn., so _xlfn.XLOOKUP(...) is
        // expected to read as XLOOKUP(...).
        if (shown.starts_with(u"_xlfn.")) shown.erase(0, 6);
        EXPECT_EQ(std::u16string(sheet->readFormula(2, 2, nullptr)), shown);
    }
}

TEST(SheetFormulas, CachedResults) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    ASSERT_TRUE(sheet->writeFormulaBool(0, 0, u"1=1", true, nullptr));
    ASSERT_TRUE(sheet->writeFormulaNumber(0, 1, u"0.1", 0.1, nullptr));
    ASSERT_TRUE(sheet->writeFormulaString(0, 2, u"\"a\"&\"b\"", u"ab", nullptr));
    // Each cached result is saved next to its formula. The bool goes under t="b" as 1. The number
    // is written with enough digits that 0.1 reads back exactly, as 0.10000000000000001. The
    // string goes under t="str", with the formula's quotes and ampersand escaped as XML entities.
    std::string xml = savedText(*sheet);
    EXPECT_NE(xml.find("<c r=\"A1\" t=\"b\"><f>1=1</f><v>1</v></c>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<v>0.10000000000000001</v>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"C1\" t=\"str\"><f>&quot;a&quot;&amp;&quot;b&quot;</f><v>ab</v></c>"), std::string::npos) << xml;
    // Reading a value from a formula cell gives its cached result, not a recomputed one.
    EXPECT_TRUE(sheet->readBool(0, 0, nullptr));
    EXPECT_EQ(std::u16string(sheet->readString(0, 2, nullptr)), u"ab");
    // A formula read fails in two ways: an empty cell gives "cell is not found", and a cell
    // holding a plain number gives "this cell doesn't contain a formula".
    EXPECT_EQ(sheet->readFormula(3, 3, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "cell is not found");
    sheet->writeNumber(3, 3, 1, nullptr);
    EXPECT_EQ(sheet->readFormula(3, 3, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "this cell doesn't contain a formula");
}

// Group si 0 is mastered at A1 over A1:A3, and its members A2 and A3 carry no text of their own.
// B3 names si 7, which has no master. Group si 1 is mastered at D5, with member E5 one column to
// its right.
const char* sharedGroup =
    "<sheetData>"
    "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1*2</f><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
    "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>6</v></c>"
    "<c r=\"B3\"><f t=\"shared\" si=\"7\"/></c></row>"
    "<row r=\"5\"><c r=\"D5\"><f t=\"shared\" ref=\"D5:D6\" si=\"1\">A1*$C$1+C$3</f></c>"
    "<c r=\"E5\"><f t=\"shared\" si=\"1\"/></c></row>"
    "</sheetData>";

// A shared group in A1:A3 whose text names the sheet "Sales Q1" and holds
// "Q1" as a string; B holds the keys of a sort.
const char* quotedGroup =
    "<sheetData>"
    "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">'Sales Q1'!B1*2&amp;\"Q1\"</f></c>"
    "<c r=\"B1\"><v>9</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/></c><c r=\"B2\"><v>2</v></c></row>"
    "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/></c><c r=\"B3\"><v>1</v></c></row>"
    "</sheetData>";

// Every edit that rebuilds a member's text from its master keeps the quoted
// sheet name and the string as they are.
TEST(SheetFormulas, QuotedNamesSurviveEveryRebuild) {
    // Each case applies one edit to a fresh sheet parsed from quotedGroup, then reads one cell.
    // For the copy, A2's text 'Sales Q1'!B2 is moved 4 rows and 3 columns to D6, giving E6. In
    // every case the quoted name and the string "Q1" must come through unchanged.
    struct Case {
        const char* what;
        std::function<void(XMLSheet&)> change;
        int row, col;
        const char16_t* text;
    } cases[] = {
        {"member read", [](XMLSheet&) {}, 1, 0, u"'Sales Q1'!B2*2&\"Q1\""},
        {"master overwritten", [](XMLSheet& s) { s.writeFormula(0, 0, u"7", nullptr); }, 1, 0,
         u"'Sales Q1'!B2*2&\"Q1\""},
        {"master cleared", [](XMLSheet& s) { s.clear(0, 0, 0, 0); }, 2, 0, u"'Sales Q1'!B3*2&\"Q1\""},
        {"member copied", [](XMLSheet& s) { s.copyCell(1, 0, 5, 3); }, 5, 3, u"'Sales Q1'!E6*2&\"Q1\""},
        {"row inserted inside the group", [](XMLSheet& s) { s.insertRow(1, 1, true); }, 2, 0,
         u"'Sales Q1'!B2*2&\"Q1\""},
        {"rows sorted",
         [](XMLSheet& s) {
             // The filter range and its sort column are set before applyFilter reorders the rows
             // by the values in column B.
             IAutoFilter* filter = s.autoFilter();
             filter->setRef(0, 2, 0, 1);
             filter->setSort(1, false);
             s.applyFilter();
         },
         2, 0, u"'Sales Q1'!B3*2&\"Q1\""},
    };
    for (const auto& c : cases) {
        XMLBook book;
        book.setLocale("C");
        auto sheet = sheetOf(book, quotedGroup);
        c.change(*sheet);
        // "ok" after the edit shows that no step of the rebuild reported a failure.
        EXPECT_STREQ(book.errorMessage(), "ok") << c.what;
        const char16_t* text = sheet->readFormula(c.row, c.col, nullptr);
        ASSERT_NE(text, nullptr) << c.what << ": " << book.errorMessage();
        EXPECT_EQ(std::u16string(text), c.text) << c.what;
        // "Sales Q2" anywhere in the saved part would mean the Q1 inside the quoted name had been
        // shifted one row as if it were a cell.
        EXPECT_EQ(savedText(*sheet).find("Sales Q2"), std::string::npos) << c.what;
    }
}

// A member's text is its master's text moved by the member's distance from the master. A3 is two
// rows below A1, so B1*2 becomes B3*2. E5 is one column right of D5, so A1*$C$1+C$3 becomes
// B1*$C$1+D$3. B3, whose si 7 has no master, reads as empty text with "ok".
TEST(SheetFormulas, SharedGroups) {
    struct Case {
        const char* what;
        std::function<void(XMLSheet&)> change;
        int row, col;
        const char16_t* text;  // null: the read fails with the message
        const char* message;
    } cases[] = {
        {"member", [](XMLSheet&) {}, 2, 0, u"B3*2", "ok"},
        {"member moved by a row and a column", [](XMLSheet&) {}, 4, 4, u"B1*$C$1+D$3", "ok"},
        {"group without master", [](XMLSheet&) {}, 2, 1, u"", "ok"},
        {"master overwritten by a formula",
         [](XMLSheet& s) { s.writeFormula(0, 0, u"7", nullptr); }, 1, 0, u"B2*2", "ok"},
        {"master overwritten, last member", [](XMLSheet& s) { s.writeFormula(0, 0, u"7", nullptr); }, 2, 0,
         u"B3*2", "ok"},
        {"master overwritten by a number", [](XMLSheet& s) { s.writeNumber(0, 0, 7, nullptr); }, 2, 0, u"B3*2",
         "ok"},
        {"master read, then overwritten",
         [](XMLSheet& s) {
             // A member is read first, then the master and the next member are both overwritten.
             // A3 must still rebuild B3*2, so its group text has to outlive both cells.
             s.readFormula(2, 0, nullptr);
             s.writeNumber(0, 0, 7, nullptr);
             s.writeNumber(1, 0, 7, nullptr);
         },
         2, 0, u"B3*2", "ok"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        book.setLocale("C");
        auto sheet = sheetOf(book, sharedGroup);
        c.change(*sheet);
        const char16_t* text = sheet->readFormula(c.row, c.col, nullptr);
        if (c.text) {
            ASSERT_NE(text, nullptr) << c.what << ": " << book.errorMessage();
            EXPECT_EQ(std::u16string(text), c.text) << c.what;
        } else {
            EXPECT_EQ(text, nullptr) << c.what;
        }
        // The message is checked after successful reads as well, so a read that succeeds with an
        // error left behind also fails the test.
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
    }
    XMLBook book;
    auto sheet = sheetOf(book, sharedGroup);
    sheet->writeFormula(0, 0, u"7", nullptr);
    std::string xml = savedText(*sheet);
    // Once master A1 is overwritten, A2 is saved as the group's new master. It carries ref A1:A3,
    // si 0 and its own shifted text, B2*2.
    EXPECT_NE(xml.find("<c r=\"A2\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B2*2</f>"), std::string::npos) << xml;
    // A member above its master cannot be rebuilt.
    auto above = sheetOf(book, "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"3\"/></c></row>"
                               "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A1:A2\" si=\"3\">A1</f></c></row>"
                               "</sheetData>");
    // Member A1 is one row above its master A2, whose text is A1. Moving that text up one row asks
    // for row index -1, so the read fails with the row range message.
    EXPECT_EQ(above->readFormula(0, 0, nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "row must be in range 0-1048575");
}

}  // namespace
