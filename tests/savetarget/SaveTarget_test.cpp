// Saving to a path, by the binary engine, the Open XML engine and the
// bindings' file writer: through symbolic links the linked file is replaced
// and the links stay links; a read-only file is refused and left as it was
// (also for root, whom the file system lets write anything); a replaced file
// keeps its mode; no temporary file stays behind.
#include "platform/files/SaveTarget.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tabulix.h"
#include "ooxml/opc-relationships.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using ledgerline::test::readFile;
using ledgerline::test::scratchDir;
using ledgerline::test::writeFile;

struct BookRelease {
    void operator()(tabulix::IBook* book) const { book->release(); }
};

// Saves a small document to the path; the empty text when saved, else the
// failure's text.
std::string saveBook(tabulix::IBook* made, const fs::path& path) {
    std::unique_ptr<tabulix::IBook, BookRelease> book(made);
    tabulix::ISheet* sheet = book->addSheet(u"Data", nullptr);
    sheet->writeNumber(0, 0, 42, nullptr);
    const std::string narrow = path.string();
    const std::u16string wide(narrow.begin(), narrow.end());
    return book->save(wide.c_str(), false) ? std::string() : std::string(book->errorMessage());
}

struct Writer {
    const char* name;
    std::function<std::string(const fs::path&)> save;
};

const Writer kWriters[] = {
    {"xls", [](const fs::path& path) { return saveBook(tabulix::createXlsBook(), path); }},
    {"xlsx", [](const fs::path& path) { return saveBook(tabulix::createXlsxBook(), path); }},
    {"binding",
     [](const fs::path& path) {
         relationships::c_Relationships root;
         root.append_Relationship();
         root.back_Relationship().set_Id(u"rId1");
         root.back_Relationship().set_Type(u"t");
         root.back_Relationship().set_Target(u"x.xml");
         // The binding's code 1 is "Unable to open file", whatever the reason.
         return relationships::marshal_to_file(root, path.string().c_str()) == 0 ? std::string()
                                                                                 : std::string("refused");
     }},
};

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SaveTarget, LinksAreFollowedAndReadOnlyFilesRefused) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> setUp;  // files hold "old"
        const char* saveTo;
        const char* written;  // the file that gets the new document; null when the save is refused
        const char* refusal;  // the engines' message when refused
        std::vector<std::string> links;  // names that must still be links afterwards
    } cases[] = {
        {"link to a file",
         [](const fs::path& d) {
             writeFile(d / "real", "old");
             fs::permissions(d / "real", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             fs::create_symlink("real", d / "link");
         },
         "link", "real", nullptr, {"link"}},
        {"link to a file in another folder, by absolute path",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             writeFile(d / "sub" / "real", "old");
             fs::create_symlink(d / "sub" / "real", d / "link");
         },
         "link", "sub/real", nullptr, {"link"}},
        {"chain of links",
         [](const fs::path& d) {
             writeFile(d / "real", "old");
             fs::create_symlink("real", d / "one");
             fs::create_symlink("one", d / "two");
         },
         "two", "real", nullptr, {"one", "two"}},
        {"link to no file yet",
         [](const fs::path& d) { fs::create_symlink("made", d / "link"); },
         "link", "made", nullptr, {"link"}},
        {"read-only file",
         [](const fs::path& d) {
             writeFile(d / "real", "old");
             fs::permissions(d / "real", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "real", nullptr, "Permission denied", {}},
        {"link to a read-only file",
         [](const fs::path& d) {
             writeFile(d / "real", "old");
             fs::permissions(d / "real", fs::perms::owner_read);
             fs::create_symlink("real", d / "link");
         },
         "link", nullptr, "Permission denied", {"link"}},
        {"links that go round",
         [](const fs::path& d) {
             fs::create_symlink("b", d / "a");
             fs::create_symlink("a", d / "b");
         },
         "a", nullptr, "Too many levels of symbolic links", {"a", "b"}},
    };
    for (const Writer& writer : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.name);
            const fs::path dir = scratchDir() / writer.name / std::to_string(&c - cases);
            fs::create_directories(dir);
            c.setUp(dir);
            const std::vector<std::string> before = namesIn(dir);
            std::vector<std::pair<fs::path, mode_t>> modes;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (!fs::is_symlink(entry.symlink_status())) modes.emplace_back(entry.path(), modeOf(entry.path()));

            const std::string failure = writer.save(dir / c.saveTo);

            std::vector<std::string> expected = before;
            if (c.written) {
                EXPECT_EQ(failure, "");
                const std::string bytes = readFile(dir / c.written);
                EXPECT_GT(bytes.size(), 3u);
                EXPECT_NE(bytes, "old");
                // The replaced file keeps its mode; a new one may be made.
                for (const auto& [path, mode] : modes) {
                    if (path == dir / c.written) {
                        EXPECT_EQ(modeOf(path), mode) << path;
                    }
                }
                const std::string top = fs::path(c.written).begin()->string();
                if (std::find(expected.begin(), expected.end(), top) == expected.end()) expected.push_back(top);
                std::sort(expected.begin(), expected.end());
            } else {
                EXPECT_EQ(failure, std::string(writer.name) == "binding" ? "refused" : c.refusal);
                for (const auto& [path, mode] : modes) {
                    if (fs::is_regular_file(path)) {
                        EXPECT_EQ(readFile(path), "old") << path;
                    }
                    EXPECT_EQ(modeOf(path), mode) << path;
                }
            }
            for (const std::string& link : c.links) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / link))) << link;
            EXPECT_EQ(namesIn(dir), expected);  // no temporary file left
        }
    }
}
