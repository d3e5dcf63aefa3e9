#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Model/StatusLine.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/TrashViews/ReadoutStrip.hpp"

class QHBoxLayout;
class QLayout;

namespace grubin {

class AppModel;
class TrashAccessBanner;
class EmptyOlderButton;
class GelButton;
class IndicatorLamp;
class PestControlTray;
class PowerButton;
class StinkMeter;
class TextLineView;
class UpdateBanner;

/// What the panel needs besides the model.
struct MenuBarPanelServices {
    MainLoop* mainLoop = nullptr;
    AnimationDriver* animations = nullptr;
    /// The system time, against which the tools count their recharge.
    Clock clock;
    /// The version of an update waiting to be announced; none without.
    std::function<std::optional<std::string>()> pendingVersion;
    /// Starts the guide to granting access to the Trash; may be empty.
    std::function<void()> beginTrashAccessGuide;
};

/// Everything the panel's content shows, read from the model at one moment.
struct MenuBarContentState {
    StatusLine status;
    bool showsTrashAccessBanner = false;
    std::optional<std::string> updateVersion;
    /// The meter rests at 0, its lamp dark, while the Trash cannot be read.
    double meterIntensity = 0;
    bool meterTriggered = false;
    std::array<Readout, ReadoutStrip::readoutCount> readouts;
    bool canEmptyTrash = false;
    std::string previewTitle;
    /// The footer's second button resumes at once while paused; else it opens the pause menu.
    bool showsResume = false;
    std::string pauseTitle;

    friend bool operator==(const MenuBarContentState&, const MenuBarContentState&) = default;
};

MenuBarContentState menuBarContentState(const AppModel& model, const std::optional<std::string>& pendingVersion);

/// One readout of the panel: the label in small capitals at the left of a sunken well, the value
/// at the right, shrinking to 70 % of its size before it is cut.
class PanelReadout : public QWidget {
    Q_OBJECT

public:
    static constexpr double height = 18;

    explicit PanelReadout(QWidget* parent = nullptr);
    void setReadout(const Readout& readout);
    const Readout& readout() const { return readout_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Readout readout_;
};

/// The panel's dashboard: a header with the mark, the name and the status line on the leather
/// band; the disk-access and update notices while they apply; the stink meter beside five
/// readouts; the Trash buttons; the pest-control tray; a groove; and a footer with the open
/// house, pause or resume, the main window and quit. It keeps no state of its own: everything is
/// read from the model a turn after each change. Buttons that hand the user over to something
/// else call `dismiss` first.
class MenuBarContentView : public QWidget {
    Q_OBJECT

public:
    static constexpr double headerHeight = 65;
    static constexpr double meterWidth = 212;

    /// The model outlives the view.
    MenuBarContentView(AppModel& model, const MenuBarPanelServices& services,
                       std::function<void()> dismiss, QWidget* parent = nullptr);
    ~MenuBarContentView() override;

    const MenuBarContentState& state() const { return state_; }
    const TextLineView& statusText() const { return *statusText_; }
    TrashAccessBanner* trashAccessBanner() const { return trashAccessBanner_; }
    UpdateBanner* updateBanner() const { return updateBanner_; }
    StinkMeter& meter() const { return *meter_; }
    PanelReadout& readout(int index) const { return *readouts_[std::size_t(index)]; }
    GelButton& emptyButton() const { return *emptyButton_; }
    GelButton& openTrashButton() const { return *openTrashButton_; }
    EmptyOlderButton& emptyOlderButton() const { return *emptyOlderButton_; }
    PestControlTray& tray() const { return *tray_; }
    GelButton& previewButton() const { return *previewButton_; }
    GelButton& pauseButton() const { return *pauseButton_; }
    GelButton& openAppButton() const { return *openAppButton_; }
    PowerButton& quitButton() const { return *quitButton_; }

    /// Reads the model again; done by itself a turn after every change.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QHBoxLayout* makeMeterRow();
    QLayout* makeTrashRow();
    /// Moves the older items' button onto a row of its own when the three Trash buttons' labels
    /// do not fit one row (German, French), and back when they do.
    void arrangeTrashRow();
    QHBoxLayout* makeFooter();
    void showPauseMenu();
    void dismissThen(const std::function<void(AppModel&)>& action);

    AppModel& model_;
    MenuBarPanelServices services_;
    std::function<void()> dismiss_;
    MenuBarContentState state_;
    QWidget* header_ = nullptr;
    IndicatorLamp* statusLamp_ = nullptr;
    TextLineView* titleText_ = nullptr;
    TextLineView* statusText_ = nullptr;
    TrashAccessBanner* trashAccessBanner_ = nullptr;
    UpdateBanner* updateBanner_ = nullptr;
    StinkMeter* meter_ = nullptr;
    std::array<PanelReadout*, ReadoutStrip::readoutCount> readouts_{};
    GelButton* emptyButton_ = nullptr;
    GelButton* openTrashButton_ = nullptr;
    EmptyOlderButton* emptyOlderButton_ = nullptr;
    QHBoxLayout* trashRow_ = nullptr;
    QHBoxLayout* olderRow_ = nullptr;
    PestControlTray* tray_ = nullptr;
    GelButton* previewButton_ = nullptr;
    GelButton* pauseButton_ = nullptr;
    GelButton* openAppButton_ = nullptr;
    PowerButton* quitButton_ = nullptr;
    std::unique_ptr<ModelRefresh> follower_;
};

} // namespace grubin
