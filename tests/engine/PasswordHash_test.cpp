#include "engine/PasswordHash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using tabulix::passwordHash;

namespace {

// For each password (UTF-16 units in hexadecimal, comma-separated), openpyxl's
// hash of the text itself and of the text with bit 15 of every unit cleared,
// one line each.
const char* const openpyxlScript = R"(
import sys
from openpyxl.utils.protection import hash_password
for arg in sys.argv[1:]:
    units = [int(u, 16) for u in arg.split(',')] if arg else []
    text = b''.join(u.to_bytes(2, 'little') for u in units).decode('utf-16-le', 'surrogatepass')
    masked = ''.join(chr(u & 0x7FFF) for u in units)
    print(int(hash_password(text), 16), int(hash_password(masked), 16))
)";

std::string unitsArgument(const std::u16string& password) {
    std::ostringstream out;
    for (size_t i = 0; i < password.size(); ++i)
        out << (i ? "," : "") << std::hex << unsigned(password[i]);
    return out.str();
}

}  // namespace

TEST(PasswordHash, KnownVerifiers) {
    EXPECT_EQ(passwordHash(u""), 0xCE4B);
    EXPECT_EQ(passwordHash(u"test"), 0xCBEB);
    EXPECT_EQ(passwordHash(u"password"), 0x83AF);
}

// openpyxl computes the same legacy hash per Python character. Where every
// UTF-16 unit is below 0x8000 (ASCII, Latin, Cyrillic, CJK, ...) and the
// password has at most 15 characters, the two must agree exactly. Units of
// 0x8000 and above (Hangul, compatibility forms, the halves of a surrogate
// pair) enter the verifier as 16-bit units whose top bit the 15-bit rotation
// drops, so they give openpyxl's hash of the unit with bit 15 cleared.
TEST(PasswordHash, AgreesWithOpenpyxl) {
    if (!ledgerline::test::haveProgram(ledgerline::test::systemPython()))
        GTEST_SKIP() << "no Debian python3";
    const std::vector<std::u16string> passwords = {
        u"",
        u"a",
        u"test",
        u"Secret123",
        u"abcdefghijklmno",           // 15, the longest Excel accepts
        u"~~~~~~~~~~~~~~~",
        u"ABCDEFGHIJKLMNOPQRST",      // longer still (ASCII keeps openpyxl exact)
        u" ",
        u"pässwörd",
        u"Пароль",
        u"密码",
        u"€uro",
        u"\u7FFF\u0001\u7FFF",
        u"가나다",                     // 0xAC00 and up
        u"\uFB00x",
        u"😀",                        // a surrogate pair: two units
        u"x😀y",
        std::u16string(1, char16_t(0xFFFF)),
    };
    std::vector<std::string> args;
    for (const auto& p : passwords)
        args.push_back(unitsArgument(p));
    const auto result = ledgerline::test::runPython(openpyxlScript, args);
    ASSERT_EQ(result.status, 0) << result.output;

    std::istringstream lines(result.output);
    for (const auto& password : passwords) {
        unsigned direct = 0, masked = 0;
        ASSERT_TRUE(lines >> direct >> masked) << result.output;
        bool narrowUnits = true;
        for (char16_t u : password)
            narrowUnits = narrowUnits && u < 0x8000;
        const std::string shown = unitsArgument(password);
        EXPECT_EQ(passwordHash(password), masked) << shown;
        if (narrowUnits) {
            EXPECT_EQ(passwordHash(password), direct) << shown;
        }
    }
}
