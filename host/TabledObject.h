// TabledObject: a component class that answers Omnis's method and property
// list messages from the tables of its class id.
#pragma once

#include "host/ClassTables.h"
#include "host/ListBuilders.h"
#include "host/NVObjBase.h"

namespace ledgerline::host {

template <std::uint32_t ClassId>
class TabledObject : public NVObjBase {
public:
    using NVObjBase::NVObjBase;

    std::uint32_t classId() const override { return ClassId; }
    omnis::MsgResult listMethods(CallContext& context) override {
        return listMethodRows(context, methodRows(ClassId));
    }
    omnis::MsgResult listProperties(CallContext& context) override {
        return listPropertyRows(context, propertyRows(ClassId));
    }
};

}  // namespace ledgerline::host
