/*
 * Sends show requests to the file manager's D-Bus service and falls back to opening a folder URI
 * with the default application when the bus is down or the call fails; `showFolder` and `showItem`
 * both go through `call`.
 */
#include "Platform/System/FileManager.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

#include "Platform/System/FileUri.hpp"

namespace grubin {

DesktopFileManager::DesktopFileManager(QDBusConnection bus, OpenUri fallback, Failed failed)
    : bus_(std::move(bus)), failed_(std::move(failed)), fallback_(std::move(fallback)) {}

void DesktopFileManager::showFolder(const std::filesystem::path& folder) {
    call("ShowFolders", fileUri(folder), folder);
}

void DesktopFileManager::showItem(const std::filesystem::path& item) {
    call("ShowItems", fileUri(item), item.parent_path());
}

void DesktopFileManager::call(const char* method, const std::string& uri, const std::filesystem::path& fallbackFolder) {
    // An injected `fallback_` replaces the default application; the failure callback is copied
    // now, so it reports this call's own folder.
    const OpenUri fallback = fallback_ ? fallback_ : [this, fallbackFolder](const std::string& fallbackUri) {
        defaultApplication_.open(fallbackUri, [failed = failed_, fallbackFolder] {
            if (failed) failed(fallbackFolder);
        });
    };
    const std::string fallbackUri = fileUri(fallbackFolder);
    if (!bus_.isConnected()) {
        fallback(fallbackUri);
        return;
    }
    auto message = QDBusMessage::createMethodCall(service, objectPath, interface, QString::fromLatin1(method));
    // URIs are ASCII by construction: every other byte is percent-encoded.
    message << QStringList{QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()))} << QString();
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, callTimeoutMilliseconds), pendingCalls_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback, fallbackUri](QDBusPendingCallWatcher* finished) {
                         // Any error reply, including the timeout, opens the folder instead;
                         // success needs nothing more.
                         if (finished->isError()) fallback(fallbackUri);
                         finished->deleteLater();
                     });
}

} // namespace grubin
