// Comments: the comments part of a sheet, kept as read and written back
// unchanged; answers the text of the comment on a cell.
#pragma once

#include "engine/xlsx/XFile.h"
#include "ooxml/sml-comments.h"

#include <string>

namespace tabulix {

class Comments : public XmlFile<comments::c_comments> {
public:
    // "data is empty" for no bytes; the reader's text for markup it refuses.
    Comments(const void* data, size_t size);
    explicit Comments(const std::u16string& path);

    // The text of the comments on the cell (zero-based), empty when it has
    // none. A text of runs joins them with "\r\n"; a text without runs is its
    // plain text.
    std::u16string text(int row, int col) const;
};

}  // namespace tabulix
