// SharedStrings: the shared-strings part ("/xl/sharedStrings.xml") of an Open
// XML book: the items that string cells refer to by position. Texts are kept
// in their escaped form ("_xHHHH_"); an index from text to position, built
// when the first text is added (a book that only reads never needs it), stores
// each text once.
#pragma once

#include "engine/ListStamp.h"
#include "engine/xlsx/Flavour.h"
#include "engine/xlsx/XFile.h"

#include <map>
#include <string>

namespace tabulix {

// The text of a rich-text item (a shared string, a cell's inline string): its
// t, then its runs' texts; an item may hold both.
template <class Rst>
std::u16string richItemText(const Rst& item) {
    std::u16string joined;
    if (const auto* t = item.get_t()) joined = t->get_value();
    for (size_t r = 0; r < item.size_r(); ++r)
        if (const auto* t = item.get_r(r).get_t()) joined += t->get_value();
    return joined;
}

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
    // The stored (escaped) text of an item (richItemText).
    std::u16string sharedString(unsigned index) const;

private:
    void buildIndex();

    // The position of each text in the list of items of that stamp.
    std::map<std::u16string, unsigned> _textIndex;
    IndexStamp _textIndexOf;
};

// Instantiated once for each flavour, in SharedStrings.cpp.
extern template class SharedStrings<excelNormal_tag>;
extern template class SharedStrings<excelStrict_tag>;

}  // namespace tabulix
