// Both engines run the same seeded programs of edits, kept within the binary
// grid, and must give the same answers: each edit's result, and after each
// edit every cell's type, value, formula and format (by its properties, as
// the engines' format lists differ), the merged areas, the defined names,
// the print area and titles, the hyperlinks, hidden rows and columns, row
// heights of their own and the used area; the same again after each book is
// saved and read back. Calls that take an area now and then get its corners
// the wrong way round. A difference is reported with the program that led to
// it, written as the calls to repeat.
#include "engine/tabulix.h"
#include "tests/sheet/SheetTestUtil.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// Format 0 stands for none (the sheet's own rule); 1-3 are the program's.
constexpr int alikeFormats = 4;

// Turns a program's format number into a style on f: 1 a two-decimal percent, 2 wrapping, 3
// centring with a two-decimal number. 0 and any other number leave f as it came. In case 3 the
// comma joins both setter calls into one statement.
void styleAlike(int k, IFormat& f) {
    switch (k) {
    case 1: f.setNumFormat(NumFormatPercent_d2); break;
    case 2: f.setWrap(true); break;
    case 3: f.setAlignH(AlignHCenter), f.setNumFormat(NumFormatNumber_d2); break;
    default: break;
    }
}

// Only the number format, the horizontal alignment and the wrap flag are described. Two formats
// alike in these read the same whatever their place in each book's list. A null pointer reads "no
// format", and " wrap" appears only when the flag is set.
std::string describeFormat(IFormat* f) {
    if (!f) return "no format";
    return "numFormat " + std::to_string(f->numFormat()) + " alignH " + std::to_string(int(f->alignH())) +
           (f->wrap() ? " wrap" : "");
}

// Each code unit below 0x80 becomes one byte and any other becomes '?'; a null pointer gives an
// empty string. The program's own texts are plain ASCII, so they come through whole.
std::string utf8(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; p && *p; ++p) out += *p < 0x80 ? char(*p) : '?';
    return out;
}

// One engine's book with the sheet the programs edit.
struct AlikeSide {
    // Builds a book of the chosen engine with one sheet, then adds formats 1 to 3, each styled
    // right after it is added. Each index is taken as formatSize() - 1 at that moment, which is
    // where the new format sits in this book's list whatever formats the engine keeps ahead of it.
    // formatIndex[0] stays 0 and is never read.
    explicit AlikeSide(bool xlsxEngine) : xlsx(xlsxEngine) {
        book.reset(xlsx ? createXlsxBook() : createXlsBook());
        sheet = book->addSheet(u"Data", nullptr);
        for (int k = 1; k < alikeFormats; ++k) {
            IFormat* f = book->addFormat(nullptr);
            styleAlike(k, *f);
            formatIndex[size_t(k)] = book->formatSize() - 1;
        }
    }
    // Other formats are fetched from the current book by their stored index on every call. After
    // reload() the index is therefore looked up in the loaded book, not in the one destroyed.
    IFormat* format(int k) { return k == 0 ? nullptr : book->format(formatIndex[size_t(k)]); }
    // The book saved and read again in its place; false with the message.
    bool reload(std::string& failure) {
        // Filled by saveRaw with the saved bytes and their count.
        const char* data = nullptr;
        unsigned size = 0;
        if (!book->saveRaw(&data, &size)) {
            failure = std::string("save: ") + book->errorMessage();
            return false;
        }
        // The bytes are copied out before the reset below destroys the book that produced them.
        const std::string bytes(data, size);
        // The new book is of the same engine, chosen again from xlsx.
        book.reset(xlsx ? createXlsxBook() : createXlsBook());
        // On failure the message is the new book's, since the old one is gone.
        if (!book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) {
            failure = std::string("load: ") + book->errorMessage();
            return false;
        }
        // The old sheet pointer belonged to the destroyed book; the loaded book's first sheet is
        // the one the programs edit.
        sheet = book->getSheet(0);
        return true;
    }

