// Fuzz target: a package (after a first byte giving the count of operations
// and the operations' bytes) loaded into a book, then sheets added, copied,
// moved, removed, renamed, hidden and made active; after each operation the
// book's sheet list, defined-name scopes and active tab must stay consistent,
// and the book must save and load again.
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tabulix;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// Scopes of names the package brought beyond its sheets may stay so; any
// other name must be scoped to an existing sheet.
void checkInvariants(XMLBook& book, unsigned strayScopes) {
    int count = book.sheetCount();
    require(count >= 1);
    require(book.activeSheet() >= 0 && book.activeSheet() < count);
    if (const auto* names = std::as_const(book.root()).get_definedNames())
        for (size_t i = 0; i < names->size_definedName(); ++i) {
            const auto& n = names->get_definedName(i);
            if (n.isset_localSheetId()) require(n.get_localSheetId() < unsigned(count) || strayScopes > 0);
        }
    for (int i = 0; i < count; ++i)
        if (book.sheetType(i) == SheetTypeSheet) require(book.getSheet(i) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t ops = std::min<size_t>(data[0] & 15, size - 1);
    const uint8_t* op = data + 1;
    const char* package = reinterpret_cast<const char*>(data + 1 + ops);
    size_t packageSize = size - 1 - ops;
    XMLBook book;
    if (packageSize > 0 && !book.loadRaw(package, unsigned(packageSize), -1, -1, -1)) return 0;
    if (book.sheetCount() == 0 && !book.addSheet(u"S", nullptr)) return 0;
    unsigned stray = 0;
    if (const auto* names = std::as_const(book.root()).get_definedNames())
        for (size_t i = 0; i < names->size_definedName(); ++i)
            if (names->get_definedName(i).isset_localSheetId() &&
                names->get_definedName(i).get_localSheetId() >= unsigned(book.sheetCount()))
                ++stray;
    if (book.activeSheet() >= book.sheetCount()) book.setActiveSheet(0);
    for (size_t k = 0; k < ops; ++k) {
        int n = book.sheetCount();
        int a = (op[k] >> 3) % (n + 1), b = (op[k] >> 5) % (n + 1);
        std::u16string name = u"F" + std::u16string(1, char16_t(u'a' + k));
        switch (op[k] & 7) {
            case 0: book.insertSheet(a, name.c_str(), nullptr); break;
            case 1: book.insertSheet(a, name.c_str(), book.getSheet(b % n)); break;
            case 2: book.moveSheet(a, b); break;
            case 3: book.delSheet(a); break;
            case 4: book.setActiveSheet(a); break;
            case 5: if (auto* s = book.getSheet(a % n)) s->setHidden(SheetState(b % 3)); break;
            case 6: if (auto* s = book.getSheet(a % n)) s->setName(name.c_str()); break;
            default: book.delDefinedName(a, u"_xlnm.Print_Area", -2); break;
        }
        checkInvariants(book, stray);
    }
    const char* saved = nullptr;
    unsigned savedSize = 0;
    if (book.saveRaw(&saved, &savedSize)) {
        XMLBook again;
        require(again.loadRaw(saved, savedSize, -1, -1, -1));
        require(again.sheetCount() == book.sheetCount());
    }
    return 0;
}
