// Drawing ids and shape-id clusters across the drawings of a binary book:
// handing out ids no drawing uses, and the drawing group's counters (largest
// shape id, clusters with their owners, shapes and drawings saved) as the
// drawings have them.
#pragma once

#include "engine/xls/drawing/SheetDrawingList.h"
#include "engine/xls/officeart/OfficeArtAtoms.h"

#include <set>
#include <utility>
#include <vector>

namespace tabulix {

class BookShapeIds : public ShapeIdSource {
public:
    // The book's drawings (null entries are skipped), looked at only when
    // an id is first asked for.
    explicit BookShapeIds(std::vector<const SheetDrawingList*> drawings) : _drawings(std::move(drawings)) {}

    uint32_t newDrawingId() override;
    uint32_t newCluster() override;

private:
    void survey();

    std::vector<const SheetDrawingList*> _drawings;
    bool _surveyed = false;
    std::set<uint32_t> _drawingIds;
    uint32_t _nextCluster = clusterSize;
};

// Sets the counters of the drawing group from the drawings.
void updateDrawingGroupCounters(OfficeArtFDGGBlock& fdgg, const std::vector<const SheetDrawingList*>& drawings);

}  // namespace tabulix
