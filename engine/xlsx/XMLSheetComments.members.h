// XMLSheetImplT comments: the text of a cell's comment read from the sheet's
// comments part; writing and removing comments are refused.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <utility>

namespace tabulix {

template <class C, class F>
const C* XMLSheetImplT<C, F>::readComment(int row, int col) {
    return guarded(message(), [&]() -> const C* {
        const Comments* comments = _book->comments(_book->partPath(this));
        if (!comments) {
            recordMessage(message(), "error in readComment");
            return nullptr;
        }
        return returnText(comments->text(row, col));
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::writeComment(int, int, const C*, const C*, int, int) {
    recordMessage(message(), "not supported");
}

template <class C, class F>
void XMLSheetImplT<C, F>::removeComment(int, int) {
    recordMessage(message(), "not supported");
}

}  // namespace tabulix
