// The hash the render regression tests compare: 64-bit FNV-1a over the samples' bytes, low byte
// first, which is also the hash of the data chunk of the WAV file quilltool writes for the render.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline uint64_t renderHash(const std::vector<int16_t>& samples) {
    uint64_t hash = 0xcbf29ce484222325;
    for (int16_t s : samples) {
        const auto u = static_cast<uint16_t>(s);
        for (uint8_t byte : {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)}) {
            hash ^= byte;
            hash *= 0x100000001b3;
        }
    }
    return hash;
}

// The hash as 0x and sixteen hex digits, so that a failure prints both values in full.
inline std::string hashText(uint64_t hash) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}
