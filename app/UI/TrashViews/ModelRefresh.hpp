#pragma once

#include <functional>
#include <memory>

#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

class AppModel;

/// Runs a view's refresh one turn after the model announces a change, once for any number of
/// announcements in between, so the view reads the model's new state. Nothing runs after the
/// follower is gone.
class ModelRefresh {
public:
    /// `loop` must outlive the follower.
    ModelRefresh(const AppModel& model, MainLoop& loop, std::function<void()> refresh);
    ~ModelRefresh();
    ModelRefresh(const ModelRefresh&) = delete;
    ModelRefresh& operator=(const ModelRefresh&) = delete;

private:
    struct Pending {
        bool isScheduled = false;
        std::function<void()> refresh;
    };

    MainLoop& loop_;
    std::shared_ptr<Pending> pending_;
    Connection connection_;
};

} // namespace grubin
