// Name references of parsed expressions after names left the list: every
// PtgName and PtgNameX into the book (of any class, inside memory-token
// sub-expressions too) moves to its name's new position, one to a removed
// name becomes PtgRefErr of its class; the expressions of kept DV, CF and
// CF12 records follow as well, and pool bytes shared with other formulas
// are never changed in place.
#include "engine/MemoryPool.h"
#include "engine/formula/TokenWalk.h"
#include "engine/xls/names/NameRenumbering.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tabulix;
using Bytes = std::vector<uint8_t>;

namespace {

// Name 1 goes; names 2 and 3 become 1 and 2.
const std::vector<bool> kGone = {true, false, false};

// Builds a five-byte name token: the token byte, then the name's one-based position as a
// little-endian 32-bit number whose low byte is index, so name(0x23, 3) is {0x23, 3, 0, 0, 0}.
Bytes name(uint8_t ptg, uint8_t index) { return {ptg, index, 0, 0, 0}; }

// Concatenates token fragments in order, so a case can put the tokens the walk must step over in
// front of the name under test.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A PtgNameX carries a two-byte entry number before its name index; only entry 0 is made to point
// into the book, so a token naming entry 7 is not one of the book's names and keeps its index.
struct Fixture {
    Fixture() { supBooks.sheetReference({0, 0}); }  // entry 0 points into the book
    SupBooks supBooks;
};

}  // namespace

TEST(NameRenumbering, ExpressionTokens) {
    Fixture f;
    const NameRenumbering r(kGone, f.supBooks);
    const struct {
        const char* what;
        Bytes before, after;
    } cases[] = {
        {"reference class", name(0x23, 3), name(0x23, 2)},
        {"value class", name(0x43, 2), name(0x43, 1)},
        {"array class", name(0x63, 3), name(0x63, 2)},
        {"removed name", name(0x43, 1), {0x4A, 0, 0, 0, 0}},
        {"past the list", name(0x23, 9), name(0x23, 9)},
        {"after a string and CHOOSE's jumps",
         join({{0x17, 2, 0, 'a', 'b'}, {0x19, 0x04, 1, 0, 4, 0, 9, 0}, name(0x23, 3)}),
         join({{0x17, 2, 0, 'a', 'b'}, {0x19, 0x04, 1, 0, 4, 0, 9, 0}, name(0x23, 2)})},
        {"inside a memory token", join({{0x29, 5, 0}, name(0x23, 2)}), join({{0x29, 5, 0}, name(0x23, 1)})},
        {"PtgNameX into the book", {0x39, 0, 0, 3, 0, 0, 0}, {0x39, 0, 0, 2, 0, 0, 0}},
        {"PtgNameX of a removed name", {0x59, 0, 0, 1, 0, 0, 0}, {0x5C, 0, 0, 0, 0, 0, 0}},
        {"PtgNameX of an unknown entry", {0x39, 7, 0, 3, 0, 0, 0}, {0x39, 7, 0, 3, 0, 0, 0}},
        {"stops at an unknown token", join({{0xFF}, name(0x23, 3)}), join({{0xFF}, name(0x23, 3)})},
    };
    // Besides the renumbering itself, apply must report true exactly when the bytes changed. An
    // index past the three names (9) is kept, and a removed name becomes a same-length error token
    // of its class (0x43 to 0x4A), so later offsets in the expression stay valid. After the
    // unsizable 0xFF the walk stops, so the name token behind it is left untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.before;
        EXPECT_EQ(r.apply(bytes), c.before != c.after);
        EXPECT_EQ(bytes, c.after);
    }
    // With no name removed, the renumbering reports empty; one removed name anywhere in the list
    // is enough to make it non-empty.
    EXPECT_TRUE(NameRenumbering({false, false}, f.supBooks).empty());
    EXPECT_FALSE(NameRenumbering({false, true}, f.supBooks).empty());
}

