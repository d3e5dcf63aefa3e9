#pragma once

#include <string>

#include <unicode/unistr.h>

namespace grubin {

/// ICU's text as UTF-8.
inline std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace grubin