    bool xlsx;
    ledgerline::test::BookPtr book;
    ISheet* sheet = nullptr;
    // The book's index for each program format; slot 0 is unused.
    std::array<int, alikeFormats> formatIndex{};
};

// What a sheet answers about a cell, as text.
std::string describeCell(AlikeSide& side, int row, int col) {
    // Each read call is handed &format and may fill it. The error read takes none, so an error
    // cell reports only the format cellFormat gives.
    ISheet& s = *side.sheet;
    std::string out;
    IFormat* format = nullptr;
    switch (s.cellType(row, col)) {
    case TypeEmpty: out = "empty"; break;
    case TypeNumber: out = "number " + std::to_string(s.readNumber(row, col, &format)); break;
    case TypeString: out = "text " + utf8(s.readString(row, col, &format)); break;
    case TypeBoolean: out = "boolean " + std::to_string(s.readBool(row, col, &format)); break;
    case TypeBlank: out = "blank " + std::to_string(s.readBlank(row, col, &format)); break;
    case TypeError: out = "error " + std::to_string(int(s.readError(row, col))); break;
    }
    // Two formats are compared: the one the read call gave back, if any, and the one cellFormat
    // reports.
    if (format) out += ", read with " + describeFormat(format);
    out += ", shows " + describeFormat(s.cellFormat(row, col));
    // The formula's text follows the value, so a formula cell is compared by both its result and
    // its text.
    if (s.isFormula(row, col)) out += ", formula " + utf8(s.readFormula(row, col, nullptr));
    return out;
}

