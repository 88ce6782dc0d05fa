// The workbook-level BIFF8 records that carry a file's identity and
// protection: BOF, INTERFACEHDR, WINDOWPROTECT, PROTECT, PASSWORD, PROT4REV
// and PROT4REVPASS. Each reads itself given the data size from its header
// (returning the bytes consumed) and writes itself header included
// (returning the bytes written).
#pragma once

#include "engine/PasswordHash.h"

#include <cstdint>
#include <string_view>

namespace tabulix {

class Xls;

class Bof {
public:
    static constexpr uint16_t id = 0x0809;
    // The EOF record that closes the substream a BOF opens.
    static constexpr uint16_t eofId = 0x000A;
    static constexpr uint16_t globals = 0x0005;
    static constexpr uint16_t worksheet = 0x0010;

    Bof() { reset(); }
    void reset();
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    uint16_t type() const { return dt; }

    uint16_t vers;
    uint16_t dt;
    uint16_t rupBuild;
    uint16_t rupYear;
    uint32_t bfh;
    uint32_t sfo;
};

class InterfaceHdr {
public:
    static constexpr uint16_t id = 0x00E1;

    void reset() { codePage = 1200; }
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t codePage = 1200;
};

// A record holding one u16: a flag (non-zero is true) or a password verifier.
class FlagRecord {
public:
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    bool value() const { return _value != 0; }
    void setValue(bool on) { _value = on ? 1 : 0; }

protected:
    FlagRecord(uint16_t id, const char* name) : _id(id), _name(name) {}

    uint16_t _value = 0;

private:
    uint16_t _id;
    const char* _name;  // the class name, for "<name> size is incorrect"
};

class WinProtect : public FlagRecord {
public:
    static constexpr uint16_t id = 0x0019;
    WinProtect() : FlagRecord(id, "WinProtect") {}
};

class Protect : public FlagRecord {
public:
    static constexpr uint16_t id = 0x0012;
    Protect() : FlagRecord(id, "Protect") {}
};

class Prot4Rev : public FlagRecord {
public:
    static constexpr uint16_t id = 0x01AF;
    Prot4Rev() : FlagRecord(id, "Prot4Rev") {}
};

// PASSWORD and PROT4REVPASS hold a 16-bit password verifier, written as read.
class Password : public FlagRecord {
public:
    static constexpr uint16_t id = 0x0013;
    Password() : FlagRecord(id, "Password") {}
    // Stores the verifier of the text.
    void setPassword(std::u16string_view text) { _value = passwordHash(text); }
    uint16_t verifier() const { return _value; }
    void setVerifier(uint16_t v) { _value = v; }
};

class Prot4RevPass : public FlagRecord {
public:
    static constexpr uint16_t id = 0x01BC;
    Prot4RevPass() : FlagRecord(id, "Prot4RevPass") {}
    void setPassword(std::u16string_view text) { _value = passwordHash(text); }
    uint16_t verifier() const { return _value; }
    void setVerifier(uint16_t v) { _value = v; }
};

}  // namespace tabulix
