// The facts of a book through the engine's interfaces.
#include "tests/xlsxstrict/BookFacts.h"

#include "engine/CellRef.h"
#include "engine/SheetName.h"
#include "engine/StrConv.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace ledgerline::test {

using namespace tabulix;

namespace {

// A null text reads as an empty one, so a missing formula, string or name becomes an empty field
// instead of reaching the converter.
std::string utf8(const char16_t* text) {
    StrConv conv(text ? text : u"");
    return conv.str(true);
}

// Tabs, line ends and backslashes escaped as the script escapes them.
std::string escaped(const std::string& text) {
    // Each escape is two characters, so a real tab never reaches a field and cannot be taken for
    // the separator line() puts between fields. Because the backslash is escaped too, a backslash
    // followed by n prints as \\n while a line end prints as \n.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string printed(const char* form, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, form, value);
    return buffer;
}

// Codes outside the seven listed print as ?, which still gives a fact that a diff can show.
std::string errorText(CellError error) {
    switch (error) {
    case TypeErrorNull: return "#NULL!";
    case TypeErrorDivByZero: return "#DIV/0!";
    case TypeErrorValue: return "#VALUE!";
    case TypeErrorRef: return "#REF!";
    case TypeErrorName: return "#NAME?";
    case TypeErrorNum: return "#NUM!";
    case TypeErrorNA: return "#N/A";
    default: return "?";
    }
}

// Takes a zero-based row and column and returns the engine's reference text for that cell, in
// UTF-8.
std::string ref(int row, int col) { return utf8(makeCellRef(row, col).c_str()); }

// absolute is passed negated as both of makeCellRef's extra flags, so merges and tables use one
// form and names the other. A one-cell area prints as a single reference with no colon. Rows 8 to
// 9 with columns 0 to 2 give two corners joined by a colon.
std::string area(int rowFirst, int rowLast, int colFirst, int colLast, bool absolute) {
    auto corner = [&](int row, int col) { return utf8(makeCellRef(row, col, !absolute, !absolute).c_str()); };
    std::string text = corner(rowFirst, colFirst);
    if (rowFirst != rowLast || colFirst != colLast) {
        text += ':';
        text += corner(rowLast, colLast);
    }
    return text;
}

// Fields are joined by tabs, with none before the first: sheet, 0 and Data give sheet, tab, 0,
// tab, Data.
std::string line(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& field : fields) {
        if (!text.empty()) text += '\t';
        text += field;
    }
    return text;
}

}  // namespace

