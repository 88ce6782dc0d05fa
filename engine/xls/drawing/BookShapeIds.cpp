// Drawing ids and shape-id clusters across a book's drawings.
#include "engine/xls/drawing/BookShapeIds.h"

#include "engine/xlerror.h"

#include <algorithm>
#include <map>

namespace tabulix {

namespace {

// Shape ids stay below this (the drawing group's limit).
constexpr uint32_t maxShapeId = 0x03FFD7FF;

}  // namespace

void BookShapeIds::survey() {
    // The flag is set first, so the scan happens only on the first call.
    if (_surveyed) return;
    _surveyed = true;
    for (const SheetDrawingList* d : _drawings) {
        if (!d) continue;
        if (uint32_t id = d->drawingId()) _drawingIds.insert(id);
        for (uint32_t spid : d->shapeIds())
            _nextCluster = std::max(_nextCluster, spid - spid % clusterSize + clusterSize);
        if (!d->drawings.empty() && !d->noDrawing) {
            const OfficeArtFDG& fdg = d->drawings.front().dgContainer.fdg;
            if (!fdg.absent && fdg.spidCur < maxShapeId)
                _nextCluster = std::max(_nextCluster, fdg.spidCur - fdg.spidCur % clusterSize + clusterSize);
        }
    }
}

uint32_t BookShapeIds::newDrawingId() {
    survey();
    // The search starts at 1, because survey treats a drawing id of 0 as none.
    uint32_t id = 1;
    while (_drawingIds.count(id)) ++id;
    // Drawing ids are the FDG's 12-bit recInstance.
    if (id > 0x0FFF) throw xlerror("too many drawings");
    _drawingIds.insert(id);
    return id;
}

uint32_t BookShapeIds::newCluster() {
    survey();
    // Clusters are handed out consecutively, and one that would reach past maxShapeId is refused.
    if (_nextCluster + clusterSize > maxShapeId) throw xlerror("too many shapes");
    const uint32_t cluster = _nextCluster;
    _nextCluster += clusterSize;
    return cluster;
}

void updateDrawingGroupCounters(OfficeArtFDGGBlock& fdgg, const std::vector<const SheetDrawingList*>& drawings) {
    // cluster number -> (drawing id, shape ids used in it)
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> clusters;
    uint32_t spidMax = ShapeIdSource::clusterSize;
    uint32_t shapes = 0, saved = 0;
    for (const SheetDrawingList* d : drawings) {
        if (!d || d->noDrawing || d->drawings.empty()) continue;
        const uint32_t id = d->drawingId();
        const std::vector<uint32_t> spids = d->shapeIds();
        if (id == 0 || spids.empty()) continue;
        ++saved;
        shapes += uint32_t(spids.size());
        for (uint32_t spid : spids) {
            // Ids in cluster 0 and ids at or above the limit are left out of the cluster table.
            if (spid < ShapeIdSource::clusterSize || spid >= maxShapeId) continue;
            spidMax = std::max(spidMax, spid + 1);
            auto& [owner, used] = clusters[spid / ShapeIdSource::clusterSize];
            // When two drawings share a cluster, the one listed later becomes its owner.
            owner = id;
            used = std::max(used, spid % ShapeIdSource::clusterSize + 1);
        }
    }
    // Cluster numbers start at 1, so entry cluster - 1 holds cluster n. Clusters with no shapes
    // are left as {0, 0}, and cidcl is one more than the highest number.
    const uint32_t count = clusters.empty() ? 0 : clusters.rbegin()->first;
    fdgg.clusters.assign(count, {0, 0});
    for (const auto& [cluster, entry] : clusters) fdgg.clusters[cluster - 1] = entry;
    fdgg.cidcl = count + 1;
    fdgg.spidMax = spidMax;
    fdgg.cspSaved = shapes;
    fdgg.cdgSaved = saved;
    // The record length is 16 fixed bytes of counters plus 8 per cluster entry.
    fdgg.header.setRecLen(16 + 8 * count);
    fdgg.dirty = 1;
}

}  // namespace tabulix
