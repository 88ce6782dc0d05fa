// Parameter nodes the component makes, and method calls into host instances.
#include "host/HostCalls.h"

#include "host/HostString.h"
#include "host/HostTables.h"
#include "host/HostValue.h"

namespace ledgerline::host {

// The node is held by a unique_ptr until release links it in; from then on the list owns it, and
// releaseComponentNodes or OwnCall's destructor frees it.
omnis::ParamNode* appendComponentNode(omnis::CallInfo& info, std::uint8_t number, omnis::ValueHandle value) {
    auto node = std::make_unique<omnis::ParamNode>();
    node->number = number;
    node->flags = omnis::NodeComponentOwned;
    node->value = value;
    // Walks a pointer to the last next field, so an empty list gets the node in info.params itself
    // and existing nodes keep their order.
    omnis::ParamNode** link = &info.params;
    while (*link) link = &(*link)->next;
    *link = node.release();
    return *link;
}

void setReturnValue(omnis::CallInfo& info, HostValue& value) {
    appendComponentNode(info, 0, value.handle());
    // Released only after linking: the node now owns the value, and the wrapper must not delete
    // it.
    value.release();
}

void releaseComponentNodes(omnis::CallInfo& info) {
    omnis::ParamNode** link = &info.params;
    // After a removal, link already points at the following node, so it advances only past kept
    // nodes, which stay in order.
    while (*link) {
        omnis::ParamNode* node = *link;
        if (node->flags & omnis::NodeComponentOwned) {
            *link = node->next;
            if (node->value) valueOps().valueDelete(node->value);
            delete node;
        } else {
            link = &node->next;
        }
    }
}

namespace {

// The component's own call block; frees its nodes (and the values flagged as
// the component's) however the call ends.
struct OwnCall {
    omnis::CallInfo info{};
    ~OwnCall() {
        releaseComponentNodes(info);
        while (info.params) {  // the result node: its value stays with the caller
            omnis::ParamNode* next = info.params->next;
            delete info.params;
            info.params = next;
        }
    }
};

}  // namespace

std::int32_t callInstanceMethod(omnis::HostKey instance, const char* name, std::span<HostValue* const> values,
                                HostValue* result) {
    OwnCall call;
    std::uint8_t number = 1;
    for (HostValue* value : values) {
        appendComponentNode(call.info, number++, value->handle());
        value->release();
    }
    if (result) {
        omnis::ParamNode* node = appendComponentNode(call.info, 0, result->handle());
        // Clearing the flag keeps releaseComponentNodes from deleting the caller's result value;
        // OwnCall's destructor then frees only the node.
        node->flags &= static_cast<std::uint8_t>(~omnis::NodeComponentOwned);
    }
    const omnis::HostString method = hostStringFromNarrow(name);
    const std::int32_t answer = serviceOps().hostCallMethod(instance, &method, &call.info, 1);
    // Only the low 16 bits count, read as signed: an answer of 0x0001FFFF gives 0xFFFF, which
    // becomes -1.
    return static_cast<std::int16_t>(answer & 0xFFFF);
}

}  // namespace ledgerline::host
