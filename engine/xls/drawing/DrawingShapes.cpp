// Building the group, picture and comment shapes.
#include "engine/xls/drawing/DrawingShapes.h"

namespace tabulix {

namespace {

// The copied anchor carries the source's own absent flag, so the anchor and the ClientData are
// both marked present after the copy.
void setAnchor(OfficeArtSpContainer& sp, const OfficeArtClientAnchorSheet& anchor) {
    sp.clientAnchor = anchor;
    sp.clientAnchor.absent = 0;
    sp.clientData.absent = 0;
}

}  // namespace

std::unique_ptr<OfficeArtSpContainer> makeGroupShape(uint32_t spid) {
    auto sp = std::make_unique<OfficeArtSpContainer>();
    sp->absent = 0;
    // Setting dirty to 1 leaves the container's lengths to be worked out when written, unlike a
    // drawing read from a file, whose dirty flags are cleared so that it keeps its lengths.
    sp->dirty = 1;
    sp->fspgr.absent = 0;
    sp->fsp.absent = 0;
    sp->fsp.header.setRecInstance(0);
    sp->fsp.spid = spid;
    sp->fsp.grfPersistent = OfficeArtFSP::fGroup | OfficeArtFSP::fPatriarch;
    return sp;
}

std::unique_ptr<OfficeArtSpContainer> makePictureShape(uint32_t spid, uint32_t pib,
                                                       const OfficeArtClientAnchorSheet& anchor) {
    auto sp = std::make_unique<OfficeArtSpContainer>();
    sp->absent = 0;
    sp->dirty = 1;
    sp->fsp.absent = 0;
    sp->fsp.header.setRecInstance(75);  // picture frame
    sp->fsp.spid = spid;
    sp->fsp.grfPersistent = OfficeArtFSP::fHaveAnchor | OfficeArtFSP::fHaveSpt;
    // pib, and pibName: the text "3" with its NUL.
    static constexpr uint8_t name[] = {0x33, 0x00, 0x00, 0x00};
    // Property 0x104 takes the pib itself, and 0x105 takes the four name bytes as its data.
    sp->fopt.add(OfficeArtFOPTEOPID(0x104, true), pib);
    sp->fopt.add(OfficeArtFOPTEOPID(0x105, true, true), sizeof name, name, sizeof name);
    setAnchor(*sp, anchor);
    return sp;
}

void makeCommentShape(OfficeArtSpContainer& sp, uint32_t spid, const OfficeArtClientAnchorSheet& anchor) {
    sp.absent = 0;
    // Clearing dirty means the recLen of 120 set next is written as given, not taken from this
    // container's own children.
    sp.dirty = 0;
    sp.header.setRecLen(120);
    sp.fsp.absent = 0;
    sp.fsp.header.setRecInstance(202);  // text box
    sp.fsp.spid = spid;
    sp.fsp.grfPersistent = OfficeArtFSP::fHaveAnchor | OfficeArtFSP::fHaveSpt;
    static constexpr std::pair<uint16_t, uint32_t> properties[] = {
        {0x0080, 0x00D908BC}, {0x00BF, 0x00080008}, {0x0158, 0},          {0x0181, 0x08000050}, {0x0183, 0x08000050},
        {0x01BF, 0x00110010}, {0x0201, 0},          {0x023F, 0x00030003}, {0x03BF, 0x000A0002}};
    // `sp` is filled in place, so any properties it already holds are dropped before the nine are
    // added.
    sp.fopt.clear();
    sp.fopt.header.setRecInstance(0);
    for (auto [id, value] : properties) sp.fopt.add(OfficeArtFOPTEOPID(id), value);
    setAnchor(sp, anchor);
}

}  // namespace tabulix
