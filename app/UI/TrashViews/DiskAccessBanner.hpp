#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "Foundation/MainLoop.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Components/ModelRefresh.hpp"

class QLabel;

namespace grubin {

class AppModel;
class GelButton;
class IndicatorLamp;

/// A pale amber note that the program cannot read the Trash, with an amber lamp and a button
/// that starts the guide to granting access. It shows whenever it exists; its container decides
/// when. The instruction wraps onto as many lines as it needs.
class DiskAccessBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr double padding = 10;
    static constexpr double spacing = 10;
    static constexpr double cornerRadius = 7;

    /// `beginGuide` starts the guide to granting access; `loop` and `animations` outlive the banner.
    DiskAccessBanner(std::shared_ptr<AppModel> model, MainLoop& loop, AnimationDriver& animations,
                     std::function<void()> beginGuide, QWidget* parent = nullptr);

    const QLabel& instructions() const { return *instructions_; }
    GelButton& grantButton() const { return *grantButton_; }

    /// Reads the texts again in the interface language.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<AppModel> model_;
    std::function<void()> beginGuide_;
    QLabel* instructions_;
    GelButton* grantButton_;
    ModelRefresh follower_;
};

} // namespace grubin