// Everything the comparison looks at, each line one answer.
std::vector<std::string> describeSheet(AlikeSide& side, int rows, int cols) {
    ISheet& s = *side.sheet;
    std::vector<std::string> lines;
    // The used area comes first, so a difference there is reported before any cell.
    lines.push_back("used area rows " + std::to_string(s.firstRow()) + "-" + std::to_string(s.lastRow()) +
                    " cols " + std::to_string(s.firstCol()) + "-" + std::to_string(s.lastCol()));
    // Cells are described row by row over the whole grid, empty ones included. The first differing
    // line therefore names the first differing cell in that order.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            lines.push_back("cell " + std::to_string(r) + "," + std::to_string(c) + ": " + describeCell(side, r, c));
    // Merges stay in index order, unlike names. The engines must list them in the same order,
    // since delMergeByIndex in the programs picks one by its place.
    for (int i = 0; i < s.mergeSize(); ++i) {
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        s.merge(i, &r1, &r2, &c1, &c2);
        lines.push_back("merge " + std::to_string(i) + ": " + std::to_string(r1) + "-" + std::to_string(r2) + " x " +
                        std::to_string(c1) + "-" + std::to_string(c2));
    }
    // Names in name order: the engines keep their lists in orders of their own.
    // The print area's and titles' names are spelt and spanned by each format
    // in its own way: they are compared through the print calls below.
    std::vector<std::string> names;
    for (int i = 0; i < s.namedRangeSize(); ++i) {
        // The -1 corners and scope -3 are what shows if the call leaves them unset.
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1, scope = -3;
        bool hidden = false;
        const char16_t* name = s.namedRange(i, &r1, &r2, &c1, &c2, &scope, &hidden);
        // The filter is by prefix only; the programs' own names, Alpha, Beta and Gamma, start with
        // neither.
        if (const std::string text = utf8(name); text.starts_with("_xlnm.") || text.starts_with("Print_")) continue;
        names.push_back("name " + utf8(name) + " scope " + std::to_string(scope) + ": " + std::to_string(r1) + "-" +
                        std::to_string(r2) + " x " + std::to_string(c1) + "-" + std::to_string(c2) +
                        (hidden ? " hidden" : ""));
    }
    // Whole lines are sorted, so the order is by name and then by scope, and one engine's list
    // order cannot show as a difference.
    std::sort(names.begin(), names.end());
    lines.insert(lines.end(), names.begin(), names.end());
    {
        // The same four corners serve the print area, the titles and the links. A getter that
        // answers false prints "none", so what it left in them is not read.
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        auto span = [](int first, int last) { return std::to_string(first) + "-" + std::to_string(last); };
        const bool area = s.printArea(&r1, &r2, &c1, &c2);
        lines.push_back("print area " + (area ? span(r1, r2) + " x " + span(c1, c2) : "none"));
        lines.push_back("title rows " + (s.printRepeatRows(&r1, &r2) ? span(r1, r2) : "none"));
        lines.push_back("title cols " + (s.printRepeatCols(&c1, &c2) ? span(c1, c2) : "none"));
        // Links are compared in index order, with the target text passed through utf8.
        for (int i = 0; i < s.hyperlinkSize(); ++i) {
            const char16_t* target = s.hyperlink(i, &r1, &r2, &c1, &c2);
            lines.push_back("link " + std::to_string(i) + ": " + span(r1, r2) + " x " + span(c1, c2) + " " +
                            utf8(target));
        }
    }
    for (int r = 0; r < rows; ++r) {
        // Row heights of the programs' own only: the default heights differ.
        const double height = s.rowHeight(r);
        // Only the heights 20 and 30.75, the two the setRow edits use, are printed. A row of any
        // other height prints as just "row 3" or "row 3 hidden".
        lines.push_back("row " + std::to_string(r) + (s.rowHidden(r) ? " hidden" : "") +
                        (height == 20 || height == 30.75 ? " height " + std::to_string(height) : ""));
    }
    // Columns are compared by their hidden state only; widths, including those setCol fits to the
    // cells, are not read.
    for (int c = 0; c < cols; ++c) lines.push_back("col " + std::to_string(c) + (s.colHidden(c) ? " hidden" : ""));
    // Page breaks in place order: the binary engine saves its lists sorted.
    auto breaks = [](int size, const std::function<int(int)>& at) {
        // Places are gathered by index, sorted and written with a leading space each. No breaks
        // gives an empty string, so the line reads "page breaks: rows, cols".
        std::vector<int> places;
        for (int i = 0; i < size; ++i) places.push_back(at(i));
        std::sort(places.begin(), places.end());
        std::string out;
        for (int place : places) out += " " + std::to_string(place);
        return out;
    };
    lines.push_back("page breaks: rows" +
                    breaks(s.getHorzPageBreakSize(), [&](int i) { return s.getHorzPageBreak(i); }) + ", cols" +
                    breaks(s.getVertPageBreakSize(), [&](int i) { return s.getVertPageBreak(i); }));
    return lines;
}

// The first line the two descriptions differ in, or empty.
std::string firstDifference(AlikeSide& xls, AlikeSide& xlsx) {
    // Past the edits' rows and columns, with room for the inserts.
    const int rows = std::max({xls.sheet->lastRow(), xlsx.sheet->lastRow(), 16}) + 1;
    // The floors of 16 rows and 12 columns keep the scan past the edits' reach when both sheets
    // are smaller: last columns 3 and 9 give max(3, 9, 12) + 1 = 13 columns, 0-12. Both sheets are
    // scanned over the same grid, so their cell lines pair up one for one.
    const int cols = std::max({xls.sheet->lastCol(), xlsx.sheet->lastCol(), 12}) + 1;
    const std::vector<std::string> a = describeSheet(xls, rows, cols), b = describeSheet(xlsx, rows, cols);
    // The loop runs to the longer list, and a line one side lacks reads "(nothing)". A side with
    // an extra merge, link or name still shows a difference.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string left = i < a.size() ? a[i] : "(nothing)", right = i < b.size() ? b[i] : "(nothing)";
        // Only the first differing pair is returned, the binary engine's first.
        if (left != right) return "xls: " + left + "\nxlsx: " + right;
    }
    return {};
}

