// XMLSheetImplT name and visibility: the sheet's entry in its book's
// workbook part, reached through the sheet's position.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/SheetName.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

template <class C, class F>
const C* XMLSheetImplT<C, F>::name() {
    return guarded(message(), [&]() -> const C* {
        // Checked before the book is asked for a name at this index.
        if (index() < 0 || index() >= _book->sheetCount()) throw xlerror("sheet doen't have relationship with book");
        const C* text = _book->getSheetName(index());
        // The name is copied into _text, and the caller gets _text's buffer in the book's encoding
        // rather than the book's own pointer.
        _text.assign(text);
        recordMessage(message(), "ok");
        return _text.wstr(_book->utf8());
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setName(const C* name) {
    guarded(message(), [&] {
        if (index() < 0 || index() >= _book->sheetCount()) throw xlerror("sheet doen't have relationship with book");
        // A null name becomes empty, which checkSheetName then judges.
        std::u16string text = name ? name : u"";
        // The name is cut before the checks, so the cut name is what must be valid and unused.
        // Cutting only adds a warning.
        bool cut = cutSheetName(text);
        checkSheetName(text);
        if (_book->sheetNameTaken(text, index())) throw xlerror("book already contains such sheet name");
        _book->renameSheet(index(), text);
        recordMessage(message(), cut ? "warning: sheet's name is cut to 31 characters" : "ok");
    });
}

template <class C, class F>
SheetState XMLSheetImplT<C, F>::hidden() {
    // SheetStateVisible is the result when anything throws.
    return guarded(message(), SheetStateVisible, [&] { return _book->sheetState(index()); });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHidden(SheetState state) {
    return guarded(message(), [&] {
        // The current state is read first; only a visible sheet becoming hidden or very hidden
        // needs the count check.
        SheetState now = _book->sheetState(index());
        if (state != SheetStateVisible && state != SheetStateHidden && state != SheetStateVeryHidden)
            throw xlerror("hidden is out of range");
        // Hiding is refused when at most one sheet is visible, since that sheet would be the last.
        if (now == SheetStateVisible && state != SheetStateVisible && _book->visibleSheetCount(2) <= 1)
            throw xlerror("a workbook must contain at least one visible worksheet");
        _book->setSheetState(index(), state);
        // Runs after every state change, including making a sheet visible.
        _book->activateVisibleSheet();
        recordMessage(message(), "ok");
        return true;
    });
}

}  // namespace tabulix
