// MD4 against the test suite of RFC 1320, and fed in pieces of every size.
#include "engine/Md4.h"

#include <gtest/gtest.h>

#include <string>

using tabulix::Md4;

namespace {

std::string hex(const Md4::Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Each byte becomes two lowercase hex digits, high nibble first (b >> 4, then b & 15), so 0x31
    // gives "31" and the result compares directly with the RFC strings.
    for (uint8_t b : digest) out += digits[b >> 4], out += digits[b & 15];
    return out;
}

}  // namespace

TEST(Md4, Rfc1320TestSuite) {
    struct Case {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const Case& c : cases) {
        std::string message = c.message;
        // The message is streamed into the failure text, so a mismatch names the case that failed.
        EXPECT_EQ(hex(Md4::digest(message.data(), message.size())), c.digest) << '"' << message << '"';
    }
}

TEST(Md4, PiecesGiveTheDigestOfTheWhole) {
    std::string message;
    // The bytes follow i * 37 + 11 cast to char, so the data is not one repeated value; i = 1
    // gives 48.
    for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 37 + 11);
    // The lengths sit around 56 and 64 bytes, where MD4 padding needs a second block.
    for (std::size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 300}) {
        const Md4::Digest whole = Md4::digest(message.data(), length);
        for (std::size_t piece = 1; piece <= 70; ++piece) {
            Md4 md4;
            // The last piece is cut short by std::min, so length 65 in pieces of 64 feeds 64
            // bytes, then 1.
            for (std::size_t at = 0; at < length; at += piece) md4.update(message.data() + at, std::min(piece, length - at));
            ASSERT_EQ(hex(md4.finish()), hex(whole)) << "length " << length << " in pieces of " << piece;
        }
    }
    // finish starts a new message.
    Md4 md4;
    md4.update("abc", 3);
    md4.finish();
    // This digest matches the vector for "a" only if finish cleared the earlier "abc".
    md4.update("a", 1);
    EXPECT_EQ(hex(md4.finish()), "bde52cb31de33e46245e05fbdbd6fb24");
}
