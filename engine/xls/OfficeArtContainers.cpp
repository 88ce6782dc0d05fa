// OfficeArt containers of a sheet's drawing: reading children in their
// order, bounded by the container's length and the stream's size.
#include "engine/xls/OfficeArtContainers.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

// ---------------------------------------------------------------- owned children

OfficeArtChildren::OfficeArtChildren(const OfficeArtChildren& other) {
    // Each child is cloned, so the copy owns its own records and never shares them with the
    // source; the reserve is sized to the source's count.
    _records.reserve(other._records.size());
    for (const auto& r : other._records)
        _records.push_back(r->clone());
}

// Builds a full deep copy first and then move-assigns it, so if a clone throws partway, this list
// keeps its old records.
OfficeArtChildren& OfficeArtChildren::operator=(const OfficeArtChildren& other) {
    if (this != &other)
        *this = OfficeArtChildren(other);
    return *this;
}

// The sum of each child's size() with no header of the list's own, so a list adds only its
// children's bytes to the container that holds it.
uint32_t OfficeArtChildren::size() const {
    uint32_t total = 0;
    for (const auto& r : _records)
        total += r->size();
    return total;
}

// Children are written in list order, and room is threaded through every write.
uint32_t OfficeArtChildren::write(Xls& xls, uint16_t& room) const {
    uint32_t total = 0;
    for (const auto& r : _records)
        total += r->write(xls, room);
    return total;
}

// ---------------------------------------------------------------- SpContainer

std::array<OfficeArtRecordBase*, 12> OfficeArtSpContainer::children() {
    // read, dataSize and writeData all walk this array, so its order is the order of the children
    // in the file; both overloads must list the same twelve members in the same order.
    return {&groupRect, &shape,       &deletedLink,  &fopt,          &secondaryFopt,  &tertiaryFopt,
            &childAnchor, &clientAnchor, &clientData, &clientTextbox, &secondaryFopt2, &tertiaryFopt2};
}

std::array<const OfficeArtRecordBase*, 12> OfficeArtSpContainer::children() const {
    return {&groupRect, &shape,       &deletedLink,  &fopt,          &secondaryFopt,  &tertiaryFopt,
            &childAnchor, &clientAnchor, &clientData, &clientTextbox, &secondaryFopt2, &tertiaryFopt2};
}

uint32_t OfficeArtSpContainer::read(Xls& xls, uint16_t& remaining) {
    // The children follow at the current position whether or not the
    // container's header is there; each absent child consumes nothing.
    uint32_t done = readHeader(xls, remaining);
    hasHeader = done != 0;
    bool any = false;
    for (OfficeArtRecordBase* child : children()) {
        uint32_t n = child->read(xls, remaining);
        done += n;
        any = any || n != 0;
    }
    // A container is absent only when neither its header nor any child was found; a header-less
    // fragment that held children stays present and is written back.
    absent = !hasHeader && !any;
    return done;
}

uint32_t OfficeArtSpContainer::dataSize() const {
    uint32_t total = 0;
    for (const OfficeArtRecordBase* child : children())
        total += child->size();
    return total;
}

uint32_t OfficeArtSpContainer::write(Xls& xls, uint16_t& room) const {
    if (absent)
        return 0;
    // The header is written only if one was read, so a fragment from a later MSODRAWING record is
    // written back without one.
    uint32_t n = hasHeader ? writeHeader(xls, room) : 0;
    return n + writeData(xls, room);
}

uint32_t OfficeArtSpContainer::writeData(Xls& xls, uint16_t& room) const {
    uint32_t total = 0;
    for (const OfficeArtRecordBase* child : children())
        total += child->write(xls, room);
    return total;
}

// ---------------------------------------------------------------- SpgrContainer

uint32_t OfficeArtSpgrContainer::readNested(Xls& xls, uint16_t& remaining, int depth) {
    static constexpr const char* error = "error in record OfficeArtSpgrContainer";
    // read starts at depth 0, so nesting is refused once a group lies more than 64 levels inside
    // the outermost one.
    if (depth > maxDepth)
        throw xlerror(error);
    children.clear();
    uint32_t n = readHeader(xls, remaining);
    if (n == 0)
        return 0;
    uint32_t used = 0;
    // Children are consumed until the header's recLen is covered. Each one is tried first as a
    // shape and, if that reads nothing, as a nested group one level deeper.
    while (used < header.recLen) {
        auto sp = std::make_unique<OfficeArtSpContainer>();
        uint32_t got = sp->read(xls, remaining);
        std::unique_ptr<OfficeArtRecordBase> child = std::move(sp);
        if (got == 0) {
            auto spgr = std::make_unique<OfficeArtSpgrContainer>();
            got = spgr->readNested(xls, remaining, depth + 1);
            child = std::move(spgr);
        }
        // Neither kind matched, so the loop stops early and returns fewer bytes than recLen
        // claims.
        if (got == 0)
            break;
        // used < recLen here, so the subtraction cannot wrap. For example, with recLen 100 and
        // used 80, a child of 30 bytes overruns the 20 that are left and throws.
        if (got > header.recLen - used)
            throw xlerror(error);
        used += got;
        children.add(std::move(child));
    }
    return n + used;
}

