#include "Platform/System/FileManager.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStringList>

#include "Platform/System/FileUri.hpp"

namespace grubin {

DesktopFileManager::DesktopFileManager(QDBusConnection bus, OpenUri fallback)
    : bus_(std::move(bus)), fallback_(fallback ? std::move(fallback) : openWithDefaultApplication) {}

void DesktopFileManager::showFolder(const std::filesystem::path& folder) {
    const auto uri = fileUri(folder);
    call("ShowFolders", uri, uri);
}

void DesktopFileManager::showItem(const std::filesystem::path& item) {
    call("ShowItems", fileUri(item), fileUri(item.parent_path()));
}

void DesktopFileManager::call(const char* method, const std::string& uri, const std::string& fallbackUri) {
    if (!bus_.isConnected()) {
        fallback_(fallbackUri);
        return;
    }
    auto message = QDBusMessage::createMethodCall(service, objectPath, interface, QString::fromLatin1(method));
    // URIs are ASCII by construction: every other byte is percent-encoded.
    message << QStringList{QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()))} << QString();
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, callTimeoutMilliseconds), pendingCalls_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = fallback_, fallbackUri](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) fallback(fallbackUri);
                         finished->deleteLater();
                     });
}

void DesktopFileManager::openWithDefaultApplication(const std::string& uri) {
    QProcess::startDetached(QStringLiteral("xdg-open"),
                            {QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()))});
}

} // namespace grubin
