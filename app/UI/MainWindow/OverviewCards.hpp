#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Models/InsectSpecies.hpp"
#include "Models/RuleKind.hpp"
#include "UI/Components/IndicatorLamp.hpp"

namespace grubin {

class AnimationDriver;
class AppModel;
class CapacityBoard;
class EngravedLabel;
class GelButton;
struct MainNavigation;

/// A rule's lamp on the overview: red while met, else green while switched on, else dark.
IndicatorLamp::Glow overviewRuleGlow(bool isEnabled, bool isMet);

/// The shoo button works only with guests on screen and no tool or shoo under way.
bool overviewCanShoo(std::int64_t visibleGuests, bool isPestControlBusy);

/// The rules at a glance: every rule kind with its lamp, its threshold and its measure now, and
/// a button to the rules page.
class OverviewRulesCard : public QWidget {
    Q_OBJECT

public:
    struct Row {
        IndicatorLamp* lamp = nullptr;
        EngravedLabel* summary = nullptr;
        EngravedLabel* current = nullptr;
    };

    /// The model outlives the view.
    OverviewRulesCard(AppModel& model, MainNavigation& navigation, AnimationDriver& animations,
                      QWidget* parent = nullptr);
    void refresh();

    const Row& row(RuleKind kind) const;
    GelButton& editButton() const { return *edit_; }

private:
    AppModel& model_;
    std::array<Row, 4> rows_{};
    GelButton* edit_;
};

/// How many 38-point tiles fit a row of the guest grid.
int overviewGuestColumns(double width);

/// The enabled species as small specimens, each with its count, in as many columns as fit.
class OverviewGuestGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr double tileSide = 38;
    static constexpr double columnSpacing = 6;
    static constexpr double rowSpacing = 4;
    static constexpr double countSpacing = 2;

    struct Tile {
        InsectSpecies species;
        std::int64_t count;
        friend bool operator==(const Tile&, const Tile&) = default;
    };

    explicit OverviewGuestGrid(QWidget* parent = nullptr);
    void setTiles(std::vector<Tile> tiles);
    const std::vector<Tile>& tiles() const { return tiles_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double tileHeight() const;

    std::vector<Tile> tiles_;
};

/// The guests at a glance: the enabled species with their counts, the booked places, and the
/// shoo and edit buttons.
class OverviewGuestsCard : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    OverviewGuestsCard(AppModel& model, MainNavigation& navigation, AnimationDriver& animations,
                       QWidget* parent = nullptr);
    void refresh();

    GelButton& shooButton() const { return *shoo_; }
    GelButton& editButton() const { return *edit_; }
    OverviewGuestGrid& grid() const { return *grid_; }
    CapacityBoard& capacity() const { return *capacity_; }

private:
    AppModel& model_;
    GelButton* shoo_;
    GelButton* edit_;
    OverviewGuestGrid* grid_;
    CapacityBoard* capacity_;
};

} // namespace grubin
