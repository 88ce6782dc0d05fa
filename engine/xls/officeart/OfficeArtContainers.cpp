// Reading, sizing and writing the shape, group, solver and drawing
// containers. Reading is driven by the children found, not by the recorded
// lengths, which may span several MSODRAWING records.
#include "engine/xls/officeart/OfficeArtContainers.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

// ---------------------------------------------------------------- shape

std::array<OfficeArtRecordBase*, 12> OfficeArtSpContainer::children() {
    // The twelve children in the order they sit in the file. read, write and the const overload's
    // size all walk this order, so both lists must name the same members in the same order or the
    // bytes written will not match size().
    return {&fspgr,       &fsp,          &fpspl,      &fopt,          &secondaryFopt1, &tertiaryFopt1,
            &childAnchor, &clientAnchor, &clientData, &clientTextbox, &secondaryFopt2, &tertiaryFopt2};
}

std::array<const OfficeArtRecordBase*, 12> OfficeArtSpContainer::children() const {
    return {&fspgr,       &fsp,          &fpspl,      &fopt,          &secondaryFopt1, &tertiaryFopt1,
            &childAnchor, &clientAnchor, &clientData, &clientTextbox, &secondaryFopt2, &tertiaryFopt2};
}

uint32_t OfficeArtSpContainer::read(Xls& xls, uint16_t& remaining) {
    uint32_t n = OfficeArtRecordBase::read(xls, remaining);
    // Each child reads only when its own header matches at the stream position; otherwise it
    // returns 0 and consumes nothing. So a container whose header is missing still picks up loose
    // children. It returns 0 only when neither the header nor any child matched, and the group and
    // drawing loops rely on that 0 to stop.
    for (OfficeArtRecordBase* child : children()) n += child->read(xls, remaining);
    return n;
}

uint32_t OfficeArtSpContainer::write(Xls& xls, uint16_t& room) {
    // The base writes the header only when present, so a headerless container still writes its
    // present children.
    uint32_t n = OfficeArtRecordBase::write(xls, room);
    for (OfficeArtRecordBase* child : children()) n += child->write(xls, room);
    return n;
}

uint32_t OfficeArtSpContainer::size() const {
    // The 8 header bytes count only when present, matching what write emits; the children's sizes
    // are added either way.
    uint32_t n = absent ? 0 : 8;
    for (const OfficeArtRecordBase* child : children()) n += child->size();
    return n;
}

// ---------------------------------------------------------------- group

uint32_t OfficeArtSpgrContainer::read(Xls& xls, uint16_t& remaining, int depth) {
    const char* message = "error in record OfficeArtSpgrContainer";
    children.clear();
    uint32_t n = OfficeArtRecordBase::read(xls, remaining);
    // Unlike a shape, a group with no header of its own reads nothing and leaves the stream
    // untouched.
    if (!n) return 0;
    // The outermost call has depth 0, and each nested group passes depth + 1. A group reached at
    // depth 64 is refused after its header is read.
    if (depth >= maxDepth) throw xlerror(message);
    const uint32_t length = header.recLen();
    uint32_t used = 0;
    // Each child is tried as a shape, then as a group. Anything else ends the loop early, leaving
    // used below recLen and the rest unread.
    while (used < length) {
        std::unique_ptr<OfficeArtRecordBase> child;
        uint32_t got = 0;
        auto shape = std::make_unique<OfficeArtSpContainer>();
        if ((got = shape->read(xls, remaining)) != 0) {
            child = std::move(shape);
        } else {
            auto group = std::make_unique<OfficeArtSpgrContainer>();
            if ((got = group->read(xls, remaining, depth + 1)) == 0) break;
            child = std::move(group);
        }
        // A child running past recLen is corrupt. For example, with recLen 100 and used 80, a
        // child of 30 bytes exceeds the 20 left.
        if (got > length - used) throw xlerror(message);
        used += got;
        children.push_back(std::move(child));
    }
    return n + used;
}

uint32_t OfficeArtSpgrContainer::write(Xls& xls, uint16_t& room) {
    // An absent group writes none of its children either.
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    return 8 + children.write(xls, room);
}

// ---------------------------------------------------------------- rules

