// Drawing: the pictures of a sheet's drawing part, read and appended, in
// both editions of the drawing vocabulary.
#include "engine/xlsx/Drawing.h"

#include "engine/GridLimits.h"
#include "engine/xlerror.h"
#include "engine/xlsx/PartName.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tabulix {

namespace {

// Strips reference and const, so decltype of a binding getter yields the element class that Bound
// and addPicture's locals need.
template <class T>
using Held = std::remove_cvref_t<T>;

// The classes of one edition that pictures use, named from its root.
template <class Root>
struct Bound {
    using Anchor = Held<decltype(std::declval<Root&>().get_anchor(0))>;
    using TwoCell = Held<decltype(std::declval<Anchor&>().get_twoCellAnchor())>;
    using Objects = Held<decltype(std::declval<TwoCell&>().get_object())>;
    using Entry = Held<decltype(std::declval<Objects&>().get_anon_sp())>;
    using Picture = Held<decltype(std::declval<Entry&>().get_pic())>;
    using Marker = Held<decltype(std::declval<TwoCell&>().get_from())>;
};

// Markers read are capped at these, and markers written are clamped into 0 through them.
constexpr unsigned lastCol = openXmlGrid.lastCol, lastRow = openXmlGrid.lastRow;

// The object of a two-cell or one-cell anchor; null for other anchors.
template <class Anchor>
auto objectOf(const Anchor& anchor) -> decltype(anchor.get_twoCellAnchor()->get_object()) {
    // One-cell anchors must return the same pointer type, which the two-cell getter fixes;
    // absolute anchors are left out here, and largestObjectId adds them itself.
    if (anchor.kind() == Anchor::k_twoCellAnchor) return anchor.get_twoCellAnchor()->get_object();
    if (anchor.kind() == Anchor::k_oneCellAnchor) return anchor.get_oneCellAnchor()->get_object();
    return nullptr;
}

template <class Anchor>
auto pictureOf(const Anchor& anchor) {
    // Null unless the anchor's object choice is itself a picture, so pictures inside groups are
    // neither counted nor read.
    const auto* object = objectOf(anchor);
    const auto* choice = object ? object->get_anon_sp() : nullptr;
    using Entry = Held<decltype(*choice)>;
    return choice && choice->kind() == Entry::k_pic ? choice->get_pic() : nullptr;
}

// A coordinate as the edition holds it: a number of EMU, or text.
long long emuOf(long long emu) { return emu; }
// Strict text coordinates go through emuOfMeasure, so text it refuses reads as 0 EMU.
long long emuOf(const std::string& text) { return emuOfMeasure(text); }

template <class Value>
Value coordinate(long long emu) {
    // Chosen at compile time: for the text edition, 3 pixels (28575 EMU) become the text "28575".
    if constexpr (std::is_same_v<Value, std::string>)
        return std::to_string(emu);
    else
        return Value(emu);
}

// Sets a member that holds a coordinate, in the edition's form.
template <class Object, class Value>
void setCoordinate(Object& object, int (Object::*set)(const Value&), long long emu) {
    (object.*set)(coordinate<Value>(emu));
}

// EMU to whole pixels, toward zero, within an int.
int pixels(long long emu) { return int(std::clamp<long long>(emu / emuPerPixel, INT_MIN, INT_MAX)); }

// The pixels of the lines from first up to (not including) end, none past last.
long long span(const LinePixels& size, unsigned first, unsigned end, unsigned last) {
    long long sum = 0;
    for (unsigned i = first; i < end && i <= last; ++i) sum += size(int(i));
    return sum;
}

template <class Marker>
Marker marker(int row, int col, int rowOffset, int colOffset) {
    // Negative cells become 0 and ones past the grid become its last line; offsets become EMU in
    // long long, so 4 pixels give 38100 with no int overflow.
    Marker m;
    m.set_col(unsigned(std::clamp(col, 0, int(lastCol))));
    setCoordinate(m, &Marker::set_colOff, std::max(colOffset, 0) * emuPerPixel);
    m.set_row(unsigned(std::clamp(row, 0, int(lastRow))));
    setCoordinate(m, &Marker::set_rowOff, std::max(rowOffset, 0) * emuPerPixel);
    return m;
}

}  // namespace