// An edit: the call as text, to repeat by hand, and the call itself.
struct AlikeEdit {
    // The call as C++ text against a sheet pointer s, as programText prints it.
    std::string text;
    // Runs the edit on one side and gives the call's answer; calls that answer nothing give true.
    std::function<bool(AlikeSide&)> run;
};

// Program format k as it appears in a printed program: f1 to f3, or nullptr for 0.
std::string formatArg(int k) { return k == 0 ? "nullptr" : "f" + std::to_string(k); }

// Every value is drawn before the edit is chosen, and in a fixed order, so one seed always gives
// the same edits. Adding, removing or reordering a pick changes every program drawn after it.
AlikeEdit randomEdit(std::mt19937& random) {
    // Edits within rows 0-11 and columns 0-7.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // r2 and c2 lie up to two past r and c, so areas may reach row 13 and column 9; k picks a
    // program format 0-3.
    const int r = pick(12), c = pick(8), r2 = r + pick(3), c2 = c + pick(3), k = pick(alikeFormats);
    const bool flag = pick(2) == 1;
    // The corners of an area call, now and then the wrong way round in its
    // rows, its columns or both.
    const bool backRows = pick(4) == 0, backCols = pick(4) == 0;
    // Example: r 4 and r2 6 with backRows give rf 6 and rl 4; without it, rf 4 and rl 6.
    const int rf = backRows ? r2 : r, rl = backRows ? r : r2, cf = backCols ? c2 : c, cl = backCols ? c : c2;
    const std::string at = std::to_string(r) + ", " + std::to_string(c);
    const std::string area = std::to_string(rf) + ", " + std::to_string(rl) + ", " + std::to_string(cf) + ", " +
                             std::to_string(cl);
    const std::string f = formatArg(k), yes = flag ? "true" : "false";
    static const char16_t* const nameTexts[] = {u"Alpha", u"Beta", u"Gamma"};
    static const char16_t* const linkTargets[] = {u"https://example.com/a", u"Data!A1"};
    static const CellError errors[] = {TypeErrorDivByZero, TypeErrorNA, TypeErrorRef};
    // The 40 cases weight the edits: numbers take three of them, merges three, and so on. Only 39
    // falls to the default.
    const int op = pick(40);
    switch (op) {
    case 0: case 1: case 2: {
        // Eighths from 0 to 49.875, exact in binary, so both engines can hold the same double;
        // pick 13 gives 1.625.
        const double value = pick(400) / 8.0;
        return {"writeNumber(" + at + ", " + std::to_string(value) + ", " + f + ")",
                [=](AlikeSide& s) { return s.sheet->writeNumber(r, c, value, s.format(k)); }};
    }
    case 3: {
        // Two letters: "t" and one of a to z.
        const std::u16string text = u"t" + std::u16string(1, char16_t(u'a' + pick(26)));
        return {"writeString(" + at + ", u\"" + utf8(text.c_str()) + "\", " + f + ", TypeString)",
                [=](AlikeSide& s) { return s.sheet->writeString(r, c, text.c_str(), s.format(k), TypeString); }};
    }
    case 4:
        return {"writeBool(" + at + ", " + yes + ", " + f + ", TypeErrorNone)",
                [=](AlikeSide& s) { return s.sheet->writeBool(r, c, flag, s.format(k), TypeErrorNone); }};
    case 5: {
        const CellError error = errors[pick(3)];
        return {"writeError(" + at + ", CellError(" + std::to_string(int(error)) + "), " + f + ")",
                [=](AlikeSide& s) { return s.sheet->writeError(r, c, error, s.format(k)); }};
    }
    case 6: case 7:
        return {"writeBlank(" + at + ", " + f + ")",
                [=](AlikeSide& s) { return s.sheet->writeBlank(r, c, s.format(k)); }};
    // flag true writes a formula with no stored result, false one whose result is 3.
    case 8:
        // A formula with its result, or without one to read.
        if (flag)
            return {"writeFormula(" + at + ", u\"1+2\", " + f + ")",
                    [=](AlikeSide& s) { return s.sheet->writeFormula(r, c, u"1+2", s.format(k)); }};
        return {"writeFormulaNumber(" + at + ", u\"1+2\", 3, " + f + ")",
                [=](AlikeSide& s) { return s.sheet->writeFormulaNumber(r, c, u"1+2", 3, s.format(k)); }};
    case 9:
        // No format drops the cell's own.
        return {"setCellFormat(" + at + ", " + f + ")", [=](AlikeSide& s) {
                    s.sheet->setCellFormat(r, c, s.format(k));
                    return true;
                }};
    case 10: case 11: {
        // The cleared area starts one row above and one column left of the cell, held at 0: r 0
        // and c 3 give top 0 and left 2. The same back flags may then swap the corners.
        const int top = std::max(r - 1, 0), left = std::max(c - 1, 0);
        const int r1 = backRows ? r2 : top, r3 = backRows ? top : r2;
        const int c1 = backCols ? c2 : left, c3 = backCols ? left : c2;
        const std::string cleared = std::to_string(r1) + ", " + std::to_string(r3) + ", " + std::to_string(c1) +
                                    ", " + std::to_string(c3);
        return {"clear(" + cleared + ")", [=](AlikeSide& s) { return s.sheet->clear(r1, r3, c1, c3); }};
    }
    case 12: case 13: case 14:
        return {"setMerge(" + area + ")", [=](AlikeSide& s) { return s.sheet->setMerge(rf, rl, cf, cl); }};
    case 15:
        return {"delMerge(" + at + ")", [=](AlikeSide& s) { return s.sheet->delMerge(r, c); }};
    case 16: case 17: case 18: case 19: {
        static const char* const bands[] = {"insertRow", "removeRow", "insertCol", "removeCol"};
        // band 0-3 follows op 16-19. The span runs from the cell's row or column to at most one
        // past it, e.g. row 5 to 5 or 6.
        const int band = op - 16, from = band < 2 ? r : c, to = from + pick(2);
        const bool back = band < 2 ? backRows : backCols;
        const int first = back ? to : from, last = back ? from : to;
        return {std::string(bands[band]) + "(" + std::to_string(first) + ", " + std::to_string(last) + ", " + yes + ")",
                [=](AlikeSide& s) {
                    switch (band) {
                    case 0: return s.sheet->insertRow(first, last, flag);
                    case 1: return s.sheet->removeRow(first, last, flag);
                    case 2: return s.sheet->insertCol(first, last, flag);
                    default: return s.sheet->removeCol(first, last, flag);
                    }
                }};
    }
    case 20: {
        // 20 and 30.75 are the only heights describeSheet prints.
        const double height = flag ? 20 : 30.75;
        const bool hidden = pick(4) == 0;
        return {"setRow(" + std::to_string(r) + ", " + std::to_string(height) + ", " + f + ", " +
                    (hidden ? "true" : "false") + ")",
                [=](AlikeSide& s) { return s.sheet->setRow(r, height, s.format(k), hidden); }};
    }
    case 21: {
        // A width of -1 fits the columns to their cells.
        const bool hidden = pick(4) == 0;
        // The text shows "-1" or "12" as written rather than through to_string, so it reads as the
        // call would be typed.
        const double width = flag ? -1 : 12;
        return {"setCol(" + std::to_string(cf) + ", " + std::to_string(cl) + ", " + (flag ? "-1" : "12") + ", " + f +
                    ", " + (hidden ? "true" : "false") + ")",
                [=](AlikeSide& s) { return s.sheet->setCol(cf, cl, width, s.format(k), hidden); }};
    }
    case 22: {
        // The destination is drawn separately within rows 0-11 and columns 0-7 and may equal the
        // source.
        const int rd = pick(12), cd = pick(8);
        return {"copyCell(" + at + ", " + std::to_string(rd) + ", " + std::to_string(cd) + ")",
                [=](AlikeSide& s) { return s.sheet->copyCell(r, c, rd, cd); }};
    }
    case 23: {
        const char16_t* name = nameTexts[pick(3)];
        // Scope -1 or 0, passed as the call's scope argument. The delete below draws its name and
        // scope afresh, so it often names one not defined.
        const int scope = flag ? -1 : 0;
        return {"setNamedRange(u\"" + utf8(name) + "\", " + area + ", " + std::to_string(scope) + ", false)",
                [=](AlikeSide& s) { return s.sheet->setNamedRange(name, rf, rl, cf, cl, scope, false); }};
    }
    case 24: {
        const char16_t* name = nameTexts[pick(3)];
        const int scope = flag ? -1 : 0;
        return {"delNamedRange(u\"" + utf8(name) + "\", " + std::to_string(scope) + ")",
                [=](AlikeSide& s) { return s.sheet->delNamedRange(name, scope); }};
    }
    case 25:
        return {"setRowHidden(" + std::to_string(r) + ", " + yes + ")",
                [=](AlikeSide& s) { return s.sheet->setRowHidden(r, flag); }};
    case 26:
        return {"setColHidden(" + std::to_string(c) + ", " + yes + ")",
                [=](AlikeSide& s) { return s.sheet->setColHidden(c, flag); }};
    // Column groups are left out: the binary engine groups columns of
    // different levels, the Open XML one refuses them.
    case 27: case 28:
        return {"groupRows(" + std::to_string(rf) + ", " + std::to_string(rl) + ", " + yes + ")",
                [=](AlikeSide& s) { return s.sheet->groupRows(rf, rl, flag); }};
    case 29: {
        // Index 0-2 may be past the merges there are; both engines must then give the same answer.
        const int index = pick(3);
        return {"delMergeByIndex(" + std::to_string(index) + ")",
                [=](AlikeSide& s) { return s.sheet->delMergeByIndex(index); }};
    }
    case 30: case 31: {
        // op 30 puts the break at row r, op 31 at column c, with flag as the second argument.
        const bool rows = op == 30;
        const int place = rows ? r : c;
        return {std::string(rows ? "setHorzPageBreak(" : "setVertPageBreak(") + std::to_string(place) + ", " + yes +
                    ")",
                [=](AlikeSide& s) {
                    return rows ? s.sheet->setHorzPageBreak(place, flag) : s.sheet->setVertPageBreak(place, flag);
                }};
    }
    case 32:
        // setPrintArea gives no answer, so the edit answers true and only the sheet's state
        // afterwards is compared. The same holds for the print titles, the clears and
        // addHyperlink.
        return {"setPrintArea(" + area + ")", [=](AlikeSide& s) {
                    s.sheet->setPrintArea(rf, rl, cf, cl);
                    return true;
                }};
    case 33: {
        const bool rows = flag;
        // flag picks titles by rows over rf-rl, otherwise by columns over cf-cl, so corners the
        // wrong way round reach these calls too.
        const int first = rows ? rf : cf, last = rows ? rl : cl;
        return {std::string(rows ? "setPrintRepeatRows(" : "setPrintRepeatCols(") + std::to_string(first) + ", " +
                    std::to_string(last) + ")",
                [=](AlikeSide& s) {
                    if (rows) s.sheet->setPrintRepeatRows(first, last);
                    else s.sheet->setPrintRepeatCols(first, last);
                    return true;
                }};
    }
    case 34:
        // flag true clears the print area, false the titles.
        return {flag ? "clearPrintArea()" : "clearPrintRepeats()", [=](AlikeSide& s) {
                    if (flag) s.sheet->clearPrintArea();
                    else s.sheet->clearPrintRepeats();
                    return true;
                }};
    case 35: case 36: {
        // flag picks one of the two targets.
        const char16_t* target = linkTargets[flag ? 1 : 0];
        return {"addHyperlink(u\"" + utf8(target) + "\", " + area + ")", [=](AlikeSide& s) {
                    s.sheet->addHyperlink(target, rf, rl, cf, cl);
                    return true;
                }};
    }
    case 37: {
        // As with delMergeByIndex, 0-2 may be past the links there are.
        const int index = pick(3);
        return {"delHyperlink(" + std::to_string(index) + ")",
                [=](AlikeSide& s) { return s.sheet->delHyperlink(index); }};
    }
    case 38: {
        // The first corner, then the last: the order of this call's arguments.
        const IgnoredError error = flag ? IgnoredErrorNumberAsText : IgnoredErrorEvalError;
        return {"addIgnoredError(" + std::to_string(rf) + ", " + std::to_string(cf) + ", " + std::to_string(rl) + ", " +
                    std::to_string(cl) + ", IgnoredError(" + std::to_string(int(error)) + "))",
                [=](AlikeSide& s) { return s.sheet->addIgnoredError(rf, cf, rl, cl, error); }};
    }
    default:
        // The printed text escapes the formula's quotes, so it pastes as the same C++ literal.
        return {"writeFormulaString(" + at + ", u\"A1&\\\"a\\\"\", u\"a\", " + f + ")",
                [=](AlikeSide& s) { return s.sheet->writeFormulaString(r, c, u"A1&\"a\"", u"a", s.format(k)); }};
    }
}

