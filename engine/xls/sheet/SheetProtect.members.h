// SheetImplT: protecting the sheet, with an optional password and the
// actions a protected sheet still allows.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"

#include <algorithm>

namespace tabulix {

template <class C>
bool SheetImplT<C>::protect() {
    return _protection.isProtected();
}

template <class C>
void SheetImplT<C>::setProtect(bool protect, const C* password, EnhancedProtection prot) {
    guarded(message(), [&] {
        // The enhanced protection's group is made before anything changes.
        auto isProtection = [](const FeatGroup& g) { return g.header.isf == FeatHdr::isfProtection; };
        auto group = std::find_if(_feats.begin(), _feats.end(), isProtection);
        if (prot >= 0 && group == _feats.end()) {
            _feats.emplace_back();
            group = std::prev(_feats.end());
        }
        _protection.setProtect(protect, password);
        _protection.setObjProtect(protect);
        _protection.setScenProtect(protect);
        if (prot < 0)
            return;
        // The allowed actions: objects (bit 0) and scenarios (bit 1) are kept
        // in OBJPROTECT and SCENPROTECT too. A sheet has one such group.
        _protection.setObjProtect(!(prot & EnhancedProtectionObjects));
        _protection.setScenProtect(!(prot & EnhancedProtectionScenarios));
        group->header.setProtectionFlags(uint32_t(prot) & 0xFFFF);
    });
}

}  // namespace tabulix
