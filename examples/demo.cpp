// The demo: writes a real .xls and a real .xlsx workbook and reads them back.
// Each book has a "Sales" sheet with a bold, coloured header, texts, amounts
// in a custom number format, dates and a total formula, and a "Notes" sheet
// whose formula refers to the first sheet. They are saved as
// ledgerline-demo.xls and ledgerline-demo.xlsx (open them in any spreadsheet
// program), loaded into fresh books and printed cell by cell.
#include "engine/StrConv.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/tabulix.h"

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

// Writes the demo book into file with a new book of the kind make makes.
int writeDemo(IBook* (*make)(), const char16_t* file) {
    IBook* book = make();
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
    IFormat* money = book->addFormat(nullptr);
    if (!money) return fail(book, "addFormat");
    money->setNumFormat(book->addCustomNumFormat(u"#,##0.00 \"EUR\""));
    IFormat* date = book->addFormat(nullptr);
    if (!date) return fail(book, "addFormat");
    date->setNumFormat(NumFormatDate);

    ISheet* sales = book->addSheet(u"Sales", nullptr);
    if (!sales) return fail(book, "addSheet");
    const char16_t* titles[] = {u"Region", u"Amount", u"Booked"};
    for (int col = 0; col < 3; ++col)
        sales->writeString(0, col, titles[col], header, TypeString);
    const char16_t* regions[] = {u"North", u"South", u"East"};
    for (int row = 1; row <= 3; ++row) {
        sales->writeString(row, 0, regions[row - 1], nullptr, TypeString);
        sales->writeNumber(row, 1, 1250.5 * row, money);
        sales->writeNumber(row, 2, book->datePack(2026, 12, row, 0, 0, 0, 0), date);
    }
    sales->writeString(4, 0, u"Total", header, TypeString);
    if (!sales->writeFormulaNumber(4, 1, u"SUM(B2:B4)", 7503.0, money)) return fail(book, "writeFormula");

    ISheet* notes = book->addSheet(u"Notes", nullptr);
    if (!notes) return fail(book, "addSheet");
    notes->writeString(0, 0, u"Figures are provisional", nullptr, TypeString);
    notes->writeBool(1, 0, true, nullptr, TypeErrorNone);
    if (!notes->writeFormulaNumber(2, 0, u"Sales!B5/3", 2501.0, money)) return fail(book, "writeFormula");

    if (!book->save(file, false)) return fail(book, "save");
    book->release();
    return 0;
}

// Loads file into a new book of the kind make makes and prints it.
int printDemo(IBook* (*make)(), const char16_t* file) {
    IBook* loaded = make();
    if (!loaded->load(file, nullptr)) return fail(loaded, "load");
    std::printf("%s written and read back (%d sheets):\n", utf8(file).c_str(), loaded->sheetCount());
    for (int i = 0; i < loaded->sheetCount(); ++i) {
        ISheet* sheet = loaded->getSheet(i);
        std::printf("  sheet \"%s\"\n", utf8(loaded->getSheetName(i)).c_str());
        for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row) {
            std::printf("   ");
            for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col)
                std::printf(" %-28s", shown(loaded, sheet, row, col).c_str());
            std::printf("\n");
        }
    }
    loaded->release();
    return 0;
}

}  // namespace

int main() {
    for (auto [make, file] : {std::pair{&createXlsBook, u"ledgerline-demo.xls"},
                              std::pair{&createXlsxBook, u"ledgerline-demo.xlsx"}}) {
        if (int status = writeDemo(make, file)) return status;
        if (int status = printDemo(make, file)) return status;
    }

    FunctionCatalogue catalogue;
    const std::u16string formula = u"SUM(A1:B3)*2&\" total\"=C1";
    std::printf("formula %s\n  as reverse-Polish tokens: %s\n", utf8(formula.c_str()).c_str(),
                utf8(infixToRpn(formula, catalogue).c_str()).c_str());
    std::u16string r1c1 = formula;
    formulaA1ToR1C1(r1c1, 4, 3);
    std::printf("  in R1C1 style from D5: %s\n", utf8(r1c1.c_str()).c_str());
    return 0;
}