std::string programText(const std::vector<AlikeEdit>& edits) {
    std::string text;
    // f1: 0.00%, f2: wrapped, f3: 0.00 centred.
    for (const AlikeEdit& e : edits) text += e.text.starts_with("//") ? "  " + e.text + "\n" : "  s->" + e.text + ";\n";
    return text;
}

TEST(EnginesAlike, SeededProgramsAnswerAlike) {
    // Under AddressSanitizer a program runs about forty times slower: a fifth
    // of the programs there.
    constexpr int programs = ledgerline::test::addressSanitizer ? 60 : 300, editsPerProgram = 30, reloadEvery = 10;
    int differing = 0;
    // Stops after three failing programs, so a broken engine does not flood the log.
    for (int program = 0; program < programs && differing < 3; ++program) {
        // One seed per program: the base plus the program number, shown as "program N", reproduces
        // that program alone.
        std::mt19937 random(20261214u + unsigned(program));
        // Fresh books for each program, so programs never share state.
        AlikeSide xls(false), xlsx(true);
        std::vector<AlikeEdit> done;
        // done already holds the failing edit, since it is pushed before it runs, so the printed
        // program ends with the call that diverged.
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << "program " << program << ", after\n" << programText(done) << what;
            ++differing;
        };
        for (int step = 1; step <= editsPerProgram; ++step) {
            done.push_back(randomEdit(random));
            // The same closure runs on both sides, the binary engine first. Both messages are
            // printed beside the answers, whichever side failed.
            const bool xlsAnswer = done.back().run(xls), xlsxAnswer = done.back().run(xlsx);
            if (xlsAnswer != xlsxAnswer) {
                fail(std::string("answers ") + (xlsAnswer ? "true" : "false") + " (" + xls.book->errorMessage() +
                     ") and " + (xlsxAnswer ? "true" : "false") + " (" + xlsx.book->errorMessage() + ")");
                // The states may now differ, so further edits would start from different sheets;
                // the program ends.
                break;
            }
            if (const std::string d = firstDifference(xls, xlsx); !d.empty()) {
                fail(d);
                break;
            }
            if (step % reloadEvery == 0) {
                std::string failure;
                // If the binary reload fails, the other is not tried, and failure holds the first
                // message.
                if (!xls.reload(failure) || !xlsx.reload(failure)) {
                    fail("save and load: " + failure);
                    break;
                }
                // The marker's run is never called, because edits run only right after randomEdit
                // pushes them. It shows where the save fell in the printed program.
                done.push_back({"// saved and loaded", [](AlikeSide&) { return true; }});
                if (const std::string d = firstDifference(xls, xlsx); !d.empty()) {
                    fail(d);
                    break;
                }
            }
        }
    }
}

}  // namespace
