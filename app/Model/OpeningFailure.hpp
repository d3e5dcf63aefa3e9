#pragma once

#include <string>

#include "Model/AlertPresenter.hpp"

namespace grubin {

/// What was to be opened: a folder in the file manager, or a web page in the browser.
enum class OpenedPlace { folder, webPage };

/// The notice that nothing on the desktop could open `location`, a path or a web address, told
/// as the other failures are.
NoticeAlert openingFailedNotice(OpenedPlace place, const std::string& location);

} // namespace grubin
