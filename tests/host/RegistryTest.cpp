// The object registry: its lookup rules, and construct/destruct through the
// entry as the host sends them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ClassTables.h"
#include "host/ComponentObjects.h"
#include "host/ObjectRegistry.h"
#include "tests/hostsim/HostSim.h"

namespace ledgerline::host {
namespace {

class RegistryTable : public ::testing::Test {
protected:
    // make builds a cell-class component object for the given key and parks it in _objects, so the
    // registry only ever holds raw pointers that stay valid for the whole test, including objects
    // the registry refuses.
    NVObjBase* make(omnis::HostKey key) {
        _objects.push_back(createComponentObject(ClassCell, key, _context));
        return _objects.back().get();
    }

    // A fresh registry for each test, separate from the process-wide objectRegistry() that the
    // message tests below go through.
    ObjectRegistry registry;

private:
    CallContext _context{nullptr};
    std::vector<std::unique_ptr<NVObjBase>> _objects;
};

// A lookup needs both owner and key: key 5 under owner 200 is not found, and two keys under owner
// 100 still count as one owner.
TEST_F(RegistryTable, FindsByOwnerAndKey) {
    NVObjBase* a = make(5);
    NVObjBase* b = make(6);
    registry.insertObject(100, 5, a);
    registry.insertObject(100, 6, b);
    EXPECT_EQ(registry.findObject(100, 5), a);
    EXPECT_EQ(registry.findObject(100, 6), b);
    EXPECT_EQ(registry.findObject(100, 7), nullptr);
    EXPECT_EQ(registry.findObject(200, 5), nullptr);
    EXPECT_EQ(registry.ownerCount(), 1u);
}

// A second insert of the same (owner, key) answers false and the registry keeps the first pointer;
// the refused object is still freed by the fixture.
TEST_F(RegistryTable, InsertOfAKnownPairKeepsTheFirstObject) {
    NVObjBase* first = make(5);
    EXPECT_TRUE(registry.insertObject(100, 5, first));
    EXPECT_FALSE(registry.insertObject(100, 5, make(5)));
    EXPECT_EQ(registry.findObject(100, 5), first);
    EXPECT_EQ(registry.objectCount(100), 1u);
}

// In findObject, owner 0 matches any owner, and owners are searched newest entry first.
TEST_F(RegistryTable, OwnerZeroFindsAnyOwnerNewestFirst) {
    NVObjBase* older = make(5);
    NVObjBase* newer = make(5);
    registry.insertObject(100, 5, older);
    registry.insertObject(200, 5, newer);
    // Owner 200 was entered after owner 100, so its object is found before the older one.
    EXPECT_EQ(registry.findObject(0, 5), newer);
    EXPECT_EQ(registry.findObject(100, 5), older);

    // Removing the newer owner's last object removes that owner; a new object
    // for it then makes a new owner entry, which is searched first again.
    EXPECT_EQ(registry.removeObject(200, 5), newer);
    EXPECT_FALSE(registry.hasOwner(200));
    EXPECT_EQ(registry.findObject(0, 5), older);
    EXPECT_EQ(registry.removeObject(100, 5), older);
    registry.insertObject(100, 5, older);
    registry.insertObject(200, 5, newer);
    // Owner 100 is removed here because it has no objects left, so re-inserting it makes a newer
    // entry than owner 200, and find(0, 5) returns older even though owner 200 still holds key 5.
    EXPECT_EQ(registry.removeObject(100, 5), older);
    registry.insertObject(100, 5, older);
    EXPECT_EQ(registry.findObject(0, 5), older);
}

// insertObject's duplicate check treats owner 0 as a wildcard but files under the literal owner 0;
// removeObject matches only the literal owner.
TEST_F(RegistryTable, InsertAndRemoveMatchOwnerZeroExactly) {
    NVObjBase* elsewhere = make(5);
    registry.insertObject(100, 5, elsewhere);
    // find(0, 5) sees the object of owner 100, so an insert under 0 changes nothing.
    registry.insertObject(0, 5, make(5));
    EXPECT_FALSE(registry.hasOwner(0));
    NVObjBase* atZero = make(9);
    // No owner holds key 9, so this insert goes through and creates an entry for owner 0.
    registry.insertObject(0, 9, atZero);
    EXPECT_TRUE(registry.hasOwner(0));
    EXPECT_EQ(registry.removeObject(0, 5), nullptr);  // owner 0 does not match owner 100 here
    EXPECT_EQ(registry.removeObject(0, 9), atZero);
    EXPECT_FALSE(registry.hasOwner(0));
}

// An owner entry lives only while it has at least one object; removing a pair that is gone answers
// nullptr instead of failing.
TEST_F(RegistryTable, RemovingTheLastObjectRemovesTheOwner) {
    registry.insertObject(100, 5, make(5));
    registry.insertObject(100, 6, make(6));
    ASSERT_NE(registry.removeObject(100, 5), nullptr);
    EXPECT_TRUE(registry.hasOwner(100));
    ASSERT_NE(registry.removeObject(100, 6), nullptr);
    EXPECT_FALSE(registry.hasOwner(100));
    EXPECT_EQ(registry.removeObject(100, 6), nullptr);
    EXPECT_EQ(registry.ownerCount(), 0u);
}

// ---- Through the entry ----

using hostsim::HostSim;

// HostSim plays the host: newInstance sends construct and writes its answer to answer, and the
// object is filed in objectRegistry() under the owner passed (300) and the instance's key. A
// second construct of the same instance also answers 1 but keeps the first object.
TEST(RegistryMessages, ConstructTwiceGivesOneObject) {
    HostSim sim;
    omnis::MsgResult answer = 0;
    omnis::InstanceRec* book = sim.newInstance(ClassWorkbook, 300, &answer);
    EXPECT_EQ(answer, 1);
    NVObjBase* object = objectRegistry().findObject(300, book->key);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->classId(), ClassWorkbook);
    EXPECT_EQ(object->objectKey(), book->key);
    EXPECT_EQ(sim.construct(book), 1);
    EXPECT_EQ(objectRegistry().findObject(300, book->key), object);
    EXPECT_EQ(objectRegistry().objectCount(300), 1u);
}

// Flag 0 keeps the object registered and working; flag 1 deletes it and, since it was the owner's
// only object, the owner too. A later destruct still answers 1.
TEST(RegistryMessages, DestructKeepsWithFlagZeroAndDeletesWithOne) {
    HostSim sim;
    omnis::InstanceRec* sheet = sim.newInstance(ClassWorksheet, 301);
    EXPECT_EQ(sim.destruct(sheet, 0), 1);
    ASSERT_NE(objectRegistry().findObject(301, sheet->key), nullptr);
    EXPECT_EQ(sim.canAssign(sheet, 3504), 1);  // still answers object messages

    EXPECT_EQ(sim.destruct(sheet, 1), 1);
    EXPECT_EQ(objectRegistry().findObject(301, sheet->key), nullptr);
    EXPECT_FALSE(objectRegistry().hasOwner(301));
    EXPECT_EQ(sim.destruct(sheet, 1), 1);  // again: nothing to do
}

// HostSim still returns instance records for these class ids, but construct answers 0 and nothing
// is registered, not even the owner.
TEST(RegistryMessages, ConstructOfAnUnknownClassMakesNothing) {
    HostSim sim;
    omnis::MsgResult answer = -1;
    omnis::InstanceRec* other = sim.newInstance(1001, 302, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(objectRegistry().findObject(302, other->key), nullptr);
    EXPECT_EQ(sim.newInstance(1007, 302, &answer) != nullptr, true);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(objectRegistry().hasOwner(302));
}

// newBareInstance gives an instance with no registered object; each object message then answers 0,
// and HostSim records no misuse.
TEST(RegistryMessages, ObjectMessagesWithoutAnObjectAnswerZero) {
    HostSim sim;
    omnis::InstanceRec* bare = sim.newBareInstance(ClassFont, 303);
    EXPECT_EQ(sim.canAssign(bare, 6100), 0);
    EXPECT_EQ(sim.getProperty(bare, 6100).answer, 0);
    EXPECT_EQ(sim.setProperty(bare, 6100, sim.makeInt(12)).answer, 0);
    EXPECT_TRUE(sim.misuse().empty());
}

}  // namespace
}  // namespace ledgerline::host
