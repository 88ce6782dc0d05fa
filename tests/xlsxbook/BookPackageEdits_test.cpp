// Sheet edits that must keep a package whole: sheets and their parts added to
// a package whose workbook part is not in /xl/; copies that run into stray
// relationship parts, that hold tables or pictures; insertions undone when
// they fail; the last visible sheet; saving a book read for its information;
// names into the sheets a partial read leaves out; drawing object ids beside
// groups and kept markup. What we save is read back by openpyxl (and
// LibreOffice where the layout or the tables matter).
#include "BookTestSupport.h"

#include "engine/xlsx/Drawing.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <functional>

namespace ledgerline::test {
namespace {

namespace fs = std::filesystem;
using tabulix::XMLBook;

fs::path fixture(const char* name) { return fs::path(PACKAGE_FIXTURE_DIR) / name; }

bool load(XMLBook& book, const fs::path& path) { return book.load(path.u16string().c_str(), nullptr); }

// What check_edits.py reads of the files.
CommandResult checkEdits(const std::vector<std::string>& files) {
    std::vector<std::string> argv{systemPython(), (sourceDir() / "tests/xlsxbook/check_edits.py").string()};
    argv.insert(argv.end(), files.begin(), files.end());
    return run(argv);
}

// Every sheet of the book reached again after a save and a read of the saved file.
void expectSheetsReload(XMLBook& book, const fs::path& saved) {
    XMLBook again;
    ASSERT_TRUE(load(again, saved)) << again.errorMessage();
    EXPECT_EQ(again.sheetCount(), book.sheetCount());
    for (int i = 0; i < again.sheetCount(); ++i) EXPECT_NE(again.getSheet(i), nullptr) << i << again.errorMessage();
}

TEST(BookPackageEdits, EditedPackagesReadElsewhere) {
    struct Case {
        const char* name;
        const char* fixture;
        std::function<void(XMLBook&)> edit;
        std::vector<std::string> expected;  // lines of check_edits.py, after "FILE"
    };
    const Case cases[] = {
        {"excel-layout", "excel-layout.xlsx",
         [](XMLBook& book) {
             // A new sheet with a number, a text (new shared strings) and a
             // picture (new drawing and media); a copy of the picture sheet.
             auto* added = book.addSheet(u"Added", nullptr);
             ASSERT_NE(added, nullptr) << book.errorMessage();
             EXPECT_EQ(book.sheetCount(), 3);
             EXPECT_EQ(book.sheetPath(2), u"/excel/worksheets/sheet3.xml");
             added->writeNumber(0, 0, 7, nullptr);
             added->writeString(1, 0, u"new text", nullptr, tabulix::TypeString);
             int blue = book.addPicture((fs::path(PACKAGE_FIXTURE_DIR) / "blue.png").u16string().c_str());
             ASSERT_GE(blue, 0) << book.errorMessage();
             added->setPicture(2, 1, blue, 1.0, 0, 0, tabulix::PositionMoveAndSize);
             EXPECT_STREQ(book.errorMessage(), "ok");
             int pictures = book.pictureSize();
             auto* copy = book.insertSheet(0, u"Copy", book.getSheet(1));
             ASSERT_NE(copy, nullptr) << book.errorMessage();
             // The copied picture is a picture of the book of its own.
             EXPECT_EQ(book.pictureSize(), pictures + 1);
             int id = copy->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
             EXPECT_EQ(id, pictures) << book.errorMessage();
             EXPECT_EQ(book.getSheet(2)->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr),
                       0);
         },
         {": faults []", ": sheets ['Copy', 'Data', 'Pics', 'Added']",
          " Copy: images 1 tables [] cells ['A1=picture below']",
          " Data: images 0 tables [] cells ['A1=1', 'B1=label', 'C1==SUM(A1:A3)', 'A2=2', 'A3=3']",
          " Added: images 1 tables [] cells ['A1=7', 'A2=new text']"}},
        {"stray-rels", "stray-rels.xlsx",
         [](XMLBook& book) {
             // Stray relationship parts stand where the next sheet's and the
             // copied drawing's would; neither is taken over.
             ASSERT_NE(book.addSheet(u"Copy", book.getSheet(1)), nullptr) << book.errorMessage();
             EXPECT_EQ(book.sheetPath(2), u"/xl/worksheets/sheet4.xml");
             ASSERT_NE(book.addSheet(u"Plain", nullptr), nullptr) << book.errorMessage();
             EXPECT_EQ(book.getSheet(3)->hyperlinkSize(), 0);
         },
         {": faults []", ": sheets ['Data', 'Pics', 'Copy', 'Plain']",
          " Copy: images 1 tables [] cells ['A1=picture below']", " Plain: images 0 tables [] cells []"}},
        {"table", "table.xlsx",
         [](XMLBook& book) {
             ASSERT_NE(book.addSheet(u"Data 2", book.getSheet(0)), nullptr) << book.errorMessage();
             // A copy of a copy: its table is named after the table it copies.
             ASSERT_NE(book.insertSheet(1, u"Data 3", book.getSheet(2)), nullptr) << book.errorMessage();
         },
         {": faults []", ": sheets ['Data', 'Data 3', 'Other', 'Data 2']",
          " Data: images 0 tables [('Tab1', 'Tab1', 1, 'A1:B4')]",
          " Data 2: images 0 tables [('Tab1_2', 'Tab1_2', 2, 'A1:B4')] cells ['A1=Item', 'B1=Amount', 'D1==SUM(B2:B4)'",
          " Data 3: images 0 tables [('Tab1_2_2', 'Tab1_2_2', 3, 'A1:B4')] cells ['A1=Item', 'B1=Amount', 'D1==SUM(B2:B4)'"}},
        {"table-last-id", "table-last-id.xlsx",
         [](XMLBook& book) {
             // The copy fails half-way (its table gets no id): the book is as it was.
             size_t parts = book.parts().size();
             std::string before = workbookXml(book);
             EXPECT_EQ(book.addSheet(u"Copy", book.getSheet(0)), nullptr);
             EXPECT_STREQ(book.errorMessage(), "table ids are exhausted");
             EXPECT_EQ(book.sheetCount(), 2);
             EXPECT_EQ(book.parts().size(), parts);
             EXPECT_EQ(workbookXml(book), before);
             EXPECT_EQ(book.contentTypes()->contentType(u"/xl/worksheets/sheet3.xml"), u"application/xml");
             EXPECT_EQ(book.workbookRelationships()->size(), 4);
             // A sheet without tables still goes in, where the failed one would have.
             ASSERT_NE(book.addSheet(u"Copy", book.getSheet(1)), nullptr) << book.errorMessage();
             EXPECT_EQ(book.sheetPath(2), u"/xl/worksheets/sheet3.xml");
         },
         {": faults []", ": sheets ['Data', 'Other', 'Copy']", " Copy: images 0 tables [] cells ['A1=other']"}},
        {"drawing-groups", "drawing-groups.xlsx",
         [](XMLBook& book) {
             auto* sheet = book.getSheet(1);
             ASSERT_NE(sheet, nullptr);
             sheet->setPicture(20, 1, 0, 1.0, 0, 0, tabulix::PositionMoveAndSize);
             sheet->setPicture(24, 1, 0, 1.0, 0, 0, tabulix::PositionMoveAndSize);
             EXPECT_STREQ(book.errorMessage(), "ok");
             auto* drawing = book.findPart<tabulix::Drawing>(u"/xl/drawings/drawing1.xml");
             ASSERT_NE(drawing, nullptr);
             std::string xml;
             static_cast<tabulix::XFile*>(drawing)->save(xml);
             EXPECT_NE(xml.find("id=\"21\" name=\"Picture 20\""), std::string::npos) << xml;
             EXPECT_NE(xml.find("id=\"22\" name=\"Picture 21\""), std::string::npos) << xml;
         },
         {": faults []", " Pics: images 3 tables []"}},
    };

