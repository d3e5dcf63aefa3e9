#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Model/PestToolReadout.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "UI/Components/CooldownClock.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/Components/PageView.hpp"

class QGridLayout;
class QLabel;

namespace grubin {

class AppModel;
class EngravedLabel;
class StatusPlate;

/// One tool's card on the pest-control page: glyph, name, live status plate, explanation, and
/// the sheet of its fixed properties; the gourd's card also tells what the gourd is doing.
class PestToolCard : public QWidget {
    Q_OBJECT

public:
    explicit PestToolCard(PestToolKind kind, QWidget* parent = nullptr);

    PestToolKind kind() const { return kind_; }
    /// Shows the tool's state at one moment.
    void showState(const PestToolReadout& readout, double scatterDuration, const std::optional<std::string>& gourdDetail);
    const StatusPlate& plate() const { return *plate_; }
    /// The property rows, label then value, as shown.
    std::vector<std::pair<QString, QString>> propertyRows() const;
    /// The gourd's detail line; hidden while there is nothing to tell.
    const QLabel* detailLine() const { return detailLine_; }

private:
    PestToolKind kind_;
    StatusPlate* plate_;
    std::vector<std::pair<QLabel*, QLabel*>> properties_;
    QLabel* detailLine_ = nullptr;
};

/// The pest-control page: one card per tool in one or two columns, then the rules all tools
/// share. It only shows, and reads the model again a turn after each change. Its own cooldown clock ticks once a second while a cooldown or a
/// digestion lies ahead, and not at all otherwise.
class PestControlSection : public PageView {
    Q_OBJECT

public:
    /// `loop` must outlive the page; `clock` is the system time (the real one when empty).
    /// The model outlives the view.
    PestControlSection(AppModel& model, MainLoop& loop, Clock clock, QWidget* parent = nullptr);

    void refresh() override;

    /// The width the page arranges its cards for; the page measures its own width as it is resized.
    void setPageWidth(double pageWidth);
    int columns() const { return columns_; }
    const CooldownClock& clock() const { return *clock_; }
    const PestToolCard& card(PestToolKind kind) const { return *cards_[static_cast<std::size_t>(kind)]; }
    /// The cards of each grid row, top to bottom.
    std::vector<std::vector<const PestToolCard*>> cardRows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeCards();

    AppModel& model_;
    MainLoop& loop_;
    std::shared_ptr<CooldownClock> clock_;
    double pageWidth_ = 0;
    int columns_ = 0;
    QGridLayout* grid_;
    std::array<PestToolCard*, 4> cards_{};
    std::array<QWidget*, 4> cardFrames_{};
    std::optional<PestControlDeadlines> trackedDeadlines_;
    std::optional<ModelRefresh> refreshFollower_;
    Connection clockConnection_;
};

} // namespace grubin
