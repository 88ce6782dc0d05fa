// XMLSheetImplT: the sheet's hyperlinks; places in the workbook are kept as
// the link's location, outside targets in the sheet's relationships part.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/ExcelLimits.h"
#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

// Reads and writes the sheet's hyperlink elements, each holding a cell reference plus a
// relationship id, a location, or both. addHyperlink splits a target into an outside part, stored
// as a hyperlink relationship through relationshipsForWrite, and a location kept on the element.
// hyperlink joins the two back with '#'. rangeText writes the ref as a single cell reference when
// both corners are the same cell. The hyperlinks element is removed once its last link is deleted.
template <class C, class F>
std::u16string XMLSheetImplT<C, F>::rangeText(const CellArea& given) {
    checkCell(given.rowFirst, given.colFirst);
    checkCell(given.rowLast, given.colLast);
    const CellArea area = given.inOrder();
    std::u16string first = makeCellRef(area.rowFirst, area.colFirst);
    std::u16string last = makeCellRef(area.rowLast, area.colLast);
    if (last != first) {
        first += u':';
        first += last;
    }
    return first;
}

// Returns the book's relationships for this sheet, making and registering an empty part under the
// rels name of the sheet's part path on first use. A sheet the book knows no path for is refused
// with an error.
template <class C, class F>
Relationships& XMLSheetImplT<C, F>::relationshipsForWrite() {
    if (Relationships* rels = _book->relationshipsOf(this)) return *rels;
    const std::u16string path = _book->partPath(this);
    if (path.empty()) throw xlerror("sheet doen't have relationship with book");
    auto made = std::make_unique<Relationships>();
    Relationships& rels = *made;
    _book->setPart(std::move(made), relsPartName(path));
    return rels;
}

template <class C, class F>
int XMLSheetImplT<C, F>::hyperlinkSize() {
    return guarded(message(), [&] {
        const auto* links = std::as_const(this->_root).get_hyperlinks();
        return links ? int(links->size_hyperlink()) : 0;
    });
}

// A ref without a colon is one cell, so its last row and column are copied from the first where
// both pointers are given. The text is the relationship target, then '#' and the location when
// both exist: target file.xlsx with location Sheet2!A1 gives file.xlsx#Sheet2!A1, which
// addHyperlink splits back into the same two parts.
template <class C, class F>
const C* XMLSheetImplT<C, F>::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&]() -> const C* {
        const auto* links = std::as_const(this->_root).get_hyperlinks();
        if (!links || index < 0 || size_t(index) >= links->size_hyperlink()) throw xlerror("index is out of range");
        const auto& link = links->get_hyperlink(size_t(index));
        const std::u16string& ref = link.get_ref();
        size_t colon = ref.find(u':');
        parseCellRef(std::u16string_view(ref).substr(0, colon), rowFirst, colFirst);
        if (colon != std::u16string::npos) {
            parseCellRef(std::u16string_view(ref).substr(colon + 1), rowLast, colLast);
        } else {
            if (rowFirst && rowLast) *rowLast = *rowFirst;
            if (colFirst && colLast) *colLast = *colFirst;
        }
        std::u16string text;
        // If the book has no relationships part for the sheet, the id contributes nothing and only
        // the location, if any, is returned.
        if (link.isset_id())
            if (const Relationships* rels = _book->relationshipsOf(this)) text = rels->target(link.get_id());
        if (link.isset_location()) {
            if (!text.empty()) text += u'#';
            text += link.get_location();
        }
        return returnText(text);
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::delHyperlink(int index) {
    return guarded(message(), [&] {
        Root& root = this->_root;
        if (!root.has_hyperlinks() || index < 0 || size_t(index) >= root.get_hyperlinks().size_hyperlink())
            throw xlerror("index is out of range");
        root.get_hyperlinks().delete_hyperlink(size_t(index));
        // Dropping the element when its list empties keeps no empty hyperlinks element in the
        // sheet.
        if (root.get_hyperlinks().size_hyperlink() == 0) root.unset_hyperlinks();
        return true;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) {
    guarded(message(), [&] {
        const std::u16string ref = rangeText({rowFirst, colFirst, rowLast, colLast});
        const std::u16string target = hyperlink ? hyperlink : u"";
        checkXmlText(target);
        const auto* existing = std::as_const(this->_root).get_hyperlinks();
        checkNewHyperlink(target, existing ? existing->size_hyperlink() : 0);
        // "://" marks an outside address (a fragment stays with it), "#" a
        // file with a place inside it, "!" a place in this workbook.
        std::u16string outside, location;
        if (target.find(u"://") != std::u16string::npos) {
            outside = target;
        } else if (size_t hash = target.find(u'#'); hash != std::u16string::npos) {
            outside = target.substr(0, hash);
            location = target.substr(hash + 1);
        } else if (target.find(u'!') != std::u16string::npos) {
            location = target;
        } else {
            outside = target;
        }
        // Both an empty target and a bare "#" end here: "#" splits into an empty outside part and
        // an empty location.
        if (outside.empty() && location.empty()) throw xlerror("hyperlink target can't be empty");
        std::u16string id;
        // The relationship is made before the element is appended, so an error while adding it
        // leaves the link list unchanged.
        if (!outside.empty()) id = relationshipsForWrite().add(F::rel.hyperlink, outside, true);
        auto& links = this->_root.get_hyperlinks();
        links.append_hyperlink();
        auto& link = links.back_hyperlink();
        link.set_ref(ref);
        if (!id.empty()) link.set_id(id);
        if (!location.empty()) link.set_location(location);
    });
}

}  // namespace tabulix