// Walks the worksheets in index order, skips other sheet types, and turns what it reads into
// tab-separated lines. A worksheet the engine cannot open still yields a no-sheet line with the
// engine's message. Names are collected in a set and join the other facts at the end, before all
// are sorted.
std::vector<std::string> bookFacts(IBook& book) {
    std::vector<std::string> facts;
    std::set<std::string> names;
    for (int index = 0; index < book.sheetCount(); ++index) {
        if (book.sheetType(index) != SheetTypeSheet) continue;
        ISheet* sheet = book.getSheet(index);
        if (!sheet) {
            facts.push_back("no sheet " + std::to_string(index) + ": " + book.errorMessage());
            continue;
        }
        std::u16string wideName = book.getSheetName(index);
        std::string s = utf8(wideName.c_str());
        facts.push_back(line({"sheet", std::to_string(index), s}));
        // lastRow and lastCol are used as exclusive bounds. Hidden rows are reported one-based, so
        // row index 1 prints as 2.
        for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row) {
            if (sheet->rowHidden(row)) facts.push_back(line({"hidden", s, std::to_string(row + 1)}));
            for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col) {
                CellType type = sheet->cellType(row, col);
                // Empty and blank cells give no fact at all: their number format, bold and comment
                // are never read either.
                if (type == TypeEmpty || type == TypeBlank) continue;
                std::string at = ref(row, col);
                // The formula test comes before the type checks, so a formula cell reports its
                // formula text whatever its cached value is. A number is tested for a date before
                // it falls back to the plain number form.
                if (sheet->isFormula(row, col))
                    facts.push_back(line({"cell", s, at, "f", escaped(utf8(sheet->readFormula(row, col, nullptr)))}));
                else if (type == TypeError)
                    facts.push_back(line({"cell", s, at, "e", errorText(sheet->readError(row, col))}));
                else if (type == TypeBoolean)
                    facts.push_back(line({"cell", s, at, "b", sheet->readBool(row, col, nullptr) ? "1" : "0"}));
                else if (type == TypeNumber && sheet->isDate(row, col))
                    facts.push_back(line({"cell", s, at, "d", printed("%.6f", sheet->readNumber(row, col, nullptr))}));
                else if (type == TypeNumber)
                    facts.push_back(line({"cell", s, at, "n", printed("%.15g", sheet->readNumber(row, col, nullptr))}));
                else
                    facts.push_back(line({"cell", s, at, "s", escaped(utf8(sheet->readString(row, col, nullptr)))}));
                // Only custom number formats count. A null from customNumFormat means a built-in
                // id and gives no fact, and a custom code reading General is dropped as well.
                if (IFormat* format = sheet->cellFormat(row, col)) {
                    // Producers number custom formats from 164, 100 and others,
                    // and some give "General" a custom id.
                    if (const char16_t* custom = book.customNumFormat(format->numFormat())) {
                        std::string code = utf8(custom);
                        if (code != "General") facts.push_back(line({"numfmt", s, at, escaped(code)}));
                    }
                    if (IFont* font = format->font(); font && font->bold()) facts.push_back(line({"bold", s, at}));
                }
                // A null or empty comment gives no fact.
                if (const char16_t* comment = sheet->readComment(row, col); comment && *comment)
                    facts.push_back(line({"comment", s, at, escaped(utf8(comment))}));
            }
        }
        // A merge the engine fails to report is left out rather than listed.
        for (int i = 0, n = sheet->mergeSize(); i < n; ++i) {
            int r1, r2, c1, c2;
            if (sheet->merge(i, &r1, &r2, &c1, &c2)) facts.push_back(line({"merge", s, area(r1, r2, c1, c2, false)}));
        }
        for (int i = 0, n = sheet->tableSize(); i < n; ++i) {
            int r1, r2, c1, c2;
            // A table without a name is listed as a failure with the engine's message, so it still
            // shows up in a diff.
            const char16_t* name = sheet->table(i, &r1, &r2, &c1, &c2, nullptr, nullptr);
            facts.push_back(name ? line({"table", s, utf8(name), area(r1, r2, c1, c2, false)})
                                 : "no table " + std::to_string(i) + ": " + book.errorMessage());
        }
        // Only each picture's anchor row and column are compared; the other outputs are not asked
        // for.
        for (int i = 0, n = sheet->pictureSize(); i < n; ++i) {
            int row = 0, col = 0;
            sheet->getPicture(i, &row, &col, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            facts.push_back(line({"picture", s, std::to_string(row), std::to_string(col)}));
        }
        if (sheet->landscape()) facts.push_back(line({"landscape", s}));
        // The default paper gives no fact; any other paper is listed by its numeric enumerator
        // value.
        if (Paper paper = sheet->paper(); paper != PaperDefault)
            facts.push_back(line({"paper", s, std::to_string(int(paper))}));
        for (int i = 0, n = sheet->namedRangeSize(); i < n; ++i) {
            int r1, r2, c1, c2, scope = -1;
            bool hidden = false;
            std::string name = utf8(sheet->namedRange(i, &r1, &r2, &c1, &c2, &scope, &hidden));
            // Hidden names are skipped, and so are names beginning _xlnm, the prefix spreadsheet
            // files reserve for built-in names such as print areas.
            if (hidden || name.rfind("_xlnm", 0) == 0) continue;
            // The set drops a name line that more than one sheet reports alike. The reference is
            // qualified with this sheet's quoted name.
            names.insert(line({"name", name, std::to_string(scope),
                               utf8(quoteSheetName(wideName).c_str()) + "!" + area(r1, r2, c1, c2, true)}));
        }
    }
    facts.insert(facts.end(), names.begin(), names.end());
    // Sorting makes the list independent of the order in which sheets, cells and shapes were read,
    // so it can be compared line by line with a sorted list made elsewhere.
    std::sort(facts.begin(), facts.end());
    return facts;
}

// Counts are compared per fact, so duplicates matter. Every copy of a fact whose counts differ is
// printed, so two actual copies against one expected give the plus line twice. Lines come out in
// sorted order, expected side first.
std::string factsDiff(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    std::multiset<std::string> a(actual.begin(), actual.end()), e(expected.begin(), expected.end());
    std::string diff;
    for (const std::string& fact : e)
        if (a.count(fact) < e.count(fact)) diff += "- " + fact + "\n";
    for (const std::string& fact : a)
        if (e.count(fact) < a.count(fact)) diff += "+ " + fact + "\n";
    return diff;
}

}  // namespace ledgerline::test
