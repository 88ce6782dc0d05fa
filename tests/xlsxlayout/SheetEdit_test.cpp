// Clearing, copying, inserting and removing on the Open XML sheet: which rows,
// cells, col entries and merged areas stay, move, split or go; shared formula
// groups reading the same texts after a band cuts them; limits refused before
// anything changes.
#include "LayoutTestSupport.h"

#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/ZipPackageWriter.h"
#include "tests/support/PackageWalker.h"

#include <functional>
#include <regex>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// A null formula reads as "(none)", so a cell that lost its text shows up in the compared string
// instead of reaching narrow.
std::string text(const char16_t* t) {
    return t ? narrow(t) : "(none)";
}

// Cells A1..A10 holding 1..10 in rows 1 to 10, and C3, D10.
const char* grid =
    "<sheetData>"
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
    "<row r=\"3\" ht=\"30\" customHeight=\"1\"><c r=\"A3\"><v>3</v></c><c r=\"C3\"><v>33</v></c></row>"
    "<row r=\"4\"><c r=\"A4\"><v>4</v></c></row><row r=\"5\"><c r=\"A5\"><v>5</v></c></row>"
    "<row r=\"10\"><c r=\"A10\"><v>10</v></c><c r=\"D10\"><v>40</v></c></row>"
    "</sheetData>";

// Inserting 0-based rows 2-3 puts two new rows at row 3, so row 3 becomes 5 and row 10 becomes 12
// while rows 1 and 2 stay; inserting at column 1 moves C3 to D3 and D10 to E10.
TEST(SheetEdit, RowsAndCellsMove) {
    struct Case {
        const char* what;
        std::function<bool(ISheet&)> edit;
        const char* rows;
    } cases[] = {
        {"insert rows 2-3", [](ISheet& s) { return s.insertRow(2, 3, true); },
         "1[A1] 2[A2] 5[A5 C5] 6[A6] 7[A7] 12[A12 D12]"},
        {"insert column 1", [](ISheet& s) { return s.insertCol(1, 1, true); },
         "1[A1] 2[A2] 3[A3 D3] 4[A4] 5[A5] 10[A10 E10]"},
        {"insert column 0", [](ISheet& s) { return s.insertCol(0, 0, true); },
         "1[B1] 2[B2] 3[B3 D3] 4[B4] 5[B5] 10[B10 E10]"},
        {"remove rows 2-3", [](ISheet& s) { return s.removeRow(2, 3, true); }, "1[A1] 2[A2] 3[A3] 8[A8 D8]"},
        {"remove column 0", [](ISheet& s) { return s.removeCol(0, 0, true); }, "1[] 2[] 3[B3] 4[] 5[] 10[C10]"},
        {"remove columns 1-2", [](ISheet& s) { return s.removeCol(1, 2, true); },
         "1[A1] 2[A2] 3[A3] 4[A4] 5[A5] 10[A10 B10]"},
        {"clear C3", [](ISheet& s) { return s.clear(2, 2, 2, 2); }, "1[A1] 2[A2] 3[A3] 4[A4] 5[A5] 10[A10 D10]"},
        {"clear rows 3-4 of column A", [](ISheet& s) { return s.clear(2, 3, 0, 0); },
         "1[A1] 2[A2] 3[C3] 5[A5] 10[A10 D10]"},
        // Row 3's own height keeps its element.
        {"clear everything", [](ISheet& s) { return s.clear(0, 1048575, 0, 16383); }, "3[]"},
        {"copy A1 to F3", [](ISheet& s) { return s.copyCell(0, 0, 2, 5); },
         "1[A1] 2[A2] 3[A3 C3 F3] 4[A4] 5[A5] 10[A10 D10]"},
    };
    // A new book per case, since each edit changes the sheet; removing column A leaves rows 1, 2,
    // 4 and 5 as empty elements such as "1[]", whereas clearing drops a row it empties unless the
    // row has its own height, as row 3 does.
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, grid);
        ASSERT_TRUE(c.edit(*sheet)) << c.what << ": " << book.errorMessage();
        EXPECT_EQ(rowsOf(*sheet), c.rows) << c.what;
    }
}

