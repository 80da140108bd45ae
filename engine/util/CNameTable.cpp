/*
 * Turns a name into the hash that picks its CNameTable bucket.
 */
#include "util/CNameTable.h"

#include <cstdint>

int StrHash(const char* name) {
    std::uint32_t hash = 0;
    if (name != nullptr) {
        for (const char* c = name; *c != '\0'; ++c) {
            // Bytes above 127 count negative, as signed chars.
            hash = hash * 131u +
                   static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
        }
    }
    // Clearing the top bit keeps the remainder in BucketOf from being negative.
    return static_cast<int>(hash & 0x7fffffffu);
}
