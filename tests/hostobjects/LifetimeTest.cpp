// Object lifetimes under Omnis code that misbehaves: $error handlers that
// destruct the instance whose call is running or replace the book under it,
// objects of the wrong class, and many raw loads, saves and pictures, with no
// host value or list left behind.
#include "tests/hostobjects/OmnisScript.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
    0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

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

TEST_F(LifetimeTest, ManyRawLoadsSavesAndPictures) {
    omnis::InstanceRec* sheet = addSheet();
    set(cellAt(sheet, 1, i(1)), 4103, t("round trip"));
    omnis::InstanceRec* other = sim.newInstance(ClassWorkbook, 1);
    made.push_back(other);
    for (int round = 0; round < 1000; ++round) {
        omnis::ValueHandle bytes = sim.makeBinary({});
        hostsim::CallResult saved = call(book, 2004, {bytes, i(0)});
        ASSERT_EQ(saved.result->boolCode, omnis::BoolTrue);
        ASSERT_EQ(call(other, 2003, {saved.params[1]}).result->boolCode, omnis::BoolTrue);
        ASSERT_EQ(HostSim::integer(call(other, 2015, {sim.makeBinary(kPng)}).result), 0);  // a fresh book each time
    }
    omnis::InstanceRec* loaded = objectOf(call(other, 2006, {i(1)}));
    EXPECT_EQ(HostSim::text(get(cellAt(loaded, 1, i(1)), 4103)), "round trip");
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace ledgerline::host
