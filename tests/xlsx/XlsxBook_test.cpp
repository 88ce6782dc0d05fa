// The Open XML book: the new package, the load slots and forms, partial
// reads, the sheet list, and what a save writes and refuses.
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Collects the keys of parts() in its iteration order. The new-package test expects these names
// sorted, so parts() iterates by name.
std::vector<std::u16string> partNames(const XMLBook& book) {
    std::vector<std::u16string> names;
    for (const auto& [name, part] : book.parts()) names.push_back(name);
    return names;
}

// Truncates each UTF-16 unit to one char. It is used only for readable failure output and garbles
// any non-ASCII text.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Copies the saved package that saveRaw exposes by pointer and size. It returns an empty string
// when no pointer comes back; the failure is recorded but does not stop the test.
std::string savedRaw(XMLBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return data ? std::string(data, size) : std::string();
}

// partPath and relationshipsOf accept the book itself as the workbook part. findPart ignores
// letter case but also checks the part's type, so styles.xml, which is not a Relationships, gives
// null.
TEST(XlsxBook, NewPackageHasFivePartsAndNoSheet) {
    XMLBook book;
    EXPECT_EQ(partNames(book), (std::vector<std::u16string>{u"/[Content_Types].xml", u"/_rels/.rels",
                                                            u"/xl/_rels/workbook.xml.rels", u"/xl/styles.xml",
                                                            u"/xl/workbook.xml"}));
    EXPECT_EQ(book.partPath(&book), u"/xl/workbook.xml");
    EXPECT_EQ(book.relationshipsOf(&book), book.workbookRelationships());
    EXPECT_NE(book.findPart<Relationships>(u"/XL/_RELS/WORKBOOK.XML.RELS"), nullptr);
    EXPECT_EQ(book.findPart<Relationships>(u"/xl/styles.xml"), nullptr);
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/styles.xml"),
              u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    EXPECT_EQ(book.sheetCount(), 0);

    // Each call must fail on the sheetless book and leave exactly this message. Even saveRaw with
    // null output pointers fails on the sheet check.
    struct Case {
        std::function<bool()> call;
        const char* message;
    } cases[] = {
        {[&] { return book.getSheet(0) != nullptr; }, "index is out of range"},
        {[&] { return book.getSheetName(0) != nullptr; }, "sheet index is out of range"},
        {[&] { return book.sheetType(0) != SheetTypeUnknown; }, "index is out of range"},
        {[&] { return book.saveRaw(nullptr, nullptr); }, "a workbook must contain at least one sheet"},
        {[&] { return book.loadWithoutEmptyCells(u"x.xlsx"); },
         "Book::loadWithoutEmptyCells() is not supported for xlsx files"},
        {[&] { return book.addSheet(u"", nullptr) != nullptr; }, "sheet name can't be empty"},
        {[&] { return book.format(1) != nullptr; }, "index is out of range"},
        {[&] { return book.setLocale(nullptr); }, "setlocale error (1)"},
        {[&] { return book.setLocale("no_SUCH.locale"); }, "setlocale error (2)"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.message;
        EXPECT_STREQ(book.errorMessage(), c.message);
    }
    // The C locale gives a comma separator. A locale name that is refused leaves the separator as
    // it was.
    EXPECT_TRUE(book.setLocale("C"));
    EXPECT_EQ(book.separator(), u',');
    EXPECT_FALSE(book.setLocale("de_DE.NO-SUCH-CHARSET"));
    EXPECT_EQ(book.separator(), u',');  // a refused name changes nothing
    auto dir = scratchDir();
    std::u16string target = wide(dir / "empty.xlsx");
    // A book with no sheet is not saved, and no file is created.
    EXPECT_FALSE(book.save(target.c_str(), false));
    EXPECT_FALSE(fs::exists(dir / "empty.xlsx"));
}

// setPart registers a part under the exact name given. addPart takes the lowest number not yet
// used for that prefix and extension, comparing names without regard to case. With image1.png and
// IMAGE3.PNG present, PNGs get 2 and then 4, while the first JPEG gets 1.
TEST(XlsxBook, NewPartsTakeTheLowestFreeNumberAndNeverReplaceOthers) {
    XMLBook book;
    auto bytes = [] { return std::make_unique<BinaryFile>("x", 1); };
    book.setPart(bytes(), u"/xl/media/image1.png");
    book.setPart(bytes(), u"/xl/media/IMAGE3.PNG");
    struct Case {
        const char16_t* extension;
        const char16_t* name;
    } cases[] = {
        {u"png", u"/xl/media/image2.png"},
        {u"png", u"/xl/media/image4.png"},  // 3 is taken whatever its letter case
        {u"jpg", u"/xl/media/image1.jpg"},  // numbers run per extension
    };
    for (const auto& c : cases) EXPECT_EQ(book.addPart(bytes(), u"/xl/media/image", c.extension), c.name);
    // Replacing an existing name, in any letter case, throws with the spelling that was passed in.
    // The original styles object stays registered.
    try {
        book.setPart(bytes(), u"/XL/STYLES.XML");
        ADD_FAILURE() << "a registered part was replaced";
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "part /XL/STYLES.XML already exists");
    }
    EXPECT_NE(book.findPart<XFile>(u"/xl/styles.xml"), nullptr);
    EXPECT_EQ(book.styles(), book.findPart<Styles<excelNormal_tag>>(u"/xl/styles.xml"));
}

