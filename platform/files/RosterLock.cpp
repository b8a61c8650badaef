#include "RosterLock.h"

#include <cstdio>

std::string RosterLock::nameOf(const std::string &canonicalPath)
{
    // 64-bit FNV-1a: stable across runs and builds, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : canonicalPath) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("korvendel-") + hex;
}
