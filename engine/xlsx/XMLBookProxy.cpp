// The engine's factory of Open XML books and the flavour switch of its proxy.
#include "engine/xlsx/XMLBookProxy.h"

#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <cstring>

namespace tabulix {

namespace {

template <class Flavour>
IBookT<char16_t>* makeBook() {
    return new XMLBookImplT<char16_t, Flavour>();
}

// A read whose workbook part has no root of the book's flavour: the package
// is of the other flavour (or of neither).
bool refusedForFlavour(const char* message) {
    static constexpr char rootNotFound[] = "Element not found (workbook)";
    return message && std::strncmp(message, rootNotFound, sizeof rootNotFound - 1) == 0;
}

// Gives an Open XML book the message of a read; books of other kinds keep theirs.
template <class C>
void setReadMessage(IBookT<C>& book, const char* message) {
    if (auto* normal = dynamic_cast<XMLBookImplT<C, excelNormal_tag>*>(&book))
        normal->message() = message;
    else if (auto* strict = dynamic_cast<XMLBookImplT<C, excelStrict_tag>*>(&book))
        strict->message() = message;
}

}  // namespace

template <class C>
XMLBookProxy<C>::XMLBookProxy(BookMaker makeNormal, BookMaker makeStrict)
    : _makeNormal(makeNormal), _makeStrict(makeStrict), _inner(makeNormal()) {}

template <class C>
template <class Read>
bool XMLBookProxy<C>::readWithRetry(const Read& read) {
    try {
        if (read(*_inner)) return true;
        const char* message = _inner->errorMessage();
        // Neither running out of memory nor a zip bomb is a matter of flavour.
        if (message && (std::strcmp(message, "bad allocation") == 0 || std::strstr(message, "looks like a zip bomb")))
            return false;
        // The other flavour's book replaces this one only when it reads the
        // input: a failed read keeps a book as it was, and so the first book
        // stays, with its content (which holders may still use) and its message.
        std::unique_ptr<IBookT<C>, Releaser> other(_strict ? _makeNormal() : _makeStrict());
        if (!read(*other)) {
            // The reason is the one of the flavour the package declares.
            if (refusedForFlavour(message) && !refusedForFlavour(other->errorMessage()))
                setReadMessage(*_inner, other->errorMessage());
            return false;
        }
        _inner = std::move(other);
        _strict = !_strict;
        return true;
    } catch (...) {
        // Building the other flavour's book failed: the first one stays.
        return false;
    }
}

template <class C>
bool XMLBookProxy<C>::load(const C* filename, const C* tempPath) {
    return readWithRetry([&](IBookT<C>& book) { return book.load(filename, tempPath); });
}

template <class C>
bool XMLBookProxy<C>::loadSheet(const C* filename, int sheetIndex, const C* tempPath) {
    return readWithRetry([&](IBookT<C>& book) { return book.loadSheet(filename, sheetIndex, tempPath); });
}

template <class C>
bool XMLBookProxy<C>::loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                                    const C* tempPath) {
    return readWithRetry(
        [&](IBookT<C>& book) { return book.loadPartially(filename, sheetIndex, firstRow, lastRow, tempPath); });
}

template <class C>
bool XMLBookProxy<C>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) {
    return readWithRetry([&](IBookT<C>& book) { return book.loadRaw(data, size, sheetIndex, firstRow, lastRow); });
}

template class XMLBookProxy<char16_t>;

IBook* createXlsxBook() {
    try {
        return new XMLBookProxy<char16_t>(&makeBook<excelNormal_tag>, &makeBook<excelStrict_tag>);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tabulix
