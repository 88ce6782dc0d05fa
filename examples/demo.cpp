// The demo: what the engine can do so far. It creates a binary book with a
// bold font, a custom number format and a coloured cell format, packs a date
// and a colour, saves the book to memory, and turns a formula into the
// reverse-Polish token text and R1C1 form the formula engine works with.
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
    book->release();

    FunctionCatalogue catalogue;
    const std::u16string formula = u"SUM(A1:B3)*2&\" total\"=C1";
    std::printf("formula %s\n  as reverse-Polish tokens: %s\n", utf8(formula.c_str()).c_str(),
                utf8(infixToRpn(formula, catalogue).c_str()).c_str());
    std::u16string r1c1 = formula;
    formulaA1ToR1C1(r1c1, 4, 3);
    std::printf("  in R1C1 style from D5: %s\n", utf8(r1c1.c_str()).c_str());
    return 0;
}
