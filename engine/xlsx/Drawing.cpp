// Drawing: the pictures of a sheet's drawing part, read and appended.
#include "engine/xlsx/Drawing.h"

#include "engine/xlerror.h"
#include "engine/xlsx/PartName.h"

#include <algorithm>
#include <climits>

namespace tabulix {

namespace {

using Anchor = drawing::c_EG_Anchor;
using Objects = drawing::c_EG_ObjectChoices;

constexpr unsigned lastCol = 16383, lastRow = 1048575;

// The object of a two-cell or one-cell anchor; null for other anchors.
const Objects* objectOf(const Anchor& anchor) {
    if (anchor.kind() == Anchor::k_twoCellAnchor) return anchor.get_twoCellAnchor()->get_object();
    if (anchor.kind() == Anchor::k_oneCellAnchor) return anchor.get_oneCellAnchor()->get_object();
    return nullptr;
}

const drawing::c_CT_Picture* pictureOf(const Anchor& anchor) {
    const Objects* object = objectOf(anchor);
    const auto* choice = object ? object->get_anon_sp() : nullptr;
    return choice && choice->kind() == Objects::c_EG_ObjectChoices_anon_sp::k_pic ? choice->get_pic() : nullptr;
}

// EMU to whole pixels, toward zero, within an int.
int pixels(long long emu) { return int(std::clamp<long long>(emu / emuPerPixel, INT_MIN, INT_MAX)); }

// The pixels of the lines from first up to (not including) end, none past last.
long long span(const Drawing::PixelSize& size, unsigned first, unsigned end, unsigned last) {
    long long sum = 0;
    for (unsigned i = first; i < end && i <= last; ++i) sum += size(int(i));
    return sum;
}

drawing::c_CT_Marker marker(int row, int col, int rowOffset, int colOffset) {
    drawing::c_CT_Marker m;
    m.set_col(unsigned(std::clamp(col, 0, int(lastCol))));
    m.set_colOff(std::max(colOffset, 0) * emuPerPixel);
    m.set_row(unsigned(std::clamp(row, 0, int(lastRow))));
    m.set_rowOff(std::max(rowOffset, 0) * emuPerPixel);
    return m;
}

}  // namespace

Drawing::Drawing(const void* data, size_t size) { load(data, size); }

Drawing::Drawing(const std::u16string& path) { loadFile(path); }

int Drawing::pictureCount() const {
    int count = 0;
    for (size_t i = 0; i < _root.size_anchor(); ++i)
        if (pictureOf(_root.get_anchor(i))) ++count;
    return count;
}

std::u16string Drawing::getPicture(int index, const PixelSize& colWidth, const PixelSize& rowHeight,
                                   Placement& placement, bool& isLink) const {
    if (index < 0 || index >= pictureCount()) throw xlerror("picture index is out of range");
    isLink = false;
    const Anchor* anchor = nullptr;
    const drawing::c_CT_Picture* pic = nullptr;
    for (size_t i = 0, n = 0; i < _root.size_anchor(); ++i)
        if ((pic = pictureOf(_root.get_anchor(i))) && int(n++) == index) {
            anchor = &_root.get_anchor(i);
            break;
        }
    Placement p;
    if (anchor->kind() == Anchor::k_twoCellAnchor) {
        const auto& two = *anchor->get_twoCellAnchor();
        const drawing::c_CT_Marker* from = two.get_from();
        const drawing::c_CT_Marker* to = two.get_to();
        if (from && to) {
            p.rowTop = int(std::min(from->get_row(), lastRow));
            p.colLeft = int(std::min(from->get_col(), lastCol));
            p.rowBottom = int(std::min(to->get_row(), lastRow));
            p.colRight = int(std::min(to->get_col(), lastCol));
            p.offsetX = pixels(from->get_colOff());
            p.offsetY = pixels(from->get_rowOff());
            long long w = span(colWidth, from->get_col(), to->get_col(), lastCol) - p.offsetX + pixels(to->get_colOff());
            long long h = span(rowHeight, from->get_row(), to->get_row(), lastRow) - p.offsetY + pixels(to->get_rowOff());
            p.width = int(std::clamp<long long>(w, INT_MIN, INT_MAX));
            p.height = int(std::clamp<long long>(h, INT_MIN, INT_MAX));
        }
        p.position = !two.isset_editAs()              ? PositionMoveAndSize
                     : two.get_editAs() == u"oneCell"  ? PositionOnlyMove
                     : two.get_editAs() == u"absolute" ? PositionAbsolute
                                                       : PositionMoveAndSize;
    } else {
        const auto& one = *anchor->get_oneCellAnchor();
        p.position = PositionOnlyMove;
        if (const drawing::c_CT_Marker* from = one.get_from()) {
            p.rowTop = p.rowBottom = int(std::min(from->get_row(), lastRow));
            p.colLeft = p.colRight = int(std::min(from->get_col(), lastCol));
            p.offsetX = pixels(from->get_colOff());
            p.offsetY = pixels(from->get_rowOff());
        }
        if (const auto* ext = one.get_ext()) {
            p.width = pixels(ext->get_cx());
            p.height = pixels(ext->get_cy());
        }
    }
    placement = p;
    const auto* fill = pic->get_blipFill();
    const auto* blip = fill ? fill->get_blip() : nullptr;
    if (blip && blip->isset_embed()) return blip->get_embed();
    if (blip && blip->isset_link()) {
        isLink = true;
        return blip->get_link();
    }
    return {};
}

unsigned Drawing::largestObjectId() const {
    unsigned largest = 0;
    for (size_t i = 0; i < _root.size_anchor(); ++i) {
        const Objects* object = objectOf(_root.get_anchor(i));
        const auto* choice = object ? object->get_anon_sp() : nullptr;
        if (!choice) continue;
        const drawing::c_CT_NonVisualDrawingProps* props = nullptr;
        using Kind = Objects::c_EG_ObjectChoices_anon_sp;
        switch (choice->kind()) {
        case Kind::k_sp: props = choice->get_sp()->get_nvSpPr() ? choice->get_sp()->get_nvSpPr()->get_cNvPr() : nullptr; break;
        case Kind::k_graphicFrame:
            props = choice->get_graphicFrame()->get_nvGraphicFramePr()
                        ? choice->get_graphicFrame()->get_nvGraphicFramePr()->get_cNvPr()
                        : nullptr;
            break;
        case Kind::k_cxnSp:
            props = choice->get_cxnSp()->get_nvCxnSpPr() ? choice->get_cxnSp()->get_nvCxnSpPr()->get_cNvPr() : nullptr;
            break;
        case Kind::k_pic: props = choice->get_pic()->get_nvPicPr() ? choice->get_pic()->get_nvPicPr()->get_cNvPr() : nullptr; break;
        default: break;
        }
        if (props) largest = std::max(largest, props->get_id());
    }
    return largest;
}

void Drawing::addPicture(int fromRow, int fromCol, int toRow, int toCol, int fromRowOffset, int fromColOffset,
                         int toRowOffset, int toColOffset, const std::u16string& embedId,
                         const std::u16string& linkId, PicturePosition position) {
    // Ids start at 2 (1 is the drawing's own) and never repeat in the part.
    unsigned id = std::max(largestObjectId(), 1u);
    if (id == UINT_MAX) throw xlerror("too many objects in the drawing");
    ++id;

    drawing::c_CT_TwoCellAnchor a;
    a.get_from() = marker(fromRow, fromCol, fromRowOffset, fromColOffset);
    a.get_to() = marker(toRow, toCol, toRowOffset, toColOffset);

    drawing::c_CT_Picture pic;
    drawing::c_CT_NonVisualDrawingProps props;
    props.set_id(id);
    props.set_name(u"Picture " + decimalText(id - 1));
    pic.get_nvPicPr().get_cNvPr() = props;
    pic.get_nvPicPr().get_cNvPicPr().get_picLocks().set_noChangeAspect(true);

    drawing::c_CT_BlipFillProperties fill;
    drawing::c_CT_Blip blip;
    if (!embedId.empty()) blip.set_embed(embedId);
    if (!linkId.empty()) blip.set_link(linkId);
    fill.set_blip(blip);
    fill.get_srcRect() = drawing::c_CT_RelativeRect();
    drawing::c_EG_FillModeProperties mode;
    drawing::c_CT_StretchInfoProperties stretch;
    stretch.get_fillRect() = drawing::c_CT_RelativeRect();
    mode.set_stretch(stretch);
    fill.get_EG_FillModeProperties() = mode;
    pic.get_blipFill() = fill;

    drawing::c_CT_ShapeProperties spPr;
    drawing::c_CT_Transform2D xfrm;
    xfrm.get_off().set_x(685800);
    xfrm.get_off().set_y(904875);
    xfrm.get_ext().set_cx(1219370);
    xfrm.get_ext().set_cy(1219370);
    spPr.get_xfrm() = xfrm;
    drawing::c_CT_PresetGeometry2D preset;
    preset.set_prst(u"rect");
    preset.get_avLst() = drawing::c_CT_GeomGuideList();
    drawing::c_EG_Geometry geometry;
    geometry.set_prstGeom(preset);
    spPr.get_geometry() = geometry;
    pic.get_spPr() = spPr;

    Objects::c_EG_ObjectChoices_anon_sp inner;
    inner.set_pic(pic);
    Objects object;
    object.set_choice(inner);
    a.get_object() = object;
    a.get_clientData() = drawing::c_CT_AnchorClientData();
    if (position == PositionOnlyMove) a.set_editAs(2);
    if (position == PositionAbsolute) a.set_editAs(3);
    _root.append_anchor();
    _root.back_anchor().set_twoCellAnchor(a);
}

}  // namespace tabulix
