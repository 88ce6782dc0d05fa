// ObjectRegistry: the process-wide registry of component objects, keyed by
// the host's instance location (owner key) and the object's key. It owns
// nothing: objects are deleted by the destruct message.
//
// Lookup rules: an owner key of 0 searches every owner, the most recently
// created owner entry first; any other owner key searches only that owner.
// Inserting and removing match the owner key exactly. An owner entry goes when
// its last object goes.
//
// One re-entrant lock guards the registry; it is held only inside these
// operations, never across a call into the host or the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

class NVObjBase;

class ObjectRegistry {
public:
    NVObjBase* findObject(omnis::HostKey owner, omnis::HostKey key);
    // Nothing changes when findObject already finds the pair; answers whether
    // the object was entered.
    bool insertObject(omnis::HostKey owner, omnis::HostKey key, NVObjBase* object);
    // Unlinks and answers the object; null when there is none.
    NVObjBase* removeObject(omnis::HostKey owner, omnis::HostKey key);

    // For inspection.
    std::size_t ownerCount();
    bool hasOwner(omnis::HostKey owner);
    std::size_t objectCount(omnis::HostKey owner);

private:
    struct OwnerEntry {
        std::uint64_t age = 0;  // larger is newer: searched first
        std::unordered_map<omnis::HostKey, NVObjBase*> objects;
    };

    std::recursive_mutex _lock;
    std::unordered_map<omnis::HostKey, OwnerEntry> _owners;
    std::uint64_t _nextAge = 1;
};

// The one registry of the process (made on first use).
ObjectRegistry& objectRegistry();

}  // namespace ledgerline::host
