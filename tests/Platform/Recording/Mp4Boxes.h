// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::testing {

inline std::string bigEndian32(std::uint64_t value)
{
    std::string bytes(4, '\0');
    for (int index = 3; index >= 0; --index, value >>= 8)
        bytes[static_cast<std::size_t>(index)] = static_cast<char>(value & 0xFF);
    return bytes;
}

// One MPEG-4 box of `type` around `content`.
inline std::string mp4Box(std::string_view type, std::string_view content)
{
    return bigEndian32(8 + content.size()) + std::string(type) + std::string(content);
}

// The index of one track whose sample-size box counts `samples`.
inline std::string mp4Index(std::uint32_t samples)
{
    const std::string sampleSizes = mp4Box("stsz", std::string(4, '\0') + bigEndian32(0) + bigEndian32(samples));
    const std::string track = mp4Box("trak", mp4Box("tkhd", std::string(84, '\0')) +
                                                 mp4Box("mdia", mp4Box("minf", mp4Box("stbl", sampleSizes))));
    return mp4Box("moov", mp4Box("mvhd", std::string(100, '\0')) + track + mp4Box("mvex", std::string(16, '\0')));
}

// The start of every recording: the file type and the place kept for a
// large data box's header.
inline std::string mp4Start() { return mp4Box("ftyp", "mp42\0\0\0\0mp42isom") + mp4Box("free", ""); }

// What a recording holds once its first fragment of `samples` pictures is
// written, as the recorder writes it: the pictures, then the index that
// lists them, then the next fragment's pictures still being written.
inline std::string firstFragmentRecording(std::uint32_t samples = 15)
{
    return mp4Start() + mp4Box("mdat", std::string(samples * 64, 'p')) + mp4Index(samples) +
           std::string("\0\0\0\0mdat", 8) + std::string(300, 'q');
}

} // namespace platform::testing
