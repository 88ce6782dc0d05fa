// Fuzz target: worksheet bytes read into a sheet of a new book (the first
// byte picks row bounds), every cell reader over the start of the used area,
// a few writes, then the part's save.
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace tabulix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int firstRow = data[0] & 0x80 ? int(data[0] & 7) : -1;
    const int lastRow = data[0] & 0x40 ? int((data[0] >> 3) & 7) + firstRow : -1;
    std::unique_ptr<XMLSheet> sheet;
    try {
        sheet = std::make_unique<XMLSheet>(data + 1, size - 1, firstRow, lastRow);
    } catch (const xlerror&) {
        return 0;
    }
    XMLBook book;
    sheet->setBook(&book);
    const int rowEnd = std::min(sheet->lastRow(), sheet->firstRow() + 16);
    const int colEnd = std::min(sheet->lastCol(), sheet->firstCol() + 16);
    IFormat* format = nullptr;
    for (int r = sheet->firstRow(); r < rowEnd; ++r)
        for (int c = sheet->firstCol(); c < colEnd; ++c) {
            sheet->cellType(r, c);
            sheet->isFormula(r, c);
            sheet->cellFormat(r, c);
            sheet->readString(r, c, &format);
            sheet->readNumber(r, c, &format);
            sheet->readBool(r, c, &format);
            sheet->readBlank(r, c, &format);
            sheet->readError(r, c);
            sheet->readFormula(r, c, &format);
            sheet->isDate(r, c);
        }
    sheet->writeNumber(0, 0, 1.5, nullptr);
    sheet->writeFormula(1, 1, u"A1*2", nullptr);
    sheet->writeString(rowEnd, colEnd, u"x", nullptr, TypeString);
    std::string out;
    try {
        sheet->save(out);
    } catch (const xlerror&) {
    }
    return 0;
}