    fs::path dir = scratchDir() / "package-edits";
    fs::remove_all(dir);
    fs::create_directories(dir / "csv");
    std::vector<std::string> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMLBook book;
        ASSERT_TRUE(load(book, fixture(c.fixture))) << book.errorMessage();
        c.edit(book);
        fs::path saved = dir / (std::string(c.name) + ".xlsx");
        ASSERT_TRUE(book.save(saved.u16string().c_str(), false)) << book.errorMessage();
        expectSheetsReload(book, saved);
        files.push_back(saved.string());
    }
    auto checked = checkEdits(files);
    ASSERT_EQ(checked.status, 0) << checked.output;
    for (const auto& c : cases)
        for (const auto& line : c.expected) {
            std::string wanted = (dir / (std::string(c.name) + ".xlsx")).string() + line;
            EXPECT_NE(checked.output.find(wanted), std::string::npos) << wanted << "\n" << checked.output;
        }

    // LibreOffice shows the new layout's sheets and the copied tables' values.
    std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + (dir / "lo-profile").string(),
                                  "--headless", "--norestore", "--convert-to",
                                  "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                  "--outdir", (dir / "csv").string(), (dir / "excel-layout.xlsx").string(),
                                  (dir / "table.xlsx").string()};
    auto converted = run(argv);
    ASSERT_EQ(converted.status, 0) << converted.output;
    struct Sheet {
        const char* file;
        const char* text;
    } sheets[] = {
        {"excel-layout-Copy.csv", "picture below\n"},
        {"excel-layout-Data.csv", "1,label,6\n2,,\n3,,\n"},
        {"excel-layout-Added.csv", "7\nnew text\n"},
        {"table-Data 2.csv", "Item,Amount,,6\na,1,,\nb,2,,\nc,3,,\n"},
        {"table-Data 3.csv", "Item,Amount,,6\na,1,,\nb,2,,\nc,3,,\n"},
    };
    for (const auto& s : sheets) EXPECT_EQ(readFile(dir / "csv" / s.file), s.text) << s.file;
}