long long emuOfMeasure(const std::string& text) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    // EMU per unit; the pc and pi spellings share a factor.
    static constexpr std::pair<std::string_view, double> units[] = {
        {"mm", 36000}, {"cm", 360000}, {"in", 914400}, {"pt", 12700}, {"pc", 152400}, {"pi", 152400}};
    double factor = 0;
    // The first unit that ends the text with something before it is taken, so "mm" alone finds no
    // unit and reads as 0.
    for (const auto& [unit, emu] : units)
        if (s.size() > unit.size() && s.ends_with(unit)) {
            factor = emu;
            s.remove_suffix(unit.size());
            break;
        }
    // The number: an optional minus, digits, and with a unit a fraction.
    size_t digits = s.starts_with('-') ? 1 : 0, dot = std::string_view::npos;
    if (digits == s.size()) return 0;
    for (size_t i = digits; i < s.size(); ++i) {
        // For example "2.5cm" passes, while "2.cm", ".5cm" and a unitless "2.5" each read as 0.
        if (s[i] == '.' && dot == std::string_view::npos && factor != 0 && i > digits && i + 1 < s.size())
            dot = i;
        else if (s[i] < '0' || s[i] > '9')
            return 0;
    }
    if (factor == 0) {
        long long value = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (ec == std::errc::result_out_of_range) return s.starts_with('-') ? LLONG_MIN : LLONG_MAX;
        return end == s.data() + s.size() ? value : 0;
    }
    double value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    // Rounds to the nearest EMU: "2.5cm" gives 900000 and "-0.5mm" gives -18000.
    double emu = std::round(value * factor);
    // The bound ±9.2e18 lies just inside the long long range, so the cast below cannot overflow.
    if (!(emu < 9.2e18)) return LLONG_MAX;
    if (!(emu > -9.2e18)) return LLONG_MIN;
    return (long long)emu;
}

template <class Root>
int DrawingT<Root>::pictureCount() const {
    int count = 0;
    // Counts in document order, the same numbering getPicture uses for its index.
    for (size_t i = 0; i < this->_root.size_anchor(); ++i)
        if (pictureOf(this->_root.get_anchor(i))) ++count;
    return count;
}

template <class Root>
std::u16string DrawingT<Root>::getPicture(int index, const PixelSize& colWidth, const PixelSize& rowHeight,
                                          Placement& placement, bool& isLink) const {
    using Anchor = typename Bound<Root>::Anchor;
    // Checked before any out-parameter is written; the check itself walks every anchor once more.
    if (index < 0 || index >= pictureCount()) throw xlerror("picture index is out of range");
    // Reset so that an embedded image, or no image, never leaves an earlier true.
    isLink = false;
    const Anchor* anchor = nullptr;
    const typename Bound<Root>::Picture* pic = nullptr;
    // n counts picture anchors only; at the break, pic holds the matched picture, and the range
    // check above guarantees a match, so anchor is set.
    for (size_t i = 0, n = 0; i < this->_root.size_anchor(); ++i)
        if ((pic = pictureOf(this->_root.get_anchor(i))) && int(n++) == index) {
            anchor = &this->_root.get_anchor(i);
            break;
        }
    // Fields stay 0 where the anchor lacks markers or an extent.
    Placement p;
    if (anchor->kind() == Anchor::k_twoCellAnchor) {
        const auto& two = *anchor->get_twoCellAnchor();
        const auto* from = two.get_from();
        const auto* to = two.get_to();
        // With either marker missing, cells and size stay 0, but the position is still read.
        if (from && to) {
            p.rowTop = int(std::min(from->get_row(), lastRow));
            p.colLeft = int(std::min(from->get_col(), lastCol));
            p.rowBottom = int(std::min(to->get_row(), lastRow));
            p.colRight = int(std::min(to->get_col(), lastCol));
            p.offsetX = pixels(emuOf(from->get_colOff()));
            p.offsetY = pixels(emuOf(from->get_rowOff()));
            // Column widths from the first marker's column up to the last's, less the start
            // offset, plus the end offset: 64-pixel columns, from column 1 at 2 pixels to column 3
            // at 3 pixels, give 128 - 2 + 3 = 129.
            long long w = span(colWidth, from->get_col(), to->get_col(), lastCol) - p.offsetX +
                          pixels(emuOf(to->get_colOff()));
            long long h = span(rowHeight, from->get_row(), to->get_row(), lastRow) - p.offsetY +
                          pixels(emuOf(to->get_rowOff()));
            // A last marker left of the first can give a negative size, which is kept.
            p.width = int(std::clamp<long long>(w, INT_MIN, INT_MAX));
            p.height = int(std::clamp<long long>(h, INT_MIN, INT_MAX));
        }
        // An absent or unknown editAs reads as move-and-size.
        p.position = !two.isset_editAs()              ? PositionMoveAndSize
                     : two.get_editAs() == u"oneCell"  ? PositionOnlyMove
                     : two.get_editAs() == u"absolute" ? PositionAbsolute
                                                       : PositionMoveAndSize;
    } else {
        const auto& one = *anchor->get_oneCellAnchor();
        // A one-cell anchor always only moves; its last cell repeats the first, and its size comes
        // from the extent, not the grid.
        p.position = PositionOnlyMove;
        if (const auto* from = one.get_from()) {
            p.rowTop = p.rowBottom = int(std::min(from->get_row(), lastRow));
            p.colLeft = p.colRight = int(std::min(from->get_col(), lastCol));
            p.offsetX = pixels(emuOf(from->get_colOff()));
            p.offsetY = pixels(emuOf(from->get_rowOff()));
        }
        if (const auto* ext = one.get_ext()) {
            p.width = pixels(emuOf(ext->get_cx()));
            p.height = pixels(emuOf(ext->get_cy()));
        }
    }
    // Set before the image id is looked at, so a picture without one still returns its placement.
    placement = p;
    const auto* fill = pic->get_blipFill();
    const auto* blip = fill ? fill->get_blip() : nullptr;
    // An embedded image wins over a link when both are set.
    if (blip && blip->isset_embed()) return blip->get_embed();
    if (blip && blip->isset_link()) {
        isLink = true;
        return blip->get_link();
    }
    return {};
}

