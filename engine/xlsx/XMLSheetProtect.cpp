// XMLSheetImplT: the sheet's name and visibility (its entry in the workbook
// part, with the defined names that refer to it) and its protection.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/NoCase.h"
#include "engine/PasswordHash.h"
#include "engine/PasswordSha512.h"
#include "engine/SheetName.h"
#include "engine/SheetReference.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

namespace {

// Recorded when the sheet's index finds no entry in the workbook's sheet list.
constexpr const char* notInBook = "sheet doen't have relationship with book";
// A longer name is cut to this many UTF-16 units before it is checked.
constexpr size_t maxNameLength = 31;

// The protection attributes by their bit of EnhancedProtection; `locks` marks
// the attributes that are true when the action is locked (written true when
// the bit is clear), the others are false when the action is allowed.
template <class P>
struct ProtectionFlag {
    // One power of two; the table below uses the 15 bits from 1 to 16384.
    int bit;
    bool locks;
    // Setter and remover for one attribute of the protection element P, filled in by the macro
    // below.
    void (*set)(P&, bool);
    void (*unset)(P&);
};

// Builds one entry whose lambdas call the element's set_ and unset_ members for the named
// attribute.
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
typename XMLSheetImplT<C, F>::SheetEntry* XMLSheetImplT<C, F>::sheetEntry() {
    // The entry is picked by the sheet's position _index in the workbook's sheets list. A missing
    // list, or an index outside it, gives null.
    auto* sheets = _book->root().has_sheets() ? &_book->root().get_sheets() : nullptr;
    return sheets && _index >= 0 && size_t(_index) < sheets->size_sheet() ? &sheets->get_sheet(size_t(_index))
                                                                          : nullptr;
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::name() {
    return guarded(message(), [&]() -> const C* {
        auto* entry = sheetEntry();
        if (!entry) {
            recordMessage(message(), notInBook);
            return nullptr;
        }
        return returnText(entry->get_name());
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setName(const C* name) {
    guarded(message(), [&] {
        auto* entry = sheetEntry();
        if (!entry) {
            recordMessage(message(), notInBook);
            return;
        }
        // A null name is taken as empty text and goes through the same truncation and
        // checkSheetName as any other name.
        std::u16string wanted = name ? name : u"";
        const bool cut = wanted.size() > maxNameLength;
        if (cut) {
            // A pair of surrogates is never split.
            size_t keep = maxNameLength;
            // If the last kept unit is a high surrogate, one fewer unit is kept, so a long name
            // can end up 30 units long.
            if (wanted[keep - 1] >= 0xD800 && wanted[keep - 1] < 0xDC00) --keep;
            wanted.resize(keep);
        }
        checkSheetName(wanted);
        auto& sheets = _book->root().get_sheets();
        // The clash test skips the sheet's own entry and ignores case, so renaming a sheet to
        // another case of its own name passes.
        for (size_t i = 0; i < sheets.size_sheet(); ++i)
            if (int64_t(i) != _index && equalNoCase(sheets.get_sheet(i).get_name(), wanted))
                throw xlerror("book already contains such sheet name");
        const std::u16string old = entry->get_name();
        auto& workbook = _book->root();
        // Defined names are rewritten from the old name to the new one before the entry changes.
        // Each formula is written back only when replaceSheetReferences reports a change, and an
        // empty old name skips the rewrite.
        if (!old.empty() && workbook.has_definedNames()) {
            auto& names = workbook.get_definedNames();
            for (size_t i = 0; i < names.size_definedName(); ++i) {
                std::u16string formula = names.get_definedName(i).get_value();
                if (replaceSheetReferences(formula, old, wanted)) names.get_definedName(i).set_value(formula);
            }
        }
        entry->set_name(wanted);
        // The warning says 31 even when a surrogate pair left 30 units.
        if (cut) recordMessage(message(), "warning: sheet's name is cut to 31 characters");
    });
}

template <class C, class F>
SheetState XMLSheetImplT<C, F>::hidden() {
    return guarded(message(), SheetStateVisible, [&] {
        auto* entry = sheetEntry();
        if (!entry) throw xlerror("index is out of range");
        // A missing state, and any value other than hidden or veryHidden, reads as visible.
        if (!entry->isset_state()) return SheetStateVisible;
        if (entry->get_state() == u"hidden") return SheetStateHidden;
        if (entry->get_state() == u"veryHidden") return SheetStateVeryHidden;
        return SheetStateVisible;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHidden(SheetState state) {
    return guarded(message(), [&] {
        auto* entry = sheetEntry();
        if (!entry) throw xlerror("index is out of range");
        if (state != SheetStateVisible && state != SheetStateHidden && state != SheetStateVeryHidden)
            throw xlerror("hidden is out of range");
        const bool visibleNow = !entry->isset_state() || entry->get_state() == u"visible";
        // The guard applies only when a sheet that is visible now would be hidden. Moving a hidden
        // sheet between hidden and veryHidden is never refused here.
        if (visibleNow && state != SheetStateVisible && visibleSheetCount() <= 1)
            throw xlerror("a workbook must contain at least one visible worksheet");
        entry->set_state(state == SheetStateVisible ? u"visible" : state == SheetStateHidden ? u"hidden" : u"veryHidden");
        // Called after every state change, including a change to visible.
        activateVisibleSheet();
        recordMessage(message(), "ok");
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::protect() {
    return guarded(message(), [&] {
        const auto* protection = std::as_const(this->_root).get_sheetProtection();
        // True only when the element exists and its sheet attribute is set and true.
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
        // The element is copied, changed and stored back at the end. An exception thrown midway,
        // for example while hashing, leaves the sheet's protection as it was.
        Protection element = root.has_sheetProtection() ? root.get_sheetProtection() : Protection();
        element.set_sheet(protect);
        // objects and scenarios follow protect here; the flags loop then overrides them whenever
        // flags is not negative.
        element.set_objects(protect);
        element.set_scenarios(protect);
        // A negative flags value leaves every per-action attribute as read.
        if (flags >= 0) {
            for (const auto& flag : protectionFlags<Protection>()) {
                // Bits mark allowed actions. For objects (locks true), a clear bit writes
                // objects=true and a set bit removes the attribute. For formatCells (locks false),
                // a set bit writes formatCells=false and a clear bit removes it, leaving the
                // attribute at its default.
                const bool allowed = (int(flags) & flag.bit) != 0;
                if (flag.locks == allowed) flag.unset(element);
                else flag.set(element, flag.locks);
            }
        }
        // Without a password, the password and hash attributes already on the element are kept,
        // also when unprotecting.
        if (password) {
            const std::u16string_view text = password;
            if constexpr (F::strict) {
                // Strict books store a SHA-512 hash of the password, iterated passwordSpinCount
                // times, with a fresh random salt on each call.
                std::vector<unsigned char> salt = randomSalt();
                auto hash = passwordSha512(text, salt, passwordSpinCount);
                element.set_algorithmName(u"SHA-512");
                element.set_hashValue(lmx::c_binary(hash.begin(), hash.end()));
                element.set_saltValue(salt);
                element.set_spinCount(passwordSpinCount);
            } else {
                // Other books store the 16-bit verifier as two bytes, high byte first.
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

// Explicit instantiation for char16_t text with excelNormal_tag, so the member templates above are
// compiled into this file.
template class XMLSheetImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
