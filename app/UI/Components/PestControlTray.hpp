#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "Model/PestToolReadout.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "UI/Components/CooldownClock.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/Components/PestControlTrayRecords.hpp"
#include "UI/Components/ToolCabinet.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;

/// The row of the four pest-control tools in their walnut cabinet. Every record is derived anew
/// from the model and the clock's `now` at each change; a press plays a short animation and,
/// 0.3 s later on the main loop, calls `beforeExterminating` and then the tool's operation. That
/// delayed step holds the callback and a weak reference to the model, not the tray, so it runs
/// even after the tray is gone. The clock ticks only while a cooldown or digestion lies ahead.
class PestControlTray : public QWidget {
    Q_OBJECT

public:
    static constexpr TimeInterval pressDelay = 0.3;
    static constexpr int columns = 4;
    static constexpr double gap = 7;

    /// `loop` and `animations` must outlive the tray; `clock` is the system time.
    /// The model outlives the view.
    PestControlTray(AppModel& model, std::function<void()> beforeExterminating, MainLoop& loop,
                    AnimationDriver& animations, Clock clock, QWidget* parent = nullptr);
    ~PestControlTray() override;

    const PestControlTrayView& view() const { return view_; }
    PestControlPressState pressState() const;
    const CooldownClock& clock() const { return *clock_; }
    ToolCabinet& cabinet() const { return *cabinet_; }

    void shoo();
    void fire(Extermination kind);
    void collect();

    /// Derives the records again from the model and the clock; the tray does so by itself a turn
    /// after every change of either.
    void refresh();

private:
    struct PressAnimation;

    AppModel& model_;
    std::function<void()> beforeExterminating_;
    MainLoop& loop_;
    std::shared_ptr<CooldownClock> clock_;
    std::shared_ptr<PressAnimation> press_;
    ToolCabinet* cabinet_;
    PestControlTrayView view_;
    std::optional<PestControlDeadlines> trackedEnds_;
    std::optional<ModelRefresh> refreshFollower_;
    Connection clockConnection_;
};

} // namespace grubin
