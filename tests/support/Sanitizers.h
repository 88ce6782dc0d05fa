// Sanitizers: whether this test program runs under AddressSanitizer, where
// code runs tens of times slower, so that long seeded runs can take fewer
// rounds there (the Release build runs them all).
#pragma once

namespace ledgerline::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitizer = true;
#else
inline constexpr bool addressSanitizer = false;
#endif
#else
inline constexpr bool addressSanitizer = false;
#endif

}  // namespace ledgerline::test
