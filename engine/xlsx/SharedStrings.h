// SharedStrings: the shared-strings part ("/xl/sharedStrings.xml") of an Open
// XML book: the items that string cells refer to by position. Texts are kept
// in their escaped form ("_xHHHH_"); an index from text to position, built
// when the first text is added (a book that only reads never needs it), stores
// each text once.
#pragma once

#include "engine/xlsx/Flavour.h"
#include "engine/xlsx/XFile.h"

#include <map>
#include <string>

namespace tabulix {

template <class Flavour>
class SharedStrings : public XmlFile<typename Flavour::SharedStringsRoot> {
public:
    static constexpr size_t maxLength = 32767;

    SharedStrings() = default;
    SharedStrings(const void* data, size_t size);
    explicit SharedStrings(const std::u16string& path);

    // The position of the item holding the text, appended when there is none;
    // counts one more reference. "string is too long" beyond 32,767 units.
    unsigned addSharedString(std::u16string text);
    // The stored (escaped) text of an item: its t, or its runs' texts joined.
    std::u16string sharedString(unsigned index) const;

private:
    void buildIndex();

    std::map<std::u16string, unsigned> _textIndex;
    bool _indexed = false;
};

}  // namespace tabulix
