// Pictures and comments in a sheet's drawing: placing their shapes and
// objects, and finding them again.
#include "engine/xls/drawing/DrawingShapes.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/SheetDrawingList.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>

namespace tabulix {

namespace {

// FSP's shape type (its recInstance) of a comment's text box.
constexpr uint16_t commentShapeType = 202;

// The object as an OBJ record, or null (a type check cheaper than a cast
// through the hierarchy: drawings are searched object by object).
const Obj* asObj(const ObjBase* object) {
    // Only an object whose dynamic type is exactly Obj passes, so a class derived from Obj yields
    // null here, as does a null pointer.
    return object && typeid(*object) == typeid(Obj) ? static_cast<const Obj*>(object) : nullptr;
}

// The first piece's container and group lengths span the whole drawing:
// they are computed again when the drawing is written. (The other pieces'
// containers hold no header of their own.)
void markDirty(StampedList<std::list<SheetDrawing>>& drawings) {
    // A drawing with no piece has no lengths to mark.
    if (!drawings.empty()) drawings.front().dgContainer.dirty = 1;
}

// Scans the option table in stored order and returns the first entry with that property id; null
// when the table has none.
const OfficeArtFOPTE* property(const OfficeArtFOPT& fopt, uint16_t propertyId) {
    for (const OfficeArtFOPTE& e : fopt.entries)
        if (e.opid.propertyId() == propertyId) return &e;
    return nullptr;
}

}  // namespace

// The pool pointer stays, so text objects added after this still take their characters from the
// book's pool.
void SheetDrawingList::clear() {
    drawings.clear();
    selection = OfficeArtFDGSL();
    noSelection = true;
    noDrawing = true;
}

// Expects the drawing's only piece to be the one just appended. Example: cluster 0x400 gives the
// group shape 0x400 and the new shape 0x401, so csp is 2 and spidCur 0x401. The drawing id is
// stored truncated to 16 bits in the FDG's recInstance.
void SheetDrawingList::startDrawing(std::unique_ptr<OfficeArtSpContainer> shape, uint32_t drawingId,
                                    uint32_t cluster) {
    OfficeArtDgContainer& dg = drawings.front().dgContainer;
    dg.absent = 0;
    dg.dirty = 1;
    dg.fdg.absent = 0;
    dg.fdg.header.setRecInstance(uint16_t(drawingId));
    dg.fdg.csp = 2;
    dg.fdg.spidCur = cluster + 1;
    dg.spgr.absent = 0;
    dg.spgr.dirty = 1;
    dg.spgr.children.push_back(makeGroupShape(cluster));
    dg.spgr.children.push_back(std::move(shape));
}

SheetDrawingList::NewShape SheetDrawingList::nextShapeId(ShapeIdSource* ids, size_t pieces) {
    // Checked before anything changes, so a throw leaves the ids, the FDG and the list as they
    // were.
    if (drawings.size() + pieces > maxDrawings) throw xlerror("list<T> too long");
    if (drawings.empty()) {
        // The shape starts the drawing: the group shape takes the cluster's
        // first id, the new shape the next.
        const uint32_t drawingId = ids ? ids->newDrawingId() : 1;
        const uint32_t cluster = ids ? ids->newCluster() : ShapeIdSource::clusterSize;
        // Callers follow _lastShapeOf only after appending their pieces, so that the stamp they
        // follow is the one that includes the new shape.
        _lastShapeId = cluster + 1;
        return {cluster + 1, drawingId};
    }
    OfficeArtFDG& fdg = drawings.front().dgContainer.fdg;
    // After the pieces changed in a way this cache did not see, the largest shape id is counted
    // again over every shape.
    if (!_lastShapeOf.current(drawings.stamp())) {
        _lastShapeId = 0;
        for (uint32_t spid : shapeIds()) _lastShapeId = std::max(_lastShapeId, spid);
    }
    // Example: spidCur 0x401 with no larger shape id gives 0x402, and csp goes up by one.
    uint32_t spid = std::max(_lastShapeId, fdg.spidCur) + 1;
    // A full cluster: the book gives another (a lone drawing goes on into
    // the next, which no one else uses).
    if (spid % ShapeIdSource::clusterSize == 0 && ids) spid = ids->newCluster();
    fdg.csp += 1;
    fdg.spidCur = spid;
    _lastShapeId = spid;
    return {spid, 0};
}

void SheetDrawingList::addPicture(uint32_t pib, const OfficeArtClientAnchorSheet& anchor, uint16_t objId,
                                  ShapeIdSource* ids) {
    const NewShape shape = nextShapeId(ids, 1);
    // Read before append changes the stamp. A picture adds no note OBJ, so an index that was
    // current stays correct and is followed again afterwards.
    const bool indexed = _notePieces.built.current(drawings.stamp());
    noDrawing = false;
    SheetDrawing& piece = append();
    // One piece means the drawing was empty. The new piece must then carry the container, FDG and
    // group, and shape.spid - 1 is the cluster's first id that nextShapeId handed out.
    if (drawings.size() == 1) {
        startDrawing(makePictureShape(shape.spid, pib, anchor), shape.drawingId, shape.spid - 1);
    } else {
        // A later piece holds only its own shape. The FDG is left to nextShapeId, and the spanning
        // lengths are recomputed on write.
        piece.dgContainer.sp = *makePictureShape(shape.spid, pib, anchor);
        markDirty(drawings);
    }
    piece.drawingObjects.push_back(std::make_unique<Obj>(objId));
    _lastShapeOf.follow(drawings.stamp());
    if (indexed)
        _notePieces.built.follow(drawings.stamp());
}

void SheetDrawingList::addComment(const OfficeArtClientAnchorSheet& anchor, uint16_t objId, const char16_t* text,
                                  ShapeIdSource* ids) {
    // Two pieces: the text box with its note OBJ, then the ClientTextbox with the TXO.
    const NewShape shape = nextShapeId(ids, 2);
    const bool indexed = _notePieces.built.current(drawings.stamp());
    noDrawing = false;
    SheetDrawing& piece = append();
    // The OBJ's piece, taken before the second append, is what the note index must point at.
    const auto pieceAt = std::prev(drawings.end());
    if (drawings.size() == 1) {
        auto sp = std::make_unique<OfficeArtSpContainer>();
        makeCommentShape(*sp, shape.spid, anchor);
        startDrawing(std::move(sp), shape.drawingId, shape.spid - 1);
    } else {
        makeCommentShape(piece.dgContainer.sp, shape.spid, anchor);
        markDirty(drawings);
    }
    piece.drawingObjects.push_back(std::make_unique<Obj>(Obj::note(objId)));

    // The text box's ClientTextbox alone, then the text.
    SheetDrawing& textPiece = append();
    // This is the layout removeComment recognizes as a comment's text piece: no container, no own
    // shape, a ClientTextbox and a single text object.
    textPiece.dgContainer.sp.clientTextbox.absent = 0;
    auto txo = std::make_unique<TextObject>(Obj::otNote, *pool);
    if (text) {
        txo->setText(std::u16string_view(text));
        // Runs are added only for non-empty text, matching write, which emits no text or run
        // records when cchText is 0. cbRuns 16 is one 8-byte run plus the 8-byte last run, and
        // read turns that back into cbRuns / 8 - 1 = 1 run.
        if (txo->cchText != 0) {
            txo->cbRuns = 16;
            txo->runs.push_back({0, 5, 0, 0});
        }
    }
    textPiece.drawingObjects.push_back(std::move(txo));
    _lastShapeOf.follow(drawings.stamp());
    if (indexed) {
        // try_emplace keeps an existing entry, as notePiece does, so the first piece holding an id
        // stays indexed.
        _notePieces.first.try_emplace(objId, pieceAt);
        _notePieces.built.follow(drawings.stamp());
    }
}

std::optional<SheetDrawingList::CommentPlace> SheetDrawingList::findComment(uint16_t idObj) {
    auto isNote = [idObj](const std::unique_ptr<ObjBase>& object) {
        const Obj* obj = asObj(object.get());
        return obj && obj->cmo.id == idObj && obj->cmo.ot == Obj::otNote;
    };
    auto isTextBox = [](const OfficeArtRecordBase& record) {
        auto* sp = dynamic_cast<const OfficeArtSpContainer*>(&record);
        return sp && !sp->fsp.absent && sp->fsp.header.recInstance() == commentShapeType;
    };
    if (const auto it = notePiece(idObj); it != drawings.end()) {
        // notePiece indexed this piece by the same note test, so the OBJ is found in it.
        auto object = std::find_if(it->drawingObjects.begin(), it->drawingObjects.end(), isNote);
        // The text box is the shape the OBJ's record ends with: the group's
        // last child in the first piece, the piece's own shape in the others.
        OfficeArtDgContainer& dg = it->dgContainer;
        const bool first = it == drawings.begin();
        const bool inGroup = first && !dg.spgr.absent && !dg.spgr.children.empty() && dg.further.empty() &&
                             dg.sp.absent && isTextBox(dg.spgr.children[dg.spgr.children.size() - 1]);
        // A comment outside the first piece counts only when the piece holds nothing but the text
        // box and the OBJ. Anything else there would be lost or orphaned by removal.
        const bool own = !first && !dg.sp.absent && isTextBox(dg.sp) && dg.further.empty() && it->tail.empty() &&
                         it->drawingObjects.size() == 1;
        if (!inGroup && !own) return std::nullopt;
        // The static_cast is backed by isTextBox, which already checked the child with a
        // dynamic_cast.
        auto& box = inGroup ? static_cast<OfficeArtSpContainer&>(dg.spgr.children[dg.spgr.children.size() - 1])
                            : dg.sp;
        return CommentPlace{it, object, &box, inGroup};
    }
    return std::nullopt;
}

OfficeArtClientAnchorSheet* SheetDrawingList::commentAnchor(uint16_t idObj) {
    const std::optional<CommentPlace> place = findComment(idObj);
    // Null as well when the text box has no client anchor.
    return place && !place->box->clientAnchor.absent ? &place->box->clientAnchor : nullptr;
}

std::list<SheetDrawing>::iterator SheetDrawingList::notePiece(uint16_t idObj) {
    // Rebuilt in one pass whenever the list's stamp moved, mapping each note OBJ id to the first
    // piece holding it.
    if (!_notePieces.built.current(drawings.stamp())) {
        _notePieces.first.clear();
        for (auto it = drawings.begin(); it != drawings.end(); ++it)
            for (const auto& object : it->drawingObjects)
                if (const Obj* obj = asObj(object.get()); obj && obj->cmo.ot == Obj::otNote)
                    _notePieces.first.try_emplace(obj->cmo.id, it);
        _notePieces.built.follow(drawings.stamp());
    }
    const auto found = _notePieces.first.find(idObj);
    return found == _notePieces.first.end() ? drawings.end() : found->second;
}

bool SheetDrawingList::removeComment(uint16_t idObj) {
    const std::optional<CommentPlace> place = findComment(idObj);
    if (!place) return false;
    // Read before touch moves the stamp, since touching makes the cached largest id look stale.
    bool lastShapeKnown = _lastShapeOf.current(drawings.stamp());
    drawings.touch();  // the note OBJ leaves its piece
    auto it = place->piece;
    OfficeArtDgContainer& dg = it->dgContainer;
    auto text = std::next(it);
    // Only the exact text piece that addComment builds is removed with the comment. Any other next
    // piece is kept.
    const bool hasText = text != drawings.end() && text->dgContainer.absent && text->dgContainer.sp.absent &&
                         !text->dgContainer.sp.clientTextbox.absent && text->tail.empty() &&
                         text->drawingObjects.size() == 1 &&
                         dynamic_cast<const TextObject*>(text->drawingObjects.front().get());
    // Erasing one list element leaves iterators to the others valid, so it and place stay usable.
    if (hasText) drawings.erase(text);
    OfficeArtFDG& fdg = drawings.front().dgContainer.fdg;
    // Guarded so that a count already at 0 does not wrap around.
    if (fdg.csp > 0) fdg.csp -= 1;
    // Read before pop_back or erase destroys the box.
    const uint32_t removedSpid = place->box->fsp.spid;
    // In the first piece only the group's last child and the OBJ go, because that piece carries
    // the container, FDG and group for the whole drawing. In any other piece the whole piece is
    // removed.
    if (place->inGroup) {
        dg.spgr.children.pop_back();
        it->drawingObjects.erase(place->object);
    } else {
        drawings.erase(it);
    }
    markDirty(drawings);
    // The FDG names the drawing's last shape id still in use.
    if (removedSpid >= fdg.spidCur || (lastShapeKnown && removedSpid == _lastShapeId)) {
        _lastShapeId = 0;
        for (uint32_t spid : shapeIds()) _lastShapeId = std::max(_lastShapeId, spid);
        if (_lastShapeId != 0) fdg.spidCur = _lastShapeId;
        lastShapeKnown = true;
    }
    // Followed only when _lastShapeId is correct for the current pieces; otherwise the next
    // nextShapeId counts it again.
    if (lastShapeKnown) _lastShapeOf.follow(drawings.stamp());
    const OfficeArtDgContainer& start = drawings.front().dgContainer;
    // Only the first piece is left, with at most the group shape and nothing else, so the sheet
    // goes back to having no drawing.
    if (drawings.size() == 1 && start.spgr.children.size() <= 1 && start.further.empty() &&
        drawings.front().drawingObjects.empty() && drawings.front().tail.empty())
        clear();
    return true;
}

uint16_t SheetDrawingList::freeObjectId(uint16_t from) const {
    // One flag for each possible 16-bit id. Only exact Obj records count; TXOs carry no object id
    // here.
    std::vector<bool> used(0x10000);
    for (const SheetDrawing& d : drawings)
        for (const auto& object : d.drawingObjects)
            if (const Obj* obj = asObj(object.get())) used[obj->cmo.id] = true;
    // Example: OBJ ids 1, 2 and 4 with from 1 give 3. When every id from `from` up to 0xFFFF is
    // taken, this throws.
    for (uint32_t id = from; id < used.size(); ++id)
        if (!used[id]) return uint16_t(id);
    throw xlerror("too many objects");
}

std::vector<SheetDrawingList::Picture> SheetDrawingList::pictures() const {
    std::vector<Picture> out;
    auto visit = [&](const OfficeArtRecordBase& record) {
        auto* sp = dynamic_cast<const OfficeArtSpContainer*>(&record);
        // Only the group's direct children are looked at, not nested groups. A shape needs an FSP
        // with its anchor flag set.
        if (!sp || sp->fsp.absent || !(sp->fsp.grfPersistent & OfficeArtFSP::fHaveAnchor)) return;
        const OfficeArtFOPTE* pib = property(sp->fopt, 0x0104);
        // The property value is read as signed, so a value with its top bit set is not a picture.
        if (pib && int32_t(pib->op) >= 0) out.push_back({pib->op, sp->clientAnchor});
    };
    for (const SheetDrawing& d : drawings) {
        const OfficeArtDgContainer& dg = d.dgContainer;
        if (!dg.spgr.absent)
            for (const auto& child : dg.spgr.children) visit(*child);
        if (!dg.sp.absent) visit(dg.sp);
        for (const auto& child : dg.further) visit(*child);
    }
    return out;
}

// The piece after the note's piece is expected to start with the TXO. When it does not, the result
// is null.
const TextObject* SheetDrawingList::commentText(uint16_t idObj) const {
    // The first piece that holds the OBJ mostly starts with it; a drawing
    // laid out otherwise is walked.
    auto isThisNote = [idObj](const SheetDrawing& piece) {
        const Obj* obj = piece.drawingObjects.empty() ? nullptr : asObj(piece.drawingObjects.front().get());
        return obj && obj->cmo.id == idObj && obj->cmo.ot == Obj::otNote;
    };
    // notePiece may rebuild its cache, hence the const_cast. The search itself changes no piece.
    const auto held = const_cast<SheetDrawingList*>(this)->notePiece(idObj);
    if (held == drawings.end())
        return nullptr;
    if (isThisNote(*held)) {
        auto next = std::next(held);
        if (next == drawings.end() || next->drawingObjects.empty()) return nullptr;
        return dynamic_cast<const TextObject*>(next->drawingObjects.front().get());
    }
    // When the indexed piece does not start with the note, the list is walked for the first piece
    // that does.
    for (auto it = drawings.begin(); it != drawings.end(); ++it) {
        if (it->drawingObjects.empty()) continue;
        const Obj* obj = asObj(it->drawingObjects.front().get());
        if (!obj || obj->cmo.id != idObj || obj->cmo.ot != Obj::otNote) continue;
        auto next = std::next(it);
        if (next == drawings.end() || next->drawingObjects.empty()) return nullptr;
        return dynamic_cast<const TextObject*>(next->drawingObjects.front().get());
    }
    return nullptr;
}

}  // namespace tabulix

