// Reading and writing of a sheet's drawing: its MSODRAWING records with the
// OBJ, TXO and chart substreams between them, and the selection record.
#include "engine/xls/drawing/SheetDrawingList.h"

#include "engine/xls/Xls.h"
#include "engine/xls/drawing/ChartSheet.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

constexpr const char* corrupt = "Objects: file is corrupt";

// Groups keep the lengths they were read with: a group's shapes may run on
// into the following MSODRAWING records.
void keepGroupLengths(const OfficeArtRecordList& children) {
    for (const auto& child : children)
        if (auto* group = dynamic_cast<OfficeArtSpgrContainer*>(child.get())) {
            group->dirty = 0;
            keepGroupLengths(group->children);
        }
}

}  // namespace

SheetDrawing& SheetDrawingList::append() {
    if (drawings.size() >= maxDrawings) throw xlerror("list<T> too long");
    return drawings.emplace_back();
}

uint64_t SheetDrawingList::read(Xls& xls, uint16_t size) {
    const uint64_t start = xls.bytesLeft();
    uint16_t recordId = SheetDrawing::id;
    uint16_t ownerType = 0;  // the type of the last OBJ read
    for (;;) {
        if (size < 8) throw xlerror("MsoDrawing size is incorrect");
        if (size > xls.bytesLeft()) throw xlerror(corrupt);
        SheetDrawing& drawing = append();
        drawing.recordId = recordId;
        uint16_t remaining = size;
        drawing.dgContainer.read(xls, remaining);
        if (remaining > 0) {
            // A record the tree does not know ends its reading: the rest of
            // the record and of the CONTINUE records that carry it on is kept.
            for (;;) {
                const size_t at = drawing.tail.size();
                drawing.tail.resize(at + remaining);
                if (xls.readRaw(drawing.tail.data() + at, remaining) != remaining) throw xlerror(corrupt);
                if (xls.peekRecordId() != Xls::CONTINUE) break;
                uint16_t header = 0;
                xls.readRaw16(header);
                xls.readRaw16(remaining);
                if (remaining > xls.bytesLeft()) throw xlerror(corrupt);
            }
        }
        // A drawing read keeps the lengths it was read with until something
        // changes it, so it is written back as it came.
        OfficeArtDgContainer& dg = drawing.dgContainer;
        dg.dirty = 0;
        dg.spgr.dirty = 0;
        keepGroupLengths(dg.spgr.children);
        keepGroupLengths(dg.further);

        for (;;) {
            const uint16_t next = xls.peekRecordId();
            if (next != Obj::id && next != TextObject::id && next != Bof::id) break;
            uint16_t objectId = 0, objectSize = 0;
            xls.readRaw16(objectId);
            xls.readRaw16(objectSize);
            if (objectSize > xls.bytesLeft()) throw xlerror(corrupt);
            std::unique_ptr<ObjBase> object;
            if (next == Obj::id) {
                auto obj = std::make_unique<Obj>();
                obj->read(xls, objectSize);
                ownerType = obj->cmo.ot;
                object = std::move(obj);
            } else if (next == TextObject::id) {
                object = std::make_unique<TextObject>(ownerType, *pool);
                object->read(xls, objectSize);
            } else {
                object = std::make_unique<ChartSheet>();
                object->read(xls, objectSize);
            }
            drawing.drawingObjects.push_back(std::move(object));
        }

        const uint16_t next = xls.peekRecordId();
        if (next == Xls::CONTINUE || next == SheetDrawing::id) {
            xls.readRaw16(recordId);
            xls.readRaw16(size);
            continue;
        }
        if (next == selectionId) {
            uint16_t header = 0;
            xls.readRaw16(header);
            xls.readRaw16(remaining);
            if (remaining > xls.bytesLeft()) throw xlerror(corrupt);
            selection.read(xls, remaining);
            // Bytes after the shape ids the size allows for are dropped.
            if (skipRaw(xls, remaining) != remaining) throw xlerror(corrupt);
            noSelection = false;
        }
        noDrawing = false;
        return start - xls.bytesLeft();
    }
}

void SheetDrawingList::spanLengths() {
    OfficeArtDgContainer& first = drawings.front().dgContainer;
    if (!first.dirty) return;
    uint32_t total = 0;
    for (const SheetDrawing& d : drawings) total += d.size();
    first.dirty = 0;
    first.header.setRecLen(first.absent ? total : total - 8);
    if (first.absent || first.spgr.absent) return;
    // The group holds its own children in the first piece and every shape of
    // the pieces that follow; the first piece's shapes after the group (and
    // the rules) are outside it.
    uint32_t group = first.spgr.children.totalSize();
    for (auto it = std::next(drawings.begin()); it != drawings.end(); ++it) {
        const OfficeArtDgContainer& dg = it->dgContainer;
        group += dg.size() - (dg.absent ? 0 : 8) - dg.fdg.size() - dg.frit.size() - dg.solver.size();
        group += uint32_t(it->tail.size());
    }
    first.spgr.dirty = 0;
    first.spgr.header.setRecLen(group);
}

uint64_t SheetDrawingList::write(Xls& xls) {
    if (noDrawing) return 0;
    uint64_t n = 0;
    if (!drawings.empty()) spanLengths();
    for (SheetDrawing& d : drawings) n += d.write(xls);
    if (!noSelection) {
        const uint16_t length = uint16_t(selection.size());
        n += xls.writeRecordHeader(selectionId, length);
        uint16_t room = length;
        n += selection.write(xls, room);
    }
    return n;
}

}  // namespace tabulix
