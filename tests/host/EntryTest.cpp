// NVObjWndProc driven by the host simulator: the library answers, the class,
// method, property and constant lists, the static method, error reporting
// through $error, object copy, the release message, resource texts, the
// separator query and the host's faults.
#include <gtest/gtest.h>

#include "host/ClassTables.h"
#include "host/IntegerParse.h"
#include "host/NVObjBase.h"
#include "host/NVObjWndProc.h"
#include "host/ObjectRegistry.h"
#include "host/Params.h"
#include "host/StringTable.h"
#include "host/TextConvert.h"
#include "tests/hostsim/HostSim.h"

namespace ledgerline::host {
namespace {

using hostsim::CallResult;
using hostsim::HostSim;
using omnis::ValueHandle;

// Drives the component's window procedure through the host simulator and checks each answer
// against the class tables and string table the component publishes. The fixture's TearDown runs
// after every test and fails it if any component-made value or list object is still alive, or if
// the simulator logged misuse of a host handle, so each test must release whatever it makes. Most
// tests send one message and read the result handle through HostSim's static readers. The error
// tests instead call reportError directly on a registered object and read the $error call the
// simulator records. Tests that reset the first-call state reset it again at their end, so later
// tests start fresh.
std::string resourceText(std::uint32_t id) { return utf16ToUtf8(stringTableText(id)); }

// A text as the lists carry it: loaded with capacity 255, so at most 254 characters.
std::string listedText(std::uint32_t id) { return utf16ToUtf8(stringTableText(id).substr(0, 254)); }

// Every call leaves nothing behind: no value or list object the component
// made, and no misuse of host handles.
class EntryTest : public ::testing::Test {
protected:
    // Runs after every test body. Each misuse entry is reported on its own, so every problem
    // appears as a separate failure.
    void TearDown() override {
        EXPECT_EQ(sim.liveComponentValues(), 0u);
        EXPECT_EQ(sim.liveListObjects(), 0u);
        for (const auto& what : sim.misuse()) ADD_FAILURE() << what;
    }

    HostSim sim;
};

// The two text queries answer differently: the name message answers 0 and the prefix message
// answers 1. Both place their text in the result.
TEST_F(EntryTest, LibraryNameAndConstantPrefix) {
    CallResult name = sim.send(omnis::MsgLibraryName, 0, 1, 0, 0);
    EXPECT_EQ(name.answer, 0);
    EXPECT_EQ(HostSim::text(name.result), "Ledgerline");

    CallResult prefix = sim.send(omnis::MsgConstantPrefix, 0, 1, 0, 0);
    EXPECT_EQ(prefix.answer, 1);
    EXPECT_EQ(HostSim::text(prefix.result), "kXL");
}

// Each of these messages has a fixed answer and must make no result and add no owner to the
// registry. The owner count is read first, so owners left by earlier tests do not matter.
TEST_F(EntryTest, FixedAnswersTouchNothing) {
    const std::size_t owners = objectRegistry().ownerCount();
    const struct {
        std::uint32_t message;
        omnis::MsgResult answer;
    } cases[] = {
        {omnis::MsgFixed90000, 525},
        {omnis::MsgFixed2E0000, 196693},
        {omnis::MsgFixedA0000, 1},
        {omnis::MsgFixed310000, 1},
        {0x999999, 0},  // unknown messages answer 0
    };
    for (const auto& c : cases) {
        CallResult r = sim.send(c.message, ClassWorkbook, 1, 0, 0);
        EXPECT_EQ(r.answer, c.answer) << std::hex << c.message;
        EXPECT_EQ(r.result, nullptr);
    }
    EXPECT_EQ(objectRegistry().ownerCount(), owners);
}

// A window message the component does not handle goes to the host's default procedure, which the
// simulator answers with 77. The call counter proves it was handed off exactly once.
TEST_F(EntryTest, WindowMessagesGoToTheHostsDefaultProcedure) {
    EXPECT_EQ(sim.send(0x0010, 0, 1, 0, 0).answer, 77);
    EXPECT_EQ(sim.windowProcCalls(), 1);
}

// The columns are id, text, a zero, and a group text that only the first row carries. Ids 1002 to
// 1006 follow list order, and the spot checks on rows 1 and 4 tie two of them to their classes.
TEST_F(EntryTest, ObjectListHasFiveRowsWithOneGroupText) {
    CallResult r = sim.send(omnis::MsgObjectList, 0, 1, 0, 0);
    EXPECT_EQ(r.answer, 1);
    ASSERT_EQ(HostSim::typeOf(r.result), omnis::TypeList);
    ASSERT_EQ(HostSim::rowCount(r.result), 5u);
    const std::uint32_t ids[] = {1002, 1003, 1004, 1005, 1006};
    for (std::size_t row = 1; row <= 5; ++row) {
        const std::uint32_t id = ids[row - 1];
        EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 1)), static_cast<std::int32_t>(id));
        EXPECT_EQ(HostSim::text(HostSim::cell(r.result, row, 2)), resourceText(id));
        EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 3)), 0);
        EXPECT_EQ(HostSim::text(HostSim::cell(r.result, row, 4)), row == 1 ? "Ledgerline" : "");
    }
    EXPECT_EQ(HostSim::text(HostSim::cell(r.result, 1, 2)), "Workbook: Object representing an Excel Workbook");
    EXPECT_EQ(HostSim::text(HostSim::cell(r.result, 4, 2)), "Font: Object representing a Font for a Cell");
}