// insertRow(0,0) moves row 3 and its height 30 to 0-based 3; clearing A4 and then C4 leaves it
// with no cells. The rows now sit at 0-based 1 to 5 and 10, so firstRow gives 1 and lastRow 11,
// one past the last.
TEST(SheetEdit, RowPropertiesGoWithTheirRow) {
    XMLBook book;
    auto sheet = sheetOf(book, grid);
    ASSERT_TRUE(sheet->insertRow(0, 0, false));
    EXPECT_DOUBLE_EQ(sheet->rowHeight(3), 30);
    ASSERT_TRUE(sheet->clear(3, 3, 0, 0));
    EXPECT_DOUBLE_EQ(sheet->rowHeight(3), 30);  // C4 keeps the row
    ASSERT_TRUE(sheet->clear(3, 3, 2, 2));
    EXPECT_DOUBLE_EQ(sheet->rowHeight(3), 30);  // the row's own height outlives its cells
    EXPECT_EQ(sheet->firstRow(), 1);
    EXPECT_EQ(sheet->lastRow(), 11);
}

// Inserting 0-based rows 2-3 into B2:C5 leaves B2:C2 above and moves rows 3-5 down two to B5:C7,
// giving a count of 2; removing rows 2-4 drops A2:B3 and A4:B4 whole and lifts D9:E9 by three to
// D6:E6; clearing C3 drops every area holding C3 and keeps the rest.
TEST(SheetEdit, MergedAreas) {
    struct Case {
        const char* what;
        const char* merges;
        std::function<bool(ISheet&)> edit;
        const char* after;
    } cases[] = {
        {"insert inside splits", "B2:C5", [](ISheet& s) { return s.insertRow(2, 3, true); }, "B2:C2 B5:C7 #2"},
        {"insert above moves", "B2:C5", [](ISheet& s) { return s.insertRow(1, 1, true); }, "B3:C6 #1"},
        {"insert below leaves", "B2:C5", [](ISheet& s) { return s.insertRow(7, 7, true); }, "B2:C5 #1"},
        {"insert column inside splits", "B2:D2", [](ISheet& s) { return s.insertCol(2, 2, true); },
         "B2:B2 D2:E2 #2"},
        {"remove inside shrinks", "A2:B4", [](ISheet& s) { return s.removeRow(2, 2, true); }, "A2:B3 #1"},
        {"remove all of it", "A2:B4", [](ISheet& s) { return s.removeRow(1, 3, true); }, "none"},
        {"remove two neighbours", "A2:B3 A4:B4 D9:E9", [](ISheet& s) { return s.removeRow(1, 3, true); },
         "D6:E6 #1"},
        {"remove columns", "A1:C1 E1:F1", [](ISheet& s) { return s.removeCol(1, 2, true); }, "A1:A1 C1:D1 #2"},
        {"clear touching", "C3:E5 A1:C3 A1:B2 D4:E5", [](ISheet& s) { return s.clear(2, 2, 2, 2); },
         "A1:B2 D4:E5 #2"},
        {"clear the last", "C3:E5", [](ISheet& s) { return s.clear(4, 4, 4, 4); }, "none"},
    };
    // The refs become one mergeCell each in a mergeCells element without a count, so a "#" in an
    // expected string shows the edit wrote one, and "none" shows the element itself was removed.
    for (const auto& c : cases) {
        std::string markup = "<sheetData/><mergeCells>";
        std::string refs = c.merges;
        for (size_t start = 0; start < refs.size();) {
            size_t end = refs.find(' ', start);
            if (end == std::string::npos) end = refs.size();
            markup += "<mergeCell ref=\"" + refs.substr(start, end - start) + "\"/>";
            start = end + 1;
        }
        markup += "</mergeCells>";
        XMLBook book;
        auto sheet = sheetOf(book, markup);
        ASSERT_TRUE(c.edit(*sheet)) << c.what << ": " << book.errorMessage();
        EXPECT_EQ(mergesOf(*sheet), c.after) << c.what;
    }
}