namespace tabulix {

template <class Drawings, class Visit>
void SheetDrawingList::visitShapes(Drawings& drawings, Visit&& visit) {
    // A recursive std::function, so groups nested at any depth are walked. Shape containers are
    // visited, and group containers are descended into.
    std::function<void(const OfficeArtRecordList&)> walk = [&](const OfficeArtRecordList& list) {
        for (const auto& child : list) {
            if (auto* sp = dynamic_cast<OfficeArtSpContainer*>(child.get()))
                visit(*sp);
            else if (auto* group = dynamic_cast<OfficeArtSpgrContainer*>(child.get()))
                walk(group->children);
        }
    };
    // Visits each piece's group children, then its own shape, then further records. The group
    // shape itself is visited as the group's first child.
    for (auto& d : drawings) {
        auto& dg = d.dgContainer;
        if (!dg.spgr.absent) walk(dg.spgr.children);
        if (!dg.sp.absent) visit(dg.sp);
        walk(dg.further);
    }
}

uint32_t SheetDrawingList::drawingId() const {
    if (drawings.empty() || noDrawing) return 0;
    const OfficeArtDgContainer& dg = drawings.front().dgContainer;
    // The id sits in the FDG's recInstance, where startDrawing puts it.
    return dg.absent || dg.fdg.absent ? 0 : dg.fdg.header.recInstance();
}

std::vector<uint32_t> SheetDrawingList::shapeIds() const {
    std::vector<uint32_t> out;
    visitShapes(drawings, [&](const OfficeArtSpContainer& sp) {
        // Shapes without an FSP have no id and are skipped; duplicate ids are all kept.
        if (!sp.fsp.absent) out.push_back(sp.fsp.spid);
    });
    return out;
}

// Each distinct old cluster gets one new cluster, asked for in the order first met, and every id
// keeps its offset within its cluster. Example: 0x401 and 0x402 in cluster 0x400 with a new
// cluster 0xC00 become 0xC01 and 0xC02.
void SheetDrawingList::renumber(ShapeIdSource& ids) {
    if (drawings.empty() || noDrawing) return;
    OfficeArtDgContainer& dg = drawings.front().dgContainer;
    if (!dg.absent && !dg.fdg.absent) dg.fdg.header.setRecInstance(uint16_t(ids.newDrawingId()));
    std::map<uint32_t, uint32_t> clusters;  // old cluster -> new one
    auto moved = [&](uint32_t spid) {
        const uint32_t old = spid - spid % ShapeIdSource::clusterSize;
        auto [at, added] = clusters.try_emplace(old, 0);
        if (added) at->second = ids.newCluster();
        return at->second + spid % ShapeIdSource::clusterSize;
    };
    visitShapes(drawings, [&](OfficeArtSpContainer& sp) {
        if (!sp.fsp.absent) sp.fsp.spid = moved(sp.fsp.spid);
    });
    // spidCur goes through the same map. Its cluster may take a new one even when no shape used
    // it.
    if (!dg.fdg.absent) dg.fdg.spidCur = moved(dg.fdg.spidCur);
    // Touching makes the note index and the largest-shape cache count again.
    drawings.touch();  // the shapes have new ids
    // The selection names shapes by their old ids.
    selection = OfficeArtFDGSL();
    noSelection = true;
}

}  // namespace tabulix