// The list holds one row: id 1901, result type 20, and an empty parameter sublist in column 6.
// Calling id 1901 answers 0 with a character result; any other id answers 0 with no result at all.
TEST_F(EntryTest, StaticMethods) {
    CallResult list = sim.send(omnis::MsgStaticMethodList, 0, 1, 0, 0);
    EXPECT_EQ(list.answer, 1);
    ASSERT_EQ(HostSim::rowCount(list.result), 1u);
    EXPECT_EQ(HostSim::integer(HostSim::cell(list.result, 1, 1)), 1901);
    EXPECT_EQ(HostSim::text(HostSim::cell(list.result, 1, 2)),
              "$tabulixVersion:$tabulixVersion() Returns version number of Tabulix that this library is compiled "
              "against.");
    EXPECT_EQ(HostSim::integer(HostSim::cell(list.result, 1, 3)), 20);
    const ValueHandle params = HostSim::cell(list.result, 1, 6);
    EXPECT_EQ(HostSim::typeOf(params), omnis::TypeList);
    EXPECT_EQ(HostSim::rowCount(params), 0u);

    CallResult version = sim.callStatic(1901);
    EXPECT_EQ(version.answer, 0);
    EXPECT_EQ(HostSim::typeOf(version.result), omnis::TypeCharacter);
    EXPECT_EQ(HostSim::text(version.result), "3.8.2.0");

    // The id is read from the low 16 bits.
    EXPECT_EQ(HostSim::text(sim.callStatic(0x10000 + 1901).result), "3.8.2.0");

    CallResult other = sim.callStatic(1902);
    EXPECT_EQ(other.answer, 0);
    EXPECT_EQ(other.result, nullptr);
}

// Expected table sizes per class. The list tests assert each table's size against these before
// comparing rows, so a changed table fails on its count first.
struct ClassCounts {
    std::uint32_t classId;
    std::size_t methods;
    std::size_t properties;
};

const ClassCounts kClassCounts[] = {
    {ClassWorkbook, 19, 8}, {ClassWorksheet, 25, 24}, {ClassCell, 6, 9}, {ClassFont, 1, 8}, {ClassFormat, 3, 23},
};