// Spans are 1-based. Inserting at 0-based 1 splits 1-3 into 1-1 and 3-4; inserting two at 0 moves
// 2 to 4, cuts 16380-16383 to 16382-16384 at the last column and drops 16384, which has no room
// left. Of overlapping entries the later keeps only columns the earlier does not cover: after
// removing B:C, 3-6 would be 2-4, but 1-3 already holds 2 and 3, so 4-4 is left.
TEST(SheetEdit, ColumnEntries) {
    struct Case {
        const char* what;
        const char* cols;
        std::function<bool(ISheet&)> edit;
        const char* after;
    } cases[] = {
        {"insert splits", "<col min=\"1\" max=\"3\" width=\"5\"/>", [](ISheet& s) { return s.insertCol(1, 1, true); },
         "1-1 3-4"},
        {"insert moves and cuts at the edge",
         "<col min=\"2\" max=\"2\"/><col min=\"16380\" max=\"16383\"/><col min=\"16384\" max=\"16384\"/>",
         [](ISheet& s) { return s.insertCol(0, 1, true); }, "4-4 16382-16384"},
        {"remove", "<col min=\"1\" max=\"5\"/><col min=\"7\" max=\"8\"/>",
         [](ISheet& s) { return s.removeCol(1, 2, true); }, "1-3 5-6"},
        {"remove the only one", "<col min=\"2\" max=\"3\"/>", [](ISheet& s) { return s.removeCol(1, 2, true); }, ""},
        {"overlapping ones read from a file", "<col min=\"1\" max=\"5\"/><col min=\"2\" max=\"3\"/><col min=\"3\" "
                                              "max=\"6\"/>",
         [](ISheet& s) { return s.removeCol(1, 2, true); }, "1-3 4-4"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, "<cols>" + std::string(c.cols) + "</cols><sheetData/>");
        ASSERT_TRUE(c.edit(*sheet)) << c.what << ": " << book.errorMessage();
        // Only spans are compared; widths and other details are left out.
        EXPECT_EQ(colsOf(*sheet, false), c.after) << c.what;
    }
}

// The solid format on C moves to E when two columns are inserted at A, so a number written at E1
// takes it and one at C1 does not.
TEST(SheetEdit, ColumnFormatsFollowTheirColumns) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    IFormat* solid = book.addFormat(nullptr);
    solid->setFillPattern(FillPatternSolid);
    ASSERT_TRUE(sheet->setCol(2, 2, 12, solid, false));
    ASSERT_TRUE(sheet->insertCol(0, 1, false));
    sheet->writeNumber(0, 4, 1, nullptr);
    sheet->writeNumber(0, 2, 1, nullptr);
    EXPECT_EQ(sheet->cellFormat(0, 4)->fillPattern(), FillPatternSolid);
    EXPECT_NE(sheet->cellFormat(0, 2)->fillPattern(), FillPatternSolid);
}

// Each case must fail with its message and leave the saved XML as it was. Row 1048575 holds a cell
// and 1048576 only a height, so inserting two rows at the top would push A1048575 off the sheet.
TEST(SheetEdit, RefusalsChangeNothing) {
    const char* markup =
        "<sheetData><row r=\"1048575\"><c r=\"A1048575\"><v>1</v></c></row>"
        "<row r=\"1048576\" ht=\"20\" customHeight=\"1\"/></sheetData>";
    struct Case {
        const char* what;
        const char* body;
        std::function<bool(ISheet&)> edit;
        const char* message;
    } cases[] = {
        {"insert reversed", markup, [](ISheet& s) { return s.insertRow(5, 4, true); },
         "rowLast must be greater than or equal to rowFirst"},
        {"remove reversed", markup, [](ISheet& s) { return s.removeCol(3, 2, true); },
         "colLast must be greater than or equal to colFirst"},
        {"negative row", markup, [](ISheet& s) { return s.insertRow(-1, 0, true); }, "row must be in range 0-1048575"},
        {"negative column", markup, [](ISheet& s) { return s.removeCol(-2, 0, true); },
         "col must be in range 0-16383"},
        {"a cell pushed off", markup, [](ISheet& s) { return s.insertRow(0, 1, true); },
         "row must be in range 0-1048575"},
        {"a cell pushed off to the right", "<sheetData><row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row></sheetData>",
         [](ISheet& s) { return s.insertCol(5, 5, true); }, "col must be in range 0-16383"},
        {"a merged area pushed off", "<sheetData/><mergeCells><mergeCell ref=\"A5:A1048576\"/></mergeCells>",
         [](ISheet& s) { return s.insertRow(7, 7, true); }, "row must be in range 0-1048575"},
        {"clear reversed", markup, [](ISheet& s) { return s.clear(0, 0, 3, 2); },
         "colLast must be greater than or equal to colFirst"},
        {"copy off the sheet", markup, [](ISheet& s) { return s.copyCell(1048574, 0, 1048576, 0); },
         "row must be in range 0-1048575"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, c.body);
        std::string before = savedText(*sheet);
        EXPECT_FALSE(c.edit(*sheet)) << c.what;
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
        EXPECT_EQ(savedText(*sheet), before) << c.what;
    }
    // Only an empty row element falls off.
    XMLBook book;
    auto sheet = sheetOf(book, markup);
    // One inserted row moves A1048575 onto the last row, 1048576, and the row that held only a
    // height is dropped instead of the insert being refused.
    ASSERT_TRUE(sheet->insertRow(0, 0, true)) << book.errorMessage();
    EXPECT_EQ(rowsOf(*sheet), "1048576[A1048576]");
}

