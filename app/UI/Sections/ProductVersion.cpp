/*
 * Fills in a default version and build and formats them for display.
 */
#include "UI/Sections/ProductVersion.hpp"

#include "Support/Localization/L10n.hpp"
#include "UI/Sections/ProductInfo.hpp"

namespace grubin {

ProductVersion ProductVersion::of(std::string version, std::string build) {
    return {version.empty() ? "1.0" : std::move(version), build.empty() ? "1" : std::move(build)};
}

ProductVersion ProductVersion::current() { return of(ProductInfo::version, ProductInfo::build); }

// The localized "about.version" text is given version first, then build.
std::string ProductVersion::text() const { return L10n::tr("about.version", {version, build}); }

} // namespace grubin