TEST(XlsxBook, LoadFormsBuildTheSameParts) {
    SKIP_WITHOUT_FIXTURES();
    fs::path tempFile = scratchDir() / "entry.tmp";
    // Each fixture is loaded three ways: from the file, from memory, and through a temporary file,
    // which must be deleted once the load finishes. All three must give the same part names. The
    // file and temporary-file forms must also serialise every part identically.
    for (const char* file : {"openpyxl.xlsx", "lxw.xlsx", "libreoffice.xlsx", "lxw-vba.xlsm"}) {
        fs::path path = xlsxFixtures() / file;
        std::u16string name = wide(path);
        std::u16string temp = wide(tempFile);
        std::string bytes = readFile(path);

        XMLBook fromFile, fromMemory, throughTemp;
        ASSERT_TRUE(fromFile.load(name.c_str(), nullptr)) << file << ": " << fromFile.errorMessage();
        // A sheet argument of -1 loads every sheet; the partial-read test passes a sheet index in
        // the same place.
        ASSERT_TRUE(fromMemory.loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << fromMemory.errorMessage();
        ASSERT_TRUE(throughTemp.load(name.c_str(), temp.c_str())) << throughTemp.errorMessage();
        EXPECT_FALSE(fs::exists(tempFile));
        EXPECT_EQ(partNames(fromFile), partNames(fromMemory)) << file;
        EXPECT_EQ(partNames(fromFile), partNames(throughTemp)) << file;
        for (const auto& [part, object] : fromFile.parts()) {
            std::string a, b;
            object->save(a);
            throughTemp.parts().at(part)->save(b);
            EXPECT_EQ(a, b) << narrow(part);
        }
        EXPECT_STREQ(fromFile.errorMessage(), "ok");
        EXPECT_GT(fromFile.sheetCount(), 0);
        EXPECT_EQ(fromFile.sheetType(0), SheetTypeSheet);
        // On a loaded package, styles() and sharedStrings() return the package's own parts and add
        // none.
        size_t parts = fromFile.parts().size();
        EXPECT_NE(fromFile.styles(), nullptr) << file;  // the package's own
        EXPECT_EQ(fromFile.parts().size(), parts);
        if (fromFile.parts().count(u"/xl/sharedStrings.xml")) {
            EXPECT_NE(fromFile.sharedStrings(), nullptr);
        }
        EXPECT_EQ(fromFile.parts().size(), parts);
    }
}

// Sheet 3 of lxw.xlsx is a chart. Its name and type can be read, but getSheet returns null with
// "sheet not found". A later successful call resets the message to "ok".
TEST(XlsxBook, SheetsNamesAndInformation) {
    SKIP_WITHOUT_FIXTURES();
    XMLBook book;
    std::u16string name = wide(xlsxFixtures() / "lxw.xlsx");
    ASSERT_TRUE(book.load(name.c_str(), nullptr)) << book.errorMessage();
    ASSERT_EQ(book.sheetCount(), 4);
    EXPECT_EQ(std::u16string(book.getSheetName(1)), u"Pictures & Links");
    EXPECT_EQ(std::u16string(book.getSheetName(3)), u"Chart");
    EXPECT_EQ(book.sheetType(3), SheetTypeChart);
    EXPECT_STREQ(book.errorMessage(), "ok");
    EXPECT_EQ(book.getSheet(3), nullptr);
    EXPECT_STREQ(book.errorMessage(), "sheet not found");
    EXPECT_EQ(book.sheetPath(2), u"/xl/worksheets/sheet3.xml");
    EXPECT_NE(book.getSheet(0), nullptr);
    EXPECT_STREQ(book.errorMessage(), "ok");
    EXPECT_EQ(book.getSheetName(4), nullptr);
    EXPECT_EQ(book.pictureSize(), 2);
    EXPECT_EQ(book.getPicture(1, nullptr, nullptr), PictureTypeJpeg);

    // loadInfo keeps only the sheet list: two parts, no workbook relationships and no pictures.
    ASSERT_TRUE(book.loadInfo(name.c_str())) << book.errorMessage();
    EXPECT_EQ(book.sheetCount(), 4);
    EXPECT_EQ(book.workbookRelationships(), nullptr);
    EXPECT_EQ(book.pictureSize(), 0);
    EXPECT_EQ(book.parts().size(), 2u);  // content types and the workbook
}

// openpyxl writes the sheets before the workbook part and its relationships:
// a read of one sheet must still leave the others, and all that is theirs, out.
TEST(XlsxBook, PartialReadsKeepOneSheetInAnyArchiveOrder) {
    // Loading one sheet by index keeps it as sheet 0 and drops the other sheets' parts. It also
    // drops what belongs only to them, such as drawings, charts, comments, media and their
    // relationship parts. Their content types no longer name a worksheet, and one worksheet
    // relationship remains. The trimmed book must still save.
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* file;
        int sheet;
        const char16_t* name;
        std::vector<std::u16string> gone;
    } cases[] = {
        {"openpyxl.xlsx", 1, u"Second", {u"/xl/worksheets/sheet1.xml", u"/xl/worksheets/sheet3.xml"}},
        {"openpyxl.xlsx", 0, u"First", {u"/xl/worksheets/sheet2.xml"}},
        {"lxw.xlsx", 2, u"Table",
         {u"/xl/worksheets/sheet1.xml", u"/xl/drawings/drawing1.xml", u"/xl/charts/chart1.xml",
          u"/xl/comments1.xml", u"/xl/media/image1.png", u"/xl/worksheets/_rels/sheet2.xml.rels"}},
        {"lxw.xlsx", 1, u"Pictures & Links", {u"/xl/charts/chart1.xml", u"/xl/comments1.xml"}},
    };
    for (const auto& c : cases) {
        std::string bytes = readFile(xlsxFixtures() / c.file);
        XMLBook book;
        ASSERT_TRUE(book.loadRaw(bytes.data(), unsigned(bytes.size()), c.sheet, -1, -1)) << book.errorMessage();
        ASSERT_EQ(book.sheetCount(), 1) << c.file << " " << c.sheet;
        EXPECT_EQ(std::u16string(book.getSheetName(0)), c.name);
        EXPECT_EQ(book.sheetType(0), SheetTypeSheet);
        for (const auto& part : c.gone) {
            EXPECT_EQ(book.parts().count(part), 0u) << c.file << " kept " << narrow(part);
            EXPECT_EQ(book.contentTypes()->contentType(part).find(u"worksheet"), std::u16string::npos);
        }
        EXPECT_EQ(book.workbookRelationships()->countByType(
                      u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"),
                  1);
        std::string saved = savedRaw(book);
        EXPECT_FALSE(saved.empty());
    }
    // The kept sheet's own names now belong to sheet 0; the cut sheets' names
    // go, and so do the names that refer into them.
    XMLBook book;
    std::string bytes = readFile(xlsxFixtures() / "openpyxl.xlsx");
    ASSERT_TRUE(book.loadRaw(bytes.data(), unsigned(bytes.size()), 1, -1, -1)) << book.errorMessage();
    std::string workbook;
    for (const auto& [entry, text] : zipEntries(savedRaw(book)))
        if (entry == "xl/workbook.xml") workbook = text;
    // The kept sheet's local defined name is re-indexed to 0, while the others are removed.
    EXPECT_NE(workbook.find("<definedName name=\"LocalSecond\" localSheetId=\"0\">"), std::string::npos) << workbook;
    EXPECT_EQ(workbook.find("LocalFirst"), std::string::npos);
    EXPECT_EQ(workbook.find("Everything"), std::string::npos);
    // openpyxl.xlsx has three sheets, so index 3 is refused.
    EXPECT_FALSE(book.loadRaw(bytes.data(), unsigned(bytes.size()), 3, -1, -1));
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
}

// Saving removes the calculation chain part and its relationship, and its name falls back to the
// default type application/xml. The workbook's content type follows the target's ending without
// regard to case. For .zip, which follows .xltx here, the template type is expected. The saved
// workbook asks for a full recalculation on load.
TEST(XlsxBook, SaveDropsTheCalcChainAndTypesTheWorkbookByEnding) {
    SKIP_WITHOUT_FIXTURES();
    auto dir = scratchDir();
    XMLBook book;
    std::u16string name = wide(xlsxFixtures() / "calcchain.xlsx");
    ASSERT_TRUE(book.load(name.c_str(), nullptr)) << book.errorMessage();
    ASSERT_NE(book.parts().count(u"/xl/calcChain.xml"), 0u);
    struct Case {
        const char* file;
        const char16_t* type;
    } cases[] = {
        {"out.XLSM", u"application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
        {"out.xltx", u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
        {"out.zip", u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
        {"out.xltm", u"application/vnd.ms-excel.template.macroEnabled.main+xml"},
        {"out.xlsx", u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    };
    for (const auto& c : cases) {
        std::u16string target = wide(dir / c.file);
        ASSERT_TRUE(book.save(target.c_str(), false)) << book.errorMessage();
        EXPECT_STREQ(book.errorMessage(), "ok");
        EXPECT_EQ(book.contentTypes()->contentType(u"/xl/workbook.xml"), c.type) << c.file;
    }
    EXPECT_EQ(book.parts().count(u"/xl/calcChain.xml"), 0u);
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/calcChain.xml"), u"application/xml");
    EXPECT_EQ(book.workbookRelationships()->countByType(
                  u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain"),
              0);
    auto entries = zipEntries(readFile(dir / "out.xlsx"));
    for (const auto& [entry, bytes] : entries) {
        EXPECT_NE(entry, "xl/calcChain.xml");
        if (entry == "xl/workbook.xml") {
            EXPECT_NE(bytes.find("<calcPr calcId=\"124519\" fullCalcOnLoad=\"true\"/>"), std::string::npos) << bytes;
        }
    }
}

// A package whose workbook part has another name is typed under that name.
TEST(XlsxBook, SaveTypesTheWorkbookUnderItsOwnName) {
    // partPath returns the workbook's actual name, /xl/main.xml. The save types that name by the
    // .xlsm ending, and /xl/workbook.xml gets only the default type.
    SKIP_WITHOUT_FIXTURES();
    XMLBook book;
    std::u16string name = wide(xlsxFixtures() / "renamed-workbook.xlsx");
    ASSERT_TRUE(book.load(name.c_str(), nullptr)) << book.errorMessage();
    std::u16string own = book.partPath(&book);
    EXPECT_EQ(own, u"/xl/main.xml");
    EXPECT_EQ(book.sheetCount(), 3);
    std::u16string target = wide(scratchDir() / "out.xlsm");
    ASSERT_TRUE(book.save(target.c_str(), false)) << book.errorMessage();
    EXPECT_EQ(book.contentTypes()->contentType(own), u"application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/workbook.xml"), u"application/xml");
}

// Each load form runs on a fresh book, and the test checks its result, the number of sheets it
// leaves and the message. A single sheet or a row range keeps one sheet, and a sheet of -1 keeps
// all three.
TEST(XlsxBook, LoadSlots) {
    SKIP_WITHOUT_FIXTURES();
    std::u16string name = wide(xlsxFixtures() / "openpyxl.xlsx");
    std::u16string missing = wide(xlsxFixtures() / "no-such.xlsx");
    struct Case {
        const char* slot;
        std::function<bool(IBook&)> call;
        bool ok;
        int sheets;
        const char* message;
    } cases[] = {
        {"load", [&](IBook& b) { return b.load(name.c_str(), nullptr); }, true, 3, "ok"},
        {"loadSheet", [&](IBook& b) { return b.loadSheet(name.c_str(), 2, nullptr); }, true, 1, "ok"},
        {"loadPartially", [&](IBook& b) { return b.loadPartially(name.c_str(), 0, 2, 5, nullptr); }, true, 1, "ok"},
        {"loadPartially, all sheets", [&](IBook& b) { return b.loadPartially(name.c_str(), -1, 0, 0, nullptr); },
         true, 3, "ok"},
        {"loadInfo", [&](IBook& b) { return b.loadInfo(name.c_str()); }, true, 3, "ok"},
        {"loadWithoutEmptyCells", [&](IBook& b) { return b.loadWithoutEmptyCells(name.c_str()); }, false, 0,
         "Book::loadWithoutEmptyCells() is not supported for xlsx files"},
        {"load, no file", [&](IBook& b) { return b.load(missing.c_str(), nullptr); }, false, 0, "No such file"},
        {"load, null name", [&](IBook& b) { return b.load(nullptr, nullptr); }, false, 0, "file name can't be 0"},
        {"loadRaw, null", [&](IBook& b) { return b.loadRaw(nullptr, 10, -1, -1, -1); }, false, 0,
         "Not a zip archive"},
    };
    for (const auto& c : cases) {
        BookPtr book = newXlsxBook();
        EXPECT_EQ(c.call(*book), c.ok) << c.slot;
        EXPECT_EQ(book->sheetCount(), c.sheets) << c.slot;
        EXPECT_STREQ(book->errorMessage(), c.message) << c.slot;
    }
}

// A part whose save always throws, used to make every save of the book fail partway through.
struct ThrowingPart : XFile {
    void save(std::string&) override { throw xlerror("this part cannot be written"); }
};

// Neither a direct save nor a save through temporary files may touch the old file or leave
// anything behind, so the folder keeps exactly one entry. The message comes from the exception the
// part threw.
TEST(XlsxBook, FailedSavesKeepTheOldFileAndFailedLoadsKeepTheBook) {
    SKIP_WITHOUT_FIXTURES();
    auto dir = scratchDir();
    fs::path target = dir / "book.xlsx";
    writeFile(target, "the old file");
    XMLBook book;
    std::u16string name = wide(xlsxFixtures() / "openpyxl.xlsx");
    ASSERT_TRUE(book.load(name.c_str(), nullptr));
    book.setPart(std::make_unique<ThrowingPart>(), u"/xl/zzz.xml");
    std::u16string out = wide(target);
    for (bool useTemp : {false, true}) {
        EXPECT_FALSE(book.save(out.c_str(), useTemp));
        EXPECT_STREQ(book.errorMessage(), "this part cannot be written");
        EXPECT_EQ(readFile(target), "the old file");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }

    // A read-only folder: the save fails with libzip's text, nothing changes.
    fs::path locked = dir / "locked";
    fs::create_directory(locked);
    writeFile(locked / "book.xlsx", "locked old file");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    XMLBook fresh;
    ASSERT_TRUE(fresh.load(name.c_str(), nullptr));
    std::u16string lockedTarget = wide(locked / "book.xlsx");
    bool saved = fresh.save(lockedTarget.c_str(), false);
    // Permissions are restored straight after the save so that the scratch folder can be cleaned.
    // The check is skipped for root, which can write despite the permissions.
    fs::permissions(locked, fs::perms::owner_all);
    if (geteuid() != 0) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(readFile(locked / "book.xlsx"), "locked old file");
    }

    // A failed read keeps the book as it was, with the part that cannot be
    // written: its saves still fail and leave the old file.
    const int sheets = book.sheetCount();
    std::string junk = "PK\x03\x04 definitely not a package";
    EXPECT_FALSE(book.loadRaw(junk.data(), unsigned(junk.size()), -1, -1, -1));
    EXPECT_STREQ(book.errorMessage(), "Not a zip archive");
    EXPECT_EQ(book.sheetCount(), sheets);
    EXPECT_FALSE(book.save(out.c_str(), false));
    EXPECT_STREQ(book.errorMessage(), "this part cannot be written");
    EXPECT_EQ(readFile(target), "the old file");
}

}  // namespace