TEST(BookPackageEdits, LastVisibleSheetStays) {
    using tabulix::SheetState;
    struct Case {
        std::vector<SheetState> states;
        int removed;
        const char* message;
    } cases[] = {
        {{tabulix::SheetStateVisible, tabulix::SheetStateHidden, tabulix::SheetStateVeryHidden}, 0,
         "a workbook must contain at least one visible worksheet"},
        {{tabulix::SheetStateHidden, tabulix::SheetStateVisible, tabulix::SheetStateVeryHidden}, 1,
         "a workbook must contain at least one visible worksheet"},
        {{tabulix::SheetStateVisible, tabulix::SheetStateHidden, tabulix::SheetStateVeryHidden}, 1, "ok"},
        {{tabulix::SheetStateVisible, tabulix::SheetStateHidden, tabulix::SheetStateVeryHidden}, 2, "ok"},
        {{tabulix::SheetStateVisible, tabulix::SheetStateVisible, tabulix::SheetStateHidden}, 0, "ok"},
    };
    for (const auto& c : cases) {
        auto book = bookWithSheets({u"A", u"B", u"C"});
        // Hidden ones first, while a visible one is left.
        for (int i = 0; i < 3; ++i) {
            if (c.states[size_t(i)] != tabulix::SheetStateVisible) {
                ASSERT_TRUE(book->getSheet(i)->setHidden(c.states[size_t(i)])) << book->errorMessage();
            }
        }
        bool ok = std::string(c.message) == "ok";
        EXPECT_EQ(book->delSheet(c.removed), ok) << c.removed;
        EXPECT_STREQ(book->errorMessage(), c.message);
        EXPECT_EQ(book->sheetCount(), ok ? 2 : 3);
        EXPECT_GE(book->visibleSheetCount(), 1);
        if (ok) {
            EXPECT_EQ(book->sheetState(book->activeSheet()), tabulix::SheetStateVisible);
        }
    }
}

