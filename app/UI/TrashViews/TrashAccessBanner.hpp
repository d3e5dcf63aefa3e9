#pragma once

#include <functional>
#include <memory>

#include "Foundation/MainLoop.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/Components/NoticeBanner.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;
class GelButton;

/// The note that the program cannot read the Trash, with a button that starts the guide to
/// granting access.
class TrashAccessBanner : public NoticeBanner {
    Q_OBJECT

public:
    /// `beginGuide` starts the guide to granting access; `loop` and `animations` outlive the banner.
    /// The model outlives the view.
    TrashAccessBanner(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                     std::function<void()> beginGuide, QWidget* parent = nullptr);

    const QLabel& instructions() const { return text(); }
    GelButton& grantButton() const { return *grantButton_; }

    /// Reads the texts again in the interface language.
    void refresh();

private:
    AppModel& model_;
    std::function<void()> beginGuide_;
    GelButton* grantButton_;
    ModelRefresh follower_;
};

} // namespace grubin