// The pointer overload copies changed bytes into fresh pool storage and repoints its argument, so
// another formula still pointing at the shared bytes keeps reading index 3.
TEST(NameRenumbering, SharedPoolBytesGetNewStorage) {
    Fixture f;
    MemoryPool pool;
    uint8_t* shared = pool.alloc(5);
    const Bytes original = name(0x23, 3);
    std::copy(original.begin(), original.end(), shared);
    uint8_t* mine = shared;
    NameRenumbering(kGone, f.supBooks).apply(mine, 5, pool);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(Bytes(shared, shared + 5), original);
    EXPECT_EQ(Bytes(mine, mine + 5), name(0x23, 2));
    // Nothing to change: the bytes stay where they are.
    uint8_t* other = shared;
    NameRenumbering({false, false, false}, f.supBooks).apply(other, 5, pool);
    EXPECT_EQ(other, shared);
}

// In the DV case, the third string has its 16-bit flag set and takes four bytes for "hi", so the
// walk must size each string by its flag to reach the formulas. The second formula's removed name
// becomes the reference-class error token 0x2A. The CF12 cases place the formula after a format
// block of two different sizes. A DV record that ends before its formulas is left as it is. Record
// id 0x0006 is not changed, even though its bytes hold a name token.
TEST(NameRenumbering, KeptValidationAndConditionalFormatRecords) {
    Fixture f;
    const NameRenumbering r(kGone, f.supBooks);
    const Bytes empty = {1, 0, 0, 0};  // an XLUnicodeString of one NUL
    const Bytes sqref = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes cf12Header = {0x7A, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* what;
        uint16_t id;
        Bytes before, after;
    } cases[] = {
        {"DV", 0x01BE,
         join({{3, 0, 0, 0}, empty, empty, {2, 0, 1, 'h', 0, 'i', 0}, empty, {5, 0, 0, 0}, name(0x23, 3),
               {5, 0, 0, 0}, name(0x23, 1), sqref}),
         join({{3, 0, 0, 0}, empty, empty, {2, 0, 1, 'h', 0, 'i', 0}, empty, {5, 0, 0, 0}, name(0x23, 2),
               {5, 0, 0, 0}, {0x2A, 0, 0, 0, 0}, sqref})},
        {"CF", 0x01B1, join({{1, 3, 5, 0, 5, 0}, {1, 2, 3, 4, 5, 6}, name(0x23, 2), name(0x43, 3)}),
         join({{1, 3, 5, 0, 5, 0}, {1, 2, 3, 4, 5, 6}, name(0x23, 1), name(0x43, 2)})},
        {"CF12 without a format", 0x087A,
         join({cf12Header, {2, 0, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, name(0x23, 3), {1, 1, 1}}),
         join({cf12Header, {2, 0, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, name(0x23, 2), {1, 1, 1}})},
        {"CF12 with a format", 0x087A,
         join({cf12Header, {2, 0, 5, 0, 0, 0}, {3, 0, 0, 0, 7, 7, 7}, name(0x23, 3)}),
         join({cf12Header, {2, 0, 5, 0, 0, 0}, {3, 0, 0, 0, 7, 7, 7}, name(0x23, 2)})},
        {"DV cut short", 0x01BE, join({{3, 0, 0, 0}, empty, {9, 0}}), join({{3, 0, 0, 0}, empty, {9, 0}})},
        {"another record", 0x0006, name(0x23, 3), name(0x23, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawRecord record{c.id, c.before};
        r.applyToRecord(record);
        EXPECT_EQ(record.data, c.after);
    }
}

// Offsets follow from each token's size: 0x1E takes 3 bytes, the string 0x17 with its flag and one
// 16-bit character takes 5, 0x08 takes 1 and 0x3B takes 11, giving 0, 3, 8, 9, 20.
TEST(TokenWalk, VisitsEveryTokenOrStopsAtOneItCannotSize) {
    std::vector<size_t> seen;
    auto visit = [&](size_t at) { seen.push_back(at); };
    const Bytes ok = join({{0x1E, 1, 0}, {0x17, 1, 1, 'x', 0}, {0x08}, {0x3B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x15}});
    EXPECT_TRUE(forEachToken(ok, visit));
    EXPECT_EQ(seen, (std::vector<size_t>{0, 3, 8, 9, 20}));
    seen.clear();
    // The 0x1F token needs eight bytes of number but only one is left, so the walk returns false
    // after visiting offset 0 alone.
    EXPECT_FALSE(forEachToken(Bytes{0x1E, 1, 0, 0x1F, 0}, visit));  // a number cut short
    EXPECT_EQ(seen, (std::vector<size_t>{0}));
}
