// Fuzz target over the operations of binary sheets: the bytes are read as a
// program of writes, reads, copies, format changes, shared-formula groups,
// sheet-list changes, page setup, view and protection settings, pictures,
// comments, save-and-load round trips, row and column sizes, merges, groups,
// fitting, and clearing, inserting and removing lines, with rows, columns and
// sizes that may lie outside the sheet. Every cell word must keep pointing at
// a record of its kind; every NOTE names a comment of its sheet, object ids
// are unique in a sheet and shape ids in the book. Input starting with the
// byte 0xF1 is a loaded file instead of a new book: two bytes give the
// program's length, the program follows, and the rest is a workbook stream;
// after the program the book is saved, and what we save must load again.
#include "fuzz/support/RecordRoundTrip.h"

#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/support/XlsInternals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace tabulix;

namespace {

// Cursor over the input bytes from which every step draws its operands. Reading past the end
// yields zero bytes, so a program that runs out still completes its current step, with zeros for
// the missing operands.
class Program {
public:
    Program(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    bool done() const { return _p >= _end; }
    uint8_t u8() { return _p < _end ? *_p++ : 0; }
    int16_t i16() { return int16_t(u8() | u8() << 8); }
    // Eight bytes taken as the bit pattern of a double, so NaN, infinities and subnormals all
    // reach the sheet; past the end every bit is zero and the value is 0.0.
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
    // Each call spends one selector byte, then either one more byte or two for i16: bytes 0x05
    // 0x07 give row 7 or column 7, while 0x85 and two more bytes give any 16-bit value, down to
    // -32768.
    int col() { return u8() & 0x80 ? i16() : u8() & 0x0F; }

private:
    const uint8_t* _p;
    const uint8_t* _end;
};

struct BookDeleter {
    // Lets unique_ptr free the book through release() instead of delete.
    void operator()(IBook* book) const { book->release(); }
};

void checkWords(SheetImpl& sheet) {
    for (uint32_t row = 0; row < SheetIndex::rowCount; ++row) {
        for (uint32_t word : sheet.cells().rowWords(uint16_t(row))) {
            if (!cellword::present(word))
                continue;
            // The index points into the pool of the word's kind. Kinds other than these four map
            // to SIZE_MAX, so only Rk, Number, LabelSst and Formula words are bounds-checked.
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
    // The used area the sheet answers is that of its cells.
    uint32_t rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;
    // rowEnd and colEnd are one past the last used row and column, matching lastRow() and
    // lastCol(). Cells at (2,5) and (7,1) give rows 2 to 8 and columns 1 to 6; a sheet with no
    // cells must answer 0 for all four.
    bool any = false;
    for (uint32_t row = 0; row < SheetIndex::rowCount; ++row) {
        const auto words = sheet.cells().rowWords(uint16_t(row));
        for (uint32_t col = 0; col < words.size(); ++col) {
            if (!cellword::present(words[col]))
                continue;
            rowFirst = any ? rowFirst : row;
            rowEnd = row + 1;
            colFirst = any ? std::min(colFirst, col) : col;
            colEnd = std::max(colEnd, col + 1);
            any = true;
        }
    }
    if (uint32_t(sheet.firstRow()) != rowFirst || uint32_t(sheet.lastRow()) != rowEnd ||
        uint32_t(sheet.firstCol()) != colFirst || uint32_t(sheet.lastCol()) != colEnd)
        std::abort();
    // Column entries of the layout stay inside the table of column formats.
    for (const ColInfo& info : XlsInternals::colInfos(sheet))
        if (info.colFirst <= info.colLast && info.colFirst > 256)
            std::abort();
}

// The layout and edit operations on one sheet.
void layoutStep(ISheet* sheet, Program& program, int row, int col) {
    // row2 and col2 are drawn before the selector, so their bytes are used up whichever operation
    // is chosen.
    const int row2 = program.row(), col2 = program.col();
    switch (program.u8() % 12) {
    case 0:
        // A width is either any double or a byte scaled into -1.0 to 62.75, so negative widths are
        // tried; a height in case 1 is either any double or 0 to 510.
        sheet->setCol(col, col2, program.u8() & 0x80 ? program.f64() : program.u8() / 4.0 - 1, nullptr,
                      program.u8() & 1);
        break;
    case 1: sheet->setRow(row, program.u8() & 0x80 ? program.f64() : program.u8() * 2.0, nullptr, program.u8() & 1); break;
    case 2: sheet->setRowHidden(row, program.u8() & 1), sheet->setColHidden(col, program.u8() & 1); break;
    case 3: sheet->setMerge(row, row2, col, col2); break;
    case 4: sheet->delMerge(row, col), sheet->delMergeByIndex(program.u8() % 4); break;
    case 5: sheet->groupRows(row, row2, program.u8() & 1); break;
    case 6: sheet->groupCols(col, col2, program.u8() & 1); break;
    case 7: sheet->setAutoFitArea(row, col, row2, col2); break;
    case 8: sheet->clear(row, row2, col, col2); break;
    case 9: sheet->insertRow(row, row2, program.u8() & 1), sheet->removeCol(col, col2, program.u8() & 1); break;
    case 10: sheet->removeRow(row, row2, program.u8() & 1), sheet->insertCol(col, col2, program.u8() & 1); break;
    // Queries only: they must hold on whatever layout the earlier steps left, including the pixel
    // sizes that only SheetImpl offers.
    default: {
        int a, b, c, d;
        sheet->colWidth(col), sheet->rowHeight(row), sheet->getMerge(row, col, &a, &b, &c, &d);
        sheet->merge(program.u8() % 8, &a, &b, &c, &d);
        auto& impl = static_cast<SheetImpl&>(*sheet);
        impl.columnPixelWidth(col), impl.rowPixelHeight(row);
        break;
    }
    }
}

// A loaded file under the program; what we save loads again.
int runOnFile(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    // The two bytes after the 0xF1 marker give the program length, low byte first, clamped to what
    // is left: with 10 bytes and 0x20 0x00, the program is the 7 remaining bytes and the workbook
    // stream is empty.
    const size_t length = std::min<size_t>(size_t(data[1] | data[2] << 8), size - 3);
    Program program(data + 3, length);
    std::string file;
    try {
        // The leftover bytes become the workbook stream of a new compound file; an xlerror here
        // ends the run before any book is made.
        file = ledgerline::fuzz::compoundFileWith(
            {reinterpret_cast<const char*>(data) + 3 + length, size - 3 - length});
    } catch (const xlerror&) {
        return 0;
    }
    std::unique_ptr<IBook, BookDeleter> book(createXlsBook());
    // A file that does not load, or loads with no sheets, ends the run without any check.
    if (!book || !book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1) || book->sheetCount() == 0)
        return 0;
    ISheet* sheet = book->getSheet(0);
    // At most 256 layout steps, all on the first sheet.
    for (int steps = 0; steps < 256 && !program.done(); ++steps) {
        const int row = program.row(), col = program.col();
        layoutStep(sheet, program, row, col);
    }
    checkWords(static_cast<SheetImpl&>(*sheet));
    const char* bytes = nullptr;
    unsigned n = 0;
    // A save that reports failure is tolerated; only bytes that were saved must load again, or the
    // run aborts.
    if (!book->saveRaw(&bytes, &n))
        return 0;
    std::unique_ptr<IBook, BookDeleter> again(createXlsBook());
    if (again && !again->loadRaw(bytes, n, -1, -1, -1))
        std::abort();
    return 0;
}

void checkDrawings(IBook& book) {
    std::set<uint32_t> spids, drawingIds;
    for (int i = 0; i < book.sheetCount(); ++i) {
        auto& sheet = static_cast<SheetImpl&>(*book.getSheet(i));
        const SheetDrawingList& drawing = sheet.drawingList();
        std::set<uint16_t> objIds;
        // Obj ids must be unique within a sheet; objIds starts empty for each sheet.
        for (const SheetDrawing& piece : drawing.drawings)
            for (const auto& object : piece.drawingObjects)
                if (auto* obj = dynamic_cast<const Obj*>(object.get()))
                    if (!objIds.insert(obj->cmo.id).second)
                        std::abort();
        // Every NOTE must find its comment text in the sheet's drawing list under its object id.
        for (const Note& note : sheet.notes())
            if (!drawing.commentText(note.idObj))
                std::abort();
        // A sheet marked noDrawing is left out of both book-wide checks, drawing ids and shape
        // ids, but not of the two checks above.
        if (drawing.noDrawing)
            continue;
        if (!drawingIds.insert(drawing.drawingId()).second)
            std::abort();
        // Shape ids share one set across all sheets, so two sheets using the same id abort the
        // run.
        for (uint32_t spid : drawing.shapeIds())
            if (!spids.insert(spid).second)
                std::abort();
    }
}

// A PNG of 2 x 1 pixels, enough for the picture store.
const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                             0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                             0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
                             0x42, 0x60, 0x82};

// The book saved and loaded again; the sheet to go on with.
ISheet* reloaded(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    if (!book.saveRaw(&data, &size))
        std::abort();
    // The saved bytes are copied before loadRaw, because the pointer came from the same book that
    // the load then replaces.
    const std::string bytes(data, size);
    if (!book.loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1))
        std::abort();
    // The caller continues with this sheet and drops the sheet pointer it held before the reload.
    return book.getSheet(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 0xF1)
        return runOnFile(data, size);
    std::unique_ptr<IBook, BookDeleter> book(createXlsBook());
    if (!book)
        return 0;
    // The book starts with one sheet and one stored picture, so picture index 0 exists, while
    // indices 1 and 2, which cases 16 and 19 also draw, do not.
    ISheet* sheet = book->addSheet(u"One", nullptr);
    book->addPictureRaw(reinterpret_cast<const char*>(png), sizeof png);
    Program program(data, size);
    // The format picked by case 4 stays in force for later writes and format changes until case 4
    // runs again; null means no format.
    IFormatT<char16_t>* format = nullptr;
    std::u16string text;
    // Up to 4096 steps; each draws a row and a column first, then a selector among 23 operations.
    for (int steps = 0; steps < 4096 && !program.done(); ++steps) {
        int row = program.row(), col = program.col();
        switch (program.u8() % 23) {
        case 0: sheet->writeNumber(row, col, program.f64(), nullptr); break;
        case 1:
            // Text of 0 to 7 copies of one of 'a', 'b' or 'c'.
            text.assign(program.u8() % 8, char16_t(u'a' + program.u8() % 3));
            sheet->writeString(row, col, text.c_str(), format, TypeString);
            break;
        // Any byte is cast to CellError, including values outside the named errors.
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
            // The group covers the start row and 0 to 5 rows below it, capped at 65535: row 10
            // with byte 3 gives cells 10 to 13, each with setExp pointing at (10, col), and the
            // first marked as master with ref rows 10 to 13 in that one column.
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
            // Names run from S0 to S9, so repeats are common; when the insert returns null, the
            // steps stay on the current sheet.
            text.push_back(char16_t(u'0' + program.u8() % 10));
            ISheet* added = book->insertSheet(program.u8() % 4, text.c_str(), program.u8() & 1 ? sheet : nullptr);
            if (added)
                sheet = added;
            break;
        }
        case 10: book->moveSheet(program.u8() % 5, program.u8() % 5); break;
        case 11:
            // After a successful delete the current sheet may be gone, so the steps continue with
            // sheet 0.
            if (book->delSheet(program.u8() % 4))
                sheet = book->getSheet(0);
            break;
        case 12: {
            const bool on = program.u8() & 1;
            if (program.u8() & 1)
                sheet->setHorzPageBreak(row, on);
            else
                sheet->setVertPageBreak(col, on);
            sheet->getHorzPageBreak(program.u8() % 4), sheet->getVertPageBreak(program.u8() % 4);
            break;
        }
        case 13:
            switch (program.u8() % 8) {
            case 0: sheet->split(row, col); break;
            case 1: sheet->setTopLeftView(row, col); break;
            // Zoom and print-fit values take any signed 16-bit number, negatives included.
            case 2: sheet->setZoom(program.i16()); break;
            case 3: sheet->setPrintZoom(program.i16()); break;
            case 4: sheet->setPrintFit(program.i16(), program.i16()); break;
            case 5: sheet->setHidden(SheetState(program.u8() % 4)); break;
            case 6: sheet->setTabColor(program.u8(), program.u8(), program.u8()); break;
            default: sheet->setTabColor(Color(program.u8())); break;
            }
            break;
        case 14: {
            const int a = program.row(), b = program.col();
            switch (program.u8() % 6) {
            case 0: sheet->setPrintRepeatRows(row, a); break;
            case 1: sheet->setPrintRepeatCols(col, b); break;
            case 2: sheet->setPrintArea(row, a, col, b); break;
            case 3: sheet->clearPrintRepeats(); break;
            case 4: sheet->clearPrintArea(); break;
            default: {
                int r0, r1, c0, c1;
                sheet->printRepeatRows(&r0, &r1), sheet->printRepeatCols(&c0, &c1);
                sheet->printArea(&r0, &r1, &c0, &c1);
                break;
            }
            }
            break;
        }
        case 15:
            text.assign(program.u8() % 4, u'p');
            // The password is 0 to 3 'p' characters or null, and the same text then becomes the
            // page header, with any double as its margin.
            sheet->setProtect(program.u8() & 1, program.u8() & 1 ? text.c_str() : nullptr,
                              EnhancedProtection(program.i16()));
            sheet->setHeader(text.c_str(), program.f64());
            break;
        case 16: {
            // Sizes and offsets take any signed 16-bit value; picture indices 0 to 2 go past the
            // single stored picture.
            const int w = program.i16(), h = program.i16(), ox = program.i16(), oy = program.i16();
            const PicturePosition position = PicturePosition(program.u8() % 4);
            if (program.u8() & 1)
                sheet->setPicture2(row, col, program.u8() % 3, w, h, ox, oy, position);
            else
                sheet->setPicture(row, col, program.u8() % 3, program.f64(), ox, oy, position);
            break;
        }
        case 17: {
            const int w = program.i16(), h = program.i16();
            text.assign(program.u8() % 5, u'c');
            // The comment text is 0 to 4 'c' characters or null, and its size is any signed 16-bit
            // pair.
            sheet->writeComment(row, col, program.u8() & 1 ? text.c_str() : nullptr, nullptr, w, h);
            break;
        }
        case 18:
            sheet->readComment(row, col);
            sheet->removeComment(row, col);
            break;
        case 19: {
            int values[8];
            PicturePosition position;
            sheet->pictureSize();
            sheet->getPicture(program.u8() % 4, &values[0], &values[1], &values[2], &values[3], &values[4],
                              &values[5], &values[6], &values[7], &position);
            break;
        }
        case 20:
            // Save and load in the middle of the program; later steps work on sheet 0 of the
            // reloaded book.
            sheet = reloaded(*book);
            break;
        case 21: layoutStep(sheet, program, row, col); break;
        default:
            // Selector 22 runs the cell checks on the current sheet in the middle of the program,
            // not only at its end.
            checkWords(static_cast<SheetImpl&>(*sheet));
            break;
        }
    }
    // After the program, every sheet's cells are checked, then the object, comment and shape ids
    // of the whole book.
    for (int i = 0; i < book->sheetCount(); ++i)
        checkWords(static_cast<SheetImpl&>(*book->getSheet(i)));
    checkDrawings(*book);
    return 0;
}
