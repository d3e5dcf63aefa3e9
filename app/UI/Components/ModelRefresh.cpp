/*
 * Folds any number of model change announcements into one posted refresh: the first posts a task
 * and marks it scheduled, and later ones join it until the task clears the mark and refreshes.
 */
#include "UI/Components/ModelRefresh.hpp"

#include "Model/AppModel.hpp"

namespace grubin {

ModelRefresh::ModelRefresh(const AppModel& model, MainLoop& loop, std::function<void()> refresh)
    : loop_(loop), pending_(std::make_shared<Pending>(Pending{false, std::move(refresh)})) {
    connection_ = model.willChange().connect([this] { schedule(); });
}

ModelRefresh::~ModelRefresh() = default;

void ModelRefresh::schedule() {
    if (pending_->isScheduled) return;
    pending_->isScheduled = true;
    // Only a weak reference goes into the task, so a task that runs after the follower is gone
    // finds nothing and stops.
    std::weak_ptr<Pending> weakPending = pending_;
    loop_.post([weakPending] {
        const auto pending = weakPending.lock();
        if (!pending) return;
        pending->isScheduled = false;
        pending->refresh();
    });
}

} // namespace grubin
