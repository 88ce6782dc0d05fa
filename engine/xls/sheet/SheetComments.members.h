// SheetImplT: comments on cells: a text box in the sheet's drawing with its
// note OBJ and TXO, and the NOTE record that ties it to the cell and names
// its author.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/drawing/BookShapeIds.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xlerror.h"

#include <string>

namespace tabulix {

namespace {

constexpr const char16_t* defaultAuthor = u"Tabulix";
// What spreadsheet programs keep of a comment's text.
constexpr size_t maxCommentLength = 32767;

bool at(const Note& note, int row, int col) { return note.rw == row && note.col == col; }

}  // namespace

template <class C>
void SheetImplT<C>::writeComment(int row, int col, const C* value, const C* author, int width, int height) {
    guarded(message(), [&] {
        checkRowCol(row, col);
        if (value && std::char_traits<C>::length(value) > maxCommentLength)
            throw xlerror("string is too long");
        addComment(row, col, value, author, width, height);
        recordMessage(message(), "ok");
    });
}

template <class C>
void SheetImplT<C>::addComment(int row, int col, const C* value, const C* author, int width, int height) {
    // The box's top-left corner is the cell's.
    const OfficeArtClientAnchorSheet anchor = anchorOf(row, col, width, height, 0, 0);
    XLUnicodeString authorText;
    authorText.assign(author ? author : defaultAuthor, _book->memoryPool());
    _book->drawingGroup().prepareForComment();
    BookShapeIds ids(_book->drawingLists());
    const uint16_t id = newObjectId();
    _drawing.addComment(anchor, id, value, &ids);

    // A cell without a comment gets a new NOTE.
    if (noteOf(row, col) < 0) {
        Note note;
        note.rw = uint16_t(row);
        note.col = uint16_t(col);
        note.idObj = id;
        note.author = authorText;
        _notes.push_back(std::move(note));
        _noteCells.first.emplace(uint32_t(row) << 16 | uint32_t(col), uint32_t(_notes.size() - 1));
        _noteCells.built.follow(_notes.stamp());
        return;
    }
    // The cell's first NOTE points to the new comment; any earlier
    // comment of the cell goes, with its box, OBJ and text.
    bool first = true;
    for (auto it = _notes.begin(); it != _notes.end();) {
        if (!at(*it, row, col)) {
            ++it;
            continue;
        }
        _drawing.removeComment(it->idObj);
        if (first) {
            first = false;
            it->grbit = 0;
            it->idObj = id;
            it->author = authorText;
            ++it;
        } else {
            it = _notes.erase(it);
        }
    }
}

template <class C>
int64_t SheetImplT<C>::noteOf(int row, int col) {
    if (!_noteCells.built.current(_notes.stamp())) {
        _noteCells.first.clear();
        for (size_t i = 0; i < _notes.size(); ++i)
            _noteCells.first.emplace(uint32_t(_notes[i].rw) << 16 | _notes[i].col, uint32_t(i));
        _noteCells.built.follow(_notes.stamp());
    }
    const auto found = _noteCells.first.find(uint32_t(row) << 16 | uint32_t(col));
    return found == _noteCells.first.end() ? -1 : int64_t(found->second);
}

template <class C>
void SheetImplT<C>::commentsFromNotes() {
    // A BIFF5 note names no author; its box takes the usual size.
    constexpr int width = 75, height = 129;
    std::vector<Note> notes = _notes.take();
    for (Note& note : notes) {
        if (note.text.empty() || note.rw > maxRow || note.col > maxCol)
            continue;
        if (note.text.size() > maxCommentLength)
            note.text.resize(maxCommentLength);
        addComment(note.rw, note.col, note.text.c_str(), u"", width, height);
    }
}

template <class C>
const C* SheetImplT<C>::readComment(int row, int col) {
    return guarded(message(), [&]() -> const C* {
        checkRowCol(row, col);
        if (const int64_t at = noteOf(row, col); at >= 0) {
            const Note& note = _notes[size_t(at)];
            std::u16string text;
            if (const TextObject* txo = _drawing.commentText(note.idObj))
                text = txo->textView();
            // A comment without text reads as an empty text, as in the Open XML sheet.
            _text.assign(text.c_str());
            return _text.wstr(false);
        }
        recordMessage(message(), "comment is not found");
        return nullptr;
    });
}

template <class C>
void SheetImplT<C>::removeComment(int row, int col) {
    guarded(message(), [&] {
        checkRowCol(row, col);
        if (noteOf(row, col) < 0)
            return;
        for (auto it = _notes.begin(); it != _notes.end();) {
            if (at(*it, row, col)) {
                _drawing.removeComment(it->idObj);
                it = _notes.erase(it);
            } else {
                ++it;
            }
        }
    });
}

}  // namespace tabulix
