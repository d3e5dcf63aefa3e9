#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "UI/Components/PageView.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Theme/Animation.hpp"

class QGraphicsOpacityEffect;
class QSlider;
class QVBoxLayout;

namespace grubin {

class AppModel;
class EngravedLabel;
class IndicatorLamp;
class MetalSegmented;
struct AppSettings;

/// The habits page: where the guests gather and roam, how they react to the pointer, and how the
/// overlay shows them. Every control shows one habit of the current settings and writes it back.
class HabitsSection : public PageView {
    Q_OBJECT

public:
    /// The scatter slider moves in tenths of a second; the stored value snaps to whole steps.
    static constexpr int scatterSliderScale = 10;
    static constexpr int sensitivitySliderSteps = 1000;

    /// The model outlives the view.
    HabitsSection(AppModel& model, AnimationDriver& animations, QWidget* parent = nullptr);

    void refresh() override;

    MetalSegmented& gatheringPlace() const { return *gatheringPlace_; }
    MetalSegmented& roamingArea() const { return *roamingArea_; }
    IndicatorLamp& siteLamp() const { return *siteLamp_; }
    EngravedLabel& siteText() const { return *siteText_; }
    /// The nine switches, in page order.
    const std::vector<LabeledSwitch*>& switches() const { return switches_; }
    LabeledSwitch* switchTitled(const std::string& key) const;
    QSlider& sensitivitySlider() const { return *sensitivity_; }
    QSlider& scatterSlider() const { return *scatter_; }
    EngravedLabel& scatterText() const { return *scatterText_; }
    QWidget& sensitivityRow() const { return *sensitivityRow_; }
    QWidget& scatterRow() const { return *scatterRow_; }
    /// The opacity a dependent row is drawn at.
    static double rowOpacity(const QWidget& row);

private:
    /// Reaches the habit a switch shows and writes.
    using SwitchMember = bool& (*)(AppSettings&);

    void addSwitch(QVBoxLayout& rows, AnimationDriver& animations, std::string_view key, SwitchMember member,
                   std::optional<std::string_view> detail = std::nullopt,
                   SwitchAvailability availability = SwitchAvailability::available);
    void makeGatheringCard(QVBoxLayout& page, AnimationDriver& animations);
    void makePlaceRow(QVBoxLayout& card, AnimationDriver& animations);
    void makeSiteNote(QVBoxLayout& card, AnimationDriver& animations);
    void makeRoamingRow(QVBoxLayout& card, AnimationDriver& animations);
    void makeReactionsCard(QVBoxLayout& page, AnimationDriver& animations);
    void makeSensitivityRow(QVBoxLayout& card);
    void makeScatterRow(QVBoxLayout& card);
    void makeDisplayCard(QVBoxLayout& page, AnimationDriver& animations);
    void writeScatterDuration(int sliderValue);

    AppModel& model_;
    MetalSegmented* gatheringPlace_ = nullptr;
    MetalSegmented* roamingArea_ = nullptr;
    IndicatorLamp* siteLamp_ = nullptr;
    EngravedLabel* siteText_ = nullptr;
    std::vector<LabeledSwitch*> switches_;
    QWidget* sensitivityRow_ = nullptr;
    QSlider* sensitivity_ = nullptr;
    QWidget* scatterRow_ = nullptr;
    QSlider* scatter_ = nullptr;
    EngravedLabel* scatterText_ = nullptr;
};

} // namespace grubin
