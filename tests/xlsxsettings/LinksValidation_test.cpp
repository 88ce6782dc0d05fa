// The Open XML sheet's hyperlinks (target classes, the relationships part
// made on demand), validation rules and ignored errors.
#include "SettingsTestSupport.h"
#include "SheetTestSupport.h"

#include "engine/xlsx/PartName.h"
#include "engine/xlsx/Relationships.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Fixture giving each test a new book with one sheet named Data; part() reaches the Open XML sheet
// that savedText needs, and rels() asks the book for that sheet's relationships part, which the
// refusal checks expect to stay null until an external link needs it.
struct BookSheet : ::testing::Test {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    // A reference dynamic_cast throws std::bad_cast instead of returning null, so a sheet of
    // another kind fails the test at once.
    XMLSheet& part() { return dynamic_cast<XMLSheet&>(*sheet); }
    Relationships* rels() { return book.relationshipsOf(&part()); }
};

// All six links go on B2 (row 1, column 1, zero-based); the cases cover a web address, a file plus
// a place, a place with and without '#', a drive path and a name with a space.
TEST_F(BookSheet, HyperlinkTargetClasses) {
    struct Case {
        const char16_t* target;
        const char* relationshipTarget;  // null: no relationship
        const char* location;            // null: none written
        // What hyperlink() gives back: the text as given, except that a leading '#' is dropped, so
        // "#Data!A1" reads back as "Data!A1".
        const char16_t* readBack;
    };
    const Case cases[] = {
        {u"https://example.com/a?b=1#frag", "https://example.com/a?b=1#frag", nullptr, u"https://example.com/a?b=1#frag"},
        {u"report.xlsx#Data!A1", "report.xlsx", "Data!A1", u"report.xlsx#Data!A1"},
        {u"#Data!A1", nullptr, "Data!A1", u"Data!A1"},
        {u"Data!B7", nullptr, "Data!B7", u"Data!B7"},
        {u"C:\\docs\\x.txt", "C:\\docs\\x.txt", nullptr, u"C:\\docs\\x.txt"},
        {u"my file.txt", "my%20file.txt", nullptr, u"my file.txt"},
    };
    // Links are read back by position in the order they were added, so the index of each case's
    // link equals the count of links added before it.
    int index = 0;
    for (const Case& c : cases) {
        sheet->addHyperlink(c.target, 1, 1, 1, 1);
        ASSERT_EQ(book.errorMessage(), std::string("ok"));
        // Starting every corner at -9 makes the sum check prove that all four were written: 1 + 1
        // + 1 + 1 = 4 only if each came back as B2.
        int r1 = -9, r2 = -9, c1 = -9, c2 = -9;
        const char16_t* text = sheet->hyperlink(index, &r1, &r2, &c1, &c2);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text), c.readBack);
        EXPECT_EQ(r1 + r2 + c1 + c2, 4);
        ++index;
    }
    const std::string sheetXml = savedText(part());
    const std::string relsXml = savedText(*rels());
    // External targets take relationship ids in the order they were added: the web address gets
    // rId1 and report.xlsx gets rId2, with its part after '#' kept as the location.
    EXPECT_TRUE(contains(sheetXml, "<hyperlink ref=\"B2\" r:id=\"rId1\"/>")) << sheetXml;
    EXPECT_TRUE(contains(sheetXml, "<hyperlink ref=\"B2\" r:id=\"rId2\" location=\"Data!A1\"/>")) << sheetXml;
    EXPECT_TRUE(contains(sheetXml, "<hyperlink ref=\"B2\" location=\"Data!A1\"/>")) << sheetXml;
    // Four cases have a relationship target (web, report.xlsx, drive path, spaced name); the two
    // places inside the book add none.
    EXPECT_EQ(rels()->size(), 4) << relsXml;
    for (const Case& c : cases)
        if (c.relationshipTarget) {
            // The space in "my file.txt" is written as %20 in the relationship target, while
            // hyperlink() still reads back the unescaped text.
            EXPECT_TRUE(contains(relsXml, std::string("TargetMode=\"External\" Target=\"") + c.relationshipTarget + "\""))
                << c.relationshipTarget << " in " << relsXml;
        }
}

