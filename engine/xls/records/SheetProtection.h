// The protection group of a sheet: PROTECT, SCENPROTECT, OBJPROTECT and
// PASSWORD, read as one block in any order; each is written only when the
// file had it or it was set.
#pragma once

#include "engine/xls/BiffRecords.h"
#include "engine/xls/records/ProtectionFlags.h"

#include <cstdint>

namespace tabulix {

class Xls;

class SheetProtection {
public:
    static bool isGroupRecord(uint16_t id);

    // Entered with the header (id, size) of one of the group's records read;
    // reads the group up to the first other record, which is left unread.
    // Returns the bytes consumed after the first header.
    uint64_t read(Xls& xls, uint16_t id, uint16_t size);
    uint64_t write(Xls& xls) const;

    bool isProtected() const { return _hasProtect && _protect.value(); }
    // Protects (or unprotects) the sheet; a password text (not null) sets
    // the verifier of that text too.
    void setProtect(bool lock, const char16_t* password);
    void setObjProtect(bool on) { _objProtect.setValue(on), _hasObjProtect = 1; }
    void setScenProtect(bool on) { _scenProtect.setValue(on), _hasScenProtect = 1; }
    bool objProtect() const { return _hasObjProtect && _objProtect.value(); }
    bool scenProtect() const { return _hasScenProtect && _scenProtect.value(); }
    bool hasPassword() const { return _hasPassword != 0; }
    uint16_t passwordVerifier() const { return _password.verifier(); }

private:
    void readRecord(Xls& xls, uint16_t id, uint16_t size, uint64_t& consumed);

    uint8_t _hasProtect = 0;
    uint8_t _hasScenProtect = 0;
    uint8_t _hasObjProtect = 0;
    uint8_t _hasPassword = 0;
    Protect _protect;
    ScenProtect _scenProtect;
    ObjProtect _objProtect;
    Password _password;
};

}  // namespace tabulix
