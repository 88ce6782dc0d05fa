// The Open XML sheet's protection: locked actions by their bits, the legacy
// password verifier, and the salted SHA-512 hash checked against Python.
#include "SettingsTestSupport.h"
#include "SheetTestSupport.h"

#include "engine/PasswordHash.h"
#include "engine/PasswordSha512.h"
#include "tests/support/TestSupport.h"

#include <cstdio>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Against flags 0, flags 4|1024 (1028) adds formatCells="false" and drops selectLockedCells while
// objects, scenarios and selectUnlockedCells stay, so a set bit lets its action through; -1 is a
// case of its own, giving only sheet, objects and scenarios.
TEST(SheetProtection, FlagsByTheirBits) {
    struct Case {
        bool protect;
        int flags;
        const char* element;
    };
    const Case cases[] = {
        {true, -1, "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\"/>"},
        {true, 0,
         "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\" selectLockedCells=\"true\" "
         "selectUnlockedCells=\"true\"/>"},
        {true, 32767,
         "<sheetProtection sheet=\"true\" formatCells=\"false\" formatColumns=\"false\" formatRows=\"false\" "
         "insertColumns=\"false\" insertRows=\"false\" insertHyperlinks=\"false\" deleteColumns=\"false\" "
         "deleteRows=\"false\" sort=\"false\" autoFilter=\"false\" pivotTables=\"false\"/>"},
        {true, 4 | 1024,
         "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\" formatCells=\"false\" "
         "selectUnlockedCells=\"true\"/>"},
    };
    for (const Case& c : cases) {
        // A fresh book per case, so no protection from an earlier case can reach the saved text.
        XMLBook book;
        auto sheet = sheetOf(book, "<sheetData/>");
        sheet->setProtect(c.protect, nullptr, EnhancedProtection(c.flags));
        EXPECT_TRUE(contains(savedText(*sheet), c.element)) << savedText(*sheet);
        EXPECT_EQ(sheet->protect(), c.protect);
    }
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData/>");
    // With protection off, nothing is stored, not even the given password.
    sheet->setProtect(false, u"secret", EnhancedProtectionDefault);
    EXPECT_FALSE(contains(savedText(*sheet), "sheetProtection")) << "no protection, nothing stored";
}

TEST(SheetProtection, LegacyPasswordReplacesALoadedHash) {
    XMLBook book;
    // The loaded element carries sheet="1", so the sheet reads as protected before any setProtect
    // call.
    auto sheet = sheetOf(book, "<sheetData/><sheetProtection algorithmName=\"SHA-512\" hashValue=\"AAAA\" "
                               "saltValue=\"AAAA\" spinCount=\"100000\" sheet=\"1\"/>");
    EXPECT_TRUE(sheet->protect());
    sheet->setProtect(true, u"secret", EnhancedProtectionDefault);
    char expected[64];
    // %04X writes the 16-bit legacy verifier as four upper-case hex digits, zero-padded, the form
    // the password attribute must take.
    std::snprintf(expected, sizeof expected, "<sheetProtection password=\"%04X\" sheet=\"true\"",
                  unsigned(passwordHash(u"secret")));
    const std::string text = savedText(*sheet);
    EXPECT_TRUE(contains(text, expected)) << text;
    // Setting a password replaces the loaded SHA-512 attributes rather than sitting beside them.
    EXPECT_FALSE(contains(text, "hashValue")) << text;
    // A null password leaves the stored verifier in place even as protection goes off.
    sheet->setProtect(false, nullptr, EnhancedProtectionDefault);
    EXPECT_FALSE(sheet->protect());
    EXPECT_TRUE(contains(savedText(*sheet), "password=")) << "unprotecting without a password keeps it";
}

// Python's hashlib, given our salt and spin count, computes our hash.
TEST(SheetProtection, Sha512HashMatchesHashlib) {
    const std::vector<unsigned char> salt = randomSalt();
    // The salt is 16 bytes and two calls differ, so it is fresh each time.
    ASSERT_EQ(salt.size(), 16u);
    EXPECT_NE(salt, randomSalt());
    // The empty password and non-ASCII characters are covered; each character here is one UTF-16
    // unit.
    const std::u16string passwords[] = {u"secret", u"", u"p\u00e4ss \u65e5\u672c"};
    std::string saltHex;
    // Lower-case hex, two digits a byte, is what bytes.fromhex reads back.
    for (unsigned char b : salt) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        saltHex += two;
    }
    for (const std::u16string& password : passwords) {
        auto hash = passwordSha512(password, salt, passwordSpinCount);
        std::string ours;
        for (unsigned char b : hash) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            ours += two;
        }
        std::string units;
        // Code units go as decimals, each followed by a comma: u"ab" becomes "97,98,", and the
        // script drops the empty piece after the last comma.
        for (char16_t u : password) units += std::to_string(unsigned(u)) + ",";
        // The script hashes salt then UTF-16LE password, then for each round i rehashes the digest
        // followed by i as 4 little-endian bytes.
        const std::string script = R"(
import hashlib, struct, sys
salt = bytes.fromhex(sys.argv[1])
password = ''.join(chr(int(u)) for u in sys.argv[2].split(',') if u)
h = hashlib.sha512(salt + password.encode('utf-16-le')).digest()
for i in range(int(sys.argv[3])):
    h = hashlib.sha512(h + struct.pack('<I', i)).digest()
print(h.hex())
)";
        CommandResult result = runPython(script, {saltHex, units, std::to_string(passwordSpinCount)});
        ASSERT_EQ(result.status, 0) << result.output;
        // A 64-byte digest is 128 hex characters; substr cuts off print's newline.
        EXPECT_EQ(result.output.substr(0, 128), ours);
    }
}

}  // namespace
