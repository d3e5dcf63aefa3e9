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
    /// The model outlives the follower.
    ModelRefresh(const AppModel& model, MainLoop& loop, std::function<void()> refresh);
    ~ModelRefresh();
    ModelRefresh(const ModelRefresh&) = delete;
    ModelRefresh& operator=(const ModelRefresh&) = delete;

    /// Asks for the refresh on a later turn for another reason (a clock tick), joining any
    /// refresh already asked for.
    void schedule();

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
