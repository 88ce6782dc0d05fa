// Reading and writing of the page-setup group and its accessors.
#include "engine/xls/records/PageSetup.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

// PageSetup holds one object per record of the page-setup group and sends each record id to it
// through readRecord, which both the first record and the loop in read use. read handles the
// record whose header the caller already read. It then peeks at further headers behind a mark and
// rewinds at the first one outside the group. The _has flags note which margins and PLS were read
// or set, so write emits only those and the margin accessors fall back to the defaults otherwise.
// The orientation, paper and zoom setters clear the noPls bit of SETUP so that their fields are
// reported back.
PageSetup::PageSetup(bool biff5, MemoryPool& pool)
    : _header(HeaderFooter::headerId, biff5, pool),
      _footer(HeaderFooter::footerId, biff5, pool),
      _left(Margin::leftId, 0.75),
      _right(Margin::rightId, 0.75),
      _top(Margin::topId, 1.0),
      _bottom(Margin::bottomId, 1.0) {}

bool PageSetup::isGroupRecord(uint16_t id) {
    switch (id) {
    case HeaderFooter::headerId:
    case HeaderFooter::footerId:
    case Margin::leftId:
    case Margin::rightId:
    case Margin::topId:
    case Margin::bottomId:
    case Pls::id:
    case HCenter::id:
    case VCenter::id:
    case Setup::id: return true;
    default: return false;
    }
}

bool PageSetup::readRecord(Xls& xls, uint16_t id, uint16_t size, uint64_t& consumed) {
    switch (id) {
    case HeaderFooter::headerId: consumed += _header.read(xls, size); break;
    case HeaderFooter::footerId: consumed += _footer.read(xls, size); break;
    case Margin::leftId: consumed += _left.read(xls, size), _hasLeft = 1; break;
    case Margin::rightId: consumed += _right.read(xls, size), _hasRight = 1; break;
    case Margin::topId: consumed += _top.read(xls, size), _hasTop = 1; break;
    case Margin::bottomId: consumed += _bottom.read(xls, size), _hasBottom = 1; break;
    case Pls::id: consumed += _pls.read(xls, size), _hasPls = 1; break;
    case HCenter::id: consumed += _hCenter.read(xls, size); break;
    case VCenter::id: consumed += _vCenter.read(xls, size); break;
    case Setup::id: consumed += _setup.read(xls, size); break;
    default: return false;
    }
    return true;
}

uint64_t PageSetup::read(Xls& xls, uint16_t id, uint16_t size, bool biff5) {
    // The biff5 given here replaces the one given to the constructor for the header and footer.
    _header.setBiff5(biff5);
    _footer.setBiff5(biff5);
    uint64_t consumed = 0;
    if (!readRecord(xls, id, size, consumed)) throw xlerror("error in PageSetup");
    for (;;) {
        // Marking before the peek lets a foreign header, or a truncated one, be put back unread
        // for the caller.
        xls.markPosition(0);
        uint16_t nextId = 0, nextSize = 0;
        if (xls.readRaw16(nextId) != 2 || xls.readRaw16(nextSize) != 2 || !isGroupRecord(nextId)) {
            xls.rewindToMark();
            return consumed;
        }
        // The 4 bytes of each further header are counted; the first record's header, read by the
        // caller, is not.
        consumed += 4;
        // The result can be ignored: isGroupRecord has already admitted this id, so readRecord
        // handles it.
        readRecord(xls, nextId, nextSize, consumed);
    }
}

uint64_t PageSetup::write(Xls& xls) const {
    // Header, footer and both centering flags are written even when the file had none of them.
    uint64_t n = _header.write(xls) + _footer.write(xls) + _hCenter.write(xls) + _vCenter.write(xls);
    if (_hasLeft) n += _left.write(xls);
    if (_hasRight) n += _right.write(xls);
    if (_hasTop) n += _top.write(xls);
    if (_hasBottom) n += _bottom.write(xls);
    if (_hasPls) n += _pls.write(xls);
    return n + _setup.write(xls);
}

void PageSetup::setHeader(const char16_t* text, double margin) {
    _header.setText(text);
    _setup.numHdr = margin;
}

void PageSetup::setFooter(const char16_t* text, double margin) {
    _footer.setText(text);
    _setup.numFtr = margin;
}

void PageSetup::setLandscape(bool on) {
    // Clearing noPls makes the orientation, paper and scale of SETUP count; while it is set,
    // landscape(), paper() and printZoom() report false, 0 and 100.
    _setup.setPortrait(!on);
    _setup.setNoPls(false);
}

void PageSetup::setPaper(uint16_t paper) {
    _setup.iPaperSize = paper;
    _setup.setNoPls(false);
}

void PageSetup::setPrintZoom(uint16_t percent) {
    _setup.iScale = percent;
    _setup.setNoPls(false);
}

}  // namespace tabulix
