#pragma once

// Code built with AddressSanitizer runs a few times slower, so the bounds a test sets on
// how soon the program answers are stretched by this factor there (and only there).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizerSlowdown = 4;
#else
constexpr int kSanitizerSlowdown = 1;
#endif
