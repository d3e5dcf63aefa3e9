#pragma once

#include <QWidget>
#include <vector>

#include "UI/Theme/Animation.hpp"

namespace grubin {

class EngravedLabel;
class IndicatorLamp;

/// How the board's lamps wrap: 8-point lamps 3 points apart, as many to a row as fit `width`.
int capacityLampColumns(double width);

/// The booked places of the house: "n of 20" and a panel of 20 lamps, the first `booked` amber.
/// Stacked, the label stands above the lamps; else beside them, the lamps at the trailing edge.
class CapacityBoard : public QWidget {
    Q_OBJECT

public:
    static constexpr int places = 20;
    static constexpr double lampSize = 8;
    static constexpr double lampSpacing = 3;

    CapacityBoard(AnimationDriver& animations, int booked, bool stacked = false, QWidget* parent = nullptr);
    void setBooked(int booked);
    int litLamps() const;
    const std::vector<IndicatorLamp*>& lamps() const { return lamps_; }
    QString label() const;

private:
    class LampPanel;

    int booked_;
    EngravedLabel* label_;
    LampPanel* panel_;
    std::vector<IndicatorLamp*> lamps_;
};

} // namespace grubin
