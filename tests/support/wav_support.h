// Test support for sound files: a mono 16-bit PCM WAV written from its samples, so a test can
// hand the mixer an effect of a known length and content.
#pragma once

#include "vask_shared.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline void write_wav(const std::string& path, const std::vector<vask::i16>& samples, int rate) {
    using namespace vask;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    auto u32le = [&](u32 v) {
        u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16le = [&](u16 v) {
        u8 b[2] = {u8(v), u8(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    u32 data_bytes = u32(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    u32le(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32le(16);
    u16le(1); // PCM
    u16le(1); // mono
    u32le(u32(rate));
    u32le(u32(rate) * 2);
    u16le(2);
    u16le(16);
    std::fwrite("data", 1, 4, file);
    u32le(data_bytes);
    for (i16 s : samples) u16le(u16(s));
    std::fclose(file);
}
