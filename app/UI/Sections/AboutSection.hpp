#pragma once

#include <string>

#include "UI/MainWindow/PageView.hpp"

namespace grubin {

class AnimationDriver;

/// The version and build shown on the About page: "1.0" and "1" stand in for empty ones.
struct ProductVersion {
    std::string version;
    std::string build;
    static ProductVersion of(std::string version, std::string build);
    static ProductVersion current();
};

/// The About page: the program, its privacy note with the policy link, and the field notes of
/// every species.
class AboutSection : public PageView {
    Q_OBJECT

public:
    explicit AboutSection(AnimationDriver& animations, QWidget* parent = nullptr);
};

} // namespace grubin
