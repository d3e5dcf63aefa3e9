#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "Model/PestToolReadout.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "UI/Components/CooldownClock.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/Theme/Animation.hpp"

class QGridLayout;

namespace grubin {

class AppModel;
class GelButton;

/// The guide's tool grid: two columns from a page width of 520 points, one below (a page width
/// that is not a number counts as narrow).
int pestControlGuideColumns(double pageWidth);

/// One tool's row of the guide: its glyph in a small felt compartment, its name and its status
/// plate. It only shows; pressing it does nothing.
class PestControlGuideRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double compartmentSide = 44;
    static constexpr double spacing = 12;

    PestControlGuideRow(PestToolKind kind, QWidget* parent = nullptr);

    PestToolKind kind() const { return kind_; }
    const PestToolReadout& readout() const { return readout_; }
    void setReadout(const PestToolReadout& readout);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PestToolKind kind_;
    PestToolReadout readout_;
};

/// The card of the overview page that introduces the four tools: a title with a details button,
/// a short explanation and one row per tool with its live readout. Its own clock ticks once a
/// second only while a cooldown or digestion lies ahead.
class PestControlGuide : public QWidget {
    Q_OBJECT

public:
    /// The page width assumed where no page measures it.
    static constexpr double defaultPageWidth = 780;

    /// `loop` and `animations` must outlive the guide; `clock` is the system time. Without
    /// `showDetails` the details button does nothing.
    /// The model outlives the view.
    PestControlGuide(AppModel& model, MainLoop& loop, AnimationDriver& animations, Clock clock,
                     std::function<void()> showDetails = {}, QWidget* parent = nullptr);
    ~PestControlGuide() override;

    void setPageWidth(double pageWidth);
    double pageWidth() const { return pageWidth_; }
    int columns() const { return columns_; }
    const CooldownClock& clock() const { return *clock_; }
    const PestControlGuideRow& row(PestToolKind kind) const;
    GelButton& detailsButton() const { return *details_; }

    /// Reads the readouts again; the guide does so by itself a turn after every change.
    void refresh();

private:
    void arrangeRows();

    AppModel& model_;
    MainLoop& loop_;
    std::function<void()> showDetails_;
    std::shared_ptr<CooldownClock> clock_;
    double pageWidth_ = defaultPageWidth;
    int columns_ = 0;
    GelButton* details_;
    QGridLayout* grid_;
    std::array<PestControlGuideRow*, 4> rows_{};
    std::optional<PestControlDeadlines> trackedDeadlines_;
    std::optional<ModelRefresh> refreshFollower_;
    Connection clockConnection_;
};

} // namespace grubin
