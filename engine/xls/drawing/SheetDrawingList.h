// SheetDrawingList: a sheet's drawing, the MSODRAWING records of its
// substream in file order (each a SheetDrawing with its objects) and the
// MSODRAWINGSELECTION record that may close them.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/drawing/SheetDrawing.h"

#include <list>

namespace tabulix {

class SheetDrawingList {
public:
    static constexpr uint16_t selectionId = 0x00ED;
    static constexpr size_t maxDrawings = 0x77975A;

    // An empty drawing whose text objects keep their text in `pool` (the book's).
    explicit SheetDrawingList(MemoryPool& pool) : pool(&pool) {}

    // Reads the drawing, entered after the header of its first MSODRAWING
    // record with that record's data size: the records of the drawing, the
    // objects after each, and the selection record that may close it. The
    // stream is left at the first record that is not the drawing's. Returns
    // the bytes consumed.
    uint64_t read(Xls& xls, uint16_t size);
    // Writes the drawing (nothing while noDrawing); the bytes written.
    uint64_t write(Xls& xls);
    // A new piece at the end of the drawing.
    SheetDrawing& append();

    std::list<SheetDrawing> drawings;
    OfficeArtFDGSL selection;
    bool noSelection = true;
    bool noDrawing = true;
    MemoryPool* pool;

private:
    // The container and group lengths of the first piece, which span all pieces.
    void spanLengths();
};

}  // namespace tabulix
