#pragma once

#include <QUrl>
#include <string_view>

#include "Models/AppLanguage.hpp"

namespace grubin::ProductSite {

/// The privacy-policy page of `base` in `language`; empty unless `base` is an https address.
QUrl privacyPolicyUrl(std::string_view base, AppLanguage language);

/// Opens the privacy-policy page in the resolved interface language in the user's browser.
void openPrivacyPolicy();

} // namespace grubin::ProductSite
