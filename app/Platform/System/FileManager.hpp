#pragma once

#include <QDBusConnection>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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
/// handed to the default application for it ("xdg-open"). Paths travel as single "file://"
/// URIs, never through a shell, and can never be read as an option.
class DesktopFileManager final : public FileManager {
public:
    static constexpr const char* service = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
    static constexpr const char* interface = "org.freedesktop.FileManager1";
    /// How long a call may take before the fallback opens the folder.
    static constexpr int callTimeoutMilliseconds = 10000;

    /// Opens a "file://" URI with the default application; by default "xdg-open", detached.
    using OpenUri = std::function<void(const std::string& uri)>;

    explicit DesktopFileManager(QDBusConnection bus = QDBusConnection::sessionBus(), OpenUri fallback = {});

    void showFolder(const std::filesystem::path& folder) override;
    void showItem(const std::filesystem::path& item) override;

    /// Starts "xdg-open" with the URI as its one argument, detached.
    static void openWithDefaultApplication(const std::string& uri);

private:
    void call(const char* method, const std::string& uri, const std::string& fallbackUri);

    QDBusConnection bus_;
    OpenUri fallback_;
    /// Parent of the calls still waiting for an answer: they end with the manager, so no late
    /// answer reaches a fallback whose owner is gone.
    std::unique_ptr<QObject> pendingCalls_ = std::make_unique<QObject>();
};

} // namespace grubin
