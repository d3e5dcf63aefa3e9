#pragma once

#include <functional>
#include <memory>

#include "Foundation/MainLoop.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/ModelRefresh.hpp"

namespace grubin {

class AppModel;

/// The red compact button that empties only the items older than the oldest-item rule's days.
/// Its label, help text and enabling follow the model at every change; it is disabled, never
/// hidden, while no item is old enough or an emptying runs. A press runs `beforeEmptying` and then
/// asks the model, which does nothing when no older item remains.
class EmptyOlderButton : public GelButton {
    Q_OBJECT

public:
    /// `loop` and `animations` must outlive the button.
    /// The model outlives the view.
    EmptyOlderButton(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                     std::function<void()> beforeEmptying = {}, QWidget* parent = nullptr);

    /// Reads the model again; done by itself a turn after every change.
    void refresh();

private:
    AppModel& model_;
    std::function<void()> beforeEmptying_;
    ModelRefresh follower_;
};

} // namespace grubin
