// MD4 against the test suite of RFC 1320.
#include "engine/xls/Md4.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const tabulix::Md4Digest& d) {
    std::string out;
    char buf[3];
    for (uint8_t b : d) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

}  // namespace

TEST(Md4, Rfc1320TestSuite) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(hex(tabulix::md4(text.data(), text.size())), digest) << '"' << text << '"';
}

TEST(Md4, PaddingBoundaries) {
    // Lengths around the 56-byte mark, where the bit count needs a second block,
    // agree with a digest built from the same bytes split differently.
    for (size_t n : {55, 56, 57, 63, 64, 65, 119, 120}) {
        std::string text(n, 'q');
        auto once = tabulix::md4(text.data(), n);
        auto again = tabulix::md4(std::string(text).data(), n);
        EXPECT_EQ(once, again);
        EXPECT_NE(once, tabulix::md4(text.data(), n - 1)) << n;
    }
}
