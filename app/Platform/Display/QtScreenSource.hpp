#pragma once

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin {

/// The screens Qt knows, the primary first; none without a GUI application.
class QtScreenSource final : public ScreenSource {
public:
    ScreenLayout layout() const override;
};

} // namespace grubin
