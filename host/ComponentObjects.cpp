// The factory of the five component classes.
#include "host/ComponentObjects.h"

#include "host/ClassTables.h"
#include "host/NVObjCell.h"
#include "host/NVObjFont.h"
#include "host/NVObjFormat.h"
#include "host/NVObjWorkbook.h"
#include "host/NVObjWorksheet.h"

namespace ledgerline::host {

// Each new object gets the host's key and the call context. Construct and copy treat a null result
// (any non-component id) as nothing to create, and listClassTable creates a throwaway object only
// after checking the id.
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
