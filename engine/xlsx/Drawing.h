// Drawing: the drawing part of a sheet (anchored shapes, charts and pictures);
// counts and reads the anchors of pictures and appends new ones.
#pragma once

#include "engine/enums.h"
#include "engine/xlsx/XFile.h"
#include "ooxml/dml-spreadsheetDrawing.h"

#include <functional>
#include <string>

namespace tabulix {

// One pixel in EMU (96 pixels to the inch).
inline constexpr long long emuPerPixel = 9525;

class Drawing : public XmlFile<drawing::c_wsDr> {
public:
    // Where a picture sits: cells, offsets in the first cell and its size, in pixels.
    struct Placement {
        int rowTop = 0, colLeft = 0, rowBottom = 0, colRight = 0;
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
        PicturePosition position = PositionMoveAndSize;
    };
    // The sheet's column widths and row heights in pixels.
    using PixelSize = std::function<int(int)>;

    Drawing() = default;
    Drawing(const Drawing&) = default;
    // "data is empty" for no bytes; the reader's text for markup it refuses.
    Drawing(const void* data, size_t size);
    explicit Drawing(const std::u16string& path);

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
    // The largest drawing-object id among the anchors' objects.
    unsigned largestObjectId() const;
};

}  // namespace tabulix
