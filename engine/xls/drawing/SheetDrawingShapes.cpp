// Pictures and comments in a sheet's drawing: placing their shapes and
// objects, and finding them again.
#include "engine/xls/drawing/DrawingShapes.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/SheetDrawingList.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xlerror.h"

#include <string>

namespace tabulix {

namespace {

// Marks every piece's container dirty: the first one's lengths are computed
// again when the drawing is written.
void markDirty(std::list<SheetDrawing>& drawings) {
    for (SheetDrawing& d : drawings) d.dgContainer.dirty = 1;
}

const OfficeArtFOPTE* property(const OfficeArtFOPT& fopt, uint16_t propertyId) {
    for (const OfficeArtFOPTE& e : fopt.entries)
        if (e.opid.propertyId() == propertyId) return &e;
    return nullptr;
}

}  // namespace

void SheetDrawingList::clear() {
    drawings.clear();
    selection = OfficeArtFDGSL();
    noSelection = true;
    noDrawing = true;
}

void SheetDrawingList::startDrawing(std::unique_ptr<OfficeArtSpContainer> shape) {
    OfficeArtDgContainer& dg = drawings.front().dgContainer;
    dg.absent = 0;
    dg.dirty = 1;
    // Drawing id 1: the drawing group's one cluster.
    dg.fdg.absent = 0;
    dg.fdg.header.setRecInstance(1);
    dg.spgr.absent = 0;
    dg.spgr.dirty = 1;
    dg.spgr.children.push_back(makeGroupShape());
    dg.spgr.children.push_back(std::move(shape));
}

uint32_t SheetDrawingList::nextShapeId() {
    OfficeArtFDG& fdg = drawings.front().dgContainer.fdg;
    fdg.csp += 1;
    return ++fdg.spidCur;
}

void SheetDrawingList::addPicture(uint32_t pib, const OfficeArtClientAnchorSheet& anchor, uint16_t objId) {
    noDrawing = false;
    SheetDrawing& piece = append();
    // Every shape takes the drawing's next shape id, so ids stay unique.
    const uint32_t spid = nextShapeId();
    if (drawings.size() == 1) {
        startDrawing(makePictureShape(spid, pib, anchor));
    } else {
        piece.dgContainer.sp = *makePictureShape(spid, pib, anchor);
        markDirty(drawings);
    }
    piece.drawingObjects.push_back(std::make_unique<Obj>(objId));
}

void SheetDrawingList::addComment(const OfficeArtClientAnchorSheet& anchor, uint16_t objId, const char16_t* text) {
    noDrawing = false;
    SheetDrawing& piece = append();
    const uint32_t spid = nextShapeId();
    if (drawings.size() == 1) {
        auto shape = std::make_unique<OfficeArtSpContainer>();
        makeCommentShape(*shape, spid, anchor);
        startDrawing(std::move(shape));
    } else {
        makeCommentShape(piece.dgContainer.sp, spid, anchor);
        markDirty(drawings);
    }
    piece.drawingObjects.push_back(std::make_unique<Obj>(Obj::note(objId)));

    // The text box's ClientTextbox alone, then the text.
    SheetDrawing& textPiece = append();
    textPiece.dgContainer.sp.clientTextbox.absent = 0;
    auto txo = std::make_unique<TextObject>(Obj::otNote, *pool);
    if (text) {
        txo->setText(std::u16string_view(text));
        if (txo->cchText != 0) {
            txo->cbRuns = 16;
            txo->runs.push_back({0, 5, 0, 0});
        }
    }
    textPiece.drawingObjects.push_back(std::move(txo));
}

uint16_t SheetDrawingList::freeObjectId(uint16_t from) const {
    std::vector<bool> used(0x10000);
    for (const SheetDrawing& d : drawings)
        for (const auto& object : d.drawingObjects)
            if (auto* obj = dynamic_cast<const Obj*>(object.get())) used[obj->cmo.id] = true;
    for (uint32_t id = from; id < used.size(); ++id)
        if (!used[id]) return uint16_t(id);
    throw xlerror("too many objects");
}

std::vector<SheetDrawingList::Picture> SheetDrawingList::pictures() const {
    std::vector<Picture> out;
    auto visit = [&](const OfficeArtRecordBase& record) {
        auto* sp = dynamic_cast<const OfficeArtSpContainer*>(&record);
        if (!sp || sp->fsp.absent || !(sp->fsp.grfPersistent & OfficeArtFSP::fHaveAnchor)) return;
        const OfficeArtFOPTE* pib = property(sp->fopt, 0x0104);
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

const TextObject* SheetDrawingList::commentText(uint16_t idObj) const {
    for (auto it = drawings.begin(); it != drawings.end(); ++it) {
        if (it->drawingObjects.empty()) continue;
        auto* obj = dynamic_cast<const Obj*>(it->drawingObjects.front().get());
        if (!obj || obj->cmo.id != idObj || obj->cmo.ot != Obj::otNote) continue;
        auto next = std::next(it);
        if (next == drawings.end() || next->drawingObjects.empty()) return nullptr;
        return dynamic_cast<const TextObject*>(next->drawingObjects.front().get());
    }
    return nullptr;
}

}  // namespace tabulix
