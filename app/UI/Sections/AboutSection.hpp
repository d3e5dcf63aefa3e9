#pragma once

#include "UI/Components/PageView.hpp"

namespace grubin {

class AnimationDriver;

/// The About page: the program, its privacy note with the policy link, and the field notes of
/// every species.
class AboutSection : public PageView {
    Q_OBJECT

public:
    explicit AboutSection(AnimationDriver& animations, QWidget* parent = nullptr);
};

} // namespace grubin
