// Packages read, changed and saved again, in both flavours: every part the
// book writes has a content type however the package typed its own, every
// sheet it counts is a sheet whose relationship names a part, attributes it
// does not know go back as they came with what declares them, texts keep the
// white space at their ends, and whatever the book saves loads again.
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "tests/support/BookPtr.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace package_resave {

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

const char* const flavours[] = {"", "-strict"};

fs::path fixture(const std::string& name) { return fs::path(LOAD_FIXTURE_DIR) / (name + ".xlsx"); }

std::u16string wide(const fs::path& path) {
    std::string s = path.string();
    return std::u16string(s.begin(), s.end());
}

BookPtr loaded(const std::string& name) {
    BookPtr book(createXlsxBook());
    EXPECT_TRUE(book->load(wide(fixture(name)).c_str(), nullptr)) << name << ": " << book->errorMessage();
    return book;
}

std::string saved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return data ? std::string(data, size) : std::string();
}

BookPtr reloaded(const std::string& package) {
    BookPtr book(createXlsxBook());
    EXPECT_TRUE(book->loadRaw(package.data(), unsigned(package.size()), -1, -1, -1)) << book->errorMessage();
    return book;
}

std::string lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return s;
}

std::map<std::string, std::string> entries(const std::string& package) {
    std::map<std::string, std::string> out;
    for (auto& [name, bytes] : zipEntries(package)) out[name] = bytes;
    return out;
}

