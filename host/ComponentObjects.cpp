// The component classes: their tables and assignable properties. Method
// calls and property reads and writes answer as a class without engine
// objects does.
#include "host/ComponentObjects.h"

#include "host/ClassTables.h"
#include "host/ListBuilders.h"
#include "host/NVObjFont.h"
#include "host/NVObjFormat.h"

namespace ledgerline::host {

namespace {

// A component class described by its id and the range of ids of its
// assignable properties.
template <std::uint32_t ClassId, std::uint32_t FirstAssignable, std::uint32_t LastAssignable>
class ComponentClass final : public NVObjBase {
public:
    using NVObjBase::NVObjBase;

    std::uint32_t classId() const override { return ClassId; }

    omnis::MsgResult listMethods(CallContext& context) override {
        return listMethodRows(context, methodRows(ClassId));
    }
    omnis::MsgResult listProperties(CallContext& context) override {
        return listPropertyRows(context, propertyRows(ClassId));
    }
    omnis::MsgResult callMethod(CallContext&) override { return 0; }
    omnis::MsgResult canAssign(CallContext&, std::uint32_t propertyId) override {
        return propertyId >= FirstAssignable && propertyId <= LastAssignable ? 1 : 0;
    }
    void copyFrom(const NVObjBase& other) override {
        if (other.classId() == ClassId) copyBase(other);
    }
};

using NVObjWorkbook = ComponentClass<ClassWorkbook, 2504, 2507>;
using NVObjWorksheet = ComponentClass<ClassWorksheet, 3504, 3523>;
using NVObjCell = ComponentClass<ClassCell, 4102, 4104>;

}  // namespace

std::unique_ptr<NVObjBase> createComponentObject(std::uint32_t classId, omnis::HostKey objectKey,
                                                 CallContext& context) {
    switch (classId) {
    case ClassWorkbook: return std::make_unique<NVObjWorkbook>(objectKey, context);
    case ClassWorksheet: return std::make_unique<NVObjWorksheet>(objectKey, context);
    case ClassCell: return std::make_unique<NVObjCell>(objectKey, context);
    case ClassFont: return std::make_unique<NVObjFont>(objectKey, context);
    case ClassFormat: return std::make_unique<NVObjFormat>(objectKey, context);
    default: return nullptr;
    }
}

}  // namespace ledgerline::host
