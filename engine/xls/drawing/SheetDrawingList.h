// SheetDrawingList: a sheet's drawing, the MSODRAWING records of its
// substream in file order (each a SheetDrawing with its objects) and the
// MSODRAWINGSELECTION record that may close them.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/StampedList.h"
#include "engine/xls/drawing/SheetDrawing.h"

#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tabulix {

class TextObject;

// Where the ids of a drawing's shapes come from. A book gives each drawing a
// drawing id of its own and clusters of 1024 shape ids (from 0x400 on) that
// no other drawing of the book uses.
class ShapeIdSource {
public:
    static constexpr uint32_t clusterSize = 0x400;

    virtual ~ShapeIdSource() = default;
    // A drawing id no drawing has.
    virtual uint32_t newDrawingId() = 0;
    // The first shape id of a cluster no drawing uses; the cluster counts as
    // used from then on.
    virtual uint32_t newCluster() = 0;
};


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
    // Shape ids come from `ids` (null: the drawing is the book's only one,
    // drawing 1 with shape ids from 0x400 on).
    // Places a picture frame showing blip `pib` (1-based) at the anchor, with
    // a picture OBJ of id objId, in a new piece.
    void addPicture(uint32_t pib, const OfficeArtClientAnchorSheet& anchor, uint16_t objId,
                    ShapeIdSource* ids = nullptr);
    // Places a comment's text box at the anchor with a note OBJ of id objId,
    // then its ClientTextbox with the TXO holding the text (none when null).
    void addComment(const OfficeArtClientAnchorSheet& anchor, uint16_t objId, const char16_t* text,
                    ShapeIdSource* ids = nullptr);
    // Removes the comment whose note OBJ has id idObj: its text box, the OBJ
    // and the TXO with its ClientTextbox. False (nothing changed) when the
    // drawing has no such comment in a layout known here. A drawing left
    // with its group shape alone becomes empty.
    bool removeComment(uint16_t idObj);
    // The cell anchor of that comment's text box; null when there is none
    // in a layout known here.
    OfficeArtClientAnchorSheet* commentAnchor(uint16_t idObj);
    const OfficeArtClientAnchorSheet* commentAnchor(uint16_t idObj) const {
        return const_cast<SheetDrawingList*>(this)->commentAnchor(idObj);
    }
    // The smallest object id from `from` on that no OBJ of the drawing carries.
    uint16_t freeObjectId(uint16_t from) const;

    // ---- ids across the book
    // The drawing id (the first piece's FDG), 0 without one.
    uint32_t drawingId() const;
    // Every shape id of the drawing, nested groups included.
    std::vector<uint32_t> shapeIds() const;
    // Gives a copied drawing ids of its own: a new drawing id, and each
    // cluster of shape ids it used a new one. The shape selection is dropped.
    void renumber(ShapeIdSource& ids);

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

    // A piece changed in place leaves the stamp: a writer that takes a note
    // OBJ out of a piece, or gives shapes other ids, touches the list.
    StampedList<std::list<SheetDrawing>> drawings;
    OfficeArtFDGSL selection;
    bool noSelection = true;
    bool noDrawing = true;
    MemoryPool* pool;

private:
    // Where a comment sits: the piece its note OBJ is in, the OBJ, and the
    // text box (the group's last child in the first piece, else the
    // piece's own shape).
    struct CommentPlace {
        std::list<SheetDrawing>::iterator piece;
        std::vector<std::unique_ptr<ObjBase>>::iterator object;
        OfficeArtSpContainer* box;
        bool inGroup;
    };
    // The comment whose note OBJ has id idObj, in a layout known here.
    std::optional<CommentPlace> findComment(uint16_t idObj);
    // The first piece that holds the note OBJ idObj; end() when none does.
    std::list<SheetDrawing>::iterator notePiece(uint16_t idObj);
    // The first piece holding each note OBJ, by object id: made again before
    // a question when the pieces changed, kept as pictures and comments are
    // added.
    struct NotePieces {
        std::unordered_map<uint16_t, std::list<SheetDrawing>::iterator> first;
        IndexStamp built;
    } _notePieces;
    // The largest shape id of the drawing, for the pieces it was found in
    // (or kept through as shapes came and went).
    uint32_t _lastShapeId = 0;
    IndexStamp _lastShapeOf;
    // The container and group lengths of the first piece, which span all pieces.
    void spanLengths();
    // The first piece of a new drawing: container, FDG and group with the
    // group shape (the cluster's first id) and `shape` (the next).
    void startDrawing(std::unique_ptr<OfficeArtSpContainer> shape, uint32_t drawingId, uint32_t cluster);
    // The id of the next shape of the drawing, counted in the first piece's
    // FDG; a new drawing (no piece yet) is given its drawing id and cluster.
    // Fails, changing nothing, when `pieces` more would make too many.
    struct NewShape {
        uint32_t spid;
        uint32_t drawingId;  // 0 unless the shape starts the drawing
    };
    NewShape nextShapeId(ShapeIdSource* ids, size_t pieces);
    // Calls visit(sp) for every shape container of the drawings, nested
    // groups included.
    template <class Drawings, class Visit>
    static void visitShapes(Drawings& drawings, Visit&& visit);
};

}  // namespace tabulix
