// Relationships: a relationships part ("_rels/*.rels"): ids, types and
// targets of the relationships of one part (or of the package), with indexes
// by id and by type and the counter behind new ids ("rId" + one more than the
// highest number among the part's ids).
#pragma once

#include "engine/xlsx/XFile.h"
#include "ooxml/opc-relationships.h"

#include <cstdint>
#include <map>
#include <string>

namespace tabulix {

class Relationships : public XmlFile<relationships::c_Relationships> {
public:
    Relationships() = default;
    Relationships(const void* data, size_t size);
    explicit Relationships(const std::u16string& path);
    Relationships(const Relationships& other);
    Relationships& operator=(const Relationships&) = delete;

    // A new relationship; the target's spaces are written "%20"; the
    // hyperlink type and external ones get TargetMode "External".
    std::u16string add(const std::u16string& type, std::u16string target, bool external);
    // The id of a relationship with exactly this target, added when none has it.
    std::u16string findOrAdd(const std::u16string& type, const std::u16string& target);
    void remove(const std::u16string& id);
    void removeByTarget(const std::u16string& target);
    // Removes every relationship of the type.
    void removeByType(const std::u16string& type);

    std::u16string target(const std::u16string& id) const;
    // The type of the relationship with the id; empty when none has it.
    std::u16string typeOf(const std::u16string& id) const;
    // The first target of the type, starting an iteration nextTarget continues.
    std::u16string targetByType(const std::u16string& type);
    std::u16string nextTarget();
    int countByType(const std::u16string& type) const;
    int size() const { return int(_root.size_Relationship()); }
    // Changes with every relationship added or removed.
    const ListStamp& stamp() const { return _root.stamp_Relationship(); }
    std::u16string targetAt(int index) const;
    // The type of the relationship at index; empty beyond the list.
    std::u16string typeAt(int index) const;
    bool setTargetAt(int index, const std::u16string& target);
    std::u16string targetByTypeAt(int n, const std::u16string& type) const;
    bool setTargetByTypeAt(int n, const std::u16string& target, const std::u16string& type);
    // True when the relationship at index is external (TargetMode "External").
    bool externalAt(int index) const;
    // Gives every relationship of a transitional type the strict edition's
    // type of the same meaning (packages of older writers mix the two).
    void useStrictTypes();

    void rebuildIndex();

private:
    const relationships::c_CT_Relationship* nthOfType(int n, const std::u16string& type) const;

    using TypeIndex = std::multimap<std::u16string, std::u16string>;
    // What the index holds of a relationship: its target, its place in the
    // type index and its element.
    struct Indexed {
        std::u16string target;
        TypeIndex::iterator typed;
        const relationships::c_CT_Relationship* element = nullptr;
    };
    std::map<std::u16string, Indexed> _byId;
    TypeIndex _byType;
    // Two relationships share an id (only packages read bring that): the id
    // index then names the last of them.
    bool _sharedIds = false;
    TypeIndex::const_iterator _cursor{}, _cursorEnd{};
    bool _iterating = false;
    // Ids far beyond any real package ("rId99999999999") keep counting: the
    // number saturates instead of wrapping.
    uint64_t _highestId = 0;
};

}  // namespace tabulix
