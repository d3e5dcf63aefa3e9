#pragma once

#include <functional>
#include <string>

#include "UI/Components/PageView.hpp"

namespace grubin {

class AnimationDriver;

/// The About page: the program, its privacy note with the policy link, and the field notes of
/// every species.
class AboutSection : public PageView {
    Q_OBJECT

public:
    /// `openWebPage` opens the privacy policy; without it the link opens nothing.
    explicit AboutSection(AnimationDriver& animations,
                          std::function<void(const std::string& address)> openWebPage = {}, QWidget* parent = nullptr);
};

} // namespace grubin