// ---------------------------------------------------------------- SolverContainer

uint32_t OfficeArtSolverContainer::readData(Xls& xls, uint16_t& remaining) {
    static constexpr const char* error = "error in record OfficeArtSolverContainer";
    rules.clear();
    // The header's instance holds the number of rules, and recLen holds their total bytes.
    uint32_t count = header.recInstance();
    uint32_t budget = header.recLen;
    if (count == 0 || budget == 0)
        return 0;
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The next header's type says which rule follows; it is not consumed.
        xls.markPosition(remaining);
        uint16_t left = remaining, verInst = 0, recType = 0;
        xls.readInt16(verInst, left);
        xls.readInt16(recType, left);
        remaining = xls.rewindToMark();
        std::unique_ptr<OfficeArtRecordBase> rule;
        switch (recType) {
        case OfficeArtFConnectorRule::type: rule = std::make_unique<OfficeArtFConnectorRule>(); break;
        case OfficeArtFArcRule::type: rule = std::make_unique<OfficeArtFArcRule>(); break;
        case OfficeArtFCalloutRule::type: rule = std::make_unique<OfficeArtFCalloutRule>(); break;
        default: throw xlerror(error);
        }
        uint32_t got = rule->read(xls, remaining);
        // A rule that reads nothing, or that runs past recLen, is treated as corrupt.
        if (got == 0 || got > budget - used)
            throw xlerror(error);
        used += got;
        rules.add(std::move(rule));
    }
    // The rules must fill recLen exactly; for example, with recLen 40, rules of 24 and 12 bytes
    // leave 4 bytes over and throw.
    if (used != budget)
        throw xlerror(error);
    return used;
}

uint32_t OfficeArtSolverContainer::write(Xls& xls, uint16_t& room) const {
    if (absent)
        return 0;
    OfficeArtRecordHeader h = header;
    // The instance is set from the current rule count and the length from dataSize, so added or
    // removed rules keep the header consistent.
    h.setRecInstance(uint16_t(rules.count()));
    return writeHeader(xls, room, h, dataSize()) + writeData(xls, room);
}

// ---------------------------------------------------------------- DgContainer

uint32_t OfficeArtDgContainer::read(Xls& xls, uint16_t& remaining) {
    uint32_t done = readHeader(xls, remaining);
    hasHeader = done != 0;
    // Every child's bytes pass through step, and a running total larger than the whole stream
    // means a length in the file is corrupt.
    auto step = [&](uint32_t n) {
        done += n;
        if (done > xls.streamSize())
            throw xlerror("OfficeArtDgContainer: file is corrupt");
        return n;
    };
    bool any = false;
    // step comes before || any, so every child is always read; with any first, short-circuit
    // evaluation would skip the rest after the first hit.
    for (OfficeArtRecordBase* child : std::array<OfficeArtRecordBase*, 4>{&fdg, &regroup, &group, &shape})
        any = step(child->read(xls, remaining)) != 0 || any;
    more.clear();
    // Shapes and groups may follow in any mix; the loop ends when the next record is neither kind.
    for (;;) {
        auto sp = std::make_unique<OfficeArtSpContainer>();
        if (step(sp->read(xls, remaining))) {
            more.add(std::move(sp));
            continue;
        }
        auto spgr = std::make_unique<OfficeArtSpgrContainer>();
        if (step(spgr->read(xls, remaining))) {
            more.add(std::move(spgr));
            continue;
        }
        break;
    }
    any = step(solver.read(xls, remaining)) || any || more.count() > 0;
    absent = !hasHeader && !any;
    return done;
}

uint32_t OfficeArtDgContainer::dataSize() const {
    return fdg.size() + regroup.size() + group.size() + shape.size() + more.size() + solver.size();
}

uint32_t OfficeArtDgContainer::write(Xls& xls, uint16_t& room) const {
    if (absent)
        return 0;
    uint32_t n = hasHeader ? writeHeader(xls, room) : 0;
    n += writeData(xls, room);
    // The BIFF record is closed with the room left only when some room remains.
    if (room > 0)
        xls.endContinue(room);
    return n;
}

uint32_t OfficeArtDgContainer::writeData(Xls& xls, uint16_t& room) const {
    return fdg.write(xls, room) + regroup.write(xls, room) + group.write(xls, room) + shape.write(xls, room) +
           more.write(xls, room) + solver.write(xls, room);
}

}  // namespace tabulix
