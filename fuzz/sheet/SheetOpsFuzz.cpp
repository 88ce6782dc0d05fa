// Fuzz target over the cell operations of binary sheets: the bytes are read
// as a program of writes, reads, copies, format changes, shared-formula
// groups and sheet-list changes, with rows and columns that may lie outside
// the sheet. Every cell word must keep pointing at a record of its kind.
#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace tabulix;

namespace {

class Program {
public:
    Program(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    bool done() const { return _p >= _end; }
    uint8_t u8() { return _p < _end ? *_p++ : 0; }
    int16_t i16() { return int16_t(u8() | u8() << 8); }
    double f64() {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(u8()) << (8 * i);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // Mostly small cells, sometimes any 16-bit value (negatives included).
    int row() { return u8() & 0x80 ? i16() : u8() & 0x3F; }
    int col() { return u8() & 0x80 ? i16() : u8() & 0x0F; }

private:
    const uint8_t* _p;
    const uint8_t* _end;
};

struct BookDeleter {
    void operator()(IBook* book) const { book->release(); }
};

void checkWords(SheetImpl& sheet) {
    for (uint32_t row = 0; row < SheetIndex::rowCount; ++row) {
        for (uint32_t word : sheet.cells().rowWords(uint16_t(row))) {
            if (!cellword::present(word))
                continue;
            size_t i = cellword::index(word);
            size_t size = 0;
            switch (cellword::kind(word)) {
            case CellKind::Rk: size = sheet.rks().size(); break;
            case CellKind::Number: size = sheet.numbers().size(); break;
            case CellKind::LabelSst: size = sheet.labelSsts().size(); break;
            case CellKind::Formula: size = sheet.formulas().size(); break;
            default: size = SIZE_MAX; break;
            }
            if (i >= size)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<IBook, BookDeleter> book(createXlsBook());
    if (!book)
        return 0;
    ISheet* sheet = book->addSheet(u"One", nullptr);
    Program program(data, size);
    IFormatT<char16_t>* format = nullptr;
    std::u16string text;
    for (int steps = 0; steps < 4096 && !program.done(); ++steps) {
        int row = program.row(), col = program.col();
        switch (program.u8() % 13) {
        case 0: sheet->writeNumber(row, col, program.f64(), nullptr); break;
        case 1:
            text.assign(program.u8() % 8, char16_t(u'a' + program.u8() % 3));
            sheet->writeString(row, col, text.c_str(), format, TypeString);
            break;
        case 2: sheet->writeBool(row, col, program.u8() & 1, nullptr, CellError(program.u8())); break;
        case 3: sheet->writeBlank(row, col, format); break;
        case 4: format = program.u8() & 1 ? book->format(program.u8() % 24) : nullptr; break;
        case 5: sheet->setCellFormat(row, col, format); break;
        case 6: sheet->copyCell(row, col, program.row(), program.col()); break;
        case 7: {
            IFormatT<char16_t>* out = nullptr;
            sheet->cellType(row, col);
            sheet->readNumber(row, col, &out);
            sheet->readString(row, col, &out);
            sheet->readBool(row, col, &out);
            sheet->readBlank(row, col, &out);
            sheet->readError(row, col);
            sheet->readFormula(row, col, &out);
            sheet->cellFormat(row, col);
            sheet->isDate(row, col);
            break;
        }
        case 8: {
            // A shared-formula group down one column, as a loaded file has it.
            if (row < 0 || col < 0 || col > 255)
                break;
            auto& impl = static_cast<SheetImpl&>(*sheet);
            int last = std::min(row + program.u8() % 6, 65535);
            for (int r = row; r <= last; ++r) {
                FormulaBlock block;
                block.formula.rw = uint16_t(r), block.formula.col = uint16_t(col), block.formula.ixfe = 15;
                block.formula.formula.setExp(uint16_t(row), uint16_t(col), impl.book()->memoryPool());
                if (r == row) {
                    block.sharedMaster = true;
                    block.shrFmla.ref = RefU{uint16_t(row), uint16_t(last), uint8_t(col), uint8_t(col)};
                }
                impl.placeFormula(block);
            }
            break;
        }
        case 9: {
            text.assign(1, u'S');
            text.push_back(char16_t(u'0' + program.u8() % 10));
            ISheet* added = book->insertSheet(program.u8() % 4, text.c_str(), program.u8() & 1 ? sheet : nullptr);
            if (added)
                sheet = added;
            break;
        }
        case 10: book->moveSheet(program.u8() % 5, program.u8() % 5); break;
        case 11:
            if (book->delSheet(program.u8() % 4))
                sheet = book->getSheet(0);
            break;
        default:
            static_cast<SheetImpl&>(*sheet).markDimensionsStale();
            sheet->firstRow(), sheet->lastRow(), sheet->firstCol(), sheet->lastCol();
            break;
        }
    }
    for (int i = 0; i < book->sheetCount(); ++i)
        checkWords(static_cast<SheetImpl&>(*book->getSheet(i)));
    return 0;
}
