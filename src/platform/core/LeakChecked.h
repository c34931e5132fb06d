// BEASTWAY_LEAK_CHECKED is defined when the address sanitizer (and with it the leak checker) is
// built in. GCC says so with a macro; clang before 16 only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BEASTWAY_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BEASTWAY_LEAK_CHECKED 1
#endif
#endif
