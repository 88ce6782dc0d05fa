// XMLSheetImplT pictures: book pictures anchored at cells in the sheet's
// drawing part, with sizes and offsets in pixels, counted and read back.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/ContentTypes.h"
#include "engine/xlsx/Drawing.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace tabulix {

// Looks up the relationship id in the sheet's relationships part and resolves its target against
// the sheet's own part path to a drawing part. It yields null when the sheet has no relationships,
// the id has no target, or no drawing part lives at the resolved path.
template <class C, class F>
typename F::DrawingPart* XMLSheetImplT<C, F>::findDrawing(const std::u16string& id) const {
    Relationships* rels = _book->relationshipsOf(this);
    std::u16string target = rels ? rels->target(id) : std::u16string();
    if (target.empty()) return nullptr;
    return _book->template findPart<typename F::DrawingPart>(resolveRelationshipTarget(_book->partPath(this), target));
}

template <class C, class F>
int XMLSheetImplT<C, F>::pictureSize() {
    // A sheet with no drawing element has no pictures and gives 0. An element whose drawing part
    // can't be found gives -1 with a message, so a caller can tell an empty sheet from a broken
    // reference.
    return guarded(message(), -1, [&] {
        const auto* element = std::as_const(this->_root).get_drawing();
        if (!element) return 0;
        const auto* drawing = findDrawing(element->get_id());
        if (!drawing) {
            recordMessage(message(), "can't find drawing object");
            return -1;
        }
        return drawing->pictureCount();
    });
}

// Returns the book's picture index for the index-th picture of the sheet's drawing, -2 for a
// linked picture and -1 on failure. The anchor, sizes, offsets and position go to every non-null
// pointer before the relationships are looked at, so they are filled even when -1 or -2 follows.
template <class C, class F>
int XMLSheetImplT<C, F>::getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width,
                                    int* height, int* offset_x, int* offset_y, PicturePosition* position) {
    return guarded(message(), -1, [&] {
        const auto* element = std::as_const(this->_root).get_drawing();
        // Without a drawing element no index can be valid, so every index is reported as out of
        // range.
        if (!element) throw xlerror("picture index is out of range");
        const auto* drawing = findDrawing(element->get_id());
        if (!drawing) {
            recordMessage(message(), "can't find drawing object");
            return -1;
        }
        PicturePlacement p;
        bool isLink = false;
        // The drawing turns its anchor into pixels through the two callbacks, which read the
        // sheet's current column widths and row heights. It returns the relationship id of the
        // image and sets isLink for a linked one.
        std::u16string id = drawing->getPicture(
            index, [&](int col) { return colPixelWidth(col); }, [&](int row) { return rowPixelHeight(row); }, p,
            isLink);
        for (auto [out, value] : {std::pair{rowTop, p.rowTop}, {colLeft, p.colLeft}, {rowBottom, p.rowBottom},
                                  {colRight, p.colRight}, {width, p.width}, {height, p.height},
                                  {offset_x, p.offsetX}, {offset_y, p.offsetY}})
            if (out) *out = value;
        if (position) *position = p.position;
        Relationships* rels = _book->relationshipsOf(drawing);
        if (!rels) {
            recordMessage(message(), "can't find drawing relationships");
            return -1;
        }
        // The link test comes after the relationships test, so a linked picture still gives -1
        // when the drawing has no relationships part.
        if (isLink) return -2;
        std::u16string target = rels->target(id);
        // The image target is resolved against the drawing's path, not the sheet's, and then
        // matched in the book's picture list; an empty target or an unknown path gives -1.
        int picture = target.empty() ? -1 : _book->pictureIndex(resolveRelationshipTarget(_book->partPath(drawing), target));
        if (picture < 0) recordMessage(message(), "picture not found");
        return picture;
    });
}

