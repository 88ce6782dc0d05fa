// ContentTypes: the Default and Override entries and their two indexes.
#include "engine/xlsx/ContentTypes.h"

#include "engine/xlsx/PartName.h"

namespace tabulix {

ContentTypes::ContentTypes(const void* data, size_t size) {
    load(data, size);
    // The index is built right after load, so lookups and the set methods see the entries that
    // were read.
    rebuildIndex();
}

void ContentTypes::setDefault(const std::u16string& extension, const std::u16string& contentType) {
    // The map compares letter case ignored, so "PNG" changes an existing "png" entry rather than
    // adding a second one; that entry keeps its own Extension text.
    if (auto it = _byExtension.find(extension); it != _byExtension.end()) {
        it->second->set_ContentType(contentType);
        return;
    }
    _root.append_choice_entry();
    contentypes::c_CT_Default& entry = _root.back_choice_entry().get_Default();
    entry.set_Extension(extension);
    entry.set_ContentType(contentType);
    _byExtension[extension] = &entry;
}

void ContentTypes::setOverride(const std::u16string& partName, const std::u16string& contentType) {
    if (auto it = _byPartName.find(partName); it != _byPartName.end()) {
        it->second->set_ContentType(contentType);
        return;
    }
    _root.append_choice_entry();
    contentypes::c_CT_Override& entry = _root.back_choice_entry().get_Override();
    entry.set_PartName(partName);
    entry.set_ContentType(contentType);
    _byPartName[partName] = &entry;
}

// The name is taken by value so it can be normalised in place. An Override wins over a Default: a
// name with no Override falls back to the Default of its extension, so "/xl/a.xml" without one
// gets the Default for "xml".
std::u16string ContentTypes::contentType(std::u16string partName) const {
    normalizePartName(partName);
    if (auto it = _byPartName.find(partName); it != _byPartName.end()) return it->second->get_ContentType();
    if (auto it = _byExtension.find(fileExtension(partName)); it != _byExtension.end())
        return it->second->get_ContentType();
    return {};
}

void ContentTypes::removeOverride(const std::u16string& partName, bool ignoreCase) {
    auto indexed = _byPartName.find(partName);
    if (indexed == _byPartName.end()) return;
    // When no two Overrides share a name, the indexed entry is the only one to remove, so it is
    // erased alone and the index needs no rebuild. With exact matching, an index hit that differs
    // in letter case removes nothing.
    if (!_sharedPartNames) {
        // The only Override of the name leaves the index by itself.
        if (!ignoreCase && indexed->second->get_PartName() != partName) return;
        for (size_t i = 0; i < _root.size_choice_entry(); ++i)
            if (std::as_const(_root).get_choice_entry(i).get_Override() == indexed->second) {
                _root.erase_choice_entry(i);
                _byPartName.erase(indexed);
                return;
            }
    }
    bool removed = false;
    // The walk runs backwards so that erasing an entry leaves the positions still to visit
    // unchanged; afterwards the index is rebuilt from what remains, since it may have named a
    // removed entry.
    for (size_t i = _root.size_choice_entry(); i-- > 0;) {
        const auto* entry = std::as_const(_root).get_choice_entry(i).get_Override();
        if (entry && (ignoreCase ? equalAsciiNoCase(entry->get_PartName(), partName) : entry->get_PartName() == partName)) {
            _root.erase_choice_entry(i);
            removed = true;
        }
    }
    if (removed) rebuildIndex();
}

void ContentTypes::rebuildIndex() {
    _byExtension.clear();
    _byPartName.clear();
    _sharedPartNames = false;
    // Each entry is indexed in order, so a later Default of the same extension, letter case
    // ignored, replaces an earlier one in the index. try_emplace reports a second Override of a
    // name already indexed, which sets _sharedPartNames.
    for (size_t i = 0; i < _root.size_choice_entry(); ++i) {
        auto& entry = _root.get_choice_entry(i);
        if (entry.has_Default()) {
            _byExtension[entry.get_Default().get_Extension()] = &entry.get_Default();
        } else if (entry.has_Override()) {
            auto [it, fresh] = _byPartName.try_emplace(entry.get_Override().get_PartName());
            _sharedPartNames |= !fresh;
            it->second = &entry.get_Override();
        }
    }
}

}  // namespace tabulix
