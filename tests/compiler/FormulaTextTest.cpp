// Parsed-expression bytes back to formula text: token spellings, references
// with their sheets, names and shared-formula offsets, the parentheses the
// structure needs, and the failures on malformed bytes.
#include "tests/compiler/CompilerTestUtil.h"

#include <gtest/gtest.h>

namespace ledgerline::test {
namespace {

// One decoding case: a parsed expression written as space-separated hex bytes, and the text
// expected for it, or "error: " followed by the message of the xlerror its decoding throws.
struct TextCase {
    const char* hex;
    const char* text;
};

class FormulaText : public ::testing::Test {
protected:
    void SetUp() override {
        // Seven sheets, indexed from 0; the names with a space and an apostrophe exercise the
        // quoting of sheet prefixes, as "'My Sheet'!A1" and "'Bob''s'!A1" in the References cases
        // show.
        book.sheets = {u"Sales", u"Sheet2", u"My Sheet", u"Jan", u"Feb", u"Mar", u"Bob's"};
        // Sheet-reference entries by index, each a first and a last sheet. Entry 2 spans Jan to
        // Mar and entry 6 spans My Sheet to Jan. Entry 4 is flagged as another book's and prints
        // #REF!. Entry 7 names sheets 4 to 9 of a seven-sheet book, so it prints #REF! too. Index
        // 9 has no entry at all.
        book.xti = {{{0, 0}}, {{1, 1}}, {{3, 5}}, {{2, 2}}, {{0, 0}, true}, {{6, 6}}, {{2, 3}}, {{4, 9}}};
        // Names with their scope: -1 for book-wide, otherwise the sheet index, so Other belongs to
        // Sheet2 and gets that prefix unless the formula itself sits on sheet 1.
        book.names = {{u"Total", -1}, {u"Rate", -1}, {u"Other", 1}};
    }
    // Decodes every case at the same position, which defaults to sheet 0, row 0, column 0; the
    // position matters for names of a sheet and for shared-formula offsets.
    void expectTexts(std::span<const TextCase> cases, const tabulix::FormulaPosition& at = {0, 0, 0}) {
        for (const TextCase& c : cases) {
            std::string text;
            try {
                // Hex to bytes, bytes to UTF-16 text, then narrowed, so the comparison is on plain
                // strings.
                text = narrow(textOf(book, bytesOf(c.hex), at));
            } catch (const tabulix::xlerror& e) {
                // A thrown xlerror becomes text, so malformed cases are checked by their message
                // alongside the others instead of stopping the loop.
                text = std::string("error: ") + e.what();
            }
            // The hex is streamed into the failure message so a mismatch names its case.
            EXPECT_EQ(text, c.text) << c.hex;
        }
    }
    FakeBook book;
};

TEST_F(FormulaText, Operators) {
    // The byte streams are in postfix order, operands before their operator, as parsed expressions
    // are stored. The text comes out in infix order, with only the parentheses that a paren token
    // or the precedence of the operators calls for.
    const TextCase cases[] = {
        {"1E 01 00 1E 02 00 1E 03 00 05 03", "1+2*3"},
        {"1E 01 00 1E 02 00 03 15 1E 03 00 05", "(1+2)*3"},
        {"1E 01 00 1E 02 00 1E 03 00 1E 04 00 07 06 04", "1-2/3^4"},
        {"1E 01 00 1E 02 00 04 1E 03 00 06 1E 04 00 07", "((1-2)/3)^4"},
        {"1E 01 00 1E 02 00 08 1E 03 00 09 1E 04 00 0A", "1&2<3<=4"},
        {"1E 01 00 1E 02 00 0B 1E 03 00 0C 1E 04 00 0D 1E 05 00 0E", "1=2>=3>4<>5"},
        {"1E 02 00 13 1E 02 00 07", "-2^2"},
        {"1E 02 00 12", "+2"},
        {"1E 0A 00 14", "10%"},
        {"44 00 00 00 C0 44 00 00 01 C0 11", "A1:B1"},
        {"44 00 00 00 C0 44 00 00 01 C0 0F", "A1 B1"},
        {"44 00 00 00 C0 44 00 00 01 C0 10 15", "(A1,B1)"},
        // parentheses the structure needs when no PtgParen gives them
        {"1E 01 00 1E 02 00 1E 03 00 03 05", "1*(2+3)"},
        {"1E 01 00 1E 02 00 1E 03 00 04 04", "1-(2-3)"},
        {"1E 01 00 1E 02 00 1E 03 00 0B 0B", "1=(2=3)"},
        {"1E 01 00 1E 02 00 03 13", "-(1+2)"},
        {"1E 02 00 13 14", "(-2)%"},
        {"1E 02 00 1E 03 00 13 05", "2*-3"},
    };
    expectTexts(cases);
}

TEST_F(FormulaText, Operands) {
    // Tokens that have no text form here print as "?", and an error code with no known spelling
    // prints as ERR.
    const TextCase cases[] = {
        {"1F 9A 99 99 99 99 99 B9 3F", "0.1"},
        {"1F 00 00 00 00 00 00 F0 3F", "1"},
        {"1F 00 00 34 26 F5 6B 0C 43", "1E+15"},
        {"1F 9B 2B A1 86 9B 84 06 3D", "1E-14"},
        {"1F 00 00 00 00 00 00 F0 7F", "#NUM!"},
        {"1E 39 30", "12345"},
        {"17 03 01 61 00 22 00 62 00", "\"a\"\"b\""},
        {"17 02 00 61 62", "\"ab\""},
        {"17 00 01", "\"\""},
        {"1D 01", "TRUE"},
        {"1D 00", "FALSE"},
        {"1C 00", "#NULL!"}, {"1C 07", "#DIV/0!"}, {"1C 0F", "#VALUE!"}, {"1C 17", "#REF!"},
        {"1C 1D", "#NAME?"}, {"1C 24", "#NUM!"}, {"1C 2A", "#N/A"}, {"1C 63", "ERR"},
        {"01 00 00 00 00", "?"},
        {"02 00 00 00 00", "?"},
        {"20 00 00 00 00 00 00 00", "?"},
        {"18 01 00 00 00 00", "?"},
        {"39 01 00 00 00 00 00", "?"},
        // references to deleted cells, whatever their class
        {"2A 00 00 00 00", "#REF!"}, {"4A 00 00 00 00", "#REF!"}, {"6B 00 00 00 00 00 00 00 00", "#REF!"},
        {"3C 00 00 00 00 00 00", "#REF!"}, {"7D 00 00 00 00 00 00 00 00 00 00", "#REF!"},
    };
    expectTexts(cases);
}

TEST_F(FormulaText, References) {
    // Sheet prefixes come from the entries set up in SetUp; an entry that cannot be resolved keeps
    // the cell part and prints #REF! in place of the sheet.
    const TextCase cases[] = {
        {"44 00 00 00 C0", "A1"},
        {"24 00 00 00 80", "$A1"},
        {"64 FF FF FF 00", "$IV$65536"},
        {"44 63 00 1A 40", "AA$100"},
        {"25 00 00 02 00 00 C0 00 C0", "A1:A3"},
        {"45 00 00 02 00 00 00 01 C0", "$A$1:B3"},
        {"5A 00 00 00 00 00 C0", "Sales!A1"},
        {"3A 02 00 00 00 00 C0", "Jan:Mar!A1"},
        {"3A 03 00 00 00 00 C0", "'My Sheet'!A1"},
        {"3A 05 00 00 00 00 C0", "'Bob''s'!A1"},
        {"3A 06 00 00 00 00 C0", "'My Sheet:Jan'!A1"},
        {"3B 01 00 00 00 01 00 00 00 01 80", "Sheet2!$A$1:$B2"},
        // no such entry, another book's entry, sheets beyond the book
        {"3A 09 00 00 00 00 C0", "#REF!A1"},
        {"3A 04 00 00 00 00 C0", "#REF!A1"},
        {"3B 07 00 00 00 01 00 00 C0 01 C0", "#REF!A1:B2"},
        // the memory tokens leave their sub-expression
        {"29 0F 00 3A 00 00 00 00 00 C0 3A 01 00 01 00 01 C0 11", "Sales!A1:Sheet2!B2"},
        // an extended token is six bytes: the sub-expression's length adds up
        // and the operand after it is read from its first byte
        {"29 06 00 18 01 00 00 00 00 1E 02 00 03", "?+2"},
        {"27 00 00 00 00 0F 00 3A 00 00 00 00 00 C0 3A 01 00 01 00 01 C0 11", "Sales!A1:Sheet2!B2"},
        {"28 00 00 00 00 0F 00 3A 00 00 00 00 00 C0 3A 01 00 01 00 01 C0 11", "Sales!A1:Sheet2!B2"},
        {"26 00 00 00 00 0A 00 3B 01 00 00 00 01 00 00 C0 01 C0", "Sheet2!A1:B2"},
    };
    expectTexts(cases);
}

TEST_F(FormulaText, SharedFormulaOffsetsAddToTheCell) {
    const TextCase cases[] = {
        // row offset -1, column offset +1 from C6
        {"2C FF FF 01 C0", "D5"},
        // absolute parts are not offsets
        {"4C 03 00 01 00", "$B$4"},
        {"2D FF FF 00 00 FE C0 FE C0", "A5:A6"},
        // offsets wrap around the grid
        {"2C FA FF FD C0", "IV65536"},
        // a PtgRef holds cells, not offsets
        {"24 00 00 00 C0", "A1"},
    };
    // Sheet 0, row index 5, column index 2, which is the C6 that the first case counts from.
    expectTexts(cases, {0, 5, 2});
}

TEST_F(FormulaText, Calls) {
    // Functions print by their catalogue name, a missing argument prints as nothing between
    // separators, and unknown or add-in functions print as "?".
    const TextCase cases[] = {
        {"25 00 00 02 00 00 C0 00 C0 19 10 00 00", "SUM(A1:A3)"},
        {"24 00 00 00 80 42 01 18 00", "ABS($A1)"},
        {"24 00 00 00 C0 16 1E 05 00 42 03 01 00", "IF(A1,,5)"},
        {"16 16 42 02 04 00", "SUM(,)"},
        {"1E 02 00 21 02 00", "ISNA(2)"},
        {"21 13 00", "PI()"},
        {"19 01 00 00 41 DD 00", "TODAY()"},
        {"42 00 22 00", "TRUE()"},
        {"1E 01 00 1E 02 00 42 82 04 00", "SUM(1,2)"},
        // jumps and spaces leave no trace
        {"1E 01 00 19 02 04 00 1E 02 00 19 08 03 00 1E 03 00 19 08 00 00 42 03 01 00", "IF(1,2,3)"},
        {"1E 01 00 19 04 02 00 06 00 0A 00 0E 00 1E 02 00 19 08 07 00 1E 03 00 19 08 00 00 42 03 64 00",
         "CHOOSE(1,2,3)"},
        {"19 40 00 01 1E 01 00", "1"},
        {"23 01 00 00 00 23 02 00 00 00 05", "Total*Rate"},
        {"43 03 00 00 00", "Sheet2!Other"},
        {"63 00 00 00 00", "?"},
        {"23 09 00 00 00", "?"},
        // unknown and add-in functions
        {"21 FF 01", "?()"},
        {"39 00 00 01 00 00 00 1E 01 00 42 02 FF 00", "?(1)"},
        {"1E 01 00 42 01 FF 80", "?(1)"},
    };
    expectTexts(cases);
}

TEST_F(FormulaText, NamesOfTheFormulasOwnSheetNeedNoPrefix) {
    // The same Other that prints as Sheet2!Other from sheet 0 needs no prefix when the formula is
    // placed on sheet 1, its own scope.
    EXPECT_EQ(narrow(textOf(book, bytesOf("23 03 00 00 00"), {1, 0, 0})), "Other");
}

TEST_F(FormulaText, ArgumentsTakeTheBooksListSeparator) {
    // Only the separator between arguments changes; the rest of the text is as it is with the
    // default separator.
    book.separator = u';';
    EXPECT_EQ(narrow(textOf(book, bytesOf("1E 01 00 1E 02 00 42 02 04 00"))), "SUM(1;2)");
}

TEST_F(FormulaText, BiffFiveStringsHaveNoFlagsByte) {
    // The true argument selects the BIFF5 layout, where a string's length is followed at once by
    // its 8-bit characters.
    EXPECT_EQ(narrow(tabulix::GetFormula(bytesOf("17 02 61 62"), true, book)), "\"ab\"");
}

TEST_F(FormulaText, MalformedBytesFail) {
    // The messages group by cause: bytes that run out in the middle of a token, operators or calls
    // with too few operands, no operand or operands left over at the end, and token codes not
    // recognised either as a whole or in their sub-kind.
    const TextCase cases[] = {
        {"", "error: can't build infix formula string"},
        {"1E 01 00 1E 02 00", "error: can't build infix formula string"},
        {"1E 01", "error: GetFormula move1 error"},
        {"1F 00 00", "error: GetFormula move1 error"},
        {"17 05 01 61 00", "error: GetFormula move1 error"},
        {"17", "error: GetFormula move1 error"},
        {"19 04 05 00 00 00", "error: GetFormula move1 error"},
        {"3B 00 00 00", "error: GetFormula move1 error"},
        {"03", "error: toInfix error: expected two operands for binary operator"},
        {"1E 01 00 0F", "error: toInfix error: expected two operands for binary operator"},
        {"13", "error: toInfix error: incorrect unary minus expression"},
        {"12", "error: toInfix error: incorrect unary plus expression"},
        {"14", "error: toInfix error: incorrect percent expression"},
        {"15", "error: toInfix error: incorrect brackets"},
        {"1E 01 00 11", "error: toInfix error: incorrect ptgRange expression"},
        {"1E 01 00 42 02 04 00", "error: toInfix error: incorrect function expression"},
        {"19 10 00 00", "error: toInfix error: incorrect function expression"},
        {"00", "error: can't recognize formula block: unknown ptg"},
        {"1A", "error: can't recognize formula block: unknown ptg"},
        {"2E 00 00", "error: can't recognize formula block: unknown ptg"},
        {"80", "error: can't recognize formula block: unknown ptg"},
        {"18 FF 00 00 00 00", "error: unknown Ptg 0x18"},
        {"19 03 00 00", "error: unknown Ptg 0x19"},
    };
    expectTexts(cases);
}

}  // namespace
}  // namespace ledgerline::test