// Scales the book picture's own pixel size and hands the result to setPicture2, which is not
// reached when the picture lookup fails.
template <class C, class F>
void XMLSheetImplT<C, F>::setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                                     PicturePosition position) {
    int width = 0, height = 0;
    bool found = guarded(message(), [&] {
        const XMLPicture* picture = _book->picture(pictureId);
        if (!picture) throw xlerror("pictureId is out of range");
        auto scaled = [&](int32_t size) {
            // Each size is read as unsigned and then scaled: 200 x 1.5 gives 300, and 200 x 0.333
            // gives 66.6, cut to 66. Zero, negative or NaN results give 0, and anything from
            // INT_MAX up is held at INT_MAX.
            double v = double(uint32_t(size)) * scale;
            if (!(v > 0)) return 0;  // also NaN
            return v >= double(INT_MAX) ? INT_MAX : int(v);
        };
        width = scaled(picture->width());
        height = scaled(picture->height());
        return true;
    });
    if (found) setPicture2(row, col, pictureId, width, height, offset_x, offset_y, position);
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPicture2(int row, int col, int pictureId, int width, int height, int offset_x,
                                      int offset_y, PicturePosition position) {
    guarded(message(), [&] {
        const XMLPicture* picture = _book->picture(pictureId);
        if (!picture) throw xlerror("pictureId is out of range");
        checkCell(row, col);
        // Negative offsets count as 0, both when a size is filled and in the end-cell walk.
        offset_x = std::max(offset_x, 0);
        offset_y = std::max(offset_y, 0);

        // -1 fills the merged area holding the cell (or the cell) to its far edge.
        int toRow = row, toCol = col;
        if (width == -1 || height == -1) {
            int r1 = row, r2 = row, c1 = col, c2 = col;
            int a = 0, b = 0, c = 0, d = 0;
            // Outside a merged area the range stays the single cell.
            if (getMerge(row, col, &a, &b, &c, &d)) r1 = a, r2 = b, c1 = c, c2 = d;
            long long span = 0;
            if (width == -1) {
                col = c1, toCol = c2;
                for (int c = c1; c <= c2; ++c) span += colPixelWidth(c);
                // For a merge over two columns of 64 and 80 pixels with offset_x 10, span is 144
                // and width is 134. A span smaller than the offset gives 0, and summing in long
                // long keeps many wide columns from overflowing.
                width = int(std::clamp<long long>(span - offset_x, 0, INT_MAX));
            }
            if (height == -1) {
                span = 0;
                row = r1, toRow = r2;
                for (int r = r1; r <= r2; ++r) span += rowPixelHeight(r);
                height = int(std::clamp<long long>(span - offset_y, 0, INT_MAX));
            }
            toRow = row, toCol = col;
        }
        // Any other negative size ends at 0.
        width = std::max(width, 0);
        height = std::max(height, 0);

        // The drawing part, made with its relationship from the sheet on first use.
        auto* element = std::as_const(this->_root).get_drawing();
        typename F::DrawingPart* drawing = nullptr;
        std::u16string drawingPath;
        if (element) {
            drawing = findDrawing(element->get_id());
            if (!drawing) throw xlerror("can't get access to existing drawing object");
            drawingPath = _book->partPath(drawing);
        } else {
            // A sheet without a drawing element gets a new drawing part. Its content type override
            // and the sheet's relationship to it are written before the new id is stored in the
            // sheet's drawing element.
            Relationships& sheetRels = relationshipsForWrite();
            ContentTypes* types = _book->contentTypes();
            // This is checked before the part is added, so a missing content types part adds no
            // drawing to the book.
            if (!types) throw xlerror("workbook content types are not found");
            auto made = std::make_unique<typename F::DrawingPart>();
            drawing = made.get();
            drawingPath = _book->addPart(std::move(made), _book->besideWorkbook(u"drawings/drawing"), u"xml");
            types->setOverride(drawingPath, contentType::drawing);
            std::u16string id = sheetRels.findOrAdd(F::rel.drawing, relativeTarget(_book->partPath(this), drawingPath));
            this->_root.get_drawing().set_id(id);
        }
        // The image relationships go into the drawing's own relationships part, which is made
        // under the drawing's path when it is missing.
        Relationships* drawingRels = _book->relationshipsOf(drawing);
        if (!drawingRels) {
            auto made = std::make_unique<Relationships>();
            drawingRels = made.get();
            _book->setPart(std::move(made), relsPartName(drawingPath));
        }
        std::u16string embedId, linkId;
        // An embedded picture and a linked one each get an image relationship, so a picture with
        // both paths gets both ids. The link target is given a file URI prefix.
        if (!picture->path().empty()) embedId = drawingRels->add(F::rel.image, picture->path(), false);
        if (!picture->linkPath().empty())
            linkId = drawingRels->add(F::rel.image, u"file:///" + picture->linkPath(), true);

        // Offsets stay inside the anchor cell.
        const char* warning = nullptr;
        // Height is tested first so that, when the width test also trips, the warning can name
        // both. An offset past the cell is cut to the cell's size.
        if (int h = rowPixelHeight(row); offset_y > h) offset_y = h, warning = "warning: offset_y exceed cell's height";
        if (int w = colPixelWidth(col); offset_x > w)
            offset_x = w, warning = warning ? "warning: offset_x and offset_y exceed cell's size"
                                            : "warning: offset_x exceed cell's width";

        // The end cell: whole columns and rows are walked off, the rest is the
        // offset inside the last; the walk stops at the sheet's edge.
        long long w = (long long)width + offset_x;
        // With width 100 and offset_x 10 from a 64-pixel column, w starts at 110. One column is
        // walked off, leaving 46; if the next column is also 64 wide the walk stops there, and the
        // picture ends 46 pixels into it. At maxCol the walk stops and all that is left becomes
        // the end offset.
        for (int size; toCol < maxCol && w >= (size = colPixelWidth(toCol));) w -= size, ++toCol;
        long long h = (long long)height + offset_y;
        for (int size; toRow < maxRow && h >= (size = rowPixelHeight(toRow));) h -= size, ++toRow;
        // Offsets and end offsets are passed row first, then column, and each leftover is held at
        // INT_MAX.
        drawing->addPicture(row, col, toRow, toCol, offset_y, offset_x, int(std::min<long long>(h, INT_MAX)),
                            int(std::min<long long>(w, INT_MAX)), embedId, linkId, position);
        // A cut offset still places the picture; it reports the warning in place of ok.
        recordMessage(message(), warning ? warning : "ok");
    });
}

}  // namespace tabulix
