// XMLSheetImplT comments: the text of a cell's comment read from the sheet's
// comments part; writing and removing comments are refused.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <utility>

namespace tabulix {

template <class C, class F>
const C* XMLSheetImplT<C, F>::readComment(int row, int col) {
    return guarded(message(), [&]() -> const C* {
        const Comments* comments = nullptr;
        // An empty part path skips the relationships entirely and ends in the error message.
        std::u16string path = _book->partPath(this);
        if (Relationships* rels = path.empty() ? nullptr : _book->relationshipsOf(this)) {
            std::u16string target = rels->targetByType(relType::comments);
            // The transitional comments relationship is tried first, and the strict one only when
            // the first gives no target. The target is resolved against the sheet's path.
            if (target.empty()) target = rels->targetByType(relType::commentsStrict);
            if (!target.empty()) comments = _book->template findPart<Comments>(resolveRelationshipTarget(path, target));
        }
        if (!comments) {
            recordMessage(message(), "error in readComment");
            return nullptr;
        }
        return returnText(comments->text(row, col));
    });
}

// The arguments are ignored; only the status message changes, and the sheet stays as it was.
template <class C, class F>
void XMLSheetImplT<C, F>::writeComment(int, int, const C*, const C*, int, int) {
    recordMessage(message(), "not supported");
}

template <class C, class F>
void XMLSheetImplT<C, F>::removeComment(int, int) {
    recordMessage(message(), "not supported");
}

// Explicit instantiation for char16_t text and excelNormal_tag emits the members defined in this
// translation unit.
template class XMLSheetImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
