#pragma once

#include <functional>
#include <string>

#include "Foundation/Date.hpp"

namespace grubin {

class TrashAccessGuide;
class HotKeyService;
class AutostartService;
class MainLoop;
class PermissionCenter;
class UpdateService;

/// The platform services behind the general page's rows. A missing one (no such service on this
/// desktop, a stub) shows its row as unavailable.
struct GeneralServices {
    AutostartService* autostart = nullptr;
    PermissionCenter* permissions = nullptr;
    UpdateService* updates = nullptr;
    HotKeyService* hotKey = nullptr;
    /// The wall clock of the relative times; the system clock when unset.
    Clock clock;
    /// Leads the user to letting the program read the Trash.
    TrashAccessGuide* trashAccessGuide = nullptr;
    /// Opens a web page in the user's browser and tells the user when it cannot; without it no
    /// page opens.
    std::function<void(const std::string& address)> openWebPage = nullptr;
};

} // namespace grubin
