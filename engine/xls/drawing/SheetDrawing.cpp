// Copying, clearing and writing of one piece of a sheet's drawing.
#include "engine/xls/drawing/SheetDrawing.h"

#include "engine/xls/Xls.h"

#include <algorithm>

namespace tabulix {

SheetDrawing::SheetDrawing(const SheetDrawing& other)
    : dgContainer(other.dgContainer), tail(other.tail), recordId(other.recordId) {
    drawingObjects.reserve(other.drawingObjects.size());
    for (const auto& object : other.drawingObjects) drawingObjects.push_back(object->clone());
}

SheetDrawing& SheetDrawing::operator=(const SheetDrawing& other) {
    if (this != &other) *this = SheetDrawing(other);
    return *this;
}

void SheetDrawing::clear() {
    drawingObjects.clear();
    dgContainer.further.clear();
    dgContainer.spgr.children.clear();
    dgContainer.solver.rules.clear();
    tail.clear();
}

uint64_t SheetDrawing::write(Xls& xls) {
    const uint64_t start = xls.tell();
    const uint32_t containerSize = dgContainer.size();
    const uint32_t total = containerSize + uint32_t(tail.size());
    const uint16_t length = uint16_t(std::min<uint32_t>(total, Xls::maxRecordData));
    xls.writeRecordHeader(recordId, length);
    if (tail.empty()) {
        uint16_t room = length;
        dgContainer.write(xls, room);
    } else if (total <= Xls::maxRecordData) {
        // The container fills its part of the record exactly; the kept bytes follow.
        uint16_t room = uint16_t(containerSize);
        dgContainer.write(xls, room);
        xls.write(tail.data(), tail.size());
    } else {
        // Room counts down from 8224, so the length the container patches in
        // is patched again once the kept bytes have followed it.
        uint16_t room = length;
        dgContainer.write(xls, room);
        xls.writeCont(tail.data(), tail.size(), room);
        xls.endContinue(room);
    }
    for (const auto& object : drawingObjects) object->write(xls);
    return xls.tell() - start;
}

}  // namespace tabulix
