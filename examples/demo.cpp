// The demo: what the engine can do so far. It creates a binary book with a
// bold font, a custom number format and a coloured cell format, packs a date
// and a colour, saves the book's globals to memory, fills a sheet with texts,
// numbers and a date and reads them back, saves a two-sheet .xls file and
// loads it again, and turns a formula into the reverse-Polish token text and
// R1C1 form the formula engine works with.
#include "engine/StrConv.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/tabulix.h"

#include <cstdio>
#include <string>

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

}  // namespace

int main() {
    IBook* book = createXlsBook();
    std::printf("new binary book: %d cell formats, %d fonts, %d sheets, message \"%s\"\n", book->formatSize(),
                book->fontSize(), book->sheetCount(), book->errorMessage());

    IFont* bold = book->addFont(nullptr);
    if (!bold) return fail(book, "addFont");
    bold->setBold(true);
    bold->setName(u"Arial");

    const int money = book->addCustomNumFormat(u"#,##0.00 \"EUR\"");
    if (!money) return fail(book, "addCustomNumFormat");
    const Color teal = book->colorPack(0, 128, 128);

    IFormat* header = book->addFormat(nullptr);
    if (!header) return fail(book, "addFormat");
    header->setFont(bold);
    header->setNumFormat(money);
    header->setFillPattern(FillPatternSolid);
    header->setPatternForegroundColor(teal);
    std::printf("custom number format %d is \"%s\"; RGB(0,128,128) packs to palette entry %d\n", money,
                utf8(book->customNumFormat(money)).c_str(), int(teal));

    const double serial = book->datePack(2026, 12, 12, 16, 30, 0, 0);
    int y, m, d, h, mi, s, ms;
    book->dateUnpack(serial, &y, &m, &d, &h, &mi, &s, &ms);
    std::printf("2026-12-12 16:30 is serial %.6f, which unpacks to %04d-%02d-%02d %02d:%02d\n", serial, y, m, d, h,
                mi);

    const char* bytes = nullptr;
    unsigned size = 0;
    if (!book->saveRaw(&bytes, &size)) return fail(book, "saveRaw");
    std::printf("the book's globals saved to memory: %u bytes of compound file (message \"%s\")\n", size,
                book->errorMessage());

    ISheet* sheet = book->addSheet(u"Sales", nullptr);
    if (!sheet) return fail(book, "addSheet");
    IFormat* dateFormat = book->addFormat(nullptr);
    if (!dateFormat) return fail(book, "addFormat");
    dateFormat->setNumFormat(NumFormatDate);
    sheet->writeString(0, 0, u"Region", header, TypeString);
    sheet->writeString(0, 1, u"Amount", header, TypeString);
    sheet->writeString(0, 2, u"Booked", header, TypeString);
    const char16_t* regions[] = {u"North", u"South", u"East"};
    for (int row = 1; row <= 3; ++row) {
        sheet->writeString(row, 0, regions[row - 1], nullptr, TypeString);
        sheet->writeNumber(row, 1, 1250.5 * row, nullptr);
        sheet->writeNumber(row, 2, book->datePack(2026, 12, row, 0, 0, 0, 0), dateFormat);
    }
    std::printf("sheet \"%s\" holds rows %d to %d, columns %d to %d:\n", utf8(sheet->name()).c_str(), sheet->firstRow(),
                sheet->lastRow() - 1, sheet->firstCol(), sheet->lastCol() - 1);
    for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row) {
        std::printf("  ");
        for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col) {
            if (sheet->cellType(row, col) == TypeString) {
                std::printf("%-10s", utf8(sheet->readString(row, col, nullptr)).c_str());
            } else if (sheet->isDate(row, col)) {
                book->dateUnpack(sheet->readNumber(row, col, nullptr), &y, &m, &d, &h, &mi, &s, &ms);
                std::printf("%04d-%02d-%02d", y, m, d);
            } else {
                std::printf("%-10.2f", sheet->readNumber(row, col, nullptr));
            }
        }
        std::printf("\n");
    }

    ISheet* notes = book->addSheet(u"Notes", nullptr);
    if (!notes) return fail(book, "addSheet");
    notes->writeString(0, 0, u"Figures are provisional", nullptr, TypeString);
    notes->writeBool(1, 0, true, nullptr, TypeErrorNone);
    if (!book->save(u"ledgerline-demo.xls", true)) return fail(book, "save");
    book->release();

    IBook* loaded = createXlsBook();
    if (!loaded->load(u"ledgerline-demo.xls", nullptr)) return fail(loaded, "load");
    std::printf("ledgerline-demo.xls written and read back: %d sheets\n", loaded->sheetCount());
    for (int i = 0; i < loaded->sheetCount(); ++i) {
        ISheet* back = loaded->getSheet(i);
        std::printf("  \"%s\":", utf8(back->name()).c_str());
        for (int row = back->firstRow(); row < back->lastRow(); ++row)
            for (int col = back->firstCol(); col < back->lastCol(); ++col)
                switch (back->cellType(row, col)) {
                case TypeString: std::printf(" %s", utf8(back->readString(row, col, nullptr)).c_str()); break;
                case TypeNumber: std::printf(" %g", back->readNumber(row, col, nullptr)); break;
                case TypeBoolean: std::printf(" %s", back->readBool(row, col, nullptr) ? "TRUE" : "FALSE"); break;
                default: break;
                }
        std::printf("\n");
    }
    loaded->release();

    FunctionCatalogue catalogue;
    const std::u16string formula = u"SUM(A1:B3)*2&\" total\"=C1";
    std::printf("formula %s\n  as reverse-Polish tokens: %s\n", utf8(formula.c_str()).c_str(),
                utf8(infixToRpn(formula, catalogue).c_str()).c_str());
    std::u16string r1c1 = formula;
    formulaA1ToR1C1(r1c1, 4, 3);
    std::printf("  in R1C1 style from D5: %s\n", utf8(r1c1.c_str()).c_str());
    return 0;
}