// Each row of the method list must mirror its table row: id, name text clipped as listedText clips
// it, result type, two zero columns, and a parameter sublist in column 6. Each sublist row holds
// name, type, flags and a zero.
TEST_F(EntryTest, MethodListsFollowTheTables) {
    for (const auto& counts : kClassCounts) {
        const auto table = methodRows(counts.classId);
        ASSERT_EQ(table.size(), counts.methods) << counts.classId;
        CallResult r = sim.listFor(omnis::MsgMethodList, counts.classId);
        EXPECT_EQ(r.answer, 1);
        ASSERT_EQ(HostSim::rowCount(r.result), counts.methods);
        for (std::size_t row = 1; row <= table.size(); ++row) {
            const MethodRow& m = table[row - 1];
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 1)), static_cast<std::int32_t>(m.id));
            // Method ids double as their name text ids, so a method's text is looked up in the
            // string table by its own id.
            EXPECT_EQ(m.id, m.nameTextId);
            const std::string name = HostSim::text(HostSim::cell(r.result, row, 2));
            EXPECT_EQ(name, listedText(m.id));
            // rfind starting at position 0 only matches at the front, so this checks for a leading
            // $.
            EXPECT_EQ(name.rfind('$', 0), 0u) << name;
            EXPECT_NE(name.find(':'), std::string::npos) << name;
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 3)), m.resultType);
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 4)), 0);
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 5)), 0);
            const ValueHandle params = HostSim::cell(r.result, row, 6);
            ASSERT_EQ(HostSim::rowCount(params), m.paramCount) << name;
            for (std::size_t p = 1; p <= m.paramCount; ++p) {
                const ParamRow& param = m.params[p - 1];
                const std::string paramName = HostSim::text(HostSim::cell(params, p, 1));
                EXPECT_FALSE(paramName.empty());
                EXPECT_EQ(paramName.find(':'), std::string::npos);
                EXPECT_EQ(HostSim::integer(HostSim::cell(params, p, 2)), param.type);
                EXPECT_EQ(HostSim::integer(HostSim::cell(params, p, 3)), static_cast<std::int32_t>(param.flags));
                EXPECT_EQ(HostSim::integer(HostSim::cell(params, p, 4)), 0);
            }
        }
    }
}

// Same row-for-row check as the method list, for properties. Column 5 is not compared; columns 6
// and 7 carry the first and last constant text ids.
TEST_F(EntryTest, PropertyListsFollowTheTables) {
    for (const auto& counts : kClassCounts) {
        const auto table = propertyRows(counts.classId);
        ASSERT_EQ(table.size(), counts.properties) << counts.classId;
        CallResult r = sim.listFor(omnis::MsgPropertyList, counts.classId);
        EXPECT_EQ(r.answer, 1);
        ASSERT_EQ(HostSim::rowCount(r.result), counts.properties);
        for (std::size_t row = 1; row <= table.size(); ++row) {
            const PropertyRow& p = table[row - 1];
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 1)), static_cast<std::int32_t>(p.id));
            EXPECT_EQ(HostSim::text(HostSim::cell(r.result, row, 2)), listedText(p.id));
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 3)), p.type);
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 4)), static_cast<std::int32_t>(p.flags));
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 6)),
                      static_cast<std::int32_t>(p.firstConstantTextId));
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 7)),
                      static_cast<std::int32_t>(p.lastConstantTextId));
            // A constant range is given exactly when the constant flag is set.
            EXPECT_EQ(p.flags == omnis::PropertyConstants, p.firstConstantTextId != 0);
        }
    }
}

