#pragma once

#include <QDBusConnection>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Platform/System/DefaultApplication.hpp"

namespace grubin {

/// Shows folders and items in the desktop's file manager.
class FileManager {
public:
    virtual ~FileManager() = default;
    /// Opens a folder in a file-manager window. Main thread; returns at once.
    virtual void showFolder(const std::filesystem::path& folder) = 0;
    /// Opens the folder holding an item with the item selected. Main thread; returns at once.
    virtual void showItem(const std::filesystem::path& item) = 0;
};

/// The file manager over D-Bus ("org.freedesktop.FileManager1", which Nautilus, Dolphin, Nemo,
/// Caja and Thunar offer); when the bus or the service is missing or refuses, the folder is
/// handed to the default application for it (`DefaultApplication`), and when that fails too the
/// failure is told. Paths travel as single "file://" URIs, never through a shell, and can never
/// be read as an option.
class DesktopFileManager final : public FileManager {
public:
    static constexpr const char* service = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
    static constexpr const char* interface = "org.freedesktop.FileManager1";
    /// How long a call may take before the fallback opens the folder.
    static constexpr int callTimeoutMilliseconds = 10000;

    /// Opens a "file://" URI with the default application; by default through `DefaultApplication`.
    using OpenUri = std::function<void(const std::string& uri)>;
    /// Told, on the main thread, of the folder that nothing could show.
    using Failed = std::function<void(const std::filesystem::path& folder)>;

    explicit DesktopFileManager(QDBusConnection bus = QDBusConnection::sessionBus(), OpenUri fallback = {},
                                Failed failed = {});

    void showFolder(const std::filesystem::path& folder) override;
    void showItem(const std::filesystem::path& item) override;

private:
    void call(const char* method, const std::string& uri, const std::filesystem::path& fallbackFolder);

    QDBusConnection bus_;
    DefaultApplication defaultApplication_;
    Failed failed_;
    /// Stands in for `defaultApplication_` when given.
    OpenUri fallback_;
    /// Parent of the calls still waiting for an answer: they end with the manager, so no late
    /// answer reaches a fallback whose owner is gone.
    std::unique_ptr<QObject> pendingCalls_ = std::make_unique<QObject>();
};

} // namespace grubin
