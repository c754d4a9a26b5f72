// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gif_lib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// What a GIF file holds, read back with giflib.
struct GifFacts {
    int width = 0;
    int height = 0;
    int frames = 0;
    // The NETSCAPE2.0 loop count; none without the extension.
    std::optional<int> loopCount;
    std::vector<int> delays; // hundredths of a second, per frame

    int totalHundredths() const
    {
        int total = 0;
        for (int delay : delays)
            total += delay;
        return total;
    }
};

inline std::optional<GifFacts> readGif(const std::filesystem::path& file)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif)
        return std::nullopt;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    GifFacts facts;
    facts.width = gif->SWidth;
    facts.height = gif->SHeight;
    facts.frames = gif->ImageCount;
    for (int index = 0; index < gif->ImageCount; ++index) {
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif, index, &control) == GIF_OK)
            facts.delays.push_back(control.DelayTime);
    }
    // giflib keeps the blocks before an image with that image.
    const int count = gif->ImageCount > 0 ? gif->SavedImages[0].ExtensionBlockCount : 0;
    const ExtensionBlock* blocks = gif->ImageCount > 0 ? gif->SavedImages[0].ExtensionBlocks : nullptr;
    for (int index = 0; index + 1 < count; ++index) {
        const ExtensionBlock& block = blocks[index];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
            const ExtensionBlock& data = blocks[index + 1];
            if (data.ByteCount >= 3)
                facts.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
        }
    }
    DGifCloseFile(gif, &error);
    return facts;
}

} // namespace tervalin::app::testing
