// The registry of component objects.
#include "host/ObjectRegistry.h"

namespace ledgerline::host {

// The registry is a function-local static, so it is built on the first call and every later call
// answers the same one.
ObjectRegistry& objectRegistry() {
    static ObjectRegistry registry;
    return registry;
}

NVObjBase* ObjectRegistry::findObject(omnis::HostKey owner, omnis::HostKey key) {
    // The lock is recursive because insertObject calls findObject while it already holds it.
    std::lock_guard guard(_lock);
    if (owner != 0) {
        const auto entry = _owners.find(owner);
        if (entry == _owners.end()) return nullptr;
        const auto object = entry->second.objects.find(key);
        return object != entry->second.objects.end() ? object->second : nullptr;
    }
    // With owner key 0 the owner entry with the largest age wins: if owners of age 1 and 3 both
    // hold the key, the object under age 3 is answered. Every age is at least 1, so any match
    // beats the starting 0.
    NVObjBase* found = nullptr;
    std::uint64_t foundAge = 0;
    for (const auto& [ownerKey, entry] : _owners) {
        const auto object = entry.objects.find(key);
        if (object != entry.objects.end() && entry.age > foundAge) {
            found = object->second;
            foundAge = entry.age;
        }
    }
    return found;
}

bool ObjectRegistry::insertObject(omnis::HostKey owner, omnis::HostKey key, NVObjBase* object) {
    std::lock_guard guard(_lock);
    // With owner 0 the pair is refused when any owner already holds the key.
    if (findObject(owner, key)) return false;
    auto [entry, made] = _owners.try_emplace(owner);
    // A new owner entry takes the next age and so counts as the newest. So does one made again
    // after its last object went.
    if (made) entry->second.age = _nextAge++;
    entry->second.objects.emplace(key, object);
    return true;
}

NVObjBase* ObjectRegistry::removeObject(omnis::HostKey owner, omnis::HostKey key) {
    std::lock_guard guard(_lock);
    const auto entry = _owners.find(owner);
    if (entry == _owners.end()) return nullptr;
    const auto object = entry->second.objects.find(key);
    if (object == entry->second.objects.end()) return nullptr;
    NVObjBase* removed = object->second;
    entry->second.objects.erase(object);
    // Dropping the empty entry keeps ownerCount and hasOwner limited to owners that still hold
    // objects.
    if (entry->second.objects.empty()) _owners.erase(entry);
    return removed;
}

std::size_t ObjectRegistry::ownerCount() {
    std::lock_guard guard(_lock);
    return _owners.size();
}

bool ObjectRegistry::hasOwner(omnis::HostKey owner) {
    std::lock_guard guard(_lock);
    return _owners.count(owner) != 0;
}

std::size_t ObjectRegistry::objectCount(omnis::HostKey owner) {
    std::lock_guard guard(_lock);
    const auto entry = _owners.find(owner);
    return entry == _owners.end() ? 0 : entry->second.objects.size();
}

}  // namespace ledgerline::host
