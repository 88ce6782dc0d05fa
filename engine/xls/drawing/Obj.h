// Obj: the OBJ record (0x005D) of a drawing object, its subrecords kept as
// read so that writing gives back exactly what was read: the common data
// (ftCmo) first, then what the object type carries (group, picture, form
// controls, note), formulas, control data, ftEnd and any trailing bytes.
#pragma once

#include "engine/xls/drawing/ObjBase.h"
#include "engine/xls/drawing/ObjFmla.h"

#include <array>
#include <vector>

namespace tabulix {

class ByteCursor;

class Obj : public ObjBase {
public:
    static constexpr uint16_t id = 0x005D;

    // Object types (cmo.ot).
    static constexpr uint16_t otGroup = 0;
    static constexpr uint16_t otPicture = 8;
    static constexpr uint16_t otCheckBox = 11;
    static constexpr uint16_t otRadioButton = 12;
    static constexpr uint16_t otEditBox = 13;
    static constexpr uint16_t otSpinner = 16;
    static constexpr uint16_t otScrollBar = 17;
    static constexpr uint16_t otList = 18;
    static constexpr uint16_t otGroupBox = 19;
    static constexpr uint16_t otDropDown = 20;
    static constexpr uint16_t otNote = 25;

    struct FtCmo {
        uint16_t ft = 0x15;
        uint16_t cb = 0x12;
        uint16_t ot = 0;
        uint16_t id = 0;
        uint16_t flags = 0;
        std::array<uint8_t, 12> unused{};
    };
    struct FtCf {
        uint16_t ft = 0x07;
        uint16_t cb = 2;
        uint16_t cf = 0xFFFF;
    };
    struct FtPioGrbit {
        uint16_t ft = 0x08;
        uint16_t cb = 2;
        uint16_t flags = 1;
    };
    struct FtNts {
        uint16_t ft = 0x0D;
        uint16_t cb = 0x16;
        std::array<uint8_t, 16> guid{};
        uint16_t fSharedNote = 0;
        uint32_t unused = 0;
    };
    // A subrecord kept as its bytes, ft and cb included.
    struct Raw {
        bool present = false;
        std::vector<uint8_t> bytes;
    };
    // A subrecord made of an ft and an ObjFmla (macro and link formulas).
    struct FmlaSub {
        bool present = false;
        uint16_t ft = 0;
        ObjFmla fmla;
    };

    // An object to be read.
    Obj() = default;
    // A picture object: ftCmo (ot 8, the id, flags 0x6011), ftCf, ftPioGrbit and ftEnd.
    explicit Obj(uint16_t objectId);
    // A comment's object: ftCmo (ot 25, the id, flags 0x4011), ftNts and ftEnd.
    static Obj note(uint16_t objectId);

    uint32_t read(Xls& xls, uint32_t size) override;
    uint32_t write(Xls& xls) const override;
    std::unique_ptr<ObjBase> clone() const override { return std::make_unique<Obj>(*this); }
    // The record's data size.
    uint32_t dataSize() const;

    FtCmo cmo;
    Raw gmo;                 // ot 0
    bool hasPictFormat = false;  // ot 8
    FtCf pictFormat;
    bool hasPictFlags = false;  // ot 8
    FtPioGrbit pictFlags;
    Raw cbls;                // ot 11, 12
    Raw rbo;                 // ot 12
    Raw sbs;                 // ot 16, 17, 18, 20
    bool hasNts = false;     // ot 25
    FtNts nts;
    FmlaSub macro;
    Raw pictFmla;            // ot 8
    FmlaSub linkFmla;        // ot 11, 12, 16, 17, 18, 20
    Raw checkBox;            // ot 11, 12
    Raw radioButton;         // ot 12
    Raw edit;                // ot 13
    Raw list;                // ot 18, 20
    Raw gbo;                 // ot 19
    bool hasEnd = false;
    uint32_t end = 0;
    std::vector<uint8_t> trailing;

private:
    void parse(ByteCursor& in);
};

}  // namespace tabulix
