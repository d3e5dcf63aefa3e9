#pragma once

#include <string>

namespace grubin {

/// The version and build the program tells everywhere it names itself (the About page, the
/// update row, `--version`): "1.0" and "1" stand in for empty ones.
struct ProductVersion {
    std::string version;
    std::string build;

    static ProductVersion of(std::string version, std::string build);
    static ProductVersion current();

    /// "Version 0.1.0 (1)" in the interface language.
    std::string text() const;
};

} // namespace grubin
