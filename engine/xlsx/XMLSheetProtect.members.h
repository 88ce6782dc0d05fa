// XMLSheetImplT: the sheet's protection, its locked actions and password.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/PasswordHash.h"
#include "engine/PasswordSha512.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

namespace {

// The protection attributes by their bit of EnhancedProtection; `locks` marks
// the attributes that are true when the action is locked (written true when
// the bit is clear), the others are false when the action is allowed.
template <class P>
struct ProtectionFlag {
    int bit;
    bool locks;
    void (*set)(P&, bool);
    void (*unset)(P&);
};

#define LEDGERLINE_FLAG(bit, locks, field) \
    ProtectionFlag<P>{bit, locks, [](P& p, bool v) { p.set_##field(v); }, [](P& p) { p.unset_##field(); }}

template <class P>
std::array<ProtectionFlag<P>, 15> protectionFlags() {
    return {LEDGERLINE_FLAG(1, true, objects),          LEDGERLINE_FLAG(2, true, scenarios),
            LEDGERLINE_FLAG(4, false, formatCells),     LEDGERLINE_FLAG(8, false, formatColumns),
            LEDGERLINE_FLAG(16, false, formatRows),     LEDGERLINE_FLAG(32, false, insertColumns),
            LEDGERLINE_FLAG(64, false, insertRows),     LEDGERLINE_FLAG(128, false, insertHyperlinks),
            LEDGERLINE_FLAG(256, false, deleteColumns), LEDGERLINE_FLAG(512, false, deleteRows),
            LEDGERLINE_FLAG(1024, true, selectLockedCells), LEDGERLINE_FLAG(2048, false, sort),
            LEDGERLINE_FLAG(4096, false, autoFilter),   LEDGERLINE_FLAG(8192, false, pivotTables),
            LEDGERLINE_FLAG(16384, true, selectUnlockedCells)};
}
#undef LEDGERLINE_FLAG

}  // namespace

template <class C, class F>
bool XMLSheetImplT<C, F>::protect() {
    return guarded(message(), [&] {
        const auto* protection = std::as_const(this->_root).get_sheetProtection();
        return protection && protection->isset_sheet() && protection->get_sheet();
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setProtect(bool protect, const C* password, EnhancedProtection flags) {
    guarded(message(), [&] {
        Root& root = this->_root;
        using Protection = std::remove_reference_t<decltype(root.get_sheetProtection())>;
        // A sheet without protection gets an element only when it is protected.
        if (!protect && !root.has_sheetProtection()) return;
        Protection element = root.has_sheetProtection() ? root.get_sheetProtection() : Protection();
        element.set_sheet(protect);
        element.set_objects(protect);
        element.set_scenarios(protect);
        if (flags >= 0) {
            for (const auto& flag : protectionFlags<Protection>()) {
                const bool allowed = (int(flags) & flag.bit) != 0;
                if (flag.locks == allowed) flag.unset(element);
                else flag.set(element, flag.locks);
            }
        }
        if (password) {
            const std::u16string_view text = password;
            if constexpr (F::strict) {
                std::vector<unsigned char> salt = randomSalt();
                auto hash = passwordSha512(text, salt, passwordSpinCount);
                element.set_algorithmName(u"SHA-512");
                element.set_hashValue(lmx::c_binary(hash.begin(), hash.end()));
                element.set_saltValue(salt);
                element.set_spinCount(passwordSpinCount);
            } else {
                const uint16_t verifier = passwordHash(text);
                element.set_password({(unsigned char)(verifier >> 8), (unsigned char)verifier});
                // A hashed password read with the element would disagree with the new one.
                element.unset_algorithmName();
                element.unset_hashValue();
                element.unset_saltValue();
                element.unset_spinCount();
            }
        }
        root.set_sheetProtection(element);
    });
}

}  // namespace tabulix
