// SheetImplT: pictures placed on the sheet, anchored to cells by pixel
// sizes and offsets, read back with their placement; the object and shape
// ids they take.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/drawing/BookShapeIds.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tabulix {

namespace {

// Anchor units that split a column's width and a row's height.
constexpr int dxUnits = 1024;  // a column's width in anchor units
constexpr int dyUnits = 256;   // a row's height in anchor units

// The part `pixels` of a column or row of `size` pixels in anchor units.
// An anchor holds 0-1023 (0-255): an edge on the far side of its cell, or
// past the sheet's last column or row, stands at the last unit.
uint16_t anchorPart(int64_t pixels, int size, int units) {
    // A size of zero or less, or a non-positive pixel count, gives 0.
    if (size <= 0 || pixels <= 0)
        return 0;
    // Example: 32 of a 64-pixel column is 0.5 * 1024 = 512 units. At 64 or more pixels the count
    // is capped at 64, which gives 1024, and that is then held to 1023.
    const double part = std::trunc(double(std::min<int64_t>(pixels, size)) / size * units);
    return uint16_t(std::min(part, double(units - 1)));
}

// Pixels of a column or row of `size` pixels at `part` anchor units.
int pixelsOf(int size, int part, int units) { return int(std::trunc(double(size) * part / units + 0.5)); }

// Only-move sets fSize, absolute sets both flags, and move-and-size sets neither. positionOf reads
// them back the same way.
uint16_t positionFlags(PicturePosition position) {
    switch (position) {
    case PositionOnlyMove: return OfficeArtClientAnchorSheet::fSize;
    case PositionAbsolute: return OfficeArtClientAnchorSheet::fMove | OfficeArtClientAnchorSheet::fSize;
    default: return 0;
    }
}

PicturePosition positionOf(uint16_t flags) {
    const uint16_t both = OfficeArtClientAnchorSheet::fMove | OfficeArtClientAnchorSheet::fSize;
    if ((flags & both) == both)
        return PositionAbsolute;
    return (flags & OfficeArtClientAnchorSheet::fSize) ? PositionOnlyMove : PositionMoveAndSize;
}

// Picture numbers (id + 1) as shapes refer to pictures.
int pictureNumber(int pictureId) {
    // INT_MAX is refused because adding 1 would overflow.
    if (pictureId < 0 || pictureId == INT_MAX)
        throw xlerror("pictureId is out of range");
    return pictureId + 1;
}

}  // namespace

// Builds a cell anchor. A width or height of -1 takes the cell, or the merged area holding it,
// whole. The width plus the left offset is walked column by column from the start column, and what
// is left over is the position inside the last column. Example: with 64-pixel columns, width 100
// and offset_x 10 give 110, then 46 in the next column, so dxL is 160 and dxR is 736.
template <class C>
OfficeArtClientAnchorSheet SheetImplT<C>::anchorOf(int row, int col, int width, int height, int offsetX,
                                                   int offsetY) {
    if (width < -1)
        throw xlerror("width must be -1 or more");
    if (height < -1)
        throw xlerror("height must be -1 or more");
    if (offsetX < 0)
        throw xlerror("offset_x must not be negative");
    if (offsetY < 0)
        throw xlerror("offset_y must not be negative");
    int colL = col, colR = col, rwT = row, rwB = row;
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    // The merge lookup is done only when a -1 size needs the merged area.
    if ((width == -1 || height == -1) && getMerge(row, col, &rowFirst, &rowLast, &colFirst, &colLast)) {
        if (height == -1)
            rwT = rowFirst, rwB = rowLast;
        if (width == -1)
            colL = colFirst, colR = colLast;
    }
    // The sums are taken in 64 bits so that a width near INT_MAX plus an offset cannot overflow.
    int64_t x = int64_t(width) + offsetX;
    int64_t y = int64_t(height) + offsetY;
    // The walk ends at the sheet's last column and row, whatever lies beyond.
    for (int w; colR < maxCol && x >= (w = columnPixelWidth(colR)); ++colR)
        x -= w;
    for (int h; rwB < maxRow && y >= (h = rowPixelHeight(rwB)); ++rwB)
        y -= h;

    OfficeArtClientAnchorSheet a;
    a.absent = 0;
    a.colL = uint16_t(colL);
    a.rwT = uint16_t(rwT);
    a.colR = uint16_t(colR);
    a.rwB = uint16_t(rwB);
    a.dxL = anchorPart(offsetX, columnPixelWidth(colL), dxUnits);
    a.dyT = anchorPart(offsetY, rowPixelHeight(rwT), dyUnits);
    // A box that takes its cells (or merged area) whole ends on their far edge.
    a.dxR = x == -1 ? uint16_t(dxUnits - 1) : anchorPart(x, columnPixelWidth(colR), dxUnits);
    a.dyB = y == -1 ? uint16_t(dyUnits - 1) : anchorPart(y, rowPixelHeight(rwB), dyUnits);
    return a;
}

template <class C>
uint16_t SheetImplT<C>::newObjectId() {
    // Zero means no id has been handed out yet. The next id is one past the largest id used by any
    // Obj in the drawings or by any note.
    if (_nextObjId == 0) {
        _nextObjId = 1;
        for (const SheetDrawing& piece : _drawing.drawings)
            for (const auto& object : piece.drawingObjects)
                if (auto* obj = dynamic_cast<const Obj*>(object.get()))
                    _nextObjId = std::max<uint32_t>(_nextObjId, obj->cmo.id + 1u);
        for (const Note& note : _notes)
            _nextObjId = std::max<uint32_t>(_nextObjId, note.idObj + 1u);
    }
    if (_nextObjId <= 0xFFFF)
        return uint16_t(_nextObjId++);
    // Every id above the largest is taken: the smallest free one.
    for (uint32_t from = 1; from <= 0xFFFF;) {
        const uint16_t id = _drawing.freeObjectId(uint16_t(from));
        bool named = false;
        for (const Note& note : _notes)
            named = named || note.idObj == id;
        if (!named)
            return id;
        from = uint32_t(id) + 1;
    }
    throw xlerror("too many objects");
}

