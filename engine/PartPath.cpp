// Path rules for Open XML package parts.
#include "engine/PartPath.h"

#include <algorithm>

namespace tabulix {

std::u16string dirOfPath(std::u16string_view path) {
    // A backslash anywhere wins over a later slash: "a\b/c" gives "a\".
    size_t pos = path.rfind(u'\\');
    if (pos == std::u16string_view::npos)
        pos = path.rfind(u'/');
    if (pos == std::u16string_view::npos)
        return {};
    return std::u16string(path.substr(0, pos + 1));
}

std::u16string targetToPartPath(std::u16string_view target) {
    // The size test keeps a bare ".." unchanged; "..x" would become "/xlx".
    if (target.size() > 2 && target.starts_with(u".."))
        return u"/xl" + std::u16string(target.substr(2));
    return std::u16string(target);
}

std::u16string partPathToTarget(std::u16string_view partName) {
    // The first three units are dropped unchecked, so "/ab/c" also becomes "../c".
    if (partName.size() > 3)
        return u".." + std::u16string(partName.substr(3));
    return std::u16string(partName);
}

std::u16string partPathStem(std::u16string_view partName) {
    // Without a "." rfind gives npos, and the whole name is the stem.
    std::u16string_view stem = partName.substr(0, partName.rfind(u'.'));
    size_t end = stem.size();
    while (end > 1 && stem[end - 1] >= u'0' && stem[end - 1] <= u'9')
        --end;
    return std::u16string(stem.substr(0, end));
}

bool hasPlainWorksheetRoot(const void* data, size_t size) {
    if (!data)
        return false;
    // A root element that starts after byte 100, or that carries a prefix as in "<x:worksheet", is
    // not found.
    const std::string_view head(static_cast<const char*>(data), std::min<size_t>(size, 100));
    return head.find("<worksheet xmlns=") != std::string_view::npos;
}

}  // namespace tabulix
