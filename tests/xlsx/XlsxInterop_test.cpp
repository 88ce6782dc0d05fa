// Packages from openpyxl, libxlsxwriter, LibreOffice and Gnumeric, loaded
// from a file, from memory and through a temporary file, saved again and read
// by the independent tools: unzip, xmllint, openpyxl and LibreOffice.
#include "tests/support/TestSupport.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

const char* const fixtureFiles[] = {"openpyxl.xlsx", "openpyxl-template.xltx", "openpyxl-vba.xlsm", "lxw.xlsx",
                                    "lxw-vba.xlsm",  "libreoffice.xlsx",       "gnumeric.xlsx",     "calcchain.xlsx"};

// Saves every fixture through a book loaded in one of the three forms.
std::vector<std::pair<fs::path, fs::path>> roundTrip(const fs::path& dir) {
    std::vector<std::pair<fs::path, fs::path>> pairs;
    int form = 0;
    for (const char* file : fixtureFiles) {
        fs::path original = xlsxFixtures() / file;
        fs::path saved = dir / (std::string("saved-") + file);
        BookPtr book = newXlsxBook();
        std::u16string name = wide(original), temp = wide(dir / "entry.tmp");
        std::string bytes = readFile(original);
        bool loaded = false;
        // form counts files, so the cycle runs 0, 1, 2, 0, …; the post-increment here also shapes
        // the save flag below.
        switch (form++ % 3) {
            case 0: loaded = book->load(name.c_str(), nullptr); break;
            // loadRaw takes the bytes read above and an unsigned size, with -1 for its last three
            // arguments.
            case 1: loaded = book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1); break;
            default: loaded = book->load(name.c_str(), temp.c_str()); break;
        }
        // EXPECT rather than ASSERT, so a failed load still records the pair and the tests after
        // this one still see every file.
        EXPECT_TRUE(loaded) << file << ": " << book->errorMessage();
        std::u16string out = wide(saved);
        // form was already incremented for this file, so the second argument alternates: the first
        // file saves with false, the second with true, the third with false, and so on.
        EXPECT_TRUE(book->save(out.c_str(), form % 2 == 0)) << file << ": " << book->errorMessage();
        pairs.emplace_back(original, saved);
    }
    return pairs;
}

TEST(XlsxInterop, SavedPackagesReadTheSameInOtherTools) {
    SKIP_WITHOUT_FIXTURES();
    fs::path dir = scratchDir();
    auto pairs = roundTrip(dir);

    // Every original and saved path is appended to this one command line, so a single Python run
    // compares all eight pairs.
    std::vector<std::string> check{systemPython(), (sourceDir() / "tests/xlsx/check_roundtrip.py").string()};
    for (const auto& [original, saved] : pairs) {
        // unzip -t checks each entry's CRC without extracting, so a damaged archive shows up here
        // first.
        auto unzip = run({"unzip", "-tq", saved.string()});
        EXPECT_EQ(unzip.status, 0) << unzip.output;
        // Every XML part is well-formed.
        fs::path parts = dir / (saved.stem().string() + "-parts");
        // Each saved package is unpacked into its own folder, named after its stem, so parts of
        // different packages never overwrite each other.
        run({"unzip", "-q", "-o", saved.string(), "-d", parts.string()});
        std::vector<std::string> lint{"xmllint", "--noout"};
        for (const auto& entry : fs::recursive_directory_iterator(parts)) {
            auto ext = entry.path().extension();
            // Only .xml and .rels entries go to xmllint; images and other binary parts would not
            // parse as XML.
            if (ext == ".xml" || ext == ".rels") lint.push_back(entry.path().string());
        }
        auto xmllint = run(lint);
        EXPECT_EQ(xmllint.status, 0) << xmllint.output;
        check.push_back(original.string());
        check.push_back(saved.string());
    }
    // The script gets its paths as alternating original and saved arguments, in fixture order.
    auto r = run(check);
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(XlsxInterop, LibreOfficeShowsTheSameValues) {
    SKIP_WITHOUT_FIXTURES();
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    auto pairs = roundTrip(dir);
    fs::path before = dir / "before", after = dir / "after";
    fs::create_directories(before);
    fs::create_directories(after);
    std::vector<fs::path> originals, saveds;
    for (const auto& p : pairs) {
        originals.push_back(p.first);
        saveds.push_back(p.second);
    }
    // Each returned path must be non-empty; an empty one is a conversion that failed.
    for (const auto& csv : sofficeConvertAll(originals, "csv", before)) ASSERT_FALSE(csv.empty());
    for (const auto& csv : sofficeConvertAll(saveds, "csv", after)) ASSERT_FALSE(csv.empty());
    for (const auto& [original, saved] : pairs) {
        // The CSV is expected under the input's file name with a .csv extension; for example,
        // saved-lxw.xlsx converts to after/saved-lxw.csv.
        fs::path a = before / original.filename().replace_extension(".csv");
        fs::path b = after / saved.filename().replace_extension(".csv");
        ASSERT_TRUE(fs::exists(a) && fs::exists(b)) << original;
        EXPECT_FALSE(readFile(a).empty());
        // Exact byte comparison: any difference in a shown value, a format or the row layout fails
        // the pair.
        EXPECT_EQ(readFile(a), readFile(b)) << original;
    }
}

}  // namespace
