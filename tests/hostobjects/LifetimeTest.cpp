// Object lifetimes under Omnis code that misbehaves: $error handlers that
// destruct the instance whose call is running or replace the book under it,
// objects of the wrong class, and many raw loads, saves and pictures, with no
// host value or list left behind.
#include "tests/hostobjects/OmnisScript.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

class LifetimeTest : public OmnisScript {};

TEST_F(LifetimeTest, ErrorHandlerThatDestructsTheRunningInstance) {
    omnis::InstanceRec* sheet = addSheet();
    omnis::InstanceRec* cell = cellAt(sheet, 1, i(1));
    // The book's handler destructs the instance whose call failed, and the book.
    sim.onMethod(book->key, "$error", [&](const hostsim::MethodCallRecord&) {
        sim.destruct(cell);
        sim.destruct(sheet);
        sim.destruct(book);
        return 0;
    });
    call(cell, 4001);  // no value: -102 reaches the book's $error
    EXPECT_FALSE(cell->alive);
    EXPECT_FALSE(book->alive);
    // The instances are gone for the host: their messages find no object.
    EXPECT_EQ(call(cell, 4001).answer, 0);
    EXPECT_EQ(sim.getProperty(book, 2501).result, nullptr);
}

TEST_F(LifetimeTest, ErrorHandlerThatDestructsTheWorkbookDuringItsOwnCall) {
    sim.onMethod(book->key, "$error", [&](const hostsim::MethodCallRecord&) {
        sim.destruct(book);
        return 0;
    });
    call(book, 2006, {i(3)});
    EXPECT_FALSE(book->alive);
}

TEST_F(LifetimeTest, ErrorHandlerThatLoadsAnotherBookIntoTheWorkbook) {
    omnis::InstanceRec* sheet = addSheet();
    omnis::InstanceRec* cell = cellAt(sheet, 1, i(1));
    set(cell, 4103, t("kept"));
    int loads = 0;
    sim.onMethod(book->key, "$error", [&](const hostsim::MethodCallRecord&) {
        ++loads;
        call(book, 2001, {t("/no/such/book.xls")});  // replaces the book with an empty one
        return 0;
    });
    call(book, 2006, {i(7)});
    call(cell, 4004);  // no formula: the handler runs while the cell's call is on
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 0);
    // Objects made before keep the old book alive.
    EXPECT_EQ(HostSim::text(get(cell, 4103)), "kept");
}

TEST_F(LifetimeTest, ObjectsOfAnotherClassLeaveTheBookUnchanged) {
    omnis::InstanceRec* sheet = addSheet();
    omnis::InstanceRec* cell = cellAt(sheet, 2, i(2));
    omnis::InstanceRec* font = addFont();
    const std::int32_t formats = HostSim::integer(get(book, 2502));
    const std::int32_t fonts = HostSim::integer(get(book, 2503));
    for (omnis::InstanceRec* wrong : {cell, font, sheet, book}) {
        if (wrong != sheet) call(book, 2005, {t("Copy"), obj(wrong)});
        if (wrong != font) call(book, 2009, {obj(wrong)});
        call(book, 2008, {obj(wrong, true)});
        call(sheet, 3004, {i(1), n(20), obj(wrong)});
        call(cell, 4001, {i(1), obj(wrong)});
        set(cell, 4102, obj(wrong));
        if (wrong != font) set(cell, 4104, obj(wrong));
    }
    for (const ErrorReport& report : errors()) EXPECT_EQ(report.code, -102) << report.longText;
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 1);
    EXPECT_EQ(HostSim::integer(get(book, 2502)), formats);
    EXPECT_EQ(HostSim::integer(get(book, 2503)), fonts);
    EXPECT_EQ(HostSim::constantName(get(cell, 4100)), "kXLTypeEmpty");
}

// The same scripts for a book of each file type: 10 (.xls) and 11 (.xlsx).
class LifetimeByType : public OmnisScript, public ::testing::WithParamInterface<std::int32_t> {
public:
    void SetUp() override {
        OmnisScript::SetUp();
        call(book, 2000, {i(GetParam())});
    }
};

TEST_P(LifetimeByType, ManyRawLoadsSavesAndPictures) {
    omnis::InstanceRec* sheet = addSheet();
    set(cellAt(sheet, 1, i(1)), 4103, t("round trip"));
    omnis::InstanceRec* other = sim.newInstance(ClassWorkbook, 1);
    made.push_back(other);
    call(other, 2000, {i(GetParam())});
    for (int round = 0; round < 300; ++round) {
        omnis::ValueHandle bytes = sim.makeBinary({});
        hostsim::CallResult saved = call(book, 2004, {bytes, i(0)});
        ASSERT_EQ(saved.result->boolCode, omnis::BoolTrue);
        ASSERT_EQ(call(other, 2003, {saved.params[1]}).result->boolCode, omnis::BoolTrue);
        ASSERT_EQ(HostSim::integer(call(other, 2015, {sim.makeBinary(kPng)}).result), 0);  // a fresh book each time
    }
    // The loaded book and its picture outlive the buffers of the calls that gave them.
    omnis::InstanceRec* loaded = objectOf(call(other, 2006, {i(1)}));
    EXPECT_EQ(HostSim::text(get(cellAt(loaded, 1, i(1)), 4103)), "round trip");
    hostsim::CallResult saved = call(other, 2004, {sim.makeBinary({}), i(0)});
    ASSERT_EQ(saved.result->boolCode, omnis::BoolTrue);
    ASSERT_EQ(call(book, 2003, {saved.params[1]}).result->boolCode, omnis::BoolTrue) << errorMessage();
    EXPECT_TRUE(errors().empty());
}

