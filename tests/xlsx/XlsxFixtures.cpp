// Fixtures of the Open XML tests: the folder the build made them in, and helpers.
#include "tests/xlsx/XlsxFixtures.h"

#include "tests/support/TestSupport.h"

namespace ledgerline::test {

namespace fs = std::filesystem;

const fs::path& xlsxFixtures() {
    static const fs::path dir =
        fs::exists(fs::path(XLSX_FIXTURE_DIR) / "stamp") ? fs::path(XLSX_FIXTURE_DIR) : fs::path();
    return dir;
}

BookPtr newXlsxBook() { return BookPtr(tabulix::createXlsxBook()); }

std::u16string wide(const fs::path& path) { return path.u16string(); }

}  // namespace ledgerline::test