// Shared groups: B1:B6 read A1*2 .. A6*2 and C1:C3 read $A$1+A1 .. $A$1+A3.
const char* shared =
    "<sheetData>"
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B6\" si=\"0\">A1*2</f></c>"
    "<c r=\"C1\"><f t=\"shared\" ref=\"C1:C3\" si=\"1\">$A$1+A1</f></c></row>"
    "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c><c r=\"C2\"><f t=\"shared\" si=\"1\"/></c></row>"
    "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c><c r=\"C3\"><f t=\"shared\" si=\"1\"/></c></row>"
    "<row r=\"4\"><c r=\"B4\"><f t=\"shared\" si=\"0\"/></c></row>"
    "<row r=\"5\"><c r=\"B5\"><f t=\"shared\" si=\"0\"/></c></row>"
    "<row r=\"6\"><c r=\"B6\"><f t=\"shared\" si=\"0\"/></c></row>"
    "</sheetData>";

// Every formula of the sheet as "ref=text".
std::string formulasOf(XMLSheet& sheet) {
    std::string out;
    // Rows 0-11 and columns 0-5 cover every formula the cases make, E10 included.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 6; ++c)
            if (sheet.isFormula(r, c)) {
                if (!out.empty()) out += ' ';
                out += narrow(makeCellRef(r, c)) + "=" + text(sheet.readFormula(r, c, nullptr));
            }
    return out;
}

// Inserting two rows at 0-based 2 moves B3:B6 and C3 down two, and each moved cell keeps the text
// it read before, so B5 still reads A3*2; copying member B3 to E10 shifts its relative ref by
// three columns and seven rows, giving D10*2.
TEST(SheetEdit, SharedFormulasKeepTheirTexts) {
    struct Case {
        const char* what;
        std::function<bool(ISheet&)> edit;
        const char* formulas;
    } cases[] = {
        {"insert inside the groups", [](ISheet& s) { return s.insertRow(2, 3, true); },
         "B1=A1*2 C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B5=A3*2 C5=$A$1+A3 B6=A4*2 B7=A5*2 B8=A6*2"},
        {"insert above both: they move whole", [](ISheet& s) { return s.insertRow(0, 0, true); },
         "B2=A1*2 C2=$A$1+A1 B3=A2*2 C3=$A$1+A2 B4=A3*2 C4=$A$1+A3 B5=A4*2 B6=A5*2 B7=A6*2"},
        {"remove the masters' row", [](ISheet& s) { return s.removeRow(0, 0, true); },
         "B1=A2*2 C1=$A$1+A2 B2=A3*2 C2=$A$1+A3 B3=A4*2 B4=A5*2 B5=A6*2"},
        {"remove a middle row", [](ISheet& s) { return s.removeRow(3, 3, true); },
         "B1=A1*2 C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A5*2 B5=A6*2"},
        {"insert a column between them", [](ISheet& s) { return s.insertCol(2, 2, true); },
         "B1=A1*2 D1=$A$1+A1 B2=A2*2 D2=$A$1+A2 B3=A3*2 D3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2"},
        {"clear the master", [](ISheet& s) { return s.clear(0, 0, 1, 1); },
         "C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2"},
        {"copy a member", [](ISheet& s) { return s.copyCell(2, 1, 9, 4); },
         "B1=A1*2 C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2 E10=D10*2"},
        {"copy the master", [](ISheet& s) { return s.copyCell(0, 2, 9, 4); },
         "B1=A1*2 C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2 E10=$A$1+A1"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, shared);
        ASSERT_TRUE(c.edit(*sheet)) << c.what << ": " << book.errorMessage();
        EXPECT_EQ(formulasOf(*sheet), c.formulas) << c.what;
        // At most one master per group, and none of the copies joined a group.
        std::string xml = savedText(*sheet);
        size_t masters = 0;
        // Each hit is counted and the search resumes one past it; the two groups allow at most two
        // masters carrying a ref.
        for (size_t at = xml.find("t=\"shared\" ref="); at != std::string::npos; at = xml.find("t=\"shared\" ref=", at + 1))
            ++masters;
        EXPECT_LE(masters, 2u) << c.what << xml;
    }
}

