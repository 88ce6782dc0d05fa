// SharedStrings: adding and reading items.
#include "engine/xlsx/SharedStrings.h"

#include "engine/XmlEscape.h"
#include "engine/xlerror.h"

namespace tabulix {

template <class F>
SharedStrings<F>::SharedStrings(const void* data, size_t size) {
    // No text index is built here; buildIndex waits until the first addSharedString.
    this->load(data, size);
}

template <class F>
SharedStrings<F>::SharedStrings(const std::u16string& path) {
    this->loadFile(path);
}

template <class F>
void SharedStrings<F>::buildIndex() {
    // The last of equal items wins.
    _textIndex.clear();
    // Keys are the stored, escaped texts, which are the form addSharedString looks up.
    for (size_t i = 0; i < this->_root.size_si(); ++i) _textIndex[sharedString(unsigned(i))] = unsigned(i);
    _textIndexOf.follow(this->_root.stamp_si());
}

template <class F>
unsigned SharedStrings<F>::addSharedString(std::u16string text) {
    // The length limit applies to the text before escaping.
    if (text.size() > maxLength) throw xlerror("string is too long");
    // The index is rebuilt only when the item list's stamp has moved since it was last built or
    // followed.
    if (!_textIndexOf.current(this->_root.stamp_si())) buildIndex();
    escapeXString(text);
    auto& root = this->_root;
    // count grows with every reference, even when the text is found, whereas uniqueCount changes
    // only when an item is appended.
    root.set_count(root.isset_count() ? root.get_count() + 1 : 1);
    if (auto it = _textIndex.find(text); it != _textIndex.end()) return it->second;
    root.append_si();
    auto& t = root.back_si().get_t();
    // Strict items carry no xml:space.
    bool edgeSpace = !text.empty() && (text.front() == u' ' || text.back() == u' ');
    // Leading or trailing spaces get xml:space "preserve" so that they survive being read back.
    if (!F::strict && edgeSpace) t.set_space(u"preserve");
    t.set_value(text);
    unsigned index = unsigned(root.size_si() - 1);
    root.set_uniqueCount(unsigned(root.size_si()));
    _textIndex.emplace(std::move(text), index);
    _textIndexOf.follow(root.stamp_si());
    return index;
}

template <class F>
std::u16string SharedStrings<F>::sharedString(unsigned index) const {
    const auto& root = this->_root;
    if (index >= root.size_si()) throw xlerror("index is out of range or no value");
    return richItemText(root.get_si(index));
}

template class SharedStrings<excelNormal_tag>;
template class SharedStrings<excelStrict_tag>;

}  // namespace tabulix
