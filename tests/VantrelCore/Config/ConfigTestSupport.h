// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/ConfigCoding.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace vantrel::core {

// Failures show records in their file form rather than as raw bytes.
inline void PrintTo(const VantrelConfig& config, std::ostream* out)
{
    try {
        *out << encodeConfig(config);
    } catch (const std::exception& error) {
        *out << "<unencodable record: " << error.what() << ">";
    }
}

inline std::string readTestData(const std::string& name)
{
    std::ifstream file(std::string(CONFIG_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    std::string text = contents.str();
    // Editors end files with a newline; the file form has none.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace vantrel::core