// Spot checks by position in the tables: Workbook method index 4 must be $saveRaw and index 16
// $populateWithList, so reordering a table breaks these.
TEST_F(EntryTest, TableRowsThatMatter) {
    // $saveRaw writes both parameters back.
    const MethodRow& saveRaw = methodRows(ClassWorkbook)[4];
    EXPECT_EQ(saveRaw.id, 2004u);
    EXPECT_EQ(resourceText(2004),
              "$saveRaw:$saveRaw(Binary& data, Number0dp& size) Saves an xls-file from user's memory buffer. Returns "
              "false if error occurs. Get error info $errorMessage.");
    ASSERT_EQ(saveRaw.paramCount, 2u);
    EXPECT_EQ(saveRaw.params[0].type, omnis::TypeBinary);
    EXPECT_EQ(saveRaw.params[0].flags, omnis::ParamByReference);
    EXPECT_EQ(resourceText(saveRaw.params[1].nameTextId), "size");

    // $populateWithList: a list and three optional parameters, the last two rows.
    const MethodRow& populate = methodRows(ClassWorkbook)[16];
    EXPECT_EQ(populate.id, 2016u);
    EXPECT_EQ(populate.resultType, omnis::TypeBoolean);
    ASSERT_EQ(populate.paramCount, 4u);
    EXPECT_EQ(populate.params[0].type, omnis::TypeList);
    EXPECT_EQ(populate.params[3].type, omnis::TypeRow);
    EXPECT_EQ(populate.params[3].flags, omnis::ParamOptional);

    // Cell $type takes the cell-type constants; Format $numFormat is a constant without a range.
    const PropertyRow& type = propertyRows(ClassCell)[0];
    EXPECT_EQ(type.id, 4100u);
    EXPECT_EQ(type.type, omnis::TypeConstant);
    EXPECT_EQ(type.flags, omnis::PropertyConstants);
    EXPECT_EQ(type.firstConstantTextId, 23100u);
    EXPECT_EQ(type.lastConstantTextId, 23106u);
    const PropertyRow& numFormat = propertyRows(ClassFormat)[3];
    EXPECT_EQ(numFormat.id, 5103u);
    EXPECT_EQ(numFormat.type, omnis::TypeConstant);
    // Flags 0 with a constant type is allowed: the flag-and-range rule in the property test still
    // holds, since this row has no range.
    EXPECT_EQ(numFormat.flags, 0u);
    EXPECT_EQ(propertyRows(ClassWorksheet)[6].firstConstantTextId, 23050u);

    // Texts the property table does not publish are still in the string table.
    EXPECT_EQ(resourceText(4108), "$comment:$comment Returns the comment for cell.");
    EXPECT_EQ(resourceText(2926), "ErrorCode");
    EXPECT_EQ(resourceText(2929), "ErrorMethodName");
}

// 1007 is not one of the classes in kClassCounts. Both list messages answer 0 for it and make no
// result.
TEST_F(EntryTest, ListsOfUnknownClassesAnswerZero) {
    for (std::uint32_t message : {omnis::MsgMethodList, omnis::MsgPropertyList}) {
        CallResult r = sim.listFor(message, 1007);
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.result, nullptr);
    }
}

// When the host passes its own list, the builder fills it in place and returns that same handle.
// Font's single method, id 6000, lands in row 1.
TEST_F(EntryTest, ListBuildersFillAListTheHostGives) {
    const ValueHandle given = sim.makeList();
    CallResult r = sim.listFor(omnis::MsgMethodList, ClassFont, given);
    EXPECT_EQ(r.result, given);  // no new return value
    ASSERT_EQ(HostSim::rowCount(given), 1u);
    EXPECT_EQ(HostSim::integer(HostSim::cell(given, 1, 1)), 6000);
}

// 229 rows from id 23001 to 24005. The loop requires strictly rising ids, which also rules out
// duplicates, and non-empty text on every row.
TEST_F(EntryTest, ConstantListHasEveryPublishedText) {
    CallResult r = sim.send(omnis::MsgConstantList, 0, 1, 0, 0);
    EXPECT_EQ(r.answer, 1);
    ASSERT_EQ(HostSim::rowCount(r.result), 229u);
    EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, 1, 1)), 23001);
    EXPECT_EQ(HostSim::text(HostSim::cell(r.result, 1, 2)),
              "Formats~xls:10:xls:Save in Excel 97-2003 BIFF8 .xls format.");
    EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, 229, 1)), 24005);
    EXPECT_EQ(HostSim::text(HostSim::cell(r.result, 229, 2)),
              "ErrBadCalculation:-105:ErrBadCalculation:Calculation is invalid");
    std::int32_t previous = 0;
    for (std::size_t row = 1; row <= 229; ++row) {
        const std::int32_t id = HostSim::integer(HostSim::cell(r.result, row, 1));
        EXPECT_GT(id, previous);
        previous = id;
        EXPECT_FALSE(HostSim::text(HostSim::cell(r.result, row, 2)).empty());
    }
}

