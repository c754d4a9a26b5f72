// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace vantrel::core::testing {

// A temporary home for one test with helpers to lay out and read back files.
class FinderTestFolder {
public:
    const std::filesystem::path& root() const { return home_.root(); }
    std::filesystem::path home() const { return home_.home(); }

    // Creates missing parents too and accepts a folder that already exists. The argument must be
    // relative: joining an absolute path would replace the root and create the folder outside it.
    std::filesystem::path folder(const std::filesystem::path& relative) const
    {
        const auto path = root() / relative;
        std::filesystem::create_directories(path);
        return path;
    }

    std::filesystem::path file(const std::filesystem::path& relative, const std::string& content = "content") const
    {
        const auto path = root() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the content is written out
        // before the path is returned. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string read(const std::filesystem::path& path)
    {
        // Sizes the buffer first, so zero bytes in the content are kept. A missing file makes
        // file_size throw, which fails the test instead of returning an empty string.
        std::string content(std::filesystem::file_size(path), '\0');
        std::ifstream(path, std::ios::binary).read(content.data(), static_cast<std::streamsize>(content.size()));
        return content;
    }

private:
    platform::testing::TemporaryHome home_;
};

} // namespace vantrel::core::testing
