#pragma once

#include "Model/MainSection.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

/// The page the main window shows. One object for the window's lifetime, so the last page
/// survives a close and reopen.
struct MainNavigation {
    Observable<MainSection> section{MainSection::overview};
};

} // namespace grubin
