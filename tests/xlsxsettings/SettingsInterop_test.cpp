// Sheet settings against other tools: openpyxl reads every setting we write,
// LibreOffice prints our print area, titles and breaks on the expected pages
// and keeps them in its own .xlsx, and books of openpyxl and LibreOffice
// (print titles in either order) read here as openpyxl reads them.
#include "SheetTestSupport.h"

#include "engine/CellRef.h"
#include "engine/PasswordHash.h"
#include "engine/StrConv.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

std::string utf8(const std::u16string& text) {
    // Converts UTF-16 text to UTF-8 for the dump's lines.
    return StrConv(text.c_str()).str(true);
}

std::string number(double v) {
    char buffer[32];
    // %g prints 0.7 as "0.7" rather than "0.700000", the form the expected margin lines use.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string quad(int a, int b, int c, int d) {
    // Four numbers joined by spaces, the form used for areas, links and names.
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d);
}

std::vector<std::string> sortedLines(const std::string& text, bool extra) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && (line.rfind("extra|", 0) == 0) == extra) lines.push_back(line);
    // Sorted so binary_search works and two dumps compare regardless of output order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The book's settings as we read them, in the lines of settings_dump.py.
std::vector<std::string> ourDump(IBook& book) {
    std::vector<std::string> lines;
    for (int s = 0; s < book.sheetCount(); ++s) {
        ISheet* sheet = book.getSheet(s);
        const std::string title = utf8(sheet->name());
        // Each line is "sheet|key|value", so sorting groups a sheet's lines together.
        auto out = [&](const std::string& key, const std::string& value) { lines.push_back(title + "|" + key + "|" + value); };
        out("landscape", std::to_string(int(sheet->landscape())));
        out("paper", std::to_string(int(sheet->paper())));
        out("scale", std::to_string(sheet->printZoom()));
        int w = 0, h = 0;
        // w and h start at 0 and are printed whatever fit returns.
        bool fit = sheet->getPrintFit(&w, &h);
        out("fit", std::to_string(int(fit)) + " " + std::to_string(w) + " " + std::to_string(h));
        out("margins", number(sheet->marginLeft()) + " " + number(sheet->marginRight()) + " " +
                           number(sheet->marginTop()) + " " + number(sheet->marginBottom()) + " " +
                           number(sheet->headerMargin()) + " " + number(sheet->footerMargin()));
        const char16_t* header = sheet->header();
        // A null header is written as an empty value, so the line still appears.
        out("header", header ? utf8(header) : "");
        const char16_t* footer = sheet->footer();
        out("footer", footer ? utf8(footer) : "");
        out("options", std::to_string(int(sheet->hCenter())) + " " + std::to_string(int(sheet->vCenter())) + " " +
                           std::to_string(int(sheet->printRowCol())) + " " + std::to_string(int(sheet->printGridlines())));
        int a = 0, b = 0, c = 0, d = 0;
        // a to d are reused by each query; "none" is printed when a getter returns false.
        out("titlerows", sheet->printRepeatRows(&a, &b) ? std::to_string(a) + " " + std::to_string(b) : "none");
        out("titlecols", sheet->printRepeatCols(&a, &b) ? std::to_string(a) + " " + std::to_string(b) : "none");
        out("area", sheet->printArea(&a, &b, &c, &d) ? quad(a, b, c, d) : "none");
        // at is generic so row and column break getters share this joiner; no breaks gives an
        // empty value.
        auto breaks = [](int count, auto at) {
            std::string text;
            for (int i = 0; i < count; ++i) {
                if (i) text += ' ';
                text += std::to_string(at(i));
            }
            return text;
        };
        out("rowbreaks", breaks(sheet->getHorzPageBreakSize(), [&](int i) { return sheet->getHorzPageBreak(i); }));
        out("colbreaks", breaks(sheet->getVertPageBreakSize(), [&](int i) { return sheet->getVertPageBreak(i); }));
        out("split", sheet->splitInfo(&a, &b) ? std::to_string(a) + " " + std::to_string(b) : "none");
        out("zoom", std::to_string(sheet->zoom()));
        out("gridlines", std::to_string(int(sheet->displayGridlines())));
        out("rtl", std::to_string(int(sheet->rightToLeft())));
        sheet->getTopLeftView(&a, &b);
        out("topleft", std::to_string(a) + " " + std::to_string(b));
        out("state", std::to_string(int(sheet->hidden())));
        out("protect", std::to_string(int(sheet->protect())));
        for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
            const char16_t* text = sheet->hyperlink(i, &a, &b, &c, &d);
            out("link", quad(a, b, c, d) + " " + utf8(text ? text : u""));
        }
        for (int i = 0; i < sheet->namedRangeSize(); ++i) {
            int scope = 0;
            const char16_t* name = sheet->namedRange(i, &a, &b, &c, &d, &scope, nullptr);
            // Names beginning "_xlnm." are the built-in names behind print area and titles,
            // already dumped as area, titlerows and titlecols.
            if (!name || std::u16string(name).rfind(u"_xlnm.", 0) == 0) continue;
            out("name", utf8(name) + " " + std::to_string(scope) + " " + quad(a, b, c, d));
        }
    }
    // Sorted like sortedLines output so the two dumps can be compared whole.
    std::sort(lines.begin(), lines.end());
    return lines;
}

