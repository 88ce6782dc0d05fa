// The demo: builds one workbook, writes it as a real .xls and a real .xlsx,
// reads both back and prints them side by side. The book has a "Sales" sheet
// with a merged title, a bold, coloured header frozen above the data, texts,
// amounts in a custom number format, dates, a total formula, an auto filter
// and a picture, and a "Notes" sheet whose formula refers to the first sheet.
// Where an engine does not offer a feature yet, the demo says so and goes on.
// The files are ledgerline-demo.xls and ledgerline-demo.xlsx (open them in any
// spreadsheet program).
#include "engine/StrConv.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/tabulix.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

using namespace tabulix;

namespace {

std::string utf8(const char16_t* text) {
    StrConv conv(text);
    return conv.str(false);
}

int fail(IBook* book, const char* what) {
    std::fprintf(stderr, "%s failed: %s\n", what, book->errorMessage());
    book->release();
    return 1;
}

// One cell as a spreadsheet would show it, with the formula behind it.
std::string shown(IBook* book, ISheet* sheet, int row, int col) {
    std::string text;
    switch (sheet->cellType(row, col)) {
    case TypeString: text = utf8(sheet->readString(row, col, nullptr)); break;
    case TypeBoolean: text = sheet->readBool(row, col, nullptr) ? "TRUE" : "FALSE"; break;
    case TypeNumber: {
        const double value = sheet->readNumber(row, col, nullptr);
        char buffer[64];
        int y, m, d, h, mi, s, ms;
        if (sheet->isDate(row, col) && book->dateUnpack(value, &y, &m, &d, &h, &mi, &s, &ms))
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
        else
            std::snprintf(buffer, sizeof buffer, "%.2f", value);
        text = buffer;
        break;
    }
    default: break;
    }
    if (sheet->isFormula(row, col))
        text += " (=" + utf8(sheet->readFormula(row, col, nullptr)) + ")";
    return text;
}

// A 1 x 1 PNG picture.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
    0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Whether the last call was one the engine does not offer yet; if so, says so.
bool notYet(IBook* book, const char* file, const char* feature) {
    const std::string message = book->errorMessage();
    if (message.find("not supported yet") == std::string::npos) return false;
    std::printf("  %s: %s left out (%s)\n", file, feature, message.c_str());
    return true;
}

// Writes the demo book into file with a new book of the kind make makes.
int writeDemo(IBook* (*make)(), const char16_t* file) {
    const std::string name = utf8(file);
    IBook* book = make();
    if (!book) {
        std::fprintf(stderr, "no book for %s\n", name.c_str());
        return 1;
    }
    // Colours are packed as red, green and blue in both kinds of book.
    book->setRgbMode(true);
    IFont* bold = book->addFont(nullptr);
    if (!bold) return fail(book, "addFont");
    bold->setBold(true);
    IFormat* header = book->addFormat(nullptr);
    if (!header) return fail(book, "addFormat");
    header->setFont(bold);
    header->setFillPattern(FillPatternSolid);
    header->setPatternForegroundColor(book->colorPack(204, 236, 255));
    IFont* large = book->addFont(nullptr);
    if (!large) return fail(book, "addFont");
    large->setBold(true);
    large->setSize(14);
    IFormat* title = book->addFormat(nullptr);
    if (!title) return fail(book, "addFormat");
    title->setFont(large);
    title->setAlignH(AlignHCenter);
    IFormat* money = book->addFormat(nullptr);
    if (!money) return fail(book, "addFormat");
    money->setNumFormat(book->addCustomNumFormat(u"#,##0.00 \"EUR\""));
    IFormat* date = book->addFormat(nullptr);
    if (!date) return fail(book, "addFormat");
    date->setNumFormat(NumFormatDate);

    ISheet* sales = book->addSheet(u"Sales", nullptr);
    if (!sales) return fail(book, "addSheet");
    sales->writeString(0, 0, u"Sales in December 2026", title, TypeString);
    if (!sales->setMerge(0, 0, 0, 2) && !notYet(book, name.c_str(), "the merged title"))
        return fail(book, "setMerge");
    const char16_t* titles[] = {u"Region", u"Amount", u"Booked"};
    for (int col = 0; col < 3; ++col)
        sales->writeString(1, col, titles[col], header, TypeString);
    const char16_t* regions[] = {u"North", u"South", u"East"};
    for (int row = 2; row <= 4; ++row) {
        sales->writeString(row, 0, regions[row - 2], nullptr, TypeString);
        sales->writeNumber(row, 1, 1250.5 * (row - 1), money);
        sales->writeNumber(row, 2, book->datePack(2026, 12, row - 1, 0, 0, 0, 0), date);
    }
    sales->writeString(5, 0, u"Total", header, TypeString);
    if (!sales->writeFormulaNumber(5, 1, u"SUM(B3:B5)", 7503.0, money)) return fail(book, "writeFormula");
    // The title and header stay in view while the data scrolls.
    sales->split(2, 0);
    notYet(book, name.c_str(), "the frozen header");
    if (IAutoFilter* filter = sales->autoFilter()) {
        filter->setRef(1, 4, 0, 2);
        sales->applyFilter();
        notYet(book, name.c_str(), "the auto filter");
    } else if (!notYet(book, name.c_str(), "the auto filter")) {
        std::printf("  %s: the auto filter left out (this kind of book has none)\n", name.c_str());
    }
    const int picture =
        book->addPictureRaw(reinterpret_cast<const char*>(kPicture), unsigned(sizeof kPicture));
    if (picture < 0 && !notYet(book, name.c_str(), "the picture")) return fail(book, "addPictureRaw");
    if (picture >= 0) {
        sales->setPicture2(1, 4, picture, 48, 48, 0, 0, PositionMoveAndSize);
        notYet(book, name.c_str(), "the picture");
    }

    ISheet* notes = book->addSheet(u"Notes", nullptr);
    if (!notes) return fail(book, "addSheet");
    notes->writeString(0, 0, u"Figures are provisional", nullptr, TypeString);
    notes->writeBool(1, 0, true, nullptr, TypeErrorNone);
    if (!notes->writeFormulaNumber(2, 0, u"Sales!B6/3", 2501.0, money)) return fail(book, "writeFormula");

    if (!book->save(file, false)) return fail(book, "save");
    book->release();
    return 0;
}

// What a sheet holds besides its cells.
std::string features(ISheet* sheet) {
    const int pictures = sheet->pictureSize();
    std::string text = std::to_string(sheet->mergeSize()) + " merged, " + std::to_string(pictures) +
                       (pictures == 1 ? " picture" : " pictures");
    int row = 0, col = 0;
    if (sheet->splitInfo(&row, &col) && (row > 0 || col > 0))
        text += ", frozen at row " + std::to_string(row + 1);
    int r0, r1, c0, c1;
    if (IAutoFilter* filter = sheet->autoFilter(); filter && filter->getRef(&r0, &r1, &c0, &c1))
        text += ", filter on rows " + std::to_string(r0 + 1) + "-" + std::to_string(r1 + 1);
    return text;
}

// Loads both files and prints them side by side, sheet by sheet.
int printSideBySide(const char16_t* xlsFile, const char16_t* xlsxFile) {
    struct Loaded {
        IBook* book;
        ~Loaded() {
            if (book) book->release();
        }
    } xls{createXlsBook()}, xlsx{createXlsxBook()};
    if (!xls.book->load(xlsFile, nullptr)) return fail(std::exchange(xls.book, nullptr), "load .xls");
    if (!xlsx.book->load(xlsxFile, nullptr)) return fail(std::exchange(xlsx.book, nullptr), "load .xlsx");
    constexpr int Width = 24;
    constexpr int Columns = 3;
    std::printf("\n%-*s | %s\n", Width * Columns, utf8(xlsFile).c_str(), utf8(xlsxFile).c_str());
    const int sheets = std::max(xls.book->sheetCount(), xlsx.book->sheetCount());
    for (int i = 0; i < sheets; ++i) {
        ISheet* left = i < xls.book->sheetCount() ? xls.book->getSheet(i) : nullptr;
        ISheet* right = i < xlsx.book->sheetCount() ? xlsx.book->getSheet(i) : nullptr;
        const std::string name = "sheet \"" + utf8((left ? xls.book : xlsx.book)->getSheetName(i)) + "\": ";
        std::printf("%-*s | %s%s\n", Width * Columns, (name + (left ? features(left) : "-")).c_str(), name.c_str(),
                    right ? features(right).c_str() : "-");
        const int lastRow = std::max(left ? left->lastRow() : 0, right ? right->lastRow() : 0);
        for (int row = 0; row < lastRow; ++row) {
            std::string line;
            for (auto [book, sheet] : {std::pair{xls.book, left}, std::pair{xlsx.book, right}}) {
                if (!line.empty()) line += " | ";
                for (int col = 0; col < Columns; ++col) {
                    std::string cell = sheet ? shown(book, sheet, row, col) : std::string();
                    cell.resize(Width - 1, ' ');
                    line += cell + ' ';
                }
            }
            std::printf("%s\n", line.c_str());
        }
    }
    return 0;
}

}  // namespace

int main() {
    const char16_t* xlsFile = u"ledgerline-demo.xls";
    const char16_t* xlsxFile = u"ledgerline-demo.xlsx";
    std::printf("Writing %s and %s\n", utf8(xlsFile).c_str(), utf8(xlsxFile).c_str());
    if (int status = writeDemo(&createXlsBook, xlsFile)) return status;
    if (int status = writeDemo(&createXlsxBook, xlsxFile)) return status;
    if (int status = printSideBySide(xlsFile, xlsxFile)) return status;

    FunctionCatalogue catalogue;
    const std::u16string formula = u"SUM(A1:B3)*2&\" total\"=C1";
    std::printf("formula %s\n  as reverse-Polish tokens: %s\n", utf8(formula.c_str()).c_str(),
                utf8(infixToRpn(formula, catalogue).c_str()).c_str());
    std::u16string r1c1 = formula;
    formulaA1ToR1C1(r1c1, 4, 3);
    std::printf("  in R1C1 style from D5: %s\n", utf8(r1c1.c_str()).c_str());
    return 0;
}
