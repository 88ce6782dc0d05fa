// HLINK: a hyperlink over a range of a sheet. It holds the class id of the
// standard hyperlink and a hyperlink object: display name, frame name, the
// moniker of the target (a URL or a file), the location inside the target,
// and optional GUID and creation time. The HLINKTOOLTIP record that may
// follow an HLINK is kept with it as bytes and written back after it.
#pragma once

#include "engine/xls/records/CellRange.h"
#include "engine/xls/records/Guid.h"
#include "engine/xls/records/HyperlinkMoniker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabulix {

class Xls;

class HyperlinkObj {
public:
    static constexpr uint32_t hasMoniker = 0x01;
    static constexpr uint32_t isAbsolute = 0x02;
    static constexpr uint32_t hasLocation = 0x08;
    static constexpr uint32_t hasDisplayName = 0x10;
    static constexpr uint32_t hasGuid = 0x20;
    static constexpr uint32_t hasCreationTime = 0x40;
    static constexpr uint32_t hasFrameName = 0x80;
    static constexpr uint32_t monikerSavedAsString = 0x100;

    // CONTINUE-aware, with the HLINK's remaining counter.
    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;
    // The bytes write() produces.
    uint64_t size() const;

    // A target with "://" is a URL moniker of the whole text; otherwise the
    // part before the first "#" is a file (a file moniker) and the part after
    // it the location; a target without "#" but with "!" is a place in this
    // book (location only; such a link is not absolute, as readers expect of
    // a link without a moniker); anything else is a URL moniker of the text.
    void setTarget(const std::u16string& target);
    // The moniker's target, then "#" and the location when there is one.
    std::u16string target(bool utf8) const;

    uint32_t streamVersion = 2;
    uint32_t flags = 0x17;
    HyperlinkString displayName;
    HyperlinkString frameName;
    HyperlinkString monikerString;  // the moniker saved as a string
    HyperlinkMoniker moniker;
    HyperlinkString location;
    Guid guid;
    uint32_t creationTime[2] = {};
};

class HLink {
public:
    static constexpr uint16_t id = 0x01B8;
    static constexpr uint16_t tooltipId = 0x0800;
    static const Guid standardLinkClass;

    // The record's data, its header already read; bytes of the record past
    // the hyperlink object are skipped. Fails with "error reading HLink".
    uint64_t read(Xls& xls, uint16_t size);
    // The HLINKTOOLTIP record's data, its header already read.
    uint64_t readTooltip(Xls& xls, uint16_t size);
    // HLINK, then HLINKTOOLTIP when one was read. A hyperlink that does not
    // fit in one record fails with "HLink: record is too long" (HLINK cannot
    // be continued) before anything is written.
    uint64_t write(Xls& xls) const;
    // The data size of the HLINK record.
    uint64_t dataSize() const { return Ref8::size + Guid::size + object.size(); }

    Ref8 range;
    Guid clsid = standardLinkClass;
    HyperlinkObj object;
    std::vector<uint8_t> tooltip;  // the HLINKTOOLTIP data, when there was one
};

}  // namespace tabulix
