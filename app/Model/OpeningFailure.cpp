/*
 * Builds the failure notice for an open attempt: a folder or web-page headline, with the location
 * in the detail text.
 */
#include "Model/OpeningFailure.hpp"

#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

NoticeAlert openingFailedNotice(OpenedPlace place, const std::string& location) {
    return {
        .message = place == OpenedPlace::folder ? L10n::Opening::folderFailed() : L10n::Opening::pageFailed(),
        .informativeText = L10n::Opening::failedDetail(location),
    };
}

} // namespace grubin
