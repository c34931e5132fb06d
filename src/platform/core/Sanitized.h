// BW_ADDRESS_SANITIZED is 1 in a build with the address sanitizer (and its leak checker), from
// either compiler: GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BW_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_ADDRESS_SANITIZED 1
#endif
#endif
#ifndef BW_ADDRESS_SANITIZED
#define BW_ADDRESS_SANITIZED 0
#endif
