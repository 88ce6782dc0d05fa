// Reading and writing of the sheet-protection group.
#include "engine/xls/records/SheetProtection.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <string>

namespace tabulix {

bool SheetProtection::isGroupRecord(uint16_t id) {
    return id == Protect::id || id == Password::id || id == ObjProtect::id || id == ScenProtect::id;
}

void SheetProtection::readRecord(Xls& xls, uint16_t id, uint16_t size, uint64_t& consumed) {
    switch (id) {
    // The comma operator adds the bytes consumed and sets the presence flag in one statement. A
    // record seen twice overwrites the earlier one.
    case Protect::id: consumed += _protect.read(xls, size), _hasProtect = 1; break;
    case Password::id: consumed += _password.read(xls, size), _hasPassword = 1; break;
    case ObjProtect::id: consumed += _objProtect.read(xls, size), _hasObjProtect = 1; break;
    case ScenProtect::id: consumed += _scenProtect.read(xls, size), _hasScenProtect = 1; break;
    default: throw xlerror("SheetProtection: file is corrupt");
    }
    // A run of group records claiming more bytes than the file holds stops here as corrupt.
    if (consumed > xls.fileSize()) throw xlerror("SheetProtection: file is corrupt");
}

uint64_t SheetProtection::read(Xls& xls, uint16_t id, uint16_t size) {
    uint64_t consumed = 0;
    readRecord(xls, id, size, consumed);
    for (;;) {
        // The mark lets the lookahead header be given back. When the next record is outside the
        // group, or the stream ends, the position returns to before that header so the caller
        // reads it.
        xls.markPosition(0);
        uint16_t nextId = 0, nextSize = 0;
        if (xls.readRaw16(nextId) != 2 || xls.readRaw16(nextSize) != 2 || !isGroupRecord(nextId)) {
            xls.rewindToMark();
            return consumed;
        }
        // The header of each further record counts in consumed. The first one's header does not,
        // since the caller read it.
        consumed += 4;
        readRecord(xls, nextId, nextSize, consumed);
    }
}

uint64_t SheetProtection::write(Xls& xls) const {
    uint64_t n = 0;
    // Written in the fixed order PROTECT, SCENPROTECT, OBJPROTECT, PASSWORD, whatever order they
    // were read in.
    if (_hasProtect) n += _protect.write(xls);
    if (_hasScenProtect) n += _scenProtect.write(xls);
    if (_hasObjProtect) n += _objProtect.write(xls);
    if (_hasPassword) n += _password.write(xls);
    return n;
}

void SheetProtection::setProtect(bool lock, const char16_t* password) {
    _protect.setValue(lock);
    _hasProtect = 1;
    // A null password leaves any PASSWORD read or set earlier in place.
    if (password) {
        _password.setPassword(password);
        _hasPassword = 1;
    }
}

}  // namespace tabulix
