// SheetDrawing: one MSODRAWING record of a sheet's drawing, the part of the
// sheet's OfficeArtDgContainer that the record holds, with the BIFF objects
// (OBJ, TXO, embedded charts) that follow the record in the substream.
#pragma once

#include "engine/xls/drawing/ObjBase.h"
#include "engine/xls/officeart/OfficeArtContainers.h"

#include <memory>
#include <vector>

namespace tabulix {

class SheetDrawing {
public:
    static constexpr uint16_t id = 0x00EC;

    SheetDrawing() = default;
    SheetDrawing(const SheetDrawing& other);
    SheetDrawing& operator=(const SheetDrawing& other);
    SheetDrawing(SheetDrawing&&) = default;
    SheetDrawing& operator=(SheetDrawing&&) = default;

    // Deletes the objects and the container's children.
    void clear();
    // The OfficeArt bytes of the record (and of its CONTINUE records).
    uint32_t size() const { return dgContainer.size() + uint32_t(tail.size()); }
    // Writes the record (continued in CONTINUE records when longer than a
    // record holds), then the objects; the bytes written.
    uint64_t write(Xls& xls);

    OfficeArtDgContainer dgContainer;
    std::vector<std::unique_ptr<ObjBase>> drawingObjects;
    // OfficeArt bytes of the record (and of the CONTINUE records after it)
    // from the first record the tree does not know, kept as read and written
    // back after the container.
    std::vector<uint8_t> tail;
    // The id the record was read with: MSODRAWING, or CONTINUE for a piece of
    // drawing that a file carries in a CONTINUE record.
    uint16_t recordId = id;
};

}  // namespace tabulix
