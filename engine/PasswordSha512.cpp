// The salted and spun SHA-512 password hash, over OpenSSL's libcrypto.
#include "engine/PasswordSha512.h"

#include "engine/xlerror.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tabulix {

namespace {

// One EVP context is reused for every round and freed with the struct; a failed EVP_MD_CTX_new
// leaves ctx null, which digest reports as an error.
struct DigestContext {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};

    // SHA-512 of the two pieces one after the other into out.
    void digest(const unsigned char* a, size_t aSize, const unsigned char* b, size_t bSize, unsigned char* out) {
        unsigned length = 0;
        // Any failing step, or a digest length other than 64 bytes, throws; each call initialises
        // the context again, so the next call starts fresh.
        if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr) != 1 ||
            EVP_DigestUpdate(ctx.get(), a, aSize) != 1 || EVP_DigestUpdate(ctx.get(), b, bSize) != 1 ||
            EVP_DigestFinal_ex(ctx.get(), out, &length) != 1 || length != 64)
            throw xlerror("password hashing failed");
    }
};

}  // namespace

std::array<unsigned char, 64> passwordSha512(std::u16string_view password, const std::vector<unsigned char>& salt,
                                             uint32_t spinCount) {
    std::vector<unsigned char> text;
    text.reserve(password.size() * 2);
    for (char16_t unit : password) {
        // Each UTF-16 unit becomes two bytes, low byte first (UTF-16LE), with no terminator.
        text.push_back((unsigned char)(unit & 0xFF));
        text.push_back((unsigned char)(unit >> 8));
    }
    DigestContext context;
    std::array<unsigned char, 64> hash{};
    // The salt goes in before the password bytes.
    context.digest(salt.data(), salt.size(), text.data(), text.size(), hash.data());
    for (uint32_t round = 0; round < spinCount; ++round) {
        const unsigned char counter[4] = {(unsigned char)round, (unsigned char)(round >> 8),
                                          (unsigned char)(round >> 16), (unsigned char)(round >> 24)};
        // The previous hash is both input and output: EVP_DigestUpdate consumes it before
        // EVP_DigestFinal_ex writes the new one. A spinCount of 0 returns H0.
        context.digest(hash.data(), hash.size(), counter, sizeof counter, hash.data());
    }
    return hash;
}

std::vector<unsigned char> randomSalt() {
    std::vector<unsigned char> salt(16);
    // RAND_bytes returns 1 only on success; any other result throws rather than returning unfilled
    // bytes.
    if (RAND_bytes(salt.data(), int(salt.size())) != 1) throw xlerror("no random salt for the password");
    return salt;
}

}  // namespace tabulix
