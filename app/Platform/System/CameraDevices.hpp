#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/System/CallDevices.hpp"

namespace grubin {

/// The cameras: the "video*" device nodes of /dev. One is in use while some process of the
/// user holds it open, as its open files in /proc show (other users' processes are hidden, which
/// is enough for the user's own calls). Opening and closing a node, and nodes coming and going,
/// are heard through inotify on a thread of its own.
class CameraDevices final : public CallDevices {
public:
    /// The roots are "/dev" and "/proc" but for tests; the program's own process is never counted.
    explicit CameraDevices(std::filesystem::path devRoot = "/dev", std::filesystem::path procRoot = "/proc",
                           pid_t ownPid = ::getpid());
    ~CameraDevices() override;
    CameraDevices(const CameraDevices&) = delete;
    CameraDevices& operator=(const CameraDevices&) = delete;

    bool isAnyRunning() override;
    void install(std::function<void()> changed, std::function<void()> devicesChanged) override;
    void removeAll() override;

    /// The "video*" nodes, by path.
    std::vector<std::string> devicePaths() const;

private:
    struct Listener;

    const std::filesystem::path devRoot_;
    const std::filesystem::path procRoot_;
    const pid_t ownPid_;
    std::unique_ptr<Listener> listener_;
};

} // namespace grubin
