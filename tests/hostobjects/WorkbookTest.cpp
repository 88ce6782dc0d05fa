// Workbook objects: a new book, sheets, formats and fonts by index, custom
// number formats, the file type, properties, saving through links and over
// read-only files, and the failures $error receives with the method names it
// is given (Boolean methods answering kFalse).
#include <filesystem>
#include <set>

#include "tests/hostobjects/OmnisScript.h"
#include "tests/support/TestSupport.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

class WorkbookTest : public OmnisScript {};

// A new book starts with no sheets and an active sheet of 0, so the range text for $getSheet
// quotes a count of 0. After two $addSheet calls the count reads 2.
TEST_F(WorkbookTest, NewBookHasNoSheetAndCountsFromOne) {
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 0);
    EXPECT_EQ(HostSim::integer(get(book, 2504)), 0);
    call(book, 2006, {i(1)});
    EXPECT_EQ(lastError().longText,
              "First parameter, sheetIndex, is out of range.  Must be between 1 and the number of Worksheets(0)");
    addSheet("One");
    addSheet("Two");
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 2);
    // $getSheet accepts the index as an Integer here and as the Character "2" below. Both reach
    // the same sheet, because text written through the first handle reads back through the second.
    omnis::InstanceRec* second = objectOf(call(book, 2006, {i(2)}));
    ASSERT_NE(second, nullptr);
    set(cellAt(second, 1, i(1)), 4103, t("in two"));
    omnis::InstanceRec* again = objectOf(call(book, 2006, {t("2")}));
    EXPECT_EQ(HostSim::text(get(cellAt(again, 1, i(1)), 4103)), "in two");

    // The format and font counts are read from the book rather than assumed. Valid indexes run
    // from 1 to these counts inclusive, and the out-of-range texts quote the count.
    const std::int32_t formats = HostSim::integer(get(book, 2502));
    const std::int32_t fonts = HostSim::integer(get(book, 2503));
    EXPECT_NE(objectOf(call(book, 2012, {i(1)})), nullptr);
    EXPECT_NE(objectOf(call(book, 2012, {i(formats)})), nullptr);
    EXPECT_NE(objectOf(call(book, 2013, {i(fonts)})), nullptr);
    // The three valid lookups add no $error report.
    EXPECT_TRUE(errors().empty());
    call(book, 2012, {i(formats + 1)});
    EXPECT_EQ(lastError().longText, "First parameter, index, is out of range.  Must be between 1 and size of Formats(" +
                                        std::to_string(formats) + ")");
    // Index 0 is below the range, so it fails just as formats + 1 does above it.
    call(book, 2013, {i(0)});
    EXPECT_EQ(lastError().longText,
              "First parameter, index, is out of range.  Must be between 1 and size of Fonts(" + std::to_string(fonts) +
                  ")");

    // Active sheet: a value above the count is ignored, below 1 the engine refuses.
    set(book, 2504, i(2));
    EXPECT_EQ(HostSim::integer(get(book, 2504)), 2);
    set(book, 2504, i(3));
    EXPECT_EQ(HostSim::integer(get(book, 2504)), 2);
    set(book, 2504, i(INT32_MIN));
    // errorMessage() carries the engine's own text for the refusal. The active sheet stays at its
    // last accepted value.
    EXPECT_EQ(errorMessage(), "index is out of range");
    EXPECT_EQ(HostSim::integer(get(book, 2504)), 2);

    // Deleting sheet 1 of two succeeds. The second delete would leave the book empty, so the
    // engine refuses it with kFalse and its message. No $error report is added, as the check below
    // shows.
    EXPECT_EQ(call(book, 2007, {i(1)}).result->boolCode, omnis::BoolTrue);
    EXPECT_EQ(call(book, 2007, {i(1)}).result->boolCode, omnis::BoolFalse);
    EXPECT_EQ(errorMessage(), "can't remove the last sheet in workbook");
    EXPECT_TRUE(errors().empty());
}