uint32_t OfficeArtSolverContainer::read(Xls& xls, uint16_t& remaining) {
    const char* message = "error in record OfficeArtSolverContainer";
    rules.clear();
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // A solver with no rules, or with no length, is its header alone: 8 bytes.
    if (header.recInstance() == 0 || header.recLen() == 0) return 8;
    uint32_t budget = header.recLen();
    // recInstance counts the rules. Each rule's class is picked from the peeked recType without
    // consuming anything, and an unknown type fails.
    for (uint16_t i = 0; i < header.recInstance(); ++i) {
        OfficeArtRecordHeader next;
        if (!officeart::peekHeader(xls, remaining, next)) throw xlerror(message);
        std::unique_ptr<OfficeArtRecordBase> rule;
        switch (next.recType()) {
        case OfficeArtFConnectorRule::recType: rule = std::make_unique<OfficeArtFConnectorRule>(); break;
        case OfficeArtFArcRule::recType: rule = std::make_unique<OfficeArtFArcRule>(); break;
        case OfficeArtFCalloutRule::recType: rule = std::make_unique<OfficeArtFCalloutRule>(); break;
        default: throw xlerror(message);
        }
        uint32_t got = rule->read(xls, remaining);
        // budget starts at recLen, and each rule must fit in what is left of it.
        if (got == 0 || got > budget) throw xlerror(message);
        budget -= got;
        rules.push_back(std::move(rule));
    }
    // The rules must fill recLen exactly, so the returned 8 + recLen equals the bytes consumed.
    if (budget != 0) throw xlerror(message);
    return 8 + header.recLen();
}

uint32_t OfficeArtSolverContainer::write(Xls& xls, uint16_t& room) {
    if (absent) return 0;
    // Only a dirty solver takes its count from the list. The base then recomputes recLen from
    // size().
    if (dirty) header.setRecInstance(uint16_t(rules.size()));
    OfficeArtRecordBase::write(xls, room);
    return 8 + rules.write(xls, room);
}

// ---------------------------------------------------------------- drawing

OfficeArtDgContainer::OfficeArtDgContainer() {
    fdg.csp = 1;
    fdg.spidCur = 0x400;
}

uint32_t OfficeArtDgContainer::read(Xls& xls, uint16_t& remaining) {
    further.clear();
    const uint64_t limit = xls.streamSize();
    // A continuing MSODRAWING record has no drawing header, so this may read 0 and reading goes on
    // with the children. The total is 64-bit so the sum cannot wrap before it is checked against
    // the stream size.
    uint64_t total = OfficeArtRecordBase::read(xls, remaining);
    auto check = [&] {
        if (total > limit) throw xlerror("OfficeArtDgContainer: file is corrupt");
    };
    for (OfficeArtRecordBase* child : std::initializer_list<OfficeArtRecordBase*>{&fdg, &frit, &spgr, &sp}) {
        total += child->read(xls, remaining);
        check();
    }
    // Every shape or group after the first shape goes into further until a record is neither. The
    // solver is then read from that point.
    for (;;) {
        uint32_t got = 0;
        auto shape = std::make_unique<OfficeArtSpContainer>();
        if ((got = shape->read(xls, remaining)) != 0) {
            further.push_back(std::move(shape));
        } else {
            auto group = std::make_unique<OfficeArtSpgrContainer>();
            if ((got = group->read(xls, remaining)) == 0) break;
            further.push_back(std::move(group));
        }
        total += got;
        check();
    }
    total += solver.read(xls, remaining);
    check();
    // After the checks, total is at most the stream size.
    return uint32_t(total);
}

uint32_t OfficeArtDgContainer::write(Xls& xls, uint16_t& room) {
    // The write order mirrors the read order. Moving a member here would desynchronise the bytes
    // from the way they are read.
    uint32_t n = OfficeArtRecordBase::write(xls, room);
    n += fdg.write(xls, room);
    n += frit.write(xls, room);
    n += spgr.write(xls, room);
    n += sp.write(xls, room);
    n += further.write(xls, room);
    n += solver.write(xls, room);
    // Leftover room means the bytes written fell short of the length the record was opened with;
    // endContinue receives that room. When no room is left, nothing further is called.
    if (room > 0) xls.endContinue(room);
    return n;
}

uint32_t OfficeArtDgContainer::size() const {
    return (absent ? 0 : 8) + fdg.size() + frit.size() + spgr.size() + sp.size() + further.totalSize() + solver.size();
}

}  // namespace tabulix