TEST_P(LifetimeByType, ObjectsMadeBeforeALoadKeepTheBookTheyCameFrom) {
    omnis::InstanceRec* sheet = addSheet("Old");
    omnis::InstanceRec* cell = cellAt(sheet, 1, i(1));
    omnis::InstanceRec* format = addFormat();
    omnis::InstanceRec* font = addFont();
    set(cell, 4103, t("old book"));
    hostsim::CallResult saved = call(book, 2004, {sim.makeBinary({}), i(0)});
    ASSERT_EQ(saved.result->boolCode, omnis::BoolTrue);
    const std::string path = ::testing::TempDir() + "lifetime-" + std::to_string(GetParam()) +
                             (GetParam() == 11 ? ".xlsx" : ".xls");
    ASSERT_EQ(call(book, 2002, {t(path)}).result->boolCode, omnis::BoolTrue) << errorMessage();
    const std::int32_t otherType = GetParam() == 11 ? 10 : 11;

    // Each way the Workbook replaces its book; the last one changes the file type.
    const struct {
        const char* what;
        std::function<bool(LifetimeByType&)> replace;
        std::int32_t sheetsAfter;
        bool fails = false;  // then the message gives the reason, and the new book works
    } loads[] = {
        {"$loadRaw", [&](LifetimeByType& w) { return w.call(w.book, 2003, {saved.params[1]}).result->boolCode == omnis::BoolTrue; }, 1},
        {"$load", [&](LifetimeByType& w) { return w.call(w.book, 2001, {w.t(path)}).result->boolCode == omnis::BoolTrue; }, 1},
        {"failed $load", [&](LifetimeByType& w) { return w.call(w.book, 2001, {w.t(path + ".missing")}).result->boolCode == omnis::BoolFalse; }, 0, true},
        {"$initialize", [&](LifetimeByType& w) { w.call(w.book, 2000, {w.i(GetParam())}); return true; }, 0},
        {"$initialize of the other type", [&](LifetimeByType& w) { w.call(w.book, 2000, {w.i(otherType)}); return true; }, 0},
    };
    for (const auto& load : loads) {
        ASSERT_TRUE(load.replace(*this)) << load.what << ": " << errorMessage();
        EXPECT_EQ(errorMessage() != "ok", load.fails) << load.what << ": " << errorMessage();
        ASSERT_EQ(HostSim::integer(get(book, 2501)), load.sheetsAfter) << load.what;
        errors();
        // The old objects still work on the old book, which they keep alive.
        set(cell, 4103, t(std::string("after ") + load.what));
        EXPECT_EQ(HostSim::text(get(cell, 4103)), std::string("after ") + load.what);
        set(font, 6100, i(14));
        EXPECT_EQ(HostSim::integer(get(font, 6100)), 14) << load.what;
        set(format, 5102, obj(font));
        set(cell, 4102, obj(format));
        EXPECT_EQ(HostSim::integer(get(get(cell, 4104)->object, 6100)), 14) << load.what;
        made.push_back(get(cell, 4104)->object);

        // Given to the new book, they are refused by it, never used as its own.
        EXPECT_EQ(call(book, 2005, {t("Copy"), obj(sheet)}).result, nullptr) << load.what;
        EXPECT_EQ(lastError().code, -2) << load.what;
        omnis::InstanceRec* fresh = addSheet("New");
        ASSERT_NE(fresh, nullptr) << load.what << ": " << errorMessage();
        omnis::InstanceRec* freshCell = cellAt(fresh, 1, i(1));
        call(freshCell, 4001, {t("refused"), obj(format)});
        EXPECT_EQ(HostSim::constantName(get(freshCell, 4100)), "kXLTypeEmpty") << load.what;
        set(freshCell, 4102, obj(format));
        call(book, 2008, {obj(format)});
        call(book, 2009, {obj(font)});
        errors();
        set(freshCell, 4103, t("new book"));
        EXPECT_EQ(HostSim::text(get(freshCell, 4103)), "new book") << load.what;
        hostsim::CallResult again = call(book, 2004, {sim.makeBinary({}), i(0)});
        ASSERT_EQ(again.result->boolCode, omnis::BoolTrue) << load.what << ": " << errorMessage();
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(FileTypes, LifetimeByType, ::testing::Values(10, 11),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == 11 ? std::string("Xlsx") : std::string("Xls");
                         });

}  // namespace
}  // namespace ledgerline::host
