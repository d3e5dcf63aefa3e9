#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace grubin {

/// Opens an address, a "file://" URI or a web page, with the desktop's default application for
/// it through "xdg-open", and tells when that could not be done: xdg-open is missing, or it ended
/// in failure (nothing opens that kind of address, or the application would not start). The
/// address is xdg-open's one argument and never passes through a shell. Main thread only.
class DefaultApplication {
public:
    static constexpr const char* opener = "xdg-open";
    using Failed = std::function<void()>;

    /// `program` stands in for xdg-open in tests.
    explicit DefaultApplication(std::string program = opener);
    /// An opener still running is ended without a word; the application it started lives on.
    ~DefaultApplication();
    DefaultApplication(const DefaultApplication&) = delete;
    DefaultApplication& operator=(const DefaultApplication&) = delete;

    /// Starts the opener and returns at once; `failed` is told later, on the main thread, when
    /// it does not open the address.
    void open(const std::string& address, Failed failed);
    /// Whether an opener still runs.
    bool isOpening() const;

private:
    std::string program_;
    /// Parent of the openers still running.
    std::unique_ptr<QObject> running_ = std::make_unique<QObject>();
};

} // namespace grubin