// Each row is one call that must fail. It gives the expected $error code, the prefix of the long
// text and the method name the report must carry.
TEST_F(WorkbookTest, FailureTableWithMethodNames) {
    omnis::InstanceRec* font = addFont();
    omnis::InstanceRec* format = addFormat();
    // Recorded so the failing $addSheet rows can be shown, at the end, to have added no sheet.
    const std::int32_t sheetsBefore = HostSim::integer(get(book, 2501));
    const struct {
        std::uint32_t method;
        // Parameters are built from the fixture at call time. Rows using the local font and format
        // capture them by reference.
        std::function<Values(WorkbookTest&)> params;
        std::int32_t code;
        std::string longText;
        // Method 2099 is unknown, so its row expects code -101 with an empty text and an empty
        // name.
        const char* name;
    } cases[] = {
        {2001, [](WorkbookTest&) { return Values{}; }, -102, "", "$load"},
        {2002, [](WorkbookTest&) { return Values{}; }, -102, "", "$save"},
        {2003, [](WorkbookTest& w) { return Values{w.sim.makeBinary({})}; }, -102, "No data in parameter", "$loadraw"},
        {2004, [](WorkbookTest&) { return Values{}; }, -102, "", "$saveraw"},
        {2005, [](WorkbookTest&) { return Values{}; }, -102, "First parameter, sheetName, is required.", "$addSheet"},
        {2005, [&](WorkbookTest& w) { return Values{w.t("S"), w.obj(format)}; }, -102,
         "Unrecognized second parameter, initWorksheet.", "$addSheet"},
        {2005, [](WorkbookTest& w) { return Values{w.t("S"), w.i(4)}; }, -102,
         "Unrecognized second parameter, initWorksheet.", "$addSheet"},
        {2005, [](WorkbookTest& w) { return Values{w.t("")}; }, -2, "Worksheet object returned empty. Error: ",
         "$addSheet"},
        {2006, [](WorkbookTest& w) { return Values{w.t("first")}; }, -102, "First parameter, sheetIndex, is required.",
         "$getSheet"},
        {2007, [](WorkbookTest& w) { return Values{w.i(-1)}; }, -102,
         "First parameter, sheetIndex, is out of range.  Must be between 1 and the number of Worksheets(0)",
         "$delSheet"},
        {2008, [](WorkbookTest& w) { return Values{w.t("bold")}; }, -2, "Unrecognized first parameter, initFormat.",
         "$addFormat"},
        {2008, [&](WorkbookTest& w) { return Values{w.obj(font)}; }, -102, "Unrecognized first parameter, initFormat.",
         "$addFormat"},
        {2009, [&](WorkbookTest& w) { return Values{w.obj(format, true)}; }, -102,
         "Unrecognized first parameter, initFont.", "$addFont"},
        {2010, [](WorkbookTest&) { return Values{}; }, -102, "First parameter, customNumFormat, is required.",
         "$addCustomNumFormat"},
        {2011, [](WorkbookTest&) { return Values{}; }, -102, "First parameter, fmt, is required.", "$customNumFormat"},
        {2012, [](WorkbookTest&) { return Values{}; }, -102, "First parameter, index, is required.", "$format"},
        {2014, [](WorkbookTest& w) { return Values{w.t("/no/such/picture.png")}; }, -2,
         "Unable to add picture: \"/no/such/picture.png\".  Error: can't open file", "$addPicture"},
        {2015, [](WorkbookTest& w) { return Values{w.sim.makeBinary({})}; }, -102, "No binary data in parameter",
         "$addPictureRaw"},
        {2015, [](WorkbookTest& w) { return Values{w.sim.makeBinary({1, 2, 3})}; }, -2,
         "Unable to add picture from binary.  Error: ", "$addPictureRaw"},
        {2099, [](WorkbookTest&) { return Values{}; }, -101, "", ""},
    };
    // Omnis code that tests the result of a method promising a Boolean sees kFalse.
    const std::set<std::uint32_t> booleanMethods = {2001, 2002, 2003, 2004, 2007};
    // Every row is run against the same book. Each check depends only on the last report after its
    // own call.
    for (const auto& c : cases) {
        const hostsim::CallResult result = call(book, c.method, c.params(*this));
        // Only methods promising a Boolean must return a value, and that value must be kFalse. For
        // the others the result is not examined.
        if (booleanMethods.count(c.method)) {
            ASSERT_NE(result.result, nullptr) << c.method;
            EXPECT_EQ(result.result->boolCode, omnis::BoolFalse) << c.method;
        }
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, c.code) << c.method << " " << c.longText;
        // Texts that end in "Error: " go on with the engine's message.
        EXPECT_EQ(report.longText.substr(0, c.longText.size()), c.longText) << c.method;
        // An empty expected text would match any prefix, so it is checked exactly here.
        if (c.longText.empty()) {
            EXPECT_EQ(report.longText, "");
        }
        EXPECT_EQ(report.method, c.name);
    }
    // None of the failed $addSheet calls, including the one with an empty name, left a sheet
    // behind.
    EXPECT_EQ(HostSim::integer(get(book, 2501)), sheetsBefore);
    // Method 2018 with these four parameters adds no $error report.
    call(book, 2018, {i(1), t("x"), t("y"), t("z")});
    EXPECT_TRUE(errors().empty());
}

