// The worksheet engine's add-picture sequence over either drawing binding:
// each piece built on its own and copied into its owner, as the engine does.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

namespace ledgerline::test {

template <class T>
using Held = std::remove_cvref_t<T>;

// A two-cell anchor holding the picture of an embedded image; editAs 0 leaves
// the position kind unset. offset() gives a coordinate in the binding's form
// (a number, or the strict edition's text).
template <class Anchor, class Offset>
Anchor enginePicture(const std::u16string& embed, unsigned id, const std::u16string& name, int editAs, Offset offset) {
    Anchor a;
    Held<decltype(a.get_from())> from;
    from.set_col(1);
    from.set_colOff(offset(2 * 9525));
    from.set_row(3);
    from.set_rowOff(offset(4 * 9525));
    a.get_from() = from;
    Held<decltype(a.get_to())> to;
    to.set_col(5);
    to.set_colOff(offset(0));
    to.set_row(6);
    to.set_rowOff(offset(0));
    a.get_to() = to;

    using Object = Held<decltype(a.get_object())>;
    using Entry = Held<decltype(std::declval<Object&>().get_anon_sp())>;
    Held<decltype(std::declval<Entry&>().get_pic())> pic;
    Held<decltype(pic.get_nvPicPr())> nv;
    Held<decltype(nv.get_cNvPr())> props;
    props.set_id(id);
    props.set_name(name);
    nv.get_cNvPr() = props;
    Held<decltype(nv.get_cNvPicPr())> picPr;
    Held<decltype(picPr.get_picLocks())> locks;
    locks.set_noChangeAspect(true);
    picPr.get_picLocks() = locks;
    nv.get_cNvPicPr() = picPr;
    pic.get_nvPicPr() = nv;

    Held<decltype(pic.get_blipFill())> fill;
    Held<decltype(fill.get_blip())> blip;
    blip.set_embed(embed);
    fill.set_blip(blip);
    using Rect = Held<decltype(fill.get_srcRect())>;
    fill.get_srcRect() = Rect();
    Held<decltype(fill.get_EG_FillModeProperties())> mode;
    Held<decltype(mode.get_stretch())> stretch;
    stretch.get_fillRect() = Rect();
    mode.set_stretch(stretch);
    fill.get_EG_FillModeProperties() = mode;
    pic.get_blipFill() = fill;

    Held<decltype(pic.get_spPr())> spPr;
    Held<decltype(spPr.get_xfrm())> xfrm;
    Held<decltype(xfrm.get_off())> off;
    off.set_x(offset(685800));
    off.set_y(offset(904875));
    Held<decltype(xfrm.get_ext())> ext;
    ext.set_cx(1219370);
    ext.set_cy(1219370);
    xfrm.get_off() = off;
    xfrm.get_ext() = ext;
    spPr.get_xfrm() = xfrm;
    Held<decltype(spPr.get_geometry())> geometry;
    Held<decltype(geometry.get_prstGeom())> preset;
    preset.set_prst(u"rect");
    preset.get_avLst() = Held<decltype(preset.get_avLst())>();
    geometry.set_prstGeom(preset);
    spPr.get_geometry() = geometry;
    pic.get_spPr() = spPr;

    Entry inner;
    inner.set_pic(pic);
    Object object;
    object.set_choice(inner);
    a.get_object() = object;
    a.get_clientData() = Held<decltype(a.get_clientData())>();
    if (editAs) a.set_editAs(editAs);
    return a;
}

}  // namespace ledgerline::test
