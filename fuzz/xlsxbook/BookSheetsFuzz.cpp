// Fuzz target: a package (after a first byte giving the count of operations
// and the operations' bytes) loaded into a book, then sheets added, copied,
// moved, removed, renamed, hidden, made active and given pictures; after each
// operation the book's sheet list, defined-name scopes, visible sheets and
// active tab must stay consistent, a failed insertion must leave the sheet
// count as it was, a copy must show its source's pictures, every sheet handed
// out (and not removed) must stay usable, and the book must save and load
// again.
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// The book picture ids of a sheet's pictures (-1 not found, -2 linked).
std::vector<int> pictureIds(ISheetT<char16_t>& sheet) {
    std::vector<int> ids;
    for (int i = 0, n = sheet.pictureSize(); i < n; ++i)
        ids.push_back(sheet.getPicture(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr));
    return ids;
}

// A 1 x 1 PNG.
const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                             0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                             0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                             0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
                             0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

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
    bool visible = book.visibleSheetCount() > 0;
    // Sheets handed out stay in use across the edits until they are removed.
    std::vector<ISheetT<char16_t>*> held;
    for (int i = 0; i < book.sheetCount(); ++i)
        if (auto* s = book.getSheet(i)) held.push_back(s);
    int picture = -1;
    for (size_t k = 0; k < ops; ++k) {
        int n = book.sheetCount();
        int a = (op[k] >> 3) % (n + 1), b = (op[k] >> 5) % (n + 1);
        std::u16string name = u"F" + std::u16string(1, char16_t(u'a' + k));
        ISheetT<char16_t>* made = nullptr;
        switch (op[k] & 7) {
            case 0: made = book.insertSheet(a, name.c_str(), nullptr); break;
            case 1: {
                auto* source = book.getSheet(b % n);
                std::vector<int> before = source ? pictureIds(*source) : std::vector<int>();
                made = book.insertSheet(a, name.c_str(), source);
                if (made) {
                    std::vector<int> after = pictureIds(*made);
                    require(after.size() == before.size());
                    for (size_t i = 0; i < after.size(); ++i) require((after[i] == -1) == (before[i] == -1));
                }
                break;
            }
            case 2: book.moveSheet(a, b); break;
            case 3: {
                ISheetT<char16_t>* gone = a < n ? book.getSheet(a) : nullptr;
                if (book.delSheet(a)) held.erase(std::remove(held.begin(), held.end(), gone), held.end());
                break;
            }
            case 4: book.setActiveSheet(a); break;
            case 5: if (auto* s = book.getSheet(a % n)) s->setHidden(SheetState(b % 3)); break;
            case 6: if (auto* s = book.getSheet(a % n)) s->setName(name.c_str()); break;
            default:
                if (op[k] & 0x80 && !held.empty()) {
                    if (picture < 0) picture = book.addPictureRaw(reinterpret_cast<const char*>(png), sizeof png);
                    held[size_t(a) % held.size()]->setPicture(b, 1, picture, 1.0, 0, 0, PositionMoveAndSize);
                } else {
                    book.delDefinedName(a, u"_xlnm.Print_Area", -2);
                }
                break;
        }
        if ((op[k] & 7) <= 1) require(book.sheetCount() == n + (made ? 1 : 0));
        if (made) held.push_back(made);
        checkInvariants(book, stray);
        if (visible) require(book.visibleSheetCount() >= 1);
        for (auto* s : held) {
            s->writeNumber(0, 0, double(k), nullptr);
            s->pictureSize();
        }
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