// When the host refuses new rows, the builders still answer 1 and return an empty list rather than
// failing.
TEST_F(EntryTest, AListThatRefusesRowsStaysEmpty) {
    sim.refuseRows = true;
    CallResult r = sim.send(omnis::MsgObjectList, 0, 1, 0, 0);
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(HostSim::rowCount(r.result), 0u);
    EXPECT_EQ(HostSim::rowCount(sim.listFor(omnis::MsgMethodList, ClassWorkbook).result), 0u);
}

// Sends one text per string-table entry, from the library name to the procedure name. The
// request's wParam and lParam come back with the first text.
TEST_F(EntryTest, ResourceTextsReachTheHost) {
    EXPECT_EQ(sim.send(omnis::MsgResourceTexts, 0, 1, 42, 99).answer, 0);
    ASSERT_EQ(sim.receivedTexts().size(), stringTableEntries().size());
    EXPECT_EQ(sim.receivedTexts().front().wParam, 42u);
    EXPECT_EQ(sim.receivedTexts().front().lParam, 99);
    EXPECT_EQ(sim.receivedTexts().front().text, "Ledgerline");
    EXPECT_EQ(sim.receivedTexts().back().text, "NVObjWndProc");
}

// The simulated host rewrites the first character and claims 1000 characters more than it was
// given. The component must stay inside its buffer, so the prefix comes back exactly 80 characters
// long, and its start shows the rewrite took effect.
TEST_F(EntryTest, HostAdjustmentOfResourceTextsStaysInsideTheBuffer) {
    sim.adjustResourceText = [](char32_t* buffer, std::int32_t, std::int32_t length) {
        buffer[0] = U'l';
        return length + 1000;  // a host answering more than fits
    };
    CallResult prefix = sim.send(omnis::MsgConstantPrefix, 0, 1, 0, 0);
    EXPECT_EQ(HostSim::text(prefix.result).size(), 80u);
    EXPECT_EQ(HostSim::text(prefix.result).substr(0, 3), "lXL");
}

// ---- Error reporting ----

class ReportErrorTest : public EntryTest {
protected:
    // Looks up the component object registered for an instance under the instance's owner and key.
    // Returns null when none is registered.
    NVObjBase* objectOf(omnis::InstanceRec* instance) {
        return objectRegistry().findObject(instance->owner, instance->key);
    }
};

// reportError calls $error on the instance with four parameters: the code as an integer, the short
// text, the long text (empty until set) and the context's method name.
TEST_F(ReportErrorTest, CallsErrorWithCodeTextsAndMethodName) {
    omnis::InstanceRec* book = sim.newInstance(ClassWorkbook, 400);
    auto frame = sim.frame(ClassWorkbook, 400);
    CallContext context(&frame.info);
    context.methodName = "$getSheet";
    objectOf(book)->reportError(context, ErrBadParams);

    ASSERT_EQ(sim.methodCalls().size(), 1u);
    const auto& call = sim.methodCalls()[0];
    EXPECT_EQ(call.instance, book->key);
    EXPECT_EQ(call.name, "$error");
    ASSERT_EQ(call.params.size(), 4u);
    EXPECT_EQ(HostSim::typeOf(call.params[0]), omnis::TypeInteger);
    EXPECT_EQ(HostSim::integer(call.params[0]), -102);
    EXPECT_EQ(HostSim::text(call.params[1]), "Invalid parameters");
    EXPECT_TRUE(call.params[2]->empty);
    EXPECT_EQ(HostSim::text(call.params[3]), "$getSheet");

    // Setting longErrorText fills the third parameter on the next report.
    context.longErrorText = "First parameter, sheetIndex, is required.";
    objectOf(book)->reportError(context, ErrBadParams);
    ASSERT_EQ(sim.methodCalls().size(), 2u);
    EXPECT_EQ(HostSim::text(sim.methodCalls()[1].params[2]), "First parameter, sheetIndex, is required.");
}

