// MsoDrawingGroup: the drawing group a binary book owns, with the picture
// store inside it. A new book's group is empty and writes no MSODRAWINGGROUP
// record; adding a picture or a comment gives it its counters, reading one
// from a file takes the file's. The book reads and writes the record and
// adds and finds pictures through this class.
#pragma once

#include "engine/xls/officeart/OfficeArtDggContainer.h"

#include <cstddef>

namespace tabulix {

class MsoDrawingGroup {
public:
    static constexpr uint16_t id = 0x00EB;

    MsoDrawingGroup() { reset(); }

    // The state of a new book: empty, with the counters a first picture or
    // comment will use.
    void reset();
    // True while no MSODRAWINGGROUP record is to be written.
    bool empty() const { return _drawingGroupEmpty; }

    // Reads the MSODRAWINGGROUP record whose header has just been read, and
    // the CONTINUE or further MSODRAWINGGROUP records it runs into; the bytes
    // read.
    uint32_t read(Xls& xls, uint16_t size);
    // Writes the MSODRAWINGGROUP record and its CONTINUE records, nothing
    // while empty; the bytes of OfficeArt data written.
    uint32_t write(Xls& xls);

    // Adds a picture from an image file's bytes (PNG, JPEG, WMF, BMP or DIB,
    // EMF); returns its id. A failure changes nothing.
    int addPicture(const uint8_t* bytes, size_t size);
    // The number of pictures and the blip of one (null when out of range).
    int pictureCount() const { return _drawingGroup.bstore.pictureCount(); }
    const OfficeArtBlip* picture(int index) const { return _drawingGroup.bstore.picture(index); }
    // The type of the index-th picture; data and size (when both are given)
    // receive its stored bytes, which live as long as the picture. Throws
    // "index is out of range".
    PictureType getPicture(int index, const uint8_t** data, size_t* size) const;
    // Picture numbers are ids + 1, as shapes refer to pictures.
    int pictureBlipIndex(int n) const { return _drawingGroup.bstore.pictureBlipIndex(n); }
    void retainPicture(int n) { _drawingGroup.bstore.retainPicture(n); }
    const OfficeArtBlip* blipOf(int n) const { return _drawingGroup.bstore.blipOf(n); }
    int pictureOfShape(int n) const { return _drawingGroup.bstore.pictureOfShape(n); }

    // Prepares the group for a comment's shapes: the counters and the default
    // shape properties when the group has none yet.
    void prepareForComment();

    OfficeArtDggContainer& container() { return _drawingGroup; }
    const OfficeArtDggContainer& container() const { return _drawingGroup; }

private:
    // Counters of one drawing with three shapes and the split-menu colours.
    void prepareCounters();

    OfficeArtDggContainer _drawingGroup;
    bool _drawingGroupEmpty = true;
};

}  // namespace tabulix
