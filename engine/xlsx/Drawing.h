// Drawing: the drawing part of a sheet (anchored shapes, charts and pictures),
// in either edition of the drawing vocabulary; counts and reads the anchors of
// pictures and appends new ones.
#pragma once

#include "engine/ListStamp.h"
#include "engine/enums.h"
#include "engine/xlsx/XFile.h"
#include "ooxml/dml-spreadsheetDrawing.h"
#include "ooxml/strictDrawing.h"

#include <functional>
#include <string>

namespace tabulix {

// One pixel in EMU (96 pixels to the inch).
inline constexpr long long emuPerPixel = 9525;

// Where a picture sits: cells, offsets in the first cell and its size, in pixels.
struct PicturePlacement {
    int rowTop = 0, colLeft = 0, rowBottom = 0, colRight = 0;
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    PicturePosition position = PositionMoveAndSize;
};

// The pixel widths of columns or heights of rows, by index.
using LinePixels = std::function<int(int)>;

// Root: the bound drawing root of the edition (drawing::c_wsDr for
// transitional packages, strictdrawing::c_wsDr for strict ones). The editions
// differ in how they hold coordinates: numbers, or the strict edition's text
// (a number of EMU or a measure with a unit).
template <class Root>
class DrawingT : public XmlFile<Root> {
public:
    using Placement = PicturePlacement;
    // The sheet's column widths and row heights in pixels.
    using PixelSize = LinePixels;

    DrawingT() = default;
    DrawingT(const DrawingT&) = default;
    // "data is empty" for no bytes; the reader's text for markup it refuses.
    DrawingT(const void* data, size_t size) { this->load(data, size); }
    explicit DrawingT(const std::u16string& path) { this->loadFile(path); }

    // Two-cell and one-cell anchors holding a picture.
    int pictureCount() const;
    // The relationship id of the index-th picture (embedded, or linked when
    // isLink comes back true; empty without an image) and its placement
    // ("picture index is out of range").
    std::u16string getPicture(int index, const PixelSize& colWidth, const PixelSize& rowHeight, Placement& placement,
                              bool& isLink) const;
    // Appends a two-cell anchor of a picture; offsets in pixels, negative
    // ones taken as 0.
    void addPicture(int fromRow, int fromCol, int toRow, int toCol, int fromRowOffset, int fromColOffset,
                    int toRowOffset, int toColOffset, const std::u16string& embedId, const std::u16string& linkId,
                    PicturePosition position);

private:
    // The largest drawing-object id among the anchors' objects, found again
    // only when the anchors changed behind the drawing.
    unsigned largestObjectId() const;

    mutable unsigned _largest = 0;
    mutable IndexStamp _largestOf;
};

using Drawing = DrawingT<drawing::c_wsDr>;
using StrictDrawing = DrawingT<strictdrawing::c_wsDr>;

extern template class DrawingT<drawing::c_wsDr>;
extern template class DrawingT<strictdrawing::c_wsDr>;

// A coordinate of the strict edition in EMU: a whole number of EMU, or a
// number with one of the units mm, cm, in, pt, pc and pi; text of any other
// form reads as 0. Values are limited to what 64 bits hold.
long long emuOfMeasure(const std::string& text);

}  // namespace tabulix
