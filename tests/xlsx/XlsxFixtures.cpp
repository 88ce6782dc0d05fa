// Fixtures of the Open XML tests: the folder the build made them in, and helpers.
#include "tests/xlsx/XlsxFixtures.h"

#include "tests/support/TestSupport.h"

#include <zip.h>

namespace ledgerline::test {

namespace fs = std::filesystem;

const fs::path& xlsxFixtures() {
    static const fs::path dir =
        fs::exists(fs::path(XLSX_FIXTURE_DIR) / "stamp") ? fs::path(XLSX_FIXTURE_DIR) : fs::path();
    return dir;
}

BookPtr newXlsxBook() { return BookPtr(tabulix::createXlsxBook()); }

std::u16string wide(const fs::path& path) { return path.u16string(); }

std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& package) {
    std::vector<std::pair<std::string, std::string>> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        std::string bytes(size_t(st.size), '\0');
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, bytes.data(), bytes.size());
            zip_fclose(f);
        }
        out.emplace_back(st.name, std::move(bytes));
    }
    zip_discard(archive);
    return out;
}

}  // namespace ledgerline::test