// Custom number formats get ids of at least 164. Adding the same format string twice returns the
// same id rather than a second one.
TEST_F(WorkbookTest, CustomNumberFormatsAndProperties) {
    const std::int32_t id = HostSim::integer(call(book, 2010, {t("#,##0.000")}).result);
    EXPECT_GE(id, 164);
    EXPECT_EQ(HostSim::integer(call(book, 2010, {t("#,##0.000")}).result), id);
    EXPECT_EQ(HostSim::text(call(book, 2011, {i(id)}).result), "#,##0.000");
    // Id 14 was never added through 2010, and $customNumFormat gives an empty text for it.
    EXPECT_EQ(HostSim::text(call(book, 2011, {i(14)}).result), "");

    // The default font is Arial 10. Both properties accept new values and read them back.
    EXPECT_EQ(HostSim::text(get(book, 2505)), "Arial");
    EXPECT_EQ(HostSim::integer(get(book, 2506)), 10);
    set(book, 2505, t("Liberation Sans"));
    set(book, 2506, i(12));
    EXPECT_EQ(HostSim::text(get(book, 2505)), "Liberation Sans");
    EXPECT_EQ(HostSim::integer(get(book, 2506)), 12);
    set(book, 2507, b(true));  // not for .xls
    // The fixture's book stays at kFalse after assigning kTrue.
    EXPECT_EQ(get(book, 2507)->boolCode, omnis::BoolFalse);
    // canAssign reports 0 for the font count and 1 for the active sheet. The sheet count at 2501
    // is likewise read-only.
    EXPECT_EQ(sim.canAssign(book, 2503), 0);
    EXPECT_EQ(sim.canAssign(book, 2504), 1);
    EXPECT_EQ(set(book, 2501, i(5)), 1);  // read-only: nothing changes
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 0);
}

// Each file type gets its own scratch directory, so the .xls and .xlsx runs do not see each
// other's files.
TEST_F(WorkbookTest, SaveFollowsLinksAndLeavesReadOnlyFiles) {
    for (std::int32_t fileType : {10, 11}) {
        SCOPED_TRACE(fileType);
        const std::filesystem::path dir = test::scratchDir() / std::to_string(fileType);
        std::filesystem::create_directories(dir);
        test::writeFile(dir / "real", "old");
        test::writeFile(dir / "locked", "old");
        // Only the owner may read this file, so a save over it must be refused.
        std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read);
        // The link target is relative and resolves to "real" in the same directory.
        std::filesystem::create_symlink("real", dir / "link");
        // Method 2000 starts a new book of the given file type. One sheet is added so there is
        // content to save.
        call(book, 2000, {i(fileType)});
        addSheet("S");

        EXPECT_EQ(call(book, 2002, {t((dir / "link").string())}).result->boolCode, omnis::BoolTrue) << errorMessage();
        // Saving through the link writes the target's contents but keeps the link itself a
        // symbolic link.
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir / "link")));
        EXPECT_NE(test::readFile(dir / "real"), "old");

        // The refused save answers kFalse with the system's "Permission denied". The file keeps
        // its old contents.
        EXPECT_EQ(call(book, 2002, {t((dir / "locked").string())}).result->boolCode, omnis::BoolFalse);
        EXPECT_EQ(errorMessage(), "Permission denied");
        EXPECT_EQ(test::readFile(dir / "locked"), "old");
        EXPECT_TRUE(errors().empty());  // the engine's refusal is the answer, as for any failed save
    }
}