CommandResult openpyxlDump(const fs::path& book) {
    // Runs settings_dump.py from the source tree with the system Python on the given book.
    return run({systemPython(), (sourceDir() / "tests/xlsxsettings/settings_dump.py").string(), book.string()});
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // One line each, so a failing comparison shows the dumps line by line.
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// A book with every setting on its first sheet, names of both scopes, and a
// hidden second sheet; rows of text to print.
void makeOurBook(XMLBook& book) {
    // Report is added first, so it is sheet 0, the index the "Local" name is scoped to.
    ISheet* report = book.addSheet(u"Report", nullptr);
    ISheet* other = book.addSheet(u"Other Data", nullptr);
    // Row 0 holds headA to headD; other rows hold the column letter, "x" and the row, such as
    // "ax5" for row 5 of column A. The PDF checks search for these words.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 4; ++c) {
            const std::string digits = std::to_string(r);
            std::u16string text = r == 0 ? std::u16string(u"head") + char16_t(u'A' + c)
                                         : std::u16string(1, char16_t(u'a' + c)) + u"x" +
                                               std::u16string(digits.begin(), digits.end());
            report->writeString(r, c, text.c_str(), nullptr, TypeString);
        }
    report->setLandscape(true);
    report->setPaper(Paper(9));
    report->setPrintFit(1, 0);
    // The zoom is set after the fit, and the expected dump reads scale 90 with fit "0 1 0".
    report->setPrintZoom(90);
    // Only left and top margins are set; the expected right 0.7 and bottom 0.75 come from the
    // sheet's defaults.
    report->setMarginLeft(0.5);
    report->setMarginTop(1.25);
    // The header and footer margins, 0.4 and 0.35, are the dump's fifth and sixth margins.
    report->setHeader(u"&LLeft&CPage &P of &N", 0.4);
    report->setFooter(u"&RConfidential", 0.35);
    report->setHCenter(true);
    report->setPrintGridlines(true);
    report->setPrintRowCol(true);
    // Column 0 and row 0 repeat as titles, dumped as "0 0".
    report->setPrintRepeatCols(0, 0);
    report->setPrintRepeatRows(0, 0);
    // Rows 0 to 39 of columns 0 and 1, so columns C and D never print.
    report->setPrintArea(0, 39, 0, 1);
    // The break after row 19 and the one before column B give four pages: two row bands times two
    // columns.
    report->setHorzPageBreak(20, true);
    report->setVertPageBreak(1, true);
    report->split(1, 1);
    report->setZoom(85);
    report->setDisplayGridlines(false);
    report->setTabColor(0x12, 0x34, 0x56);
    // Format cells and sort are the two flags, read by openpyxl as formatCells=0 and sort=0 with
    // every other action 1.
    report->setProtect(true, u"secret", EnhancedProtection(EnhancedProtectionFormatCells | EnhancedProtectionSort));
    report->addHyperlink(u"https://example.com/page", 2, 2, 3, 3);
    // A link starting with "#" points into the book; it dumps without the "#".
    report->addHyperlink(u"#'Other Data'!A1", 3, 3, 3, 3);
    // Row 5 to 9, column 2 is C6:C10 in the extras line.
    report->addDataValidation(ValidationTypeList, ValidationOpBetween, 5, 9, 2, 2, u"\"yes,no\"", nullptr, true, false,
                              true, true, u"Pick", u"yes or no", u"Wrong", u"Only yes or no", ValidationErrWarning);
    // Row 10, columns 2 and 3 is C11:D11.
    report->addDataValidationDouble(ValidationTypeDecimal, ValidationOpGreaterThan, 10, 10, 2, 3, 2.5, 0, false,
                                    false, false, true, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
    report->setNamedRange(u"Totals", 1, 5, 1, 2, -1, false);
    // Scope -2 reads back as scope 0, the index of Report.
    report->setNamedRange(u"Local", 7, 7, 0, 0, -2, false);
    // Rows -1 mean whole columns, read back as rows 0 to 1048575.
    other->setNamedRange(u"Columns", -1, -1, 1, 2, -1, false);
    other->setMarginBottom(0.6);
    other->setRightToLeft(true);
    other->setTopLeftView(10, 2);
    other->split(1, 0);  // the header row frozen
    other->setHidden(SheetStateHidden);
}

// Lines openpyxl must report; each is looked up on its own.
const char* const ourExpected[] = {
    "Report|landscape|1", "Report|paper|9", "Report|scale|90", "Report|fit|0 1 0",
    "Report|margins|0.5 0.7 1.25 0.75 0.4 0.35", "Report|header|&LLeft&CPage &P of &N",
    "Report|footer|&RConfidential", "Report|options|1 0 1 1", "Report|titlerows|0 0", "Report|titlecols|0 0",
    "Report|area|0 39 0 1", "Report|rowbreaks|20", "Report|colbreaks|1", "Report|split|1 1", "Report|zoom|85",
    "Report|gridlines|0", "Report|protect|1", "Report|link|2 2 3 3 https://example.com/page",
    "Report|link|3 3 3 3 'Other Data'!A1", "Report|name|Totals -1 1 5 1 2", "Report|name|Local 0 7 7 0 0",
    "Other Data|name|Columns -1 0 1048575 1 2", "Other Data|rtl|1", "Other Data|topleft|10 2", "Other Data|state|1",
    "Other Data|split|1 0",
};

TEST(SettingsInterop, OpenpyxlReadsWhatWeWriteAndLibreOfficePrintsIt) {
    const fs::path dir = scratchDir();
    XMLBook book;
    makeOurBook(book);
    ASSERT_EQ(book.sheetCount(), 2);
    const fs::path ours = dir / "ours.xlsx";
    ASSERT_TRUE(book.save(ours.u16string().c_str(), false)) << book.errorMessage();

    CommandResult dumped = openpyxlDump(ours);
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    // Extra lines are left out here because ourDump writes none.
    const std::vector<std::string> theirs = sortedLines(dumped.output, false);
    // openpyxl's reading must equal ours line for line.
    EXPECT_EQ(joined(theirs), joined(ourDump(book)));
    for (const char* line : ourExpected)
        EXPECT_TRUE(std::binary_search(theirs.begin(), theirs.end(), line)) << line << "\n" << joined(theirs);

    char password[8];
    std::snprintf(password, sizeof password, "%04X", unsigned(passwordHash(u"secret")));
    const std::string extras[] = {
        "extra|Report|validation|list between \"yes,no\" None C6:C10 True False True True Pick yes or no Wrong "
        "Only yes or no warning",
        "extra|Report|validation|decimal greaterThan 2.5 0 C11:D11 False False False True None None None None stop",
        "extra|Report|tab|FF123456",
        std::string("extra|Report|protection|") + password +
            " objects=1 scenarios=1 formatCells=0 formatColumns=1 formatRows=1 insertColumns=1 insertRows=1 "
            "insertHyperlinks=1 deleteColumns=1 deleteRows=1 selectLockedCells=1 sort=0 autoFilter=1 "
            "pivotTables=1 selectUnlockedCells=1",
    };
    const std::vector<std::string> extraLines = sortedLines(dumped.output, true);
    for (const std::string& line : extras)
        EXPECT_TRUE(std::binary_search(extraLines.begin(), extraLines.end(), line)) << line << "\n"
                                                                                      << joined(extraLines);
    // openpyxl hashes the password as we do.
    CommandResult hashed = runPython(
        "from openpyxl.worksheet.protection import SheetProtection\n"
        "p = SheetProtection(); p.password = 'secret'; print(p.password)\n");
    // The first four characters only, since print adds a newline.
    EXPECT_EQ(hashed.output.substr(0, 4), password);

    // The openpyxl checks above still run without LibreOffice.
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    // The print: rows 0-19 and 20-39 of column A, then of column B, the
    // title row and column on every page, nothing of the columns outside the area.
    const fs::path printed = sofficeConvertAll({ours}, "pdf", dir / "pdf")[0];
    ASSERT_FALSE(printed.empty());
    CommandResult info = run({"pdfinfo", printed.string()});
    // pdfinfo pads after "Pages:", so the four-page count is matched with its spacing.
    EXPECT_NE(info.output.find("Pages:           4"), std::string::npos) << info.output;
    struct Page {
        int number;
        std::vector<std::string> present, absent;
    };
    // Pages go down before across: column A for rows 0-19 and 20-39, then column B. Pages 3 and 4
    // show headA beside headB because column A repeats as a title column.
    const Page pages[] = {
        {1, {"headA", "ax5", "ax19"}, {"ax20", "bx5", "cx5"}},
        {2, {"headA", "ax20", "ax39"}, {"ax19", "bx20"}},
        {3, {"headA", "headB", "ax5", "bx5", "bx19"}, {"bx20", "cx5"}},
        {4, {"headA", "headB", "ax25", "bx25", "bx39"}, {"bx19", "cx25", "dx25"}},
    };
    for (const Page& page : pages) {
        const std::string n = std::to_string(page.number);
        CommandResult text = run({"pdftotext", "-f", n, "-l", n, printed.string(), "-"});
        for (const auto& word : page.present) EXPECT_NE(text.output.find(word), std::string::npos) << word << " on page " << n;
        for (const auto& word : page.absent) {
            // An absent word counts only when followed by a newline in pdftotext's output.
            EXPECT_EQ(text.output.find(word + "\n"), std::string::npos) << word << " on page " << n;
        }
    }

    // LibreOffice's own package keeps the print settings (a headless
    // conversion has no window, so view settings are not kept by anyone's
    // book), and reads here as openpyxl reads it.
    fs::create_directories(dir / "lo");
    const fs::path copy = dir / "lo-source.xlsx";
    fs::copy_file(ours, copy);
    const fs::path again = sofficeConvertAll({copy}, "xlsx", dir / "lo")[0];
    ASSERT_FALSE(again.empty());
    CommandResult theirsDump = openpyxlDump(again);
    ASSERT_EQ(theirsDump.status, 0) << theirsDump.output;
    // Only print, protection, state and name lines are checked against LibreOffice's package.
    const std::vector<std::string> lo = sortedLines(theirsDump.output, false);
    for (const char* line : {"Report|landscape|1", "Report|paper|9", "Report|titlerows|0 0", "Report|titlecols|0 0",
                             "Report|area|0 39 0 1", "Report|rowbreaks|20", "Report|colbreaks|1", "Report|protect|1", "Other Data|state|1", "Report|name|Totals -1 1 5 1 2"})
        EXPECT_TRUE(std::binary_search(lo.begin(), lo.end(), line)) << line << "\n" << joined(lo);
    XMLBook loBook;
    ASSERT_TRUE(loBook.load(again.u16string().c_str(), nullptr)) << loBook.errorMessage();
    // Our reading of LibreOffice's book must match openpyxl's reading of it.
    EXPECT_EQ(joined(ourDump(loBook)), joined(lo));
}

// Names and print settings given with their corners the wrong way round are
// written in order: openpyxl reads them so, and LibreOffice keeps them so in
// its own package.
TEST(SettingsInterop, AreasGivenTheWrongWayRoundReadInOrderElsewhere) {
    const fs::path dir = scratchDir();
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    for (int r = 0; r < 12; ++r) sheet->writeNumber(r, 0, r, nullptr);
    // First and last row and first and last column are given reversed; the book holds rows 2-9,
    // columns 1-4, expected as "2 9 1 4".
    sheet->setPrintArea(9, 2, 4, 1);
    // Given as 1 to 0, written as rows 0 to 1.
    sheet->setPrintRepeatRows(1, 0);
    sheet->setPrintRepeatCols(2, 0);
    // Rows 5 to 2 and columns 3 to 1 are written as "2 5 1 3".
    sheet->setNamedRange(u"Back", 5, 2, 3, 1, -1, false);
    const fs::path ours = dir / "reversed.xlsx";
    ASSERT_TRUE(book.save(ours.u16string().c_str(), false)) << book.errorMessage();
    const char* const inOrder[] = {"Data|area|2 9 1 4", "Data|titlerows|0 1", "Data|titlecols|0 2",
                                   "Data|name|Back -1 2 5 1 3"};

    CommandResult dumped = openpyxlDump(ours);
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    const std::vector<std::string> theirs = sortedLines(dumped.output, false);
    for (const char* line : inOrder)
        EXPECT_TRUE(std::binary_search(theirs.begin(), theirs.end(), line)) << line << "\n" << joined(theirs);

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path again = sofficeConvertAll({ours}, "xlsx", dir / "lo")[0];
    ASSERT_FALSE(again.empty());
    CommandResult loDump = openpyxlDump(again);
    ASSERT_EQ(loDump.status, 0) << loDump.output;
    const std::vector<std::string> lo = sortedLines(loDump.output, false);
    for (const char* line : inOrder)
        EXPECT_TRUE(std::binary_search(lo.begin(), lo.end(), line)) << line << "\n" << joined(lo);
}

// Books made by openpyxl, one of them with its print titles rewritten
// columns first as other software writes them.
TEST(SettingsInterop, OpenpyxlBooksReadHereAsOpenpyxlReadsThem) {
    const fs::path dir = scratchDir();
    // The script writes openpyxl.xlsx and columns-first.xlsx into dir.
    CommandResult made = run({systemPython(), (sourceDir() / "tests/xlsxsettings/make_settings_books.py").string(),
                              dir.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    for (const char* name : {"openpyxl.xlsx", "columns-first.xlsx"}) {
        const fs::path path = dir / name;
        CommandResult dumped = openpyxlDump(path);
        ASSERT_EQ(dumped.status, 0) << dumped.output;
        XMLBook book;
        ASSERT_TRUE(book.load(path.u16string().c_str(), nullptr)) << book.errorMessage();
        const std::vector<std::string> theirs = sortedLines(dumped.output, false);
        // Both books must read here exactly as openpyxl reads them.
        EXPECT_EQ(joined(ourDump(book)), joined(theirs)) << name;
        // Titles of rows 0-2 and columns 0-1 read the same in both books, whichever order the file
        // stores them in.
        EXPECT_TRUE(std::binary_search(theirs.begin(), theirs.end(), "Sheet One|titlerows|0 2")) << joined(theirs);
        EXPECT_TRUE(std::binary_search(theirs.begin(), theirs.end(), "Sheet One|titlecols|0 1")) << joined(theirs);
    }

    // A link added to a loaded sheet joins the relationships its comments use.
    XMLBook book;
    ASSERT_TRUE(book.load((dir / "openpyxl.xlsx").u16string().c_str(), nullptr)) << book.errorMessage();
    // Row 5, column 0 is A6 to openpyxl.
    book.getSheet(0)->addHyperlink(u"https://example.net/added", 5, 5, 0, 0);
    const fs::path changed = dir / "changed.xlsx";
    ASSERT_TRUE(book.save(changed.u16string().c_str(), false)) << book.errorMessage();
    CommandResult read = runPython(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws["A1"].comment.text, ws["A6"].hyperlink.target, ws["B2"].hyperlink.target)
)", {changed.string()});
    // The loaded comment on A1 and link on B2 both survive beside the new link; print ends the
    // line with a newline.
    EXPECT_EQ(read.output, "a note https://example.net/added https://example.org/x\n") << read.output;
}

}  // namespace