// The entries of a package that its content types give no type.
std::vector<std::string> untypedEntries(const std::string& package) {
    auto all = entries(package);
    const std::string& types = all["[Content_Types].xml"];
    std::set<std::string> extensions, parts;
    static const std::regex defaultEntry(R"re(<Default\s+Extension="([^"]*)")re"),
        overrideEntry(R"re(<Override\s+PartName="([^"]*)")re");
    for (std::sregex_iterator it(types.begin(), types.end(), defaultEntry), end; it != end; ++it)
        extensions.insert(lower((*it)[1]));
    for (std::sregex_iterator it(types.begin(), types.end(), overrideEntry), end; it != end; ++it)
        parts.insert(lower((*it)[1]));
    std::vector<std::string> untyped;
    for (const auto& [name, bytes] : all) {
        if (name == "[Content_Types].xml" || name.back() == '/') continue;
        size_t dot = name.rfind('.');
        if (!parts.count(lower("/" + name)) && (dot == std::string::npos || !extensions.count(lower(name.substr(dot + 1)))))
            untyped.push_back(name);
    }
    return untyped;
}

// Internal relationship targets of a package that name no entry, as
// "<relationships part>: <target>".
std::vector<std::string> danglingTargets(const std::string& package) {
    auto all = entries(package);
    std::set<std::string> names;
    for (const auto& [name, bytes] : all) names.insert(lower(name));
    static const std::regex relationship(R"re(<Relationship\s[^>]*>)re"), target(R"re(\sTarget="([^"]*)")re"),
        external(R"re(TargetMode="External")re");
    std::vector<std::string> dangling;
    for (const auto& [name, bytes] : all) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".rels") != 0) continue;
        // "xl/_rels/workbook.xml.rels" speaks for "xl/workbook.xml", whose folder is "xl".
        std::string source = name.substr(0, name.size() - 5);
        size_t rels = source.rfind("_rels/");
        std::string dir = source.substr(0, rels);
        for (std::sregex_iterator it(bytes.begin(), bytes.end(), relationship), end; it != end; ++it) {
            std::string tag = it->str();
            std::smatch m;
            if (std::regex_search(tag, external) || !std::regex_search(tag, m, target)) continue;
            std::string path = m[1].str()[0] == '/' ? m[1].str().substr(1) : dir + m[1].str();
            std::vector<std::string> segments;
            for (size_t start = 0; start <= path.size();) {
                size_t slash = std::min(path.find('/', start), path.size());
                std::string segment = path.substr(start, slash - start);
                if (segment == "..") {
                    if (!segments.empty()) segments.pop_back();
                } else if (!segment.empty() && segment != ".") {
                    segments.push_back(segment);
                }
                start = slash + 1;
            }
            std::string resolved;
            for (const auto& s : segments) resolved += (resolved.empty() ? "" : "/") + s;
            if (!names.count(lower(resolved))) dangling.push_back(name + ": " + m[1].str());
        }
    }
    return dangling;
}

// A package whose relationship parts are typed by an Override each, with no
// Default for their extension: the parts the book adds to it (a new sheet's
// relationships with a hyperlink, a drawing with its relationships and a
// picture; a copied sheet's table, drawing, picture and their relationships)
// all have a content type, the Default for "rels" the book adds with them.
TEST(PackageResave, AddedPartsHaveContentTypes) {
    for (const char* flavour : flavours) {
        std::string what = std::string("rels-override-only") + flavour;
        BookPtr book = loaded(what);
        ISheet* first = book->getSheet(0);
        ASSERT_NE(first, nullptr) << what;
        ASSERT_EQ(book->pictureSize(), 1) << what;
        const char* picture = nullptr;
        unsigned pictureBytes = 0;
        ASSERT_EQ(book->getPicture(0, &picture, &pictureBytes), PictureTypePng) << what;
        std::string png(picture, pictureBytes);

        ISheet* added = book->addSheet(u"Added", nullptr);
        ASSERT_NE(added, nullptr) << what << ": " << book->errorMessage();
        added->addHyperlink(u"https://example.com/", 0, 0, 0, 0);
        int id = book->addPictureRaw(png.data(), unsigned(png.size()));
        ASSERT_GE(id, 0) << what << ": " << book->errorMessage();
        added->setPicture(2, 2, id, 1.0, 0, 0, PositionMoveAndSize);
        first->addHyperlink(u"https://example.com/first", 4, 4, 0, 0);
        ISheet* copy = book->addSheet(u"Copy", first);
        ASSERT_NE(copy, nullptr) << what << ": " << book->errorMessage();

        std::string package = saved(*book);
        EXPECT_EQ(untypedEntries(package), std::vector<std::string>{}) << what;
        EXPECT_EQ(danglingTargets(package), std::vector<std::string>{}) << what;
        auto all = entries(package);
        for (const char* part : {"xl/worksheets/_rels/sheet2.xml.rels", "xl/worksheets/_rels/sheet3.xml.rels",
                                 "xl/drawings/_rels/drawing2.xml.rels", "xl/drawings/_rels/drawing3.xml.rels",
                                 "xl/tables/table2.xml"})
            EXPECT_EQ(all.count(part), 1u) << what << ": " << part;

        BookPtr again = reloaded(package);
        ASSERT_EQ(again->sheetCount(), 3) << what;
        EXPECT_EQ(again->getSheet(2)->tableSize(), 1) << what;
        EXPECT_EQ(again->getSheet(2)->pictureSize(), 1) << what;
        EXPECT_EQ(again->getSheet(1)->pictureSize(), 1) << what;
        EXPECT_EQ(again->getSheet(1)->hyperlinkSize(), 1) << what;
        EXPECT_EQ(untypedEntries(saved(*again)), std::vector<std::string>{}) << what;
    }
}

// A sheet whose relationship names a part the package lacks, and one whose
// r:id names no relationship: each is an empty sheet of its name, which a
// caller walking the sheets meets, writes to, and finds again after a save
// whose every relationship names a part. A read of that sheet alone gets it.
TEST(PackageResave, SheetWithoutItsPartIsAnEmptySheet) {
    for (const char* flavour : flavours) {
        std::string what = std::string("sheet-part-missing") + flavour;
        BookPtr book = loaded(what);
        ASSERT_EQ(book->sheetCount(), 3) << what;
        const char16_t* names[] = {u"Sheet1", u"Lost", u"Unrelated"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(std::u16string(book->getSheetName(i)), names[i]) << what;
            EXPECT_EQ(book->sheetType(i), SheetTypeSheet) << what << " " << i;
            ISheet* sheet = book->getSheet(i);
            ASSERT_NE(sheet, nullptr) << what << " " << i << ": " << book->errorMessage();
            if (i > 0) {
                EXPECT_EQ(sheet->cellType(0, 0), TypeEmpty) << what;
                EXPECT_TRUE(sheet->writeNumber(0, 0, i * 10.0, nullptr)) << book->errorMessage();
            }
        }
        EXPECT_DOUBLE_EQ(book->getSheet(0)->readNumber(0, 0, nullptr), 1.5) << what;

        std::string package = saved(*book);
        EXPECT_EQ(danglingTargets(package), std::vector<std::string>{}) << what;
        EXPECT_EQ(untypedEntries(package), std::vector<std::string>{}) << what;
        BookPtr again = reloaded(package);
        ASSERT_EQ(again->sheetCount(), 3) << what;
        for (int i = 1; i < 3; ++i) {
            ISheet* sheet = again->getSheet(i);
            ASSERT_NE(sheet, nullptr) << what << " " << i;
            EXPECT_EQ(std::u16string(again->getSheetName(i)), names[i]) << what;
            EXPECT_DOUBLE_EQ(sheet->readNumber(0, 0, nullptr), i * 10.0) << what;
        }

        BookPtr alone(createXlsxBook());
        ASSERT_TRUE(alone->loadSheet(wide(fixture(what)).c_str(), 1, nullptr)) << alone->errorMessage();
        ASSERT_EQ(alone->sheetCount(), 1) << what;
        EXPECT_NE(alone->getSheet(0), nullptr) << what;
        EXPECT_EQ(danglingTargets(saved(*alone)), std::vector<std::string>{}) << what;
    }
}

// The prefixes of a part's attributes that no one may skip: a prefixed
// attribute whose prefix is neither one the edition's readers know nor one
// listed by an mc:Ignorable of the root.
std::vector<std::string> unlistedPrefixes(const std::string& xml) {
    std::set<std::string> ignorable;
    size_t root = xml.find('<', xml.find("?>") == std::string::npos ? 0 : xml.find("?>"));
    std::string rootTag = xml.substr(root, xml.find('>', root) - root);
    static const std::regex ignorableList(R"re(\smc:Ignorable="([^"]*)")re"), attribute(R"re(\s([A-Za-z_][\w.-]*):[\w.-]+=")re");
    std::smatch m;
    if (std::regex_search(rootTag, m, ignorableList)) {
        std::string list = m[1];
        for (size_t start = 0; start < list.size();) {
            size_t space = std::min(list.find(' ', start), list.size());
            ignorable.insert(list.substr(start, space - start));
            start = space + 1;
        }
    }
    std::vector<std::string> unlisted;
    for (std::sregex_iterator it(xml.begin(), xml.end(), attribute), end; it != end; ++it) {
        std::string prefix = (*it)[1];
        if (prefix == "xmlns" || prefix == "r" || prefix == "mc" || prefix == "xml" || ignorable.count(prefix)) continue;
        if (std::find(unlisted.begin(), unlisted.end(), prefix) == unlisted.end()) unlisted.push_back(prefix);
    }
    return unlisted;
}

// Attributes the bindings do not know, on the workbook's properties and
// view, a hyperlink, a validation and a comment: written back as read, their
// namespaces declared and listed as ignorable, also after a second save.
TEST(PackageResave, UnknownAttributesWrittenBack) {
    const std::string uid = "\"{00000000-0001-0000-0000-000000000000}\"";
    for (const char* flavour : flavours) {
        std::string what = std::string("unknown-attributes") + flavour;
        BookPtr book = loaded(what);
        std::string package = saved(*book);
        for (int round = 0; round < 2; ++round) {
            auto all = entries(package);
            const std::string& workbook = all["xl/workbook.xml"];
            EXPECT_NE(workbook.find("dateCompatibility=\"false\""), std::string::npos) << what << workbook;
            EXPECT_NE(workbook.find("xr2:uid=" + uid), std::string::npos) << what << workbook;
            EXPECT_NE(workbook.find("xmlns:xr2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/revision2\""),
                      std::string::npos) << what << workbook;
            const std::string& sheet = all["xl/worksheets/sheet1.xml"];
            const std::string& comments = all["xl/comments1.xml"];
            for (const char* element : {"<hyperlink ", "<dataValidation "}) {
                size_t at = sheet.find(element);
                ASSERT_NE(at, std::string::npos) << what << sheet;
                EXPECT_NE(sheet.substr(at, sheet.find('>', at) - at).find("xr:uid=" + uid), std::string::npos)
                    << what << " " << element << sheet;
            }
            EXPECT_NE(comments.find("xr:uid=" + uid), std::string::npos) << what << comments;
            for (const std::string* part : {&workbook, &sheet, &comments})
                EXPECT_EQ(unlistedPrefixes(*part), std::vector<std::string>{}) << what << *part;
            BookPtr again = reloaded(package);
            package = saved(*again);
        }
    }
}

// A sheet that binds r, our relationships prefix, to a namespace of its own:
// its attributes go back under a prefix of their own, which its mc:Ignorable
// names, the alternate content kept whole declares r as read, so that its
// choice still requires that namespace, and what the book saves loads and
// saves again.
TEST(PackageResave, ForeignNamespaceUnderOurPrefixSaves) {
    for (const char* flavour : flavours) {
        std::string what = std::string("foreign-r-prefix") + flavour;
        BookPtr book = loaded(what);
        ASSERT_NE(book->getSheet(0), nullptr) << what;
        EXPECT_EQ(book->getSheet(0)->readNumber(0, 0, nullptr), 7) << what;
        std::string package = saved(*book);
        for (int round = 0; round < 2; ++round) {
            std::string sheet = entries(package)["xl/worksheets/sheet1.xml"];
            for (const char* expected :
                 {"xmlns:r1=\"urn:example:x\"", "mc:Ignorable=\"r1\"", " r1:a=\"1\"", " r1:b=\"2\"",
                  "<mc:AlternateContent xmlns:r=\"urn:example:x\"><mc:Choice Requires=\"r\"><q:thing"})
                EXPECT_NE(sheet.find(expected), std::string::npos) << what << " " << expected << "\n" << sheet;
            BookPtr again = reloaded(package);
            ASSERT_NE(again->getSheet(0), nullptr) << what;
            EXPECT_EQ(again->getSheet(0)->readNumber(0, 0, nullptr), 7) << what;
            package = saved(*again);
        }
    }
}

// Texts with white space at their ends, a formula's cached result and inline
// strings: written with xml:space="preserve", so that LibreOffice reads them
// whole.
TEST(PackageResave, EdgeSpacesPreserved) {
    fs::path dir = scratchDir();
    std::vector<fs::path> saves;
    for (const char* flavour : flavours) {
        std::string what = std::string("edge-spaces") + flavour;
        BookPtr book = loaded(what);
        ISheet* sheet = book->getSheet(0);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(std::u16string(sheet->readString(0, 2, nullptr)), u"\tlead") << what;
        ASSERT_TRUE(sheet->writeString(1, 0, u" new ", nullptr, TypeString)) << book->errorMessage();
        std::string package = saved(*book);
        auto all = entries(package);
        const std::string& xml = all["xl/worksheets/sheet1.xml"];
        for (const char* text : {"<v xml:space=\"preserve\">12,346 </v>", "<v xml:space=\"preserve\"> x</v>",
                                 "<t xml:space=\"preserve\">\tlead</t>", "<t xml:space=\"preserve\">trail\n</t>"})
            EXPECT_NE(xml.find(text), std::string::npos) << what << ": " << text << "\n" << xml;
        EXPECT_NE(all["xl/sharedStrings.xml"].find("<t xml:space=\"preserve\"> new </t>"), std::string::npos) << what;
        BookPtr again = reloaded(package);
        EXPECT_EQ(std::u16string(again->getSheet(0)->readString(0, 0, nullptr)), u"12,346 ") << what;
        EXPECT_EQ(std::u16string(again->getSheet(0)->readString(0, 3, nullptr)), u"trail\n") << what;
        saves.push_back(dir / ("edge" + std::string(flavour) + ".xlsx"));
        writeFile(saves.back(), package);
    }
    std::vector<fs::path> csv = sofficeConvertAll(saves, "csv", dir / "csv");
    ASSERT_EQ(csv.size(), saves.size());
    for (const fs::path& out : csv) {
        ASSERT_FALSE(out.empty()) << "LibreOffice did not convert";
        std::string text = readFile(out);
        EXPECT_EQ(text.rfind("\"12,346 \", x,\tlead,\"trail\n\"", 0), 0u) << out << ": " << text;
        EXPECT_NE(text.find("\n new "), std::string::npos) << out << ": " << text;
    }
}

// What the book saves loads again: a picture of a long run of zeros deflates
// far past 100:1 (as a package the whole-package fuzzer made showed, whose
// save was then refused as a zip bomb), in a book of either flavour.
TEST(PackageResave, OwnSaveOfARunOfZerosLoads) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\0\0\0\0", 33);
    png.resize(4u << 20, '\0');
    for (bool strict : {false, true}) {
        BookPtr book(strict ? static_cast<IBook*>(new XMLBookImplT<char16_t, excelStrict_tag>()) : createXlsxBook());
        ISheet* sheet = book->addSheet(u"Zeros", nullptr);
        ASSERT_NE(sheet, nullptr);
        int id = book->addPictureRaw(png.data(), unsigned(png.size()));
        ASSERT_GE(id, 0) << book->errorMessage();
        sheet->setPicture(1, 1, id, 1.0, 0, 0, PositionMoveAndSize);
        ASSERT_TRUE(sheet->writeNumber(0, 0, 2.5, nullptr));
        std::string package = saved(*book);
        EXPECT_LT(package.size(), png.size() / 100) << "the picture deflates past 100:1";
        for (int round = 0; round < 2; ++round) {
            BookPtr again = reloaded(package);
            ASSERT_EQ(again->pictureSize(), 1) << strict;
            const char* data = nullptr;
            unsigned size = 0;
            again->getPicture(0, &data, &size);
            EXPECT_EQ(size, png.size()) << strict;
            EXPECT_DOUBLE_EQ(again->getSheet(0)->readNumber(0, 0, nullptr), 2.5) << strict;
            package = saved(*again);
        }
    }
}

}  // namespace package_resave