// Known codes map to fixed texts. Codes without a text, such as -3 and 7, still reach $error, only
// with an empty text.
TEST_F(ReportErrorTest, DefaultTexts) {
    omnis::InstanceRec* book = sim.newInstance(ClassWorkbook, 401);
    auto frame = sim.frame(ClassWorkbook, 401);
    CallContext context(&frame.info);
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {-101, "Invalid method called. Internal method index error."},
        {-102, "Invalid parameters"},
        {-103, "Out of memory."},
        {-104, "The feature is not supported"},
        {-105, "Calculation is invalid"},
        {-2, "Method failed."},
        {-999, "Feature not implemented."},
        {-3, ""},
        {7, ""},
    };
    for (const auto& c : cases) {
        const std::size_t before = sim.methodCalls().size();
        objectOf(book)->reportError(context, c.code);
        ASSERT_EQ(sim.methodCalls().size(), before + 1) << c.code;
        EXPECT_EQ(HostSim::integer(sim.methodCalls().back().params[0]), c.code);
        EXPECT_EQ(HostSim::text(sim.methodCalls().back().params[1]), c.text);
        EXPECT_TRUE(sim.methodCalls().back().params[3]->empty);  // no method name set
    }
}

TEST_F(ReportErrorTest, QuietCodesCallNothing) {
    omnis::InstanceRec* book = sim.newInstance(ClassWorkbook, 402);
    auto frame = sim.frame(ClassWorkbook, 402);
    CallContext context(&frame.info);
    // Codes 0, -1, 1 and 2 are never reported.
    for (int code : {0, -1, 1, 2}) objectOf(book)->reportError(context, code);
    EXPECT_TRUE(sim.methodCalls().empty());
}

// A worksheet made as a result reports to the owner given by setErrorOwner, here the workbook, not
// to its own instance.
TEST_F(ReportErrorTest, ReportsGoToTheErrorOwner) {
    omnis::InstanceRec* book = sim.newInstance(ClassWorkbook, 403);
    auto frame = sim.frame(ClassWorkbook, 403);
    CallContext context(&frame.info);
    NVObjBase* sheet = newWorksheetResult(context);
    ASSERT_NE(sheet, nullptr);
    sheet->setErrorOwner(book->key);
    sheet->reportError(context, CodeFailed);
    ASSERT_EQ(sim.methodCalls().size(), 1u);
    EXPECT_EQ(sim.methodCalls()[0].instance, book->key);
}

// The $error handler re-enters the component with a static call and a new instance while
// reportError is still running. Both must succeed, and the report is still made exactly once.
TEST_F(ReportErrorTest, AnErrorHandlerMayCallBackIntoTheComponent) {
    omnis::InstanceRec* book = sim.newInstance(ClassWorkbook, 404);
    std::string versionSeen;
    omnis::InstanceRec* madeInHandler = nullptr;
    sim.onMethod(book->key, "$error", [&](const hostsim::MethodCallRecord&) {
        versionSeen = HostSim::text(sim.callStatic(1901, ClassWorkbook, 404).result);
        madeInHandler = sim.newInstance(ClassCell, 404);
        return 0;
    });
    auto frame = sim.frame(ClassWorkbook, 404);
    CallContext context(&frame.info);
    context.methodName = "$load";
    objectOf(book)->reportError(context, ErrBadParams);
    EXPECT_EQ(versionSeen, "3.8.2.0");
    ASSERT_NE(madeInHandler, nullptr);
    EXPECT_NE(objectOf(madeInHandler), nullptr);
    EXPECT_EQ(sim.methodCalls().size(), 1u);
}

// ---- Result objects, object copy ----

TEST_F(EntryTest, NewResultObjectsAreConstructedBeforeTheHostAnswers) {
    // Each newXResult makes an instance of the result class, then puts the call's class id back to
    // Workbook. With the host refusing new instances, the result is null.
    auto frame = sim.frame(ClassWorkbook, 410);
    CallContext context(&frame.info);
    NVObjBase* cell = newCellResult(context);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->classId(), ClassCell);
    EXPECT_EQ(frame.info.classId, ClassWorkbook);  // restored
    EXPECT_EQ(newFontResult(context)->classId(), ClassFont);
    EXPECT_EQ(newFormatResult(context)->classId(), ClassFormat);

    sim.refuseNewInstance = true;
    EXPECT_EQ(newWorksheetResult(context), nullptr);
}

