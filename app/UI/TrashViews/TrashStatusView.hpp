#pragma once

#include <QWidget>

#include <memory>

#include "Foundation/MainLoop.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/TrashViews/ReadoutStrip.hpp"

namespace grubin {

class AppModel;
class EmptyOlderButton;
class GelButton;
class StinkMeter;

/// The readouts the strip shows for the model now: items, files, size, oldest, free disk.
std::array<Readout, ReadoutStrip::readoutCount> trashReadouts(const AppModel& model);

/// The Trash's dashboard: the stink meter (at rest, its lamp dark, while the Trash cannot be
/// read), the five readouts under it and, when asked for, the row of Trash actions. Everything
/// is read from the model again a turn after each change.
class TrashStatusView : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 12;
    static constexpr double actionSpacing = 10;

    /// `loop` and `animations` must outlive the view.
    /// The model outlives the view.
    TrashStatusView(AppModel& model, MainLoop& loop, AnimationDriver& animations, double meterWidth,
                    bool showsActions = true, QWidget* parent = nullptr);

    StinkMeter& meter() const { return *meter_; }
    ReadoutStrip& readouts() const { return *readouts_; }
    /// None without the action row.
    GelButton* emptyButton() const { return emptyButton_; }
    EmptyOlderButton* emptyOlderButton() const { return emptyOlderButton_; }
    GelButton* openButton() const { return openButton_; }

    void refresh();

private:
    AppModel& model_;
    StinkMeter* meter_;
    ReadoutStrip* readouts_;
    GelButton* emptyButton_ = nullptr;
    EmptyOlderButton* emptyOlderButton_ = nullptr;
    GelButton* openButton_ = nullptr;
    ModelRefresh follower_;
};

} // namespace grubin
