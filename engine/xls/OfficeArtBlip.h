// OfficeArt blips: the pictures of a binary book's picture store, one record
// per picture holding the image bytes, their MD4 digest and (for metafiles) a
// metafile header. One class per image kind; they differ in record type,
// instance values, layout and how the image's size is found.
#pragma once

#include "engine/enums.h"
#include "engine/xls/Md4.h"
#include "engine/xls/OfficeArtRecord.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class OfficeArtBlip : public OfficeArtRecordBase {
public:
    enum class Kind { EMF, WMF, PICT, JPEG, PNG, DIB, TIFF };

    // The record types of blips; JPEG has a second one for CMYK images.
    static bool isBlipType(uint16_t recType);
    // An empty blip of the kind that recType names, for reading.
    static std::unique_ptr<OfficeArtBlip> forRecordType(uint16_t recType);
    // A new blip of an image file's bytes, its kind told by the first bytes:
    // PNG, JPEG, placeable WMF, BMP or DIB, EMF. Anything else (GIF
    // included, which the binary format cannot hold) throws "unknown picture
    // format".
    static std::unique_ptr<OfficeArtBlip> fromImage(const uint8_t* bytes, size_t size);

    std::unique_ptr<OfficeArtRecordBase> clone() const override;
    bool isValid() const override;
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t width() const override;
    uint32_t height() const override;

    // True for the kind's one-identifier instance, false for the
    // two-identifier one; any other instance throws "error in record <class>".
    bool isSingleUid() const;

    Kind kind() const { return _kind; }
    bool isMetafile() const { return _kind == Kind::EMF || _kind == Kind::WMF || _kind == Kind::PICT; }
    // The blip type of the store entry (btWin32) and the interface's picture type.
    uint8_t blipType() const;
    PictureType pictureType() const;

    const std::vector<uint8_t>& data() const { return _data; }
    const Md4Digest& uid() const { return _uid1; }

protected:
    OfficeArtBlip(Kind kind, uint16_t recType);
    // A new blip of the image bytes (a placeable metafile loses its 22-byte
    // key header, a bitmap file its 14-byte file header). Throws
    // "OfficeArtBlip: buffer is empty" for no bytes.
    OfficeArtBlip(Kind kind, uint16_t recType, const uint8_t* bytes, size_t size);

    uint32_t dataSize() const override;
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;

    Kind _kind;
    std::vector<uint8_t> _data;
    Md4Digest _uid1{};
    Md4Digest _uid2{};
    uint8_t _tag = 0xFF;
    // The metafile header.
    uint32_t _cbSize = 0;
    int32_t _rcBounds[4] = {0, 0, 960, 720};
    int32_t _ptSize[2] = {0, 0};
    uint32_t _cbSave = 0;
    uint8_t _compression = 0xFE;
    uint8_t _filter = 0xFE;
    // The frame size of a JPEG, found by measure().
    uint16_t _jpegWidth = 0;
    uint16_t _jpegHeight = 0;

private:
    uint32_t fixedSize() const;
    const char* className() const;
    void measureJpeg();
};

#define LEDGERLINE_BLIP_CLASS(Name, KindValue, RecType)                                                  \
    class Name : public OfficeArtBlip {                                                                 \
    public:                                                                                             \
        Name() : OfficeArtBlip(Kind::KindValue, RecType) {}                                             \
        Name(const uint8_t* bytes, size_t size) : OfficeArtBlip(Kind::KindValue, RecType, bytes, size) {} \
    };

LEDGERLINE_BLIP_CLASS(OfficeArtBlipEMF, EMF, 0xF01A)
LEDGERLINE_BLIP_CLASS(OfficeArtBlipWMF, WMF, 0xF01B)
LEDGERLINE_BLIP_CLASS(OfficeArtBlipPICT, PICT, 0xF01C)
LEDGERLINE_BLIP_CLASS(OfficeArtBlipJPEG, JPEG, 0xF01D)
LEDGERLINE_BLIP_CLASS(OfficeArtBlipPNG, PNG, 0xF01E)
LEDGERLINE_BLIP_CLASS(OfficeArtBlipDIB, DIB, 0xF01F)
LEDGERLINE_BLIP_CLASS(OfficeArtBlipTIFF, TIFF, 0xF029)

#undef LEDGERLINE_BLIP_CLASS

}  // namespace tabulix
