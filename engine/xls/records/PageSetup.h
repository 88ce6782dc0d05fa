// The page-setup group of a sheet: HEADER, FOOTER, HCENTER, VCENTER, the four
// margins, PLS and SETUP, read as one block in whatever order the file has
// and written in a fixed order. Margins and PLS are written only once set or
// read.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/records/HeaderFooter.h"
#include "engine/xls/records/PageSetupRecords.h"
#include "engine/xls/records/Pls.h"

#include <cstdint>

namespace tabulix {

class Xls;

class PageSetup {
public:
    PageSetup(bool biff5, MemoryPool& pool);

    // True for the ids of the group's records.
    static bool isGroupRecord(uint16_t id);

    // Entered with the header (id, size) of the group's first record read;
    // reads the group's records up to the first other record, which is left
    // unread. A first record that is not the group's fails with "error in
    // PageSetup". Returns the bytes consumed after the first header.
    uint64_t read(Xls& xls, uint16_t id, uint16_t size, bool biff5);
    uint64_t write(Xls& xls) const;

    double leftMargin() const { return _hasLeft ? _left.value() : 0.75; }
    double rightMargin() const { return _hasRight ? _right.value() : 0.75; }
    double topMargin() const { return _hasTop ? _top.value() : 1.0; }
    double bottomMargin() const { return _hasBottom ? _bottom.value() : 1.0; }
    void setLeftMargin(double v) { _left.setValue(v), _hasLeft = 1; }
    void setRightMargin(double v) { _right.setValue(v), _hasRight = 1; }
    void setTopMargin(double v) { _top.setValue(v), _hasTop = 1; }
    void setBottomMargin(double v) { _bottom.setValue(v), _hasBottom = 1; }

    const char16_t* headerText() const { return _header.text(); }
    const char16_t* footerText() const { return _footer.text(); }
    void setHeader(const char16_t* text, double margin);
    void setFooter(const char16_t* text, double margin);
    double headerMargin() const { return _setup.numHdr; }
    double footerMargin() const { return _setup.numFtr; }

    bool hCenter() const { return _hCenter.value(); }
    void setHCenter(bool on) { _hCenter.setValue(on); }
    bool vCenter() const { return _vCenter.value(); }
    void setVCenter(bool on) { _vCenter.setValue(on); }

    bool landscape() const { return !_setup.noPls() && !_setup.portrait(); }
    void setLandscape(bool on);
    uint16_t paper() const { return _setup.noPls() ? 0 : _setup.iPaperSize; }
    void setPaper(uint16_t paper);
    uint16_t printZoom() const { return _setup.noPls() ? 100 : _setup.iScale; }
    void setPrintZoom(uint16_t percent);
    uint16_t fitWidth() const { return _setup.iFitWidth; }
    void setFitWidth(uint16_t pages) { _setup.iFitWidth = pages; }
    uint16_t fitHeight() const { return _setup.iFitHeight; }
    void setFitHeight(uint16_t pages) { _setup.iFitHeight = pages; }

    const Pls& pls() const { return _pls; }
    bool hasPls() const { return _hasPls != 0; }

private:
    // Reads one record of the group; false when the id is not the group's.
    bool readRecord(Xls& xls, uint16_t id, uint16_t size, uint64_t& consumed);

    uint8_t _hasLeft = 0;
    uint8_t _hasRight = 0;
    uint8_t _hasTop = 0;
    uint8_t _hasBottom = 0;
    uint8_t _hasPls = 0;
    HeaderFooter _header;
    HeaderFooter _footer;
    HCenter _hCenter;
    VCenter _vCenter;
    Margin _left;
    Margin _right;
    Margin _top;
    Margin _bottom;
    Pls _pls;
    Setup _setup;
};

}  // namespace tabulix
