#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Trash/TrashMonitoring.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;
class EngravedLabel;
class LabeledSwitch;
class MetalSegmented;
class RelativeTimeText;

/// The note under the external drives' switch: one line for each volume that did not answer, then
/// one for each whose Trash could not be read, with the system's reason; a name is named once.
/// Empty when every volume answered and was read, or the drives' Trash is not looked for.
std::string unansweredVolumesNote(const std::vector<NamedVolume>& unanswered,
                                  const std::vector<UnreadableVolume>& unreadable, bool includesExternalVolumes);

/// The rules page's middle block: how the guests move in (all at once or in waves at an interval,
/// the next wave announced, scouts on or off), and which Trash folders are watched besides the
/// home Trash: those of external drives.
class ArrivalsAndLocations : public QWidget {
    Q_OBJECT

public:
    /// `loop` must outlive the block; `clock` is the wall clock of the next-wave line.
    /// The model outlives the view.
    ArrivalsAndLocations(AppModel& model, MainLoop& loop, AnimationDriver& animations, Clock clock,
                         QWidget* parent = nullptr);
    void refresh();

    MetalSegmented& growth() const { return *growth_; }
    MetalSegmented& interval() const { return *interval_; }
    RelativeTimeText& nextWave() const { return *nextWave_; }
    LabeledSwitch& scouts() const { return *scouts_; }
    LabeledSwitch& homeTrash() const { return *home_; }
    LabeledSwitch& externalVolumes() const { return *volumes_; }
    /// The note naming the volumes that did not answer or could not be read; hidden while there are none.
    QWidget& unansweredVolumes() const { return *unanswered_; }
    const EngravedLabel& unansweredVolumesText() const { return *unansweredText_; }

private:
    AppModel& model_;
    MetalSegmented* growth_;
    MetalSegmented* interval_;
    RelativeTimeText* nextWave_;
    LabeledSwitch* scouts_;
    LabeledSwitch* home_;
    LabeledSwitch* volumes_;
    QWidget* unanswered_;
    EngravedLabel* unansweredText_;
    std::optional<Date> shownWave_;
};

} // namespace grubin