// Only values that read as 11 choose the .xlsx engine: the Integer, the constant and the Character
// "11". The Integer 12, the text "eleven" and an empty value all give .xls.
TEST_F(WorkbookTest, FileTypeChoosesTheEngineAndRgbMode) {
    // What $saveRaw writes tells the engines apart: an OLE2 compound file or a ZIP package.
    const std::vector<std::uint8_t> ole2 = {0xD0, 0xCF, 0x11, 0xE0};
    const std::vector<std::uint8_t> zip = {'P', 'K', 3, 4};
    const struct {
        std::function<omnis::ValueHandle(WorkbookTest&)> type;
        bool xlsx;
    } cases[] = {
        {[](WorkbookTest& w) { return w.i(11); }, true},       {[](WorkbookTest& w) { return w.i(10); }, false},
        {[](WorkbookTest& w) { return w.k(11); }, true},       {[](WorkbookTest& w) { return w.i(12); }, false},
        {[](WorkbookTest& w) { return w.t("eleven"); }, false}, {[](WorkbookTest& w) { return w.t("11"); }, true},
        {[](WorkbookTest& w) { return w.sim.makeEmpty(); }, false},
    };
    for (const auto& c : cases) {
        call(book, 2000, {c.type(*this)});
        // Each new book starts with no sheets, even after the previous row's loaded book.
        EXPECT_EQ(HostSim::integer(get(book, 2501)), 0);
        omnis::InstanceRec* sheet = addSheet("S");
        ASSERT_NE(sheet, nullptr);
        set(cellAt(sheet, 1, i(1)), 4103, t("kept"));
        // $saveRaw writes the book into the binary parameter. The bytes are read back from
        // params[1] after the call.
        hostsim::CallResult saved = call(book, 2004, {sim.makeBinary({}), i(0)});
        ASSERT_EQ(saved.result->boolCode, omnis::BoolTrue);
        const std::vector<std::uint8_t>& bytes = saved.params[1]->bytes;
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), c.xlsx ? zip : ole2);

        // RGB mode can be turned on for .xlsx only; off always reaches the engine.
        EXPECT_EQ(get(book, 2507)->boolCode, omnis::BoolFalse);
        set(book, 2507, b(true));
        EXPECT_EQ(get(book, 2507)->boolCode, c.xlsx ? omnis::BoolTrue : omnis::BoolFalse);
        set(book, 2507, b(false));
        EXPECT_EQ(get(book, 2507)->boolCode, omnis::BoolFalse);

        // $loadRaw of those bytes gives a book of the recorded type with the cell.
        ASSERT_EQ(call(book, 2003, {saved.params[1]}).result->boolCode, omnis::BoolTrue) << errorMessage();
        omnis::InstanceRec* loaded = objectOf(call(book, 2006, {i(1)}));
        EXPECT_EQ(HostSim::text(get(cellAt(loaded, 1, i(1)), 4103)), "kept");
        EXPECT_TRUE(errors().empty());
    }
}

// While refuseNewInstance is set, the host refuses to make new instances. Every method that
// returns an object then gives a null result and a -2 report naming the object kind.
TEST_F(WorkbookTest, ResultInstancesTheHostRefusesAreReported) {
    omnis::InstanceRec* sheet = addSheet();
    omnis::InstanceRec* format = addFormat();
    omnis::InstanceRec* font = addFont();
    // The sheet, format and font are made first, because once refusal is on they could not be
    // created.
    sim.refuseNewInstance = true;
    const struct {
        omnis::InstanceRec* on;
        std::uint32_t method;
        std::function<Values(WorkbookTest&)> params;
        const char* longText;
    } cases[] = {
        {book, 2005, [](WorkbookTest& w) { return Values{w.t("Two")}; }, "Worksheet object returned empty."},
        {book, 2006, [](WorkbookTest& w) { return Values{w.i(1)}; }, "Worksheet object returned empty."},
        {book, 2008, [](WorkbookTest&) { return Values{}; }, "Format object returned empty."},
        {book, 2013, [](WorkbookTest& w) { return Values{w.i(1)}; }, "Font object returned empty."},
        {sheet, 3000, [](WorkbookTest& w) { return Values{w.i(1), w.i(1)}; }, "Cell object returned empty."},
        {format, 5002, [](WorkbookTest&) { return Values{}; }, "Format object returned empty."},
        {font, 6000, [](WorkbookTest&) { return Values{}; }, "Font object returned empty."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.on, c.method, c.params(*this)).result, nullptr);
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, -2) << c.longText;
        EXPECT_EQ(report.longText, c.longText);
    }
    // Property reads that would make an object give the empty value.
    EXPECT_TRUE(get(format, 5102) == nullptr || get(format, 5102)->empty);
    // Switched back so later code in this test can make instances again.
    sim.refuseNewInstance = false;
}

// After copyObject, the copy and the original work on one book. A sheet added through the copy
// raises the original's count from 1 to 2.
TEST_F(WorkbookTest, CopiesShareTheBook) {
    addSheet("Shared");
    // Tracked in made like the other instances the tests create.
    omnis::InstanceRec* copy = sim.newBareInstance(ClassWorkbook, 1);
    made.push_back(copy);
    EXPECT_EQ(sim.copyObject(ClassWorkbook, 1, book, copy), 1);
    EXPECT_EQ(HostSim::integer(get(copy, 2501)), 1);
    call(copy, 2005, {t("Second")});
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 2);
    // A copy onto an object of another class changes nothing.
    omnis::InstanceRec* font = addFont();
    // The book's state is not copied onto the font, so the font name stays at Arial.
    sim.copyObject(ClassFont, 1, book, font);
    EXPECT_EQ(HostSim::text(get(font, 6107)), "Arial");
}

}  // namespace
}  // namespace ledgerline::host