// A book read for its information only holds no parts to write: saving it
// would destroy the file it came from.
TEST(BookPackageEdits, InformationOnlyBookIsNotSaved) {
    fs::path dir = scratchDir() / "info-only";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path path = dir / "book.xlsx";
    fs::copy_file(fixture("table.xlsx"), path);
    std::string before = readFile(path);
    XMLBook book;
    ASSERT_TRUE(book.loadInfo(path.u16string().c_str())) << book.errorMessage();
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_FALSE(book.save(path.u16string().c_str(), false));
    EXPECT_STREQ(book.errorMessage(), "integrity error: _boundSheets.size() != _sheets.size()");
    EXPECT_FALSE(book.save(path.u16string().c_str(), true));
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_FALSE(book.saveRaw(&data, &size));
    EXPECT_STREQ(book.errorMessage(), "integrity error: _boundSheets.size() != _sheets.size()");
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A full read afterwards saves again.
    ASSERT_TRUE(load(book, path)) << book.errorMessage();
    EXPECT_TRUE(book.save((dir / "again.xlsx").u16string().c_str(), false)) << book.errorMessage();
}

// A read of one sheet drops the names that refer into the sheets it leaves
// out, as removing those sheets would; the kept sheet's names scope sheet 0.
TEST(BookPackageEdits, PartialReadDropsNamesIntoCutSheets) {
    struct Case {
        int sheet;
        std::vector<NameEntry> names;
        const char* openpyxl;
    } cases[] = {
        {1,
         {{u"keep", u"Middle!$A$1", -1}, {u"local", u"Middle!$B$2", 0}},
         "names [('keep', None, 'Middle!$A$1'), ('local', 0, 'Middle!$B$2')]"},
        {0, {{u"everything", u"Data!$A$1:$C$8", -1}}, "names [('everything', None, 'Data!$A$1:$C$8')]"},
        {2, {{u"_xlnm.Print_Area", u"Last!$A$1:$B$2", 0}}, "names []"},
    };
    fs::path dir = scratchDir() / "partial-names";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (const auto& c : cases) {
        XMLBook book;
        ASSERT_TRUE(book.loadSheet(fixture("names.xlsx").u16string().c_str(), c.sheet, nullptr)) << book.errorMessage();
        EXPECT_EQ(definedNames(book), c.names) << c.sheet;
        fs::path saved = dir / ("sheet" + std::to_string(c.sheet) + ".xlsx");
        ASSERT_TRUE(book.save(saved.u16string().c_str(), false)) << book.errorMessage();
        files.push_back(saved.string());
    }
    auto checked = checkEdits(files);
    ASSERT_EQ(checked.status, 0) << checked.output;
    for (const auto& c : cases) {
        std::string file = (dir / ("sheet" + std::to_string(c.sheet) + ".xlsx")).string();
        EXPECT_NE(checked.output.find(file + ": faults []"), std::string::npos) << checked.output;
        EXPECT_NE(checked.output.find(file + ": " + c.openpyxl), std::string::npos) << checked.output;
    }
    // The print area of the last sheet stays with it when that sheet is read.
    XMLBook last;
    ASSERT_TRUE(last.loadSheet(fixture("names.xlsx").u16string().c_str(), 2, nullptr));
    int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
    EXPECT_TRUE(last.getSheet(0)->getNamedRange(u"_xlnm.Print_Area", &rowFirst, &rowLast, &colFirst, &colLast, -2,
                                                 nullptr));
    EXPECT_EQ(rowLast, 1);
}

}  // namespace
}  // namespace ledgerline::test
