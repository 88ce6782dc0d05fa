// Reading and writing of HLINK, its hyperlink object and its tooltip, and
// the split of a target text into moniker and location.
#include "engine/xls/links/HLink.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

// The clsid a new HLink gets by default.
const Guid HLink::standardLinkClass = {
    0x79EAC9D0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

namespace {

constexpr const char* objectError = "error in reading HyperlinkObj";

// Throws unless all four bytes arrive, so callers can add a fixed 4 to their count.
uint64_t readU32(Xls& xls, uint32_t& v, uint16_t& remaining, const char* message) {
    if (xls.readInt32(v, remaining) != 4) throw xlerror(message);
    return 4;
}

}  // namespace

// ---------------------------------------------------------------- HyperlinkObj

uint64_t HyperlinkObj::read(Xls& xls, uint16_t& remaining) {
    // The flags decide which optional fields follow, always in this order; size() and write() test
    // the same bits in the same order, so the three stay in step.
    uint64_t n = readU32(xls, streamVersion, remaining, objectError);
    n += readU32(xls, flags, remaining, objectError);
    if (flags & hasDisplayName) n += displayName.read(xls, remaining);
    if (flags & hasFrameName) n += frameName.read(xls, remaining);
    if (flags & hasMoniker) {
        // The saved-as-string bit matters only with hasMoniker; it picks a plain string instead of
        // a moniker object.
        if (flags & monikerSavedAsString)
            n += monikerString.read(xls, remaining);
        else
            n += moniker.read(xls, remaining);
    }
    if (flags & hasLocation) n += location.read(xls, remaining);
    if (flags & hasGuid) {
        // guid.read does not take the counter, so the code first steps into a CONTINUE record when
        // the current one is used up, checks that the whole GUID remains, and lowers remaining
        // itself.
        xls.enterContinue(remaining);
        if (remaining < Guid::size || guid.read(xls) != Guid::size) throw xlerror(objectError);
        remaining = uint16_t(remaining - Guid::size);
        n += Guid::size;
    }
    if (flags & hasCreationTime) {
        n += readU32(xls, creationTime[0], remaining, objectError);
        n += readU32(xls, creationTime[1], remaining, objectError);
    }
    return n;
}

uint64_t HyperlinkObj::size() const {
    // streamVersion and flags, four bytes each.
    uint64_t n = 8;
    if (flags & hasDisplayName) n += displayName.size();
    if (flags & hasFrameName) n += frameName.size();
    if (flags & hasMoniker) n += (flags & monikerSavedAsString) ? monikerString.size() : moniker.size();
    if (flags & hasLocation) n += location.size();
    if (flags & hasGuid) n += Guid::size;
    // The two 32-bit words of the creation time.
    if (flags & hasCreationTime) n += 8;
    return n;
}

uint64_t HyperlinkObj::write(Xls& xls) const {
    uint64_t n = xls.writeInt32(streamVersion) + xls.writeInt32(flags);
    if (flags & hasDisplayName) n += displayName.write(xls);
    if (flags & hasFrameName) n += frameName.write(xls);
    if (flags & hasMoniker) n += (flags & monikerSavedAsString) ? monikerString.write(xls) : moniker.write(xls);
    if (flags & hasLocation) n += location.write(xls);
    if (flags & hasGuid) n += guid.write(xls);
    if (flags & hasCreationTime) n += xls.writeInt32(creationTime[0]) + xls.writeInt32(creationTime[1]);
    return n;
}

void HyperlinkObj::setTarget(const std::u16string& target) {
    // Whether the target names something outside this book.
    bool outside = !target.empty();
    if (target.find(u"://") == std::u16string::npos) {
        if (size_t hash = target.find(u'#'); hash != std::u16string::npos) {
            // A file with a place inside it ("book.xls#Sheet1!A1"): the
            // moniker is told the whole text, so that it makes a file moniker
            // of the part before the "#"; nothing before it is a place in
            // this book.
            outside = hash > 0;
            location.text = target.substr(hash + 1);
            flags |= hasLocation;
        } else if (target.find(u'!') != std::u16string::npos) {
            outside = false;
            location.text = target;
            flags |= hasLocation;
        }
    }
    if (outside) {
        moniker.setTarget(target);
        flags |= hasMoniker;
    } else {
        flags &= ~(hasMoniker | isAbsolute);
    }
    // Cleared so write() stores the moniker object that setTarget just filled, not a stale string.
    flags &= ~monikerSavedAsString;
}

std::u16string HyperlinkObj::target(bool utf8) const {
    std::u16string text;
    // Moniker "book.xls" and location "Sheet1!A1" give "book.xls#Sheet1!A1"; a location alone
    // comes back without "#".
    if (flags & hasMoniker) text = (flags & monikerSavedAsString) ? monikerString.text : moniker.targetText(utf8);
    if ((flags & hasLocation) && !location.text.empty()) {
        if (!text.empty()) text += u'#';
        text += location.text;
    }
    return text;
}

// ---------------------------------------------------------------- HLink

uint64_t HLink::read(Xls& xls, uint16_t size) {
    static constexpr const char* message = "error reading HLink";
    uint16_t remaining = size;
    uint64_t n = range.read(xls, remaining);
    // The range must be read whole before the class id.
    if (n != Ref8::size) throw xlerror(message);
    // Like the object's GUID, the class id is read without the counter, so the check and the
    // subtraction happen here.
    if (remaining < Guid::size || clsid.read(xls) != Guid::size) throw xlerror(message);
    remaining = uint16_t(remaining - Guid::size);
    n += Guid::size;
    n += object.read(xls, remaining);
    // Bytes the object does not account for belong to this record.
    const uint64_t left = remaining;
    if (skipRaw(xls, left) != left) throw xlerror(message);
    return n + left;
}

uint64_t HLink::readTooltip(Xls& xls, uint16_t size) {
    tooltip.clear();
    // Taken as raw bytes of exactly size, with no CONTINUE handling; a short read throws.
    if (appendRaw(xls, tooltip, size) != size) throw xlerror("error reading HLinkTooltip");
    return size;
}

uint64_t HLink::write(Xls& xls) const {
    // The size is checked before the header goes out, so an oversized link writes nothing.
    const uint16_t size = recordSize(dataSize(), "HLink");
    uint64_t n = xls.writeRecordHeader(id, size) + range.write(xls) + clsid.write(xls) + object.write(xls);
    if (!tooltip.empty())
        n += xls.writeRecordHeader(tooltipId, uint16_t(tooltip.size())) + xls.write(tooltip.data(), tooltip.size());
    return n;
}

}  // namespace tabulix