namespace {

// The id of a non-visual holder's drawing properties; 0 without them.
template <class NonVisual>
unsigned idOf(const NonVisual* holder) {
    // A missing holder or missing properties gives 0, which never raises the largest.
    const auto* props = holder ? holder->get_cNvPr() : nullptr;
    return props ? props->get_id() : 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The largest id attribute of the cNvPr elements (any prefix) in markup kept
// as read, such as the choices of an mc:AlternateContent; 0 without any.
unsigned largestIdInMarkup(std::string_view xml) {
    unsigned largest = 0;
    // After a cNvPr tag the search resumes past its attributes; after any other tag it resumes
    // just past that tag's '<'.
    for (size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i)) {
        // The name stops at a space, '>' or '/', so closing tags and declarations never match.
        size_t nameEnd = ++i;
        while (nameEnd < xml.size() && !isSpace(xml[nameEnd]) && xml[nameEnd] != '>' && xml[nameEnd] != '/') ++nameEnd;
        std::string_view name = xml.substr(i, nameEnd - i);
        if (size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
        if (name != "cNvPr") continue;
        // The attributes, up to the end of the tag.
        size_t k = nameEnd;
        while (k < xml.size() && xml[k] != '>') {
            while (k < xml.size() && (isSpace(xml[k]) || xml[k] == '/')) ++k;
            size_t attrStart = k;
            while (k < xml.size() && xml[k] != '=' && !isSpace(xml[k]) && xml[k] != '>') ++k;
            std::string_view attr = xml.substr(attrStart, k - attrStart);
            while (k < xml.size() && (isSpace(xml[k]) || xml[k] == '=')) ++k;
            // An unquoted value ends the reading of this tag.
            if (k >= xml.size() || (xml[k] != '"' && xml[k] != '\'')) break;
            size_t close = xml.find(xml[k], k + 1);
            // An unclosed quote ends the scan with the ids found so far.
            if (close == std::string_view::npos) return largest;
            std::string_view value = xml.substr(k + 1, close - k - 1);
            k = close + 1;
            unsigned id = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
            // Only an id with leading digits counts; one past unsigned, such as "4294967296",
            // counts as UINT_MAX, so addPicture refuses to add.
            if (attr == "id" && end != value.data()) largest = std::max(largest, ec == std::errc() ? id : UINT_MAX);
        }
        i = k;
    }
    return largest;
}

// The largest drawing-object id of an object choice of an anchor or a group:
// a group's own and its members', and those of kept markup.
template <class Entry>
unsigned largestIdOf(const Entry& choice) {
    // Groups recurse into their members, so nested ids count; kept markup is scanned as text.
    switch (choice.kind()) {
    case Entry::k_sp: return idOf(choice.get_sp()->get_nvSpPr());
    case Entry::k_graphicFrame: return idOf(choice.get_graphicFrame()->get_nvGraphicFramePr());
    case Entry::k_cxnSp: return idOf(choice.get_cxnSp()->get_nvCxnSpPr());
    case Entry::k_pic: return idOf(choice.get_pic()->get_nvPicPr());
    case Entry::k_other: return largestIdInMarkup(choice.get_other()->xml.text);
    case Entry::k_grpSp: {
        const auto* group = choice.get_grpSp();
        unsigned largest = idOf(group->get_nvGrpSpPr());
        for (size_t i = 0; i < group->size_object(); ++i) largest = std::max(largest, largestIdOf(group->get_object(i)));
        return largest;
    }
    default: return 0;
    }
}

}  // namespace

template <class Root>
unsigned DrawingT<Root>::largestObjectId() const {
    using Anchor = typename Bound<Root>::Anchor;
    if (_largestOf.current(this->_root.stamp_anchor())) return _largest;
    unsigned largest = 0;
    for (size_t i = 0; i < this->_root.size_anchor(); ++i) {
        const Anchor& anchor = this->_root.get_anchor(i);
        const auto* object = objectOf(anchor);
        // Absolute anchors hold an object too, which objectOf leaves out.
        if (anchor.kind() == Anchor::k_absoluteAnchor) object = anchor.get_absoluteAnchor()->get_object();
        if (anchor.kind() == Anchor::k_other) largest = std::max(largest, largestIdInMarkup(anchor.get_other()->xml.text));
        const auto* choice = object ? object->get_anon_sp() : nullptr;
        if (choice) largest = std::max(largest, largestIdOf(*choice));
    }
    _largest = largest;
    _largestOf.follow(this->_root.stamp_anchor());
    return largest;
}

template <class Root>
void DrawingT<Root>::addPicture(int fromRow, int fromCol, int toRow, int toCol, int fromRowOffset, int fromColOffset,
                                int toRowOffset, int toColOffset, const std::u16string& embedId,
                                const std::u16string& linkId, PicturePosition position) {
    using B = Bound<Root>;
    // Ids start at 2 (1 is the drawing's own) and never repeat in the part.
    unsigned id = std::max(largestObjectId(), 1u);
    // Thrown before anything is appended, so the drawing stays unchanged.
    if (id == UINT_MAX) throw xlerror("too many objects in the drawing");
    ++id;

    typename B::TwoCell a;
    a.get_from() = marker<typename B::Marker>(fromRow, fromCol, fromRowOffset, fromColOffset);
    a.get_to() = marker<typename B::Marker>(toRow, toCol, toRowOffset, toColOffset);

    typename B::Picture pic;
    auto& props = pic.get_nvPicPr().get_cNvPr();
    props.set_id(id);
    // The name's number is one less than the id: in an empty drawing, id 2 gives "Picture 1".
    props.set_name(u"Picture " + decimalText(id - 1));
    pic.get_nvPicPr().get_cNvPicPr().get_picLocks().set_noChangeAspect(true);

    auto& fill = pic.get_blipFill();
    auto& blip = fill.get_blip();
    // Both may be set; getPicture reads the embedded one first.
    if (!embedId.empty()) blip.set_embed(embedId);
    if (!linkId.empty()) blip.set_link(linkId);
    fill.get_srcRect();
    Held<decltype(fill.get_EG_FillModeProperties())> mode;
    Held<decltype(mode.get_stretch())> stretch;
    stretch.get_fillRect();
    mode.set_stretch(stretch);
    fill.get_EG_FillModeProperties() = mode;

    auto& spPr = pic.get_spPr();
    auto& xfrm = spPr.get_xfrm();
    using Point = Held<decltype(xfrm.get_off())>;
    // The same fixed transform for every picture; getPicture reads placement from the anchor's
    // markers instead.
    setCoordinate(xfrm.get_off(), &Point::set_x, 685800);
    setCoordinate(xfrm.get_off(), &Point::set_y, 904875);
    xfrm.get_ext().set_cx(1219370);
    xfrm.get_ext().set_cy(1219370);
    Held<decltype(spPr.get_geometry())> geometry;
    Held<decltype(geometry.get_prstGeom())> preset;
    preset.set_prst(u"rect");
    preset.get_avLst();
    geometry.set_prstGeom(preset);
    spPr.get_geometry() = geometry;

    typename B::Entry inner;
    inner.set_pic(pic);
    a.get_object().set_choice(inner);
    a.get_clientData();
    // Move-and-size leaves editAs unset, which getPicture reads back as move-and-size.
    if (position == PositionOnlyMove) a.set_editAs(2);
    if (position == PositionAbsolute) a.set_editAs(3);
    this->_root.append_anchor();
    this->_root.back_anchor().set_twoCellAnchor(a);
    // The cache takes the new id and follows the changed stamp, so consecutive adds to an empty
    // drawing get ids 2, 3, 4.
    _largest = id;
    _largestOf.follow(this->_root.stamp_anchor());
}

template class DrawingT<drawing::c_wsDr>;
template class DrawingT<strictdrawing::c_wsDr>;

}  // namespace tabulix