template <class C>
void SheetImplT<C>::takeOwnDrawingIds() {
    // Gives this sheet's shapes ids from the book-wide lists, then makes the drawing group keep
    // each picture the sheet shows.
    BookShapeIds ids(_book->drawingLists());
    _drawing.renumber(ids);
    for (const SheetDrawingList::Picture& picture : _drawing.pictures()) {
        try {
            _book->drawingGroup().retainPicture(int(picture.pib));
        } catch (const xlerror&) {
            // A shape showing a picture the store does not have counts for none.
        }
    }
}

template <class C>
int SheetImplT<C>::pictureSize() {
    return guarded(message(), [&] { return int(_drawing.pictures().size()); });
}

template <class C>
int SheetImplT<C>::getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width,
                              int* height, int* offset_x, int* offset_y, PicturePosition* position) {
    return guarded(message(), -1, [&] {
        // The position is set before the index check, so a failed call still leaves
        // PositionMoveAndSize in it.
        if (position)
            *position = PositionMoveAndSize;
        const std::vector<SheetDrawingList::Picture> pictures = _drawing.pictures();
        if (index < 0 || size_t(index) >= pictures.size())
            throw xlerror("picture not found");
        const SheetDrawingList::Picture& picture = pictures[size_t(index)];
        const OfficeArtClientAnchorSheet& a = picture.anchor;
        const int offsetX = pixelsOf(columnPixelWidth(a.colL), int16_t(a.dxL), dxUnits);
        const int offsetY = pixelsOf(rowPixelHeight(a.rwT), a.dyT, dyUnits);
        // The width is made of the full widths of the columns from colL up to colR, plus the part
        // of colR up to dxR, minus the left offset. The height is found the same way with rows.
        int64_t w = pixelsOf(columnPixelWidth(a.colR), int16_t(a.dxR), dxUnits) - offsetX;
        for (int c = a.colL; c < a.colR; ++c)
            w += columnPixelWidth(c);
        int64_t h = pixelsOf(rowPixelHeight(a.rwB), a.dyB, dyUnits) - offsetY;
        for (int r = a.rwT; r < a.rwB; ++r)
            h += rowPixelHeight(r);
        if (rowTop) *rowTop = a.rwT;
        if (colLeft) *colLeft = a.colL;
        if (rowBottom) *rowBottom = a.rwB;
        if (colRight) *colRight = a.colR;
        if (width) *width = int(w);
        if (height) *height = int(h);
        if (offset_x) *offset_x = offsetX;
        if (offset_y) *offset_y = offsetY;
        if (position)
            *position = positionOf(a.flags);
        // Gives the picture id that the drawing group records for this shape's picture.
        return _book->drawingGroup().pictureOfShape(int(picture.pib));
    });
}

template <class C>
void SheetImplT<C>::setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                               PicturePosition position) {
    guarded(message(), [&] {
        checkRowCol(row, col);
        const OfficeArtBlip* blip = _book->drawingGroup().blipOf(pictureNumber(pictureId));
        if (!blip)
            throw xlerror("pictureId is out of range");
        // Written this way so that NaN is refused as well as negative values.
        if (!(scale >= 0))
            throw xlerror("scale must be a number not below 0");
        // Sizes are truncated to whole pixels and checked against INT_MAX before the int cast.
        const double width = std::trunc(double(blip->width()) * scale);
        const double height = std::trunc(double(blip->height()) * scale);
        if (width > INT_MAX || height > INT_MAX)
            throw xlerror("scale is too large");
        this->setPicture2(row, col, pictureId, int(width), int(height), offset_x, offset_y, position);
    });
}

template <class C>
void SheetImplT<C>::setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y,
                                PicturePosition position) {
    guarded(message(), [&] {
        checkRowCol(row, col);
        const int number = pictureNumber(pictureId);
        MsoDrawingGroup& group = _book->drawingGroup();
        group.pictureBlipIndex(number);
        const int h = rowPixelHeight(row);
        // Offsets larger than the cell are cut to its size, and a warning is recorded instead of
        // an error.
        const bool cutY = offset_y > h;
        if (cutY)
            offset_y = h;
        const int w = columnPixelWidth(col);
        const bool cutX = offset_x > w;
        if (cutX)
            offset_x = w;
        OfficeArtClientAnchorSheet anchor = anchorOf(row, col, width, height, offset_x, offset_y);
        anchor.flags = positionFlags(position);
        BookShapeIds ids(_book->drawingLists());
        // Shape ids come from the book-wide lists, and the object id from newObjectId.
        _drawing.addPicture(uint32_t(number), anchor, newObjectId(), &ids);
        group.retainPicture(number);
        // The message tells which offsets were cut, or "ok" when none were.
        recordMessage(message(), cutX && cutY ? "warning: offset_x and offset_y exceed cell's size"
                                 : cutY       ? "warning: offset_y exceed cell's height"
                                 : cutX       ? "warning: offset_x exceed cell's width"
                                              : "ok");
    });
}

}  // namespace tabulix