// The copy carries over the error owner, but the target object keeps its own key.
TEST_F(EntryTest, CopyBetweenRegisteredObjects) {
    omnis::InstanceRec* from = sim.newInstance(ClassFormat, 420);
    omnis::InstanceRec* onto = sim.newInstance(ClassFormat, 420);
    objectRegistry().findObject(420, from->key)->setErrorOwner(0x777);
    EXPECT_EQ(sim.copyObject(ClassFormat, 420, from, onto), 1);
    EXPECT_EQ(objectRegistry().findObject(420, onto->key)->errorOwner(), 0x777u);
    EXPECT_EQ(objectRegistry().findObject(420, onto->key)->objectKey(), onto->key);
}

// A target with no registered object gets one registered under the target's key. Later messages,
// here canAssign for property 6100, then find it, and the destruct message deletes it.
TEST_F(EntryTest, CopyOntoAnUnregisteredTargetRegistersItUnderItsKey) {
    omnis::InstanceRec* from = sim.newInstance(ClassFont, 421);
    objectRegistry().findObject(421, from->key)->setErrorOwner(0x555);
    omnis::InstanceRec* onto = sim.newBareInstance(ClassFont, 421);
    EXPECT_EQ(sim.copyObject(ClassFont, 421, from, onto), 1);
    NVObjBase* copy = objectRegistry().findObject(421, onto->key);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objectKey(), onto->key);
    EXPECT_EQ(copy->errorOwner(), 0x555u);
    EXPECT_EQ(sim.canAssign(onto, 6100), 1);  // reachable through later messages
    sim.destruct(onto);                        // and deleted by the destruct message
    EXPECT_EQ(objectRegistry().findObject(421, onto->key), nullptr);
}

// A copy from a bare or null source, or sent with another class id, answers 1 and changes nothing.
// A Cell source onto a Font target leaves the target's error owner at 0.
TEST_F(EntryTest, CopyWithoutASourceOrOfAnotherClassDoesNothing) {
    omnis::InstanceRec* bare = sim.newBareInstance(ClassFont, 422);
    omnis::InstanceRec* onto = sim.newInstance(ClassFont, 422);
    EXPECT_EQ(sim.copyObject(ClassFont, 422, bare, onto), 1);
    EXPECT_EQ(sim.copyObject(ClassFont, 422, nullptr, onto), 1);
    EXPECT_EQ(sim.copyObject(1001, 422, onto, bare), 1);
    EXPECT_EQ(objectRegistry().findObject(422, bare->key), nullptr);

    omnis::InstanceRec* cell = sim.newInstance(ClassCell, 422);
    objectRegistry().findObject(422, cell->key)->setErrorOwner(0x999);
    EXPECT_EQ(sim.copyObject(ClassFont, 422, cell, onto), 1);
    EXPECT_EQ(objectRegistry().findObject(422, onto->key)->errorOwner(), 0u);
}

// ---- The separator query ----

TEST_F(EntryTest, FirstCallAsksForTheThousandsSeparator) {
    // The host is asked for the separator once per first call. Each case resets that state, sends
    // two messages and expects one query. A non-empty answer gives its first character; an empty
    // or missing answer falls back to a comma.
    const struct {
        std::optional<std::string> answer;
        char32_t separator;
    } cases[] = {
        {".", U'.'},
        {"'x", U'\''},
        {"", U','},
        {std::nullopt, U','},
    };
    for (const auto& c : cases) {
        resetFirstCallForTesting();
        sim.setSeparatorAnswer(c.answer);
        const int before = sim.separatorQueries();
        sim.send(omnis::MsgFixed90000, 0, 1, 0, 0);
        sim.send(omnis::MsgFixed90000, 0, 1, 0, 0);
        EXPECT_EQ(sim.separatorQueries(), before + 1);
        EXPECT_EQ(thousandsSeparator(), c.separator);
    }
    // Reset again, so later tests begin with no separator query made.
    resetFirstCallForTesting();
}

// A null call block is answered with 0.
TEST_F(EntryTest, ANullCallBlockIsRefused) {
    EXPECT_EQ(NVObjWndProc(nullptr, omnis::MsgFixed90000, 0, 0, nullptr), 0);
}

}  // namespace
}  // namespace ledgerline::host
