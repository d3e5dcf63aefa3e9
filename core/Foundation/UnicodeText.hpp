#pragma once

#include <string>
#include <string_view>

namespace grubin {

/// Full Unicode lower-casing of UTF-8 text, independent of the locale (U+212A KELVIN SIGN
/// becomes "k"). Invalid UTF-8 sequences become U+FFFD.
std::string lowercased(std::string_view utf8);

} // namespace grubin
