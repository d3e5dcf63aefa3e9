#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <memory>
#include <thread>

#include "Support/Eventually.hpp"

namespace grubin::testing {

/// A Qt application for the length of one test (Qt allows one at a time): QCoreApplication for
/// socket notifiers and D-Bus, QGuiApplication for screens.
template <typename Application>
class QtTestApplication {
public:
    /// `platform` picks the QPA plugin of a GUI application ("xcb", "offscreen").
    explicit QtTestApplication(const char* platform = nullptr) {
        argv_[argc_++] = name_;
        if (platform) {
            argv_[argc_++] = platformOption_;
            argv_[argc_++] = const_cast<char*>(platform);
        }
        application_ = std::make_unique<Application>(argc_, argv_);
    }

    Application& operator*() const { return *application_; }
    Application* operator->() const { return application_.get(); }

private:
    char name_[16] = "grubin-tests";
    char platformOption_[16] = "-platform";
    int argc_ = 0;
    char* argv_[4] = {};
    std::unique_ptr<Application> application_;
};

/// Handles Qt events (and `alsoEachTurn`, such as a manual main loop's tasks) until `done` holds
/// or `limit` passes; whether it held.
template <typename Condition, typename Turn>
bool pumpQtUntil(Condition done, Turn alsoEachTurn, std::chrono::seconds limit = generousDeadline) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        alsoEachTurn();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

template <typename Condition>
bool pumpQtUntil(Condition done) {
    return pumpQtUntil(done, [] {});
}

} // namespace grubin::testing
