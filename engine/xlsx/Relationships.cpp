// Relationships: adding, finding, removing and the two indexes.
#include "engine/xlsx/Relationships.h"

#include "engine/TextEdit.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"

#include <limits>

namespace tabulix {

namespace {

// The number after an id's first three units, read as _wtoi reads it (space,
// sign, digits), saturating; 0 without digits or for a negative number.
uint64_t idNumber(const std::u16string& id) {
    // The first three units are skipped unread, so "rId7" and "abc7" both give 7. An id of three
    // units or fewer gives 0 and never raises the counter.
    if (id.size() <= 3) return 0;
    size_t i = 3;
    while (i < id.size() && (id[i] == u' ' || (id[i] >= u'\t' && id[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < id.size() && (id[i] == u'+' || id[i] == u'-')) negative = id[i++] == u'-';
    // Half the range keeps value * 10 + 9 from wrapping: a value above cap / 10 is pinned at cap,
    // and it stays there for every further digit.
    constexpr uint64_t cap = std::numeric_limits<uint64_t>::max() / 2;
    uint64_t value = 0;
    for (; i < id.size() && id[i] >= u'0' && id[i] <= u'9'; ++i)
        value = value > cap / 10 ? cap : value * 10 + uint64_t(id[i] - u'0');
    // "rId-5" gives 0, like an id without digits, so it leaves _highestId as it is.
    return negative ? 0 : value;
}

// The strict edition's type for a transitional one; any other type unchanged.
std::u16string strictType(const std::u16string& type) {
    constexpr std::u16string_view transitional =
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // A type outside the transitional base, including one that is already strict, comes back
    // unchanged, so a second useStrictTypes changes nothing.
    if (type.compare(0, transitional.size(), transitional) != 0) return type;
    std::u16string name = type.substr(transitional.size());
    // The package conventions' own types, which some writers put here.
    if (name.compare(0, 9, u"metadata/") == 0)
        return u"http://schemas.openxmlformats.org/package/2006/relationships/" + name;
    // The strict edition names these two in camel case: "extended-properties" becomes
    // "extendedProperties".
    if (name == u"extended-properties") name = u"extendedProperties";
    if (name == u"custom-properties") name = u"customProperties";
    return u"http://purl.oclc.org/ooxml/officeDocument/relationships/" + name;
}

}  // namespace

void Relationships::useStrictTypes() {
    for (size_t i = 0; i < _root.size_Relationship(); ++i) {
        auto& rel = _root.get_Relationship(i);
        std::u16string type = strictType(rel.get_Type());
        // Only types that differ are written.
        if (type != rel.get_Type()) rel.set_Type(type);
    }
    // The type index is keyed by type, so it must be rebuilt after the types change.
    rebuildIndex();
}

Relationships::Relationships(const void* data, size_t size) {
    // rebuildIndex after the load fills both indexes and raises _highestId to the highest id read.
    load(data, size);
    rebuildIndex();
}

Relationships::Relationships(const std::u16string& path) {
    loadFile(path);
    rebuildIndex();
}

// The indexes hold iterators and element pointers into the source, so they are built again over
// the copy's own elements rather than copied. _highestId is copied first, so the copy never issues
// an id the source could still issue.
Relationships::Relationships(const Relationships& other) : XmlFile(other), _highestId(other._highestId) {
    rebuildIndex();
}

std::u16string Relationships::add(const std::u16string& type, std::u16string target, bool external) {
    // At the maximum the counter stays put, so later adds repeat the same id, and try_emplace then
    // marks it shared.
    if (_highestId < std::numeric_limits<uint64_t>::max()) ++_highestId;
    // After "rId3" was the highest, the new id is "rId4".
    std::u16string id = u"rId" + decimalText(_highestId);
    _root.append_Relationship();
    relationships::c_CT_Relationship& rel = _root.back_Relationship();
    rel.set_Id(id);
    rel.set_Type(type);
    // The element stores "%20" for each space, while the indexes below keep the target as passed.
    rel.set_Target(encodeSpaces(target));
    rel.set_value(u"");
    if (external || type == relType::hyperlink || type == relType::strict::hyperlink)
        rel.set_TargetMode(u"External");
    // The type-index entry's iterator is kept so that remove can erase exactly this entry without
    // a search.
    auto typed = _byType.emplace(type, target);
    auto [indexed, fresh] = _byId.try_emplace(id);
    _sharedIds |= !fresh;
    indexed->second = {std::move(target), typed, &rel};
    // Any iteration targetByType began is ended; nextTarget then answers empty.
    _iterating = false;
    return id;
}

std::u16string Relationships::findOrAdd(const std::u16string& type, const std::u16string& target) {
    // A linear scan over ids in string order ("rId10" comes before "rId2"), comparing against the
    // targets held in the id index. The first match in that order wins.
    for (const auto& [id, indexed] : _byId)
        if (indexed.target == target) return id;
    return add(type, target, false);
}

void Relationships::remove(const std::u16string& id) {
    auto indexed = _byId.find(id);
    if (indexed == _byId.end()) return;
    // When ids are unique, the element pointer identifies the one element, so the element and its
    // two index entries are erased directly, with no rebuild.
    if (!_sharedIds) {
        // The only relationship of the id leaves the indexes by itself.
        for (size_t i = 0; i < _root.size_Relationship(); ++i)
            if (&std::as_const(_root).get_Relationship(i) == indexed->second.element) {
                _root.erase_Relationship(i);
                _byType.erase(indexed->second.typed);
                _byId.erase(indexed);
                _iterating = false;
                return;
            }
    }
    // With shared ids, the first element carrying the id is erased and everything is reindexed,
    // because the id index names only the last such element.
    for (size_t i = 0; i < _root.size_Relationship(); ++i)
        if (_root.get_Relationship(i).get_Id() == id) {
            _root.erase_Relationship(i);
            rebuildIndex();
            return;
        }
}

// Only the first element whose stored target matches exactly is removed.
void Relationships::removeByTarget(const std::u16string& target) {
    for (size_t i = 0; i < _root.size_Relationship(); ++i)
        if (_root.get_Relationship(i).get_Target() == target) {
            _root.erase_Relationship(i);
            rebuildIndex();
            return;
        }
}

void Relationships::removeByType(const std::u16string& type) {
    bool removed = false;
    // Walking backwards means an erase never shifts an element that is still to be visited.
    for (size_t i = _root.size_Relationship(); i-- > 0;)
        if (_root.get_Relationship(i).get_Type() == type) {
            _root.erase_Relationship(i);
            removed = true;
        }
    if (removed) rebuildIndex();
}

std::u16string Relationships::target(const std::u16string& id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? std::u16string() : it->second.target;
}

std::u16string Relationships::typeOf(const std::u16string& id) const {
    auto it = _byId.find(id);
    // typed->first is the type key of the relationship's entry in the type index.
    return it == _byId.end() ? std::u16string() : it->second.typed->first;
}

std::u16string Relationships::targetByType(const std::u16string& type) {
    // Equal keys in a multimap keep their insertion order, so the targets come in the order they
    // were indexed.
    auto [first, last] = _byType.equal_range(type);
    _cursor = first;
    _cursorEnd = last;
    _iterating = true;
    return nextTarget();
}

std::u16string Relationships::nextTarget() {
    if (!_iterating || _cursor == _cursorEnd) {
        _iterating = false;
        return {};
    }
    return (_cursor++)->second;
}

int Relationships::countByType(const std::u16string& type) const {
    int n = 0;
    for (size_t i = 0; i < _root.size_Relationship(); ++i)
        if (_root.get_Relationship(i).get_Type() == type) ++n;
    return n;
}

std::u16string Relationships::targetAt(int index) const {
    // A negative index, or one past the end, gives empty text.
    if (index < 0 || size_t(index) >= _root.size_Relationship()) return {};
    return _root.get_Relationship(size_t(index)).get_Target();
}

std::u16string Relationships::typeAt(int index) const {
    if (index < 0 || size_t(index) >= _root.size_Relationship()) return {};
    return _root.get_Relationship(size_t(index)).get_Type();
}

bool Relationships::externalAt(int index) const {
    if (index < 0 || size_t(index) >= _root.size_Relationship()) return false;
    const auto& rel = _root.get_Relationship(size_t(index));
    return rel.isset_TargetMode() && rel.get_TargetMode() == u"External";
}

bool Relationships::setTargetAt(int index, const std::u16string& target) {
    if (index < 0 || size_t(index) >= _root.size_Relationship()) return false;
    _root.get_Relationship(size_t(index)).set_Target(target);
    // The indexes hold copies of targets, so they are rebuilt after every target change.
    rebuildIndex();
    return true;
}

const relationships::c_CT_Relationship* Relationships::nthOfType(int n, const std::u16string& type) const {
    if (n < 0) return nullptr;
    for (size_t i = 0; i < _root.size_Relationship(); ++i) {
        const auto& rel = _root.get_Relationship(i);
        // n counts down once for each match: with n = 1, the second relationship of the type is
        // returned.
        if (rel.get_Type() == type && n-- == 0) return &rel;
    }
    return nullptr;
}

std::u16string Relationships::targetByTypeAt(int n, const std::u16string& type) const {
    const auto* rel = nthOfType(n, type);
    return rel ? rel->get_Target() : std::u16string();
}

bool Relationships::setTargetByTypeAt(int n, const std::u16string& target, const std::u16string& type) {
    // The element belongs to this object's own _root and is reached here through a non-const
    // method.
    auto* rel = const_cast<relationships::c_CT_Relationship*>(nthOfType(n, type));
    if (!rel) return false;
    rel->set_Target(target);
    rebuildIndex();
    return true;
}

void Relationships::rebuildIndex() {
    // _highestId is never lowered, only raised, so the id of a removed relationship is not handed
    // out again.
    _byId.clear();
    _byType.clear();
    _iterating = false;
    _sharedIds = false;
    for (size_t i = 0; i < _root.size_Relationship(); ++i) {
        const auto& rel = std::as_const(_root).get_Relationship(i);
        auto typed = _byType.emplace(rel.get_Type(), rel.get_Target());
        auto [it, fresh] = _byId.try_emplace(rel.get_Id());
        _sharedIds |= !fresh;
        // For a shared id, each later element overwrites the entry, so the last one is the one
        // named.
        it->second = {rel.get_Target(), typed, &rel};
        _highestId = std::max(_highestId, idNumber(rel.get_Id()));
    }
}

}  // namespace tabulix