// Corners given as rows 4..2 and columns 3..0 are written as A3:D5: rows 2 to 4 zero-based are 3
// to 5, and columns 0 to 3 are A to D.
TEST_F(BookSheet, HyperlinkRangesDeletionAndRefusals) {
    sheet->addHyperlink(u"Data!A1", 4, 2, 3, 0);
    EXPECT_TRUE(contains(savedText(part()), "<hyperlink ref=\"A3:D5\"")) << "corners put in order";
    EXPECT_EQ(rels(), nullptr) << "a place in the book needs no relationships part";
    EXPECT_EQ(sheet->hyperlinkSize(), 1);
    EXPECT_FALSE(sheet->delHyperlink(1));
    EXPECT_EQ(book.errorMessage(), std::string("index is out of range"));
    // The index is refused before anything is written through the out-pointers, so passing null
    // for all four is fine here.
    EXPECT_EQ(sheet->hyperlink(-1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(sheet->delHyperlink(0));
    EXPECT_EQ(sheet->hyperlinkSize(), 0);
    // Once the last link is deleted, no hyperlinks element is written at all, not even an empty
    // one.
    EXPECT_FALSE(contains(savedText(part()), "hyperlinks"));

    const std::string before = savedText(part());
    // Argument order is rowFirst, rowLast, colFirst, colLast; 1048576 and 16384 are each one past
    // the last row and column, and a null target has its own message.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { sheet->addHyperlink(u"https://example.com", -1, 0, 0, 0); }, "row must be in range 0-1048575"},
        {[&] { sheet->addHyperlink(u"https://example.com", 0, 1048576, 0, 0); }, "row must be in range 0-1048575"},
        {[&] { sheet->addHyperlink(u"https://example.com", 0, 0, 0, -1); }, "col must be in range 0-16383"},
        {[&] { sheet->addHyperlink(u"https://example.com", 0, 0, 16384, 0); }, "col must be in range 0-16383"},
        {[&] { sheet->addHyperlink(nullptr, 0, 0, 0, 0); }, "hyperlink target can't be empty"},
    };
    for (const auto& [call, message] : cases) {
        call();
        EXPECT_EQ(book.errorMessage(), std::string(message));
    }
    // Each refused call must leave the saved sheet text exactly as it was.
    EXPECT_EQ(savedText(part()), before);
    EXPECT_EQ(rels(), nullptr) << "no empty relationships part after a refusal";
}

// Areas given corner first are written first corner first, as Excel writes
// every reference; a single cell stays one cell.
TEST_F(BookSheet, AreasGivenTheWrongWayRoundAreWrittenInOrder) {
    struct Case {
        const char* what;
        // Takes the area in rowFirst, rowLast, colFirst, colLast order; the ignored-error lambda
        // reorders it for addIgnoredError, whose order is rowFirst, colFirst, rowLast, colLast.
        std::function<void(ISheet&, int, int, int, int)> add;
        const char* written;  // before the area's text
    };
    const Case cases[] = {
        {"hyperlink", [](ISheet& s, int r1, int r2, int c1, int c2) { s.addHyperlink(u"Data!A1", r1, r2, c1, c2); },
         "<hyperlink ref=\""},
        {"validation",
         [](ISheet& s, int r1, int r2, int c1, int c2) {
             s.addDataValidation(ValidationTypeWhole, ValidationOpEqual, r1, r2, c1, c2, u"1", nullptr, false, false,
                                 false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
         },
         "sqref=\""},
        {"ignored error",
         [](ISheet& s, int r1, int r2, int c1, int c2) { s.addIgnoredError(r1, c1, r2, c2, IgnoredErrorNumberAsText); },
         "<ignoredError sqref=\""},
    };
    // Rows 9..2 and columns 5..1 span rows 3 to 10 and columns B to F, hence B3:F10 for every mix
    // of reversed corners; the last area reverses the whole grid.
    const struct {
        int rowFirst, rowLast, colFirst, colLast;
        const char* ref;
    } areas[] = {
        {9, 2, 5, 1, "B3:F10"},
        {9, 2, 1, 5, "B3:F10"},
        {2, 9, 5, 1, "B3:F10"},
        {1048575, 0, 16383, 0, "A1:XFD1048576"},
    };
    // A fresh book per pair keeps each saved text to one area, so ignored errors with equal flags
    // from earlier pairs cannot join into the sqref.
    for (const Case& c : cases)
        for (const auto& a : areas) {
            XMLBook fresh;
            ISheet* s = fresh.addSheet(u"Data", nullptr);
            c.add(*s, a.rowFirst, a.rowLast, a.colFirst, a.colLast);
            EXPECT_EQ(fresh.errorMessage(), std::string("ok")) << c.what << " " << a.ref;
            const std::string text = savedText(dynamic_cast<XMLSheet&>(*s));
            EXPECT_TRUE(contains(text, std::string(c.written) + a.ref + "\"")) << c.what << ": " << text;
        }
}

TEST_F(BookSheet, ValidationRules) {
    // Rows 0..9 of column 0 give A1:A10; the quotes of the list formula are escaped as &quot;, and
    // the empty error title is still written, as errorTitle="".
    sheet->addDataValidation(ValidationTypeList, ValidationOpBetween, 0, 9, 0, 0, u"\"a,b,c\"", nullptr, true, false,
                             true, true, u"Pick", u"One of three", u"", u"Not in the list", ValidationErrWarning);
    // Written as B1 with 0.1 at seventeen significant digits; the second rule's null texts are
    // left out, and so is its error style 3, which is out of range.
    sheet->addDataValidationDouble(ValidationTypeWhole, ValidationOpEqual, 0, 0, 1, 1, 5, 0.1, false, false, false,
                                   false, nullptr, nullptr, nullptr, nullptr, ValidationErrorStyle(3));
    // Type 8 and operator 8 are out of range, so neither attribute is written; the check accepts
    // errorStyle="stop" before or after the flags.
    sheet->addDataValidation(ValidationType(8), ValidationOperator(8), 2, 2, 2, 2, nullptr, nullptr, false, false,
                             false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
    const std::string text = savedText(part());
    EXPECT_TRUE(contains(text, "<dataValidation type=\"list\" errorStyle=\"warning\" operator=\"between\" "
                               "allowBlank=\"true\" showDropDown=\"false\" showInputMessage=\"true\" "
                               "showErrorMessage=\"true\" errorTitle=\"\" error=\"Not in the list\" "
                               "promptTitle=\"Pick\" prompt=\"One of three\" sqref=\"A1:A10\">"
                               "<formula1>&quot;a,b,c&quot;</formula1></dataValidation>"))
        << text;
    EXPECT_TRUE(contains(text, "<dataValidation type=\"whole\" operator=\"equal\" allowBlank=\"false\" "
                               "showDropDown=\"false\" showInputMessage=\"false\" showErrorMessage=\"false\" "
                               "sqref=\"B1\"><formula1>5</formula1><formula2>0.10000000000000001</formula2>"))
        << text;
    EXPECT_TRUE(contains(text, "<dataValidation allowBlank=\"false\" showDropDown=\"false\" "
                               "showInputMessage=\"false\" showErrorMessage=\"false\" errorStyle"
                               "=\"stop\"") ||
                contains(text, "<dataValidation errorStyle=\"stop\" allowBlank=\"false\""))
        << "enumerations out of range are not written: " << text;

    // Snapshot taken so that each refused rule below can be shown to add nothing.
    const std::string before = savedText(part());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN or infinite bound is refused with the same message as an out-of-range row or column
    // would be, each leaving the rules unchanged.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] {
             sheet->addDataValidationDouble(ValidationTypeDecimal, ValidationOpBetween, 0, 0, 0, 0, nan, 1, false,
                                            false, false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
         },
         "value must be a finite number"},
        {[&] {
             sheet->addDataValidationDouble(ValidationTypeDecimal, ValidationOpBetween, 0, 0, 0, 0, 1, inf, false,
                                            false, false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
         },
         "value must be a finite number"},
        {[&] {
             sheet->addDataValidation(ValidationTypeWhole, ValidationOpEqual, -1, 0, 0, 0, u"1", nullptr, false, false,
                                      false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
         },
         "row must be in range 0-1048575"},
        {[&] {
             sheet->addDataValidation(ValidationTypeWhole, ValidationOpEqual, 0, 0, 0, 16384, u"1", nullptr, false,
                                      false, false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
         },
         "col must be in range 0-16383"},
    };
    for (const auto& [call, message] : cases) {
        call();
        EXPECT_EQ(book.errorMessage(), std::string(message));
    }
    EXPECT_EQ(savedText(part()), before);
    sheet->removeDataValidations();
    EXPECT_EQ(book.errorMessage(), std::string("ok"));
    EXPECT_FALSE(contains(savedText(part()), "dataValidation"));
    // Removing when no rule is left is reported as an error message, though the text stays without
    // validations.
    sheet->removeDataValidations();
    EXPECT_EQ(book.errorMessage(), std::string("data validations are not found"));
}

// Titles longer than 32 characters and messages longer than 255 are
// refused (Excel will not open such a rule) and add no rule; the longest
// ones are taken.
TEST_F(BookSheet, ValidationTextsWithinExcelsLimits) {
    // Built around the limits: 32 and 255 characters must pass, 33 and 256 must be refused.
    const std::u16string title32(32, u't'), title33(33, u't'), text255(255, u'm'), text256(256, u'm');
    struct Case {
        const char* what;
        const char16_t *promptTitle, *prompt, *errorTitle, *error;
        const char* message;
    };
    const Case cases[] = {
        {"prompt title 33", title33.c_str(), nullptr, nullptr, nullptr, "validation title must be at most 32 characters"},
        {"error title 33", nullptr, nullptr, title33.c_str(), nullptr, "validation title must be at most 32 characters"},
        {"prompt 256", nullptr, text256.c_str(), nullptr, nullptr, "validation message must be at most 255 characters"},
        {"error 256", nullptr, nullptr, nullptr, text256.c_str(), "validation message must be at most 255 characters"},
        {"all at their limits", title32.c_str(), text255.c_str(), title32.c_str(), text255.c_str(), "ok"},
    };
    for (const Case& c : cases) {
        const std::string before = savedText(part());
        // Both show flags are true, so the prompt and error texts are part of the rule being
        // checked.
        sheet->addDataValidation(ValidationTypeWhole, ValidationOpEqual, 0, 0, 0, 0, u"1", nullptr, false, false, true,
                                 true, c.promptTitle, c.prompt, c.errorTitle, c.error, ValidationErrStop);
        EXPECT_EQ(book.errorMessage(), std::string(c.message)) << c.what;
        // The text is unchanged exactly when the call is refused, so the case at the limits must
        // add a rule.
        EXPECT_EQ(savedText(part()) == before, std::string(c.message) != "ok") << c.what;
    }
}

// Areas with equal flags join one element's sqref in the order they were added; an area lying
// wholly inside one already there is refused, while one that only overlaps is accepted.
TEST_F(BookSheet, IgnoredErrorsMergeByFlags) {
    struct Case {
        int rowFirst, colFirst, rowLast, colLast, flags;
        bool added;
    };
    // Order of corners here is rowFirst, colFirst, rowLast, colLast, matching addIgnoredError,
    // unlike the other tests.
    const Case cases[] = {
        {0, 0, 2, 2, 4, true},    // A1:C3
        {1, 1, 1, 1, 4, false},   // B2 inside A1:C3
        {1, 1, 1, 1, 6, true},    // other flags: a second element
        {3, 3, 3, 3, 4, true},    // D4 joins the first element
        {3, 3, 3, 3, 4, false},   // D4 again
        {2, 2, 3, 3, 4, true},    // only overlaps: accepted
        {0, 0, 0, 0, 0, true},    // no flags: only sqref
        {0, 0, 0, 0, 256, true},  // unknown bits never match
        {0, 0, 0, 0, 256, true},
        {-1, 0, 0, 0, 4, false},  // off the sheet
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheet->addIgnoredError(c.rowFirst, c.colFirst, c.rowLast, c.colLast, IgnoredError(c.flags)), c.added)
            << c.rowFirst << "," << c.colFirst << " flags " << c.flags << ": " << book.errorMessage();
    const std::string text = savedText(part());
    // Flags 0 and the unknown 256 never join an element, even with themselves, so A1 gets three
    // elements of its own after the two merged ones.
    EXPECT_TRUE(contains(text, "<ignoredErrors><ignoredError sqref=\"A1:C3 D4 C3:D4\" numberStoredAsText=\"true\"/>"
                               "<ignoredError sqref=\"B2\" numberStoredAsText=\"true\" emptyCellReference=\"true\"/>"
                               "<ignoredError sqref=\"A1\"/><ignoredError sqref=\"A1\"/><ignoredError sqref=\"A1\"/>"
                               "</ignoredErrors>"))
        << text;
}

}  // namespace
