#pragma once

#include "Models/AppLanguage.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Support/Localization/SystemLanguages.hpp"

namespace grubin::L10n {

/// The language the desktop libraries draw the program's own texts in: the one kept by
/// `persistForSystemText`, else the user's preferred language. It takes effect at the next start.
AppLanguage systemTextLanguage(const KeyValueStoring& defaults, const EnvironmentLookup& environment);

} // namespace grubin::L10n
