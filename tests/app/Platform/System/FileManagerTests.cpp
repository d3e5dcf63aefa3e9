/*
 * Puts a StubFileManager on a private session bus and checks how DesktopFileManager asks the
 * desktop file manager to show folders and items. When nothing answers on the bus,
 * DesktopFileManager opens the folder through a callback instead. The file also checks when
 * DefaultApplication reports that its opener failed. The fixture connects a named client to the
 * test bus. offerFileManager registers the stub under the file manager's service and object path
 * on a second named connection. TearDown drops both names so the next test can connect under them
 * again.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QUrl>

#include "Platform/System/DefaultApplication.hpp"
#include "Platform/System/FileManager.hpp"
#include "Support/DBusSessionServer.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;

/// A stand-in for the desktop's file manager on the bus: records each call's method and URIs.
class StubFileManager final : public QDBusVirtualObject {
public:
    struct Call {
        QString method;
        QStringList uris;
    };

    QString introspect(const QString&) const override { return {}; }
    // Records the member name and the first argument as a list of URIs. It answers with an empty
    // reply so the caller sees success, and returns true to claim the message.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto arguments = message.arguments();
        calls.push_back({message.member(), arguments.value(0).toStringList()});
        connection.send(message.createReply());
        return true;
    }

    std::vector<Call> calls;
};

/// The bytes a file URI names, percent escapes decoded.
std::string decodedPath(const QString& uri) {
    const QByteArray encoded = uri.toLatin1();
    // Any other URI yields a marker string, so the comparison fails showing what arrived.
    if (!encoded.startsWith("file://")) return "not a file URI: " + encoded.toStdString();
    return QByteArray::fromPercentEncoding(encoded.mid(7)).toStdString();
}

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << "dbus-daemon did not start";
        const auto address = QString::fromStdString(server.address());
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "grubin-client"));
        ASSERT_TRUE(client->isConnected());
    }
    // The client goes first; only then is its named connection dropped.
    void TearDown() override {
        client.reset();
        QDBusConnection::disconnectFromBus("grubin-client");
        QDBusConnection::disconnectFromBus("grubin-file-manager");
    }
    /// Puts the stub on the bus under the file manager's name.
    void offerFileManager() {
        // A named connection stays open after this copy goes out of scope, until TearDown
        // disconnects it.
        auto bus = QDBusConnection::connectToBus(QString::fromStdString(server.address()), "grubin-file-manager");
        ASSERT_TRUE(bus.registerVirtualObject(DesktopFileManager::objectPath, &stub));
        ASSERT_TRUE(bus.registerService(DesktopFileManager::service));
    }
    DesktopFileManager fileManager() {
        // Records each URI the manager falls back to opening.
        return DesktopFileManager(*client, [this](const std::string& uri) { fallbackUris.push_back(uri); });
    }

    testing::QtTestApplication<QCoreApplication> application;
    testing::DBusSessionServer server;
    std::unique_ptr<QDBusConnection> client;
    StubFileManager stub;
    std::vector<std::string> fallbackUris;
};

// Each awkward name must arrive as exactly one strictly valid URI whose decoded bytes equal the
// path, with ShowFolders for the first and ShowItems for the rest, and no fallback.
TEST_F(FileManagerTest, OddNamesReachTheFileManagerAsOneUriEach) {
    offerFileManager();
    auto manager = fileManager();
    const std::vector<fs::path> names = {
        "/tmp/Trash/files",
        "/tmp/Trash/files/-rf --help",
        "/tmp/Trash/files/$(touch x); `id` 'q' \"dq\" 100% #1 ?a=b&c",
        "/tmp/Trash/files/line\nbreak\ttab",
        "/tmp/Trash/files/not-utf8-\xff\xfe caf\xc3\xa9",
    };
    manager.showFolder(names[0]);
    for (std::size_t index = 1; index < names.size(); ++index) manager.showItem(names[index]);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return stub.calls.size() == names.size(); }));
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto& call = stub.calls[index];
        EXPECT_EQ(call.method, index == 0 ? "ShowFolders" : "ShowItems");
        ASSERT_EQ(call.uris.size(), 1) << index;
        EXPECT_EQ(decodedPath(call.uris[0]), names[index].string());
        EXPECT_TRUE(QUrl(call.uris[0], QUrl::StrictMode).isValid()) << call.uris[0].toStdString();
    }
    EXPECT_TRUE(fallbackUris.empty());
}

// With no stub registered, an item falls back to its containing folder, so both calls open the
// same folder.
TEST_F(FileManagerTest, WithoutAFileManagerOnTheBusTheFolderOpensInstead) {
    auto manager = fileManager();
    manager.showFolder("/tmp/Trash/files");
    manager.showItem("/tmp/Trash/files/an item");
    ASSERT_TRUE(testing::pumpQtUntil([&] { return fallbackUris.size() == 2; }));
    EXPECT_EQ(fallbackUris, (std::vector<std::string>{"file:///tmp/Trash/files", "file:///tmp/Trash/files"}));
}

// The first manager is destroyed before its call is answered, and its fallback must never run.
TEST_F(FileManagerTest, AManagerGoneBeforeTheAnswerOpensNothing) {
    std::vector<std::string> goneUris;
    {
        DesktopFileManager gone(*client, [&](const std::string& uri) { goneUris.push_back(uri); });
        gone.showFolder("/tmp/Trash/gone");
    }
    // Answers come in the order of the calls: once the later one is in, the earlier one was too.
    auto manager = fileManager();
    manager.showFolder("/tmp/Trash/files");
    ASSERT_TRUE(testing::pumpQtUntil([&] { return fallbackUris.size() == 1; }));
    EXPECT_TRUE(goneUris.empty());
}

// With a bus that cannot be reached the fallback runs during the call itself, with no event
// pumping; the item's parent is opened, its space escaped.
TEST(FileManagerWithoutBus, TheFolderOpensAtOnce) {
    testing::QtTestApplication<QCoreApplication> application;
    std::vector<std::string> fallbackUris;
    DesktopFileManager manager(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "grubin-no-bus"),
                               [&](const std::string& uri) { fallbackUris.push_back(uri); });
    manager.showItem("/tmp/a b/c");
    EXPECT_EQ(fallbackUris, std::vector<std::string>{"file:///tmp/a%20b"});
    QDBusConnection::disconnectFromBus("grubin-no-bus");
}

// Without a file manager on the bus and without xdg-open, the folder nothing could show is told.
TEST(FileManagerWithoutBus, WithoutAnOpenerTheFolderIsToldOf) {
    testing::QtTestApplication<QCoreApplication> application;
    // An empty PATH search leaves no opener to start, and the fallback callback is left empty.
    const testing::ScopedEnvironmentVariable path("PATH", "/nonexistent");
    std::vector<fs::path> failed;
    {
        DesktopFileManager manager(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "grubin-no-bus"), {},
                                   [&](const fs::path& folder) { failed.push_back(folder); });
        manager.showItem("/tmp/a b/c");
        manager.showFolder("/tmp/Trash/files");
        // Pumped inside the block so the manager is still alive when the failures arrive.
        EXPECT_TRUE(testing::pumpQtUntil([&] { return failed.size() == 2; }, [] {}, std::chrono::seconds(60)));
    }
    EXPECT_EQ(failed, (std::vector<fs::path>{"/tmp/a b", "/tmp/Trash/files"}));
    QDBusConnection::disconnectFromBus("grubin-no-bus");
}

// A missing program, one that exits with failure and one that succeeds: only the first two call
// the failure callback, once each.
TEST(DefaultApplication, AFailureIsToldOnlyWhenTheOpenerIsMissingOrFails) {
    testing::QtTestApplication<QCoreApplication> application;
    struct Case {
        const char* program;
        bool fails;
    };
    for (const Case& c : {Case{"/nonexistent/xdg-open", true}, Case{"false", true}, Case{"true", false}}) {
        DefaultApplication opener(c.program);
        int failures = 0;
        opener.open("https://example.org/", [&] { ++failures; });
        ASSERT_TRUE(testing::pumpQtUntil([&] { return !opener.isOpening(); }, [] {}, std::chrono::seconds(60)))
            << c.program;
        EXPECT_EQ(failures, c.fails ? 1 : 0) << c.program;
    }
}

// The program holds termination signals back on its threads; the opener it starts does not, so
// logging out still ends it.
TEST(DefaultApplication, TheOpenerTakesTerminationSignals) {
    testing::QtTestApplication<QCoreApplication> application;
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &held, &before);
    const fs::path folder = fs::path(GRUBIN_TEST_OUTPUT_DIR) / "OpenerSignalMask";
    fs::create_directories(folder);
    const fs::path report = folder / "mask.txt";
    fs::remove(report);
    // An opener that writes the mask of the signals it holds back where its address says. The
    // shell becomes grep, which keeps the mask and reads its own: a shell holds every signal back
    // for a moment while it waits for a child, so its own mask, read then, says nothing.
    const fs::path script = folder / "opener.sh";
    std::ofstream(script) << "#!/bin/sh\nexec grep SigBlk /proc/self/status > \"$1\"\n";
    fs::permissions(script, fs::perms::owner_all);
    DefaultApplication opener(script.string());
    opener.open(report.string(), {});
    ASSERT_TRUE(testing::pumpQtUntil([&] { return !opener.isOpening(); }, [] {}, std::chrono::seconds(60)));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::ifstream file(report);
    std::string label;
    std::string mask;
    file >> label >> mask;
    ASSERT_EQ(label, "SigBlk:");
    // SigBlk is a hexadecimal mask in which signal n is bit n - 1.
    const unsigned long long blocked = std::stoull(mask, nullptr, 16);
    EXPECT_EQ(blocked & (1ULL << (SIGTERM - 1)), 0u) << mask;
}

} // namespace
} // namespace grubin
