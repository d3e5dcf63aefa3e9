#pragma once

#include <ostream>

#include "Models/AppLanguage.hpp"

// Test names and failure messages show a language by its raw value ("pt-BR").
namespace grubin {

inline void PrintTo(AppLanguage language, std::ostream* out) { *out << rawValue(language); }

} // namespace grubin
