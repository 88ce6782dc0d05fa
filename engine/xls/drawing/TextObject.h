// TextObject: the TXO record (0x01B6) of a text box or comment, with the two
// CONTINUE records that follow it, one holding the text and one the
// formatting runs. The text's characters live in the book's MemoryPool.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/drawing/ObjBase.h"
#include "engine/xls/drawing/ObjFmla.h"

#include <array>
#include <string_view>
#include <vector>

namespace tabulix {

class TextObject : public ObjBase {
public:
    static constexpr uint16_t id = 0x01B6;

    struct Run {
        uint16_t ich = 0;   // first character
        uint16_t ifnt = 0;  // font index
        uint16_t reserved1 = 0;
        uint16_t reserved2 = 0;
    };
    struct LastRun {
        uint16_t cchText = 0;
        uint16_t reserved1 = 0;
        uint32_t reserved2 = 0;
    };

    // A text object of the given owner type (the ot of the OBJ record before
    // it), its text kept in `pool`.
    TextObject(uint16_t ownerType, MemoryPool& pool) : ownerType(ownerType), pool(&pool) {}

    uint32_t read(Xls& xls, uint32_t size) override;
    uint32_t write(Xls& xls) const override;
    std::unique_ptr<ObjBase> clone() const override { return std::make_unique<TextObject>(*this); }

    // Whether the six bytes after rot are control information (the owner is a
    // group, button, label, check box, radio button or dialog).
    bool hasControlInfo() const;
    // Sets the text (16-bit characters copied into the pool), cchText and the
    // last run's count; more than 65535 characters fail.
    void setText(std::u16string_view value);
    std::u16string_view textView() const {
        return text.characters ? std::u16string_view(text.characters, text.count) : std::u16string_view();
    }

    uint16_t grbit = 0x0212;
    uint16_t rot = 0;
    std::array<uint16_t, 3> controlInfo{};
    uint16_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint16_t cchText = 0;
    uint16_t cbRuns = 0;
    uint16_t ifntEmpty = 0;
    ObjFmla fmla;
    std::vector<Run> runs;
    LastRun lastRun;
    uint16_t ownerType = 0;
    MemoryPool* pool;
    XLUnicodeStringNoCch text;
    std::vector<uint8_t> trailing;  // bytes of the TXO record after its formula

private:
    void writeText(Xls& xls) const;
    void writeRuns(Xls& xls) const;
};

}  // namespace tabulix
