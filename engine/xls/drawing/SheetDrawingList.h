// SheetDrawingList: a sheet's drawing, the MSODRAWING records of its
// substream in file order (each a SheetDrawing with its objects) and the
// MSODRAWINGSELECTION record that may close them.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/drawing/SheetDrawing.h"

#include <list>
#include <vector>

namespace tabulix {

class TextObject;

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
    // Back to the empty drawing of a new sheet.
    void clear();

    // ---- pictures and comments (the sheet computes anchors and object ids)
    // Places a picture frame showing blip `pib` (1-based) at the anchor, with
    // a picture OBJ of id objId, in a new piece.
    void addPicture(uint32_t pib, const OfficeArtClientAnchorSheet& anchor, uint16_t objId);
    // Places a comment's text box at the anchor with a note OBJ of id objId,
    // then its ClientTextbox with the TXO holding the text (none when null).
    void addComment(const OfficeArtClientAnchorSheet& anchor, uint16_t objId, const char16_t* text);
    // The smallest object id from `from` on that no OBJ of the drawing carries.
    uint16_t freeObjectId(uint16_t from) const;

    struct Picture {
        uint32_t pib;  // 1-based blip-store position
        OfficeArtClientAnchorSheet anchor;
    };
    // The picture shapes in file order: shapes with an anchor whose pib
    // property is not negative.
    std::vector<Picture> pictures() const;
    // The text object of the comment whose note OBJ has id idObj: the TXO
    // that starts the piece after the one the OBJ starts; null when none.
    const TextObject* commentText(uint16_t idObj) const;

    std::list<SheetDrawing> drawings;
    OfficeArtFDGSL selection;
    bool noSelection = true;
    bool noDrawing = true;
    MemoryPool* pool;

private:
    // The container and group lengths of the first piece, which span all pieces.
    void spanLengths();
    // The first piece of a new drawing: container, FDG and group with the
    // group shape and `shape`.
    void startDrawing(std::unique_ptr<OfficeArtSpContainer> shape);
    // The next shape id of the drawing, counted in the first piece's FDG.
    uint32_t nextShapeId();
};

}  // namespace tabulix
