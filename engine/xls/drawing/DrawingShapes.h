// The shapes a sheet places in its drawing: the drawing's own group shape,
// a picture frame showing a picture of the book, and a comment's text box.
#pragma once

#include "engine/xls/officeart/OfficeArtContainers.h"

#include <memory>

namespace tabulix {

// The group shape of a new drawing (the first id of its cluster): FSPGR and
// FSP with fGroup and fPatriarch. 48 bytes.
std::unique_ptr<OfficeArtSpContainer> makeGroupShape(uint32_t spid);

// A picture frame showing blip `pib` (1-based) at the anchor: FSP, FOPT with
// the pib and pibName properties, the anchor and ClientData. 82 bytes.
std::unique_ptr<OfficeArtSpContainer> makePictureShape(uint32_t spid, uint32_t pib,
                                                       const OfficeArtClientAnchorSheet& anchor);

// Fills `sp` with a comment's text box at the anchor: FSP, FOPT with the
// comment's nine properties, the anchor and ClientData. Its recLen of 120
// also covers the ClientTextbox that follows in the next MSODRAWING record.
void makeCommentShape(OfficeArtSpContainer& sp, uint32_t spid, const OfficeArtClientAnchorSheet& anchor);

}  // namespace tabulix
