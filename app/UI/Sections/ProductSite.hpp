#pragma once

#include <QUrl>
#include <functional>
#include <string>
#include <string_view>

#include "Models/AppLanguage.hpp"

namespace grubin::ProductSite {

/// The privacy-policy page of `base` in `language`; empty unless `base` is an https address.
QUrl privacyPolicyUrl(std::string_view base, AppLanguage language);

/// Opens the privacy-policy page in the resolved interface language through `openWebPage`.
void openPrivacyPolicy(const std::function<void(const std::string& address)>& openWebPage);

} // namespace grubin::ProductSite