// The shared groups' masters in the saved part, each as "cell:ref", in order.
std::string mastersOf(XMLSheet& sheet) {
    std::string xml = savedText(sheet), out;
    static const std::regex master("<c r=\"([A-Z]+[0-9]+)\"[^>]*><f t=\"shared\" ref=\"([^\"]+)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), master), end; it != end; ++it)
        out += (out.empty() ? "" : " ") + (*it)[1].str() + ":" + (*it)[2].str();
    return out;
}

// A group keeps knowing its members whatever moves or replaces them: the
// master written over hands on to the first member left, in its new place.
TEST(SheetEdit, SharedGroupsFollowEveryEdit) {
    struct Case {
        const char* what;
        std::function<bool(ISheet&)> edit;
        const char* formulas;
        const char* masters;
    } cases[] = {
        {"numbers down a group",
         [](ISheet& s) { return s.writeNumber(0, 1, 1, nullptr) && s.writeNumber(1, 1, 1, nullptr) && s.writeNumber(2, 1, 1, nullptr); },
         "C1=$A$1+A1 C2=$A$1+A2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "C1:C1:C3 B4:B1:B6"},
        {"formulas down a group, members read between",
         [](ISheet& s) {
             // readFormula returns a pointer, which && takes as true only when it is not null, so
             // the case fails if a member's text cannot be read between the writes.
             bool ok = s.writeFormula(0, 1, u"1", nullptr) && s.readFormula(5, 1, nullptr);
             return ok && s.writeFormula(1, 1, u"2", nullptr) && s.readFormula(4, 1, nullptr);
         },
         "B1=1 C1=$A$1+A1 B2=2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "C1:C1:C3 B3:B1:B6"},
        {"the group's last member written, then its master",
         [](ISheet& s) { return s.writeNumber(5, 1, 1, nullptr) && s.writeNumber(0, 1, 1, nullptr); },
         "C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2", "C1:C1:C3 B2:B1:B6"},
        {"a row inserted above, then the master written",
         [](ISheet& s) { return s.insertRow(0, 0, true) && s.writeNumber(1, 1, 1, nullptr); },
         "C2=$A$1+A1 B3=A2*2 C3=$A$1+A2 B4=A3*2 C4=$A$1+A3 B5=A4*2 B6=A5*2 B7=A6*2", "C2:C2:C4 B3:B2:B7"},
        {"rows inserted and one removed above, then the master overwritten",
         [](ISheet& s) {
             // Inserting two rows at the top and removing one moves everything down one, so C1 is
             // at C2; writing C2 hands the C group to C3, whose ref moved to C2:C4.
             return s.insertRow(0, 1, true) && s.removeRow(0, 0, true) && s.writeFormula(1, 2, u"0", nullptr);
         },
         "B2=A1*2 C2=0 B3=A2*2 C3=$A$1+A2 B4=A3*2 C4=$A$1+A3 B5=A4*2 B6=A5*2 B7=A6*2", "B2:B2:B7 C3:C2:C4"},
        {"rows inserted above twice and one removed, then the first members written in turn",
         [](ISheet& s) {
             // The net shift of two rows puts B1 at B3; writing B3 and then B4 leaves B5 as
             // master, with the ref B3:B8.
             return s.insertRow(0, 0, true) && s.insertRow(0, 1, true) && s.removeRow(1, 1, true) &&
                    s.writeNumber(2, 1, 1, nullptr) && s.writeNumber(3, 1, 1, nullptr);
         },
         "C3=$A$1+A1 C4=$A$1+A2 B5=A3*2 C5=$A$1+A3 B6=A4*2 B7=A5*2 B8=A6*2", "C3:C3:C5 B5:B3:B8"},
        {"a row removed inside one group, then the other's master written",
         [](ISheet& s) { return s.removeRow(3, 3, true) && s.writeNumber(0, 2, 1, nullptr); },
         "B1=A1*2 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A5*2 B5=A6*2", "C2:C1:C3"},
        {"a column inserted before and another removed, then the master written",
         [](ISheet& s) {
             // Inserting at B and removing A puts both groups back in columns B and C, so writing
             // B1 hands the group to B2.
             return s.insertCol(1, 1, true) && s.removeCol(0, 0, true) && s.writeNumber(0, 1, 1, nullptr);
         },
         "C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "C1:C1:C3 B2:B1:B6"},
        {"a column inserted before, then the master written",
         [](ISheet& s) { return s.insertCol(0, 0, true) && s.writeNumber(0, 2, 1, nullptr); },
         "D1=$A$1+A1 C2=A2*2 D2=$A$1+A2 C3=A3*2 D3=$A$1+A3 C4=A4*2 C5=A5*2 C6=A6*2", "D1:D1:D3 C2:C1:C6"},
        {"the next member replaced by a copy, then the master written",
         [](ISheet& s) { return s.copyCell(0, 0, 1, 1) && s.writeNumber(0, 1, 1, nullptr); },
         "C1=$A$1+A1 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "C1:C1:C3 B3:B1:B6"},
        {"a member copied away, then the master written",
         [](ISheet& s) { return s.copyCell(1, 1, 8, 1) && s.writeNumber(0, 1, 1, nullptr); },
         "C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2 B9=A9*2", "C1:C1:C3 B2:B1:B6"},
        {"a cell beside the groups cleared, then the masters written",
         [](ISheet& s) {
             // Clearing A1 touches neither group, so writing B1 and C1 hands them to B2 and C2.
             return s.clear(0, 0, 0, 0) && s.writeNumber(0, 1, 1, nullptr) && s.writeNumber(0, 2, 1, nullptr);
         },
         "B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "B2:B1:B6 C2:C1:C3"},
        {"a group cleared cell by cell from the top",
         [](ISheet& s) { return s.clear(0, 0, 1, 1) && s.clear(1, 1, 1, 1) && s.clear(2, 2, 1, 1); },
         "C1=$A$1+A1 C2=$A$1+A2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "C1:C1:C3"},
        {"rows cleared one at a time, then a master written",
         [](ISheet& s) { return s.clear(4, 4, 0, 16383) && s.clear(2, 2, 0, 16383) && s.writeNumber(0, 2, 1, nullptr); },
         "B1=A1*2 B2=A2*2 C2=$A$1+A2 B4=A4*2 B6=A6*2", ""},
        {"the whole sheet cleared, then written", [](ISheet& s) { return s.clear(0, 1048575, 0, 16383) && s.writeNumber(0, 1, 1, nullptr); },
         "", ""},
        {"keys beside the groups sorted, then the master written",
         [](ISheet& s) {
             // A2:A6 get 1 to 5 and a sort on column 0 over 0-based rows 0-5 is applied before the
             // master is written; the expected texts show every formula unchanged.
             for (int row = 1; row < 6; ++row) s.writeNumber(row, 0, row, nullptr);
             IAutoFilter* filter = s.autoFilter();
             filter->setRef(0, 5, 0, 0);
             filter->setSort(0, true);
             s.applyFilter();
             return s.writeNumber(0, 1, 1, nullptr);
         },
         "C1=$A$1+A1 B2=A2*2 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2", "C1:C1:C3 B2:B1:B6"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, shared);
        ASSERT_TRUE(c.edit(*sheet)) << c.what << ": " << book.errorMessage();
        EXPECT_EQ(formulasOf(*sheet), c.formulas) << c.what;
        EXPECT_EQ(mastersOf(*sheet), c.masters) << c.what;
    }
}

// A package whose first sheet is the given worksheet markup.
std::string packageWith(const std::string& body) {
    // A saved one-sheet book supplies the package's other parts; only the sheet XML is replaced by
    // the given markup.
    XMLBook book;
    book.addSheet(u"S", nullptr);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    std::vector<std::pair<std::string, std::string>> entries = zipEntries(std::string(data, size));
    std::vector<std::unique_ptr<BinaryFile>> parts;
    ZipPackageWriter writer;
    for (auto& [name, bytes] : entries) {
        if (name == "xl/worksheets/sheet1.xml") bytes = worksheetXml(body);
        // The BinaryFile objects stay alive in parts while the writer is used, since addPart
        // receives each by reference, and their bytes point into entries, which lives just as
        // long.
        parts.push_back(std::make_unique<BinaryFile>(bytes.data(), bytes.size()));
        writer.addPart(wide(name.c_str()), *parts.back());
    }
    writer.close();
    return writer.takeBuffer();
}

// A copied sheet and its source each hand their groups on within themselves.
TEST(SheetEdit, CopiedSheetsKeepTheirOwnGroups) {
    std::string package = packageWith(shared);
    XMLBook book;
    ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()), -1, -1, -1)) << book.errorMessage();
    auto* source = static_cast<XMLSheet*>(book.getSheet(0));
    ASSERT_NE(source, nullptr);
    // The source has handed a master on before the copy is made.
    ASSERT_TRUE(source->writeNumber(0, 1, 1, nullptr));
    // The source's master already sits at B2 when the copy is made; the copy then writes B2 and B3
    // and hands its group to B4, and the source writes B2 and hands its own to B3, neither change
    // reaching the other sheet.
    auto* copy = static_cast<XMLSheet*>(book.addSheet(u"Copy", source));
    ASSERT_NE(copy, nullptr) << book.errorMessage();
    ASSERT_TRUE(copy->writeNumber(1, 1, 1, nullptr));
    ASSERT_TRUE(copy->writeNumber(2, 1, 1, nullptr));
    ASSERT_TRUE(source->writeFormula(1, 1, u"7", nullptr));
    EXPECT_EQ(formulasOf(*copy), "C1=$A$1+A1 C2=$A$1+A2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2");
    EXPECT_EQ(mastersOf(*copy), "C1:C1:C3 B4:B1:B6");
    EXPECT_EQ(formulasOf(*source), "C1=$A$1+A1 B2=7 C2=$A$1+A2 B3=A3*2 C3=$A$1+A3 B4=A4*2 B5=A5*2 B6=A6*2");
    EXPECT_EQ(mastersOf(*source), "C1:C1:C3 B3:B1:B6");
}

TEST(SheetEdit, CopyCarriesValueAndStyle) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    IFormat* bold = boldFormat(book);
    sheet->writeNumber(0, 0, 42, bold);
    sheet->writeFormula(3, 1, u"SUM(A1:A3)", nullptr);
    sheet->writeNumber(5, 5, 7, bold);
    ASSERT_TRUE(sheet->copyCell(0, 0, 2, 2));
    EXPECT_DOUBLE_EQ(sheet->readNumber(2, 2, nullptr), 42);
    EXPECT_TRUE(sheet->cellFormat(2, 2)->font()->bold());
    ASSERT_TRUE(sheet->copyCell(3, 1, 3, 2));
    EXPECT_EQ(text(sheet->readFormula(3, 2, nullptr)), "SUM(A1:A3)");
    // Copying a cell onto itself must succeed.
    ASSERT_TRUE(sheet->copyCell(0, 0, 0, 0));
    ASSERT_TRUE(sheet->copyCell(9, 9, 5, 5));  // from nowhere: the value goes, the style stays
    EXPECT_EQ(sheet->cellType(5, 5), TypeBlank);
    EXPECT_TRUE(sheet->cellFormat(5, 5)->font()->bold());
}

// Row and cell elements without r take the next place: the second row is row 2, and the cell after
// B5 is C5. Inserting a row at 0-based 1 moves them to rows 3 and 6, and reading C6 checks the
// implied column was kept.
TEST(SheetEdit, RowsAndCellsWithoutReferences) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>"
                               "<row r=\"5\"><c r=\"B5\"><v>5</v></c><c><v>6</v></c></row></sheetData>");
    ASSERT_TRUE(sheet->insertRow(1, 1, false)) << book.errorMessage();
    EXPECT_EQ(rowsOf(*sheet), "1[A1 B1] 3[A3] 6[B6 C6]");
    EXPECT_DOUBLE_EQ(sheet->readNumber(5, 2, nullptr), 6);
}

}  // namespace
