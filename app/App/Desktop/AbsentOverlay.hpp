#pragma once

#include "App/OverlayControlling.hpp"

namespace grubin {

/// The overlay's place in the program while there is no overlay to show the guests: the model
/// is told that nothing is on screen and that no tool, gourd or truck can act, so it takes its
/// documented fallbacks (bookings without effects, emptying without the truck).
class AbsentOverlay final : public OverlayControlling {
public:
    void setConfiguration(const OverlayConfiguration&) override {}
    void setGuests(const std::vector<GuestTicket>&) override {}
    void prepareGourdArt() override {}
    void setOnVisibleCountChange(std::function<void(std::int64_t)>) override {}
    void setOnExterminatingChange(std::function<void(bool)>) override {}
    void setOnGourdChange(std::function<void(bool)>) override {}
    void setOnShooChange(std::function<void(bool)>) override {}
    void scatter(std::optional<Point>) override {}
    void exterminate(Extermination, std::optional<Point>) override {}
    bool canCaptureInGourd() const override { return false; }
    std::int64_t gourdCaptureCount() const override { return 0; }
    std::int64_t captureInGourd(std::optional<Point>, const std::function<bool(std::int64_t)>&) override { return 0; }
    void prepareGarbageTruck() override {}
    bool sendGarbageTruck(bool, EmptyRequest, std::function<void()>) override { return false; }
};

} // namespace grubin
