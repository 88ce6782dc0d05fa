// OfficeArt blips: the pictures of a binary book's blip store, one record per
// picture holding the image bytes, their MD4 digest and, for metafiles, a
// metafile header. One class per image kind; the kinds differ in record type,
// instance values, layout and in how the image's size is found. A new blip is
// built from the bytes of an image file (OfficeArtBlip::fromImage chooses the
// kind by the first bytes).
#pragma once

#include "engine/Md4.h"
#include "engine/enums.h"
#include "engine/xls/officeart/OfficeArtRecord.h"

#include <array>
#include <cstddef>

namespace tabulix {

// What distinguishes one blip kind from another.
struct OfficeArtBlipKind {
    const char* name;          // class name, for messages
    uint16_t recType;          // the record type a new blip gets
    uint16_t altRecType;       // a second accepted type (CMYK JPEG), else recType
    uint16_t singleUid;        // recInstance with one identifier
    uint16_t doubleUid;        // recInstance with two
    uint16_t altSingleUid;     // the instances that go with altRecType
    uint16_t altDoubleUid;
    bool metafile;
    uint8_t blipType;          // btWin32 of the store entry
    PictureType pictureType;
};

class OfficeArtBlip : public OfficeArtRecordBase {
public:
    static constexpr uint32_t metafileHeaderSize = 34;

    // An empty blip of the record type to read into (null for a type that
    // is no blip's).
    static std::unique_ptr<OfficeArtBlip> forRecordType(uint16_t recType);
    // A new blip of an image file's bytes, its kind taken from their first
    // bytes (PNG, JPEG, placeable or plain WMF, BMP or DIB, EMF). Throws
    // "unknown picture format" for anything else, 4 bytes or fewer included.
    static std::unique_ptr<OfficeArtBlip> fromImage(const uint8_t* bytes, size_t size);

    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    bool isValid() const override;
    // True with the kind's one-identifier instance, false with its
    // two-identifier one; any other instance throws "error in record <class>".
    virtual bool isSingleUid() const;

    const OfficeArtBlipKind& kind() const { return *_kind; }
    bool isMetafile() const { return _kind->metafile; }

    std::vector<uint8_t> data;
    Md4::Digest rgbUid1{};
    Md4::Digest rgbUid2{};
    uint8_t tag = 0xFF;
    // The metafile header.
    uint32_t cbSize = 0;
    std::array<int32_t, 4> rcBounds{};  // left, top, right, bottom
    std::array<int32_t, 2> ptSize{};
    uint32_t cbSave = 0;
    uint8_t compression = 0xFE;
    uint8_t filter = 0xFE;

protected:
    explicit OfficeArtBlip(const OfficeArtBlipKind& kind);
    // Takes an image's bytes: a placeable metafile loses its 22-byte key
    // header, a bitmap file its 14-byte file header; the digest and the
    // metafile sizes follow the bytes kept. Throws "OfficeArtBlip: buffer is
    // empty" for no bytes.
    void setImage(const uint8_t* bytes, size_t size);
    uint32_t dataSize() const override;
    // Called after the data has been read.
    virtual void dataRead() {}

private:
    bool twoUids() const;

    const OfficeArtBlipKind* _kind;
};

template <class Derived>
class OfficeArtBlipOf : public OfficeArtBlip {
public:
    std::unique_ptr<OfficeArtRecordBase> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    using OfficeArtBlip::OfficeArtBlip;
};

class OfficeArtBlipEMF : public OfficeArtBlipOf<OfficeArtBlipEMF> {
public:
    OfficeArtBlipEMF();
    OfficeArtBlipEMF(const uint8_t* bytes, size_t size);
    // The right and bottom of the EMF header's bounds.
    uint32_t width() const override;
    uint32_t height() const override;
};

class OfficeArtBlipWMF : public OfficeArtBlipOf<OfficeArtBlipWMF> {
public:
    OfficeArtBlipWMF();
    OfficeArtBlipWMF(const uint8_t* bytes, size_t size);
    uint32_t width() const override { return 200; }
    uint32_t height() const override { return 200; }
};

// Only read and written back.
class OfficeArtBlipPICT : public OfficeArtBlipOf<OfficeArtBlipPICT> {
public:
    OfficeArtBlipPICT();
};

class OfficeArtBlipJPEG : public OfficeArtBlipOf<OfficeArtBlipJPEG> {
public:
    OfficeArtBlipJPEG();
    OfficeArtBlipJPEG(const uint8_t* bytes, size_t size);
    uint32_t width() const override { return jpegWidth; }
    uint32_t height() const override { return jpegHeight; }

    uint16_t jpegHeight = 0;
    uint16_t jpegWidth = 0;

protected:
    void dataRead() override;
};

class OfficeArtBlipPNG : public OfficeArtBlipOf<OfficeArtBlipPNG> {
public:
    OfficeArtBlipPNG();
    OfficeArtBlipPNG(const uint8_t* bytes, size_t size);
    // The IHDR width and height.
    uint32_t width() const override;
    uint32_t height() const override;
};

class OfficeArtBlipDIB : public OfficeArtBlipOf<OfficeArtBlipDIB> {
public:
    OfficeArtBlipDIB();
    OfficeArtBlipDIB(const uint8_t* bytes, size_t size);
    // From the bitmap information header; a bottom-up or top-down bitmap
    // gives its height as a positive count.
    uint32_t width() const override;
    uint32_t height() const override;
};

// Only read and written back.
class OfficeArtBlipTIFF : public OfficeArtBlipOf<OfficeArtBlipTIFF> {
public:
    OfficeArtBlipTIFF();
};

// The frame size of JPEG bytes from the first start-of-frame marker (C0 to
// C3); width and height are left as they are when no such marker is found.
// Throws "invalid jpg file" for bytes that do not start a JPEG and "error in
// record OfficeArtBlipJPEG (2)" for segments running past the end.
void measureJpeg(const uint8_t* bytes, size_t size, uint16_t& width, uint16_t& height);

}  // namespace tabulix
