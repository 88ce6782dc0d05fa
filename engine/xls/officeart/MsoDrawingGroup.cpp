// The book's drawing group: new-book state, the MSODRAWINGGROUP record, and
// the preparation for pictures and comments.
#include "engine/xls/officeart/MsoDrawingGroup.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

namespace {

// Both reset and prepareCounters install these, so every group this class sets up carries the same
// split-menu colours.
constexpr std::array<uint32_t, 4> splitMenuColors = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};

}  // namespace

void MsoDrawingGroup::reset() {
    // The group stays empty until a picture, a comment or a read marks it as used; write emits
    // nothing before that.
    _drawingGroupEmpty = true;
    _drawingGroup = OfficeArtDggContainer();
    _drawingGroup.absent = 0;
    OfficeArtFDGGBlock& fdgg = _drawingGroup.fdgg;
    // cidcl 2 is one cluster plus one, the same count that prepareCounters lays out.
    fdgg.spidMax = 0x403;
    fdgg.cidcl = 2;
    fdgg.cspSaved = 3;
    fdgg.cdgSaved = 1;
    _drawingGroup.bstore.empty();
    _drawingGroup.splitColors.colors = splitMenuColors;
}

uint32_t MsoDrawingGroup::read(Xls& xls, uint16_t size) {
    // Excel continues a long drawing group in CONTINUE records or in further
    // MSODRAWINGGROUP records, at any byte.
    struct Alias {
        // The alias makes further MSODRAWINGGROUP records read as CONTINUE records; the destructor
        // clears it even when the read throws.
        explicit Alias(Xls& x) : xls(x) { xls.setContinueAlias(id); }
        ~Alias() { xls.setContinueAlias(0); }
        Xls& xls;
    } alias(xls);
    // A local copy is needed because the container's read counts it down through the reference.
    uint16_t remaining = size;
    uint32_t n = _drawingGroup.read(xls, remaining);
    _drawingGroupEmpty = false;
    return n;
}

uint32_t MsoDrawingGroup::write(Xls& xls) {
    if (_drawingGroupEmpty) return 0;
    // The header carries at most one record's worth of data; the rest goes out through CONTINUE
    // records opened during the container's write.
    const uint32_t length = std::min<uint32_t>(_drawingGroup.size(), Xls::maxRecordData);
    xls.writeRecordHeader(id, uint16_t(length));
    uint16_t room = uint16_t(length);
    const uint32_t written = _drawingGroup.write(xls, room);
    if (written > Xls::maxRecordData) {
        // CONTINUE records were opened: the last one gets its true length.
        if (room > Xls::maxRecordData) throw xlerror("error in record MsoDrawingGroup");
        xls.endContinue(room);
    }
    return written;
}

void MsoDrawingGroup::prepareCounters() {
    OfficeArtFDGGBlock& fdgg = _drawingGroup.fdgg;
    // The block is 16 bytes of counters plus 8 bytes per cluster, with cidcl one above the cluster
    // count: cidcl 2 gives 8 * 2 + 8 = 24 bytes and one cluster.
    fdgg.header.setRecLen(8 * fdgg.cidcl + 8);
    fdgg.clusters.assign(fdgg.cidcl ? fdgg.cidcl - 1 : 0, {0, 0});
    if (!fdgg.clusters.empty()) fdgg.clusters[0] = {1, 3};
    fdgg.absent = 0;
    _drawingGroup.splitColors.colors = splitMenuColors;
    _drawingGroup.splitColors.absent = 0;
}

int MsoDrawingGroup::addPicture(const uint8_t* bytes, size_t size) {
    // The image is turned into a blip before the group is touched, so a rejected image leaves the
    // group as it was.
    auto blip = OfficeArtBlip::fromImage(bytes, size);
    _drawingGroupEmpty = false;
    // Counters are laid out only when the group has none yet; a group read from a file keeps its
    // own.
    if (_drawingGroup.fdgg.absent) prepareCounters();
    int picture = _drawingGroup.bstore.addPicture(std::move(blip));
    _drawingGroup.dirty = 1;
    return picture;
}

PictureType MsoDrawingGroup::getPicture(int index, const uint8_t** data, size_t* size) const {
    const OfficeArtBlip* blip = picture(index);
    if (!blip) throw xlerror("index is out of range");
    // The outputs are written only when both pointers are given and the picture holds bytes;
    // otherwise they keep whatever the caller put there.
    if (data && size && !blip->data.empty()) {
        *data = blip->data.data();
        *size = blip->data.size();
    }
    return blip->kind().pictureType;
}

void MsoDrawingGroup::prepareForComment() {
    _drawingGroupEmpty = false;
    // A group that already has counters, read or prepared earlier, also keeps its shape
    // properties.
    if (!_drawingGroup.fdgg.absent) return;
    prepareCounters();
    // The picture store is marked absent, and the default shape properties are rebuilt from
    // scratch, replacing any the group held.
    _drawingGroup.bstore.absent = 1;
    OfficeArtFOPT& fopt = _drawingGroup.fopt;
    fopt.clear();
    fopt.header.setRecInstance(0);
    fopt.add(OfficeArtFOPTEOPID(0x00BF), 0x08000041);
    fopt.add(OfficeArtFOPTEOPID(0x0181), 0x08000041);
    fopt.add(OfficeArtFOPTEOPID(0x01C0), 0x08000040);
    _drawingGroup.dirty = 1;
}

}  // namespace tabulix
