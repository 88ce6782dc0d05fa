// Comments: the comments part of a sheet and the text of a cell's comment.
#include "engine/xlsx/Comments.h"

#include "engine/CellRef.h"

namespace tabulix {

Comments::Comments(const void* data, size_t size) { load(data, size); }

Comments::Comments(const std::u16string& path) { loadFile(path); }

namespace {

// A run without t adds nothing but still gets its separator: runs "a", one without text, "c" give
// "a\r\n\r\nc".
void appendText(std::u16string& out, const comments::c_CT_Rst& text) {
    if (text.size_r() == 0) {
        if (const auto* plain = text.get_t()) out += plain->get_value();
        return;
    }
    for (size_t i = 0; i < text.size_r(); ++i) {
        if (i > 0) out += u"\r\n";
        if (const auto* t = text.get_r(i).get_t()) out += t->get_value();
    }
}

}  // namespace

std::u16string Comments::text(int row, int col) const {
    std::u16string out;
    const auto* list = _root.get_commentList();
    if (!list) return out;
    // The loop does not stop at the first match: every comment on the cell is appended in list
    // order, with nothing between the texts of separate comments.
    for (size_t i = 0; i < list->size_comment(); ++i) {
        const auto& comment = list->get_comment(i);
        int r = -1, c = -1;
        parseCellRef(comment.get_ref(), &r, &c);
        if (r != row || c != col) continue;
        if (const auto* text = comment.get_text()) appendText(out, *text);
    }
    return out;
}

}  // namespace tabulix
