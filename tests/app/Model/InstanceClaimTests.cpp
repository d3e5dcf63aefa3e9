/*
 * Tests the single-instance guard. `InstancePlaces::find` picks a runtime folder.
 * `InstanceClaim::make` lets the first copy run and keep a listening socket, while a later copy
 * hands its `InstanceMessage` to that socket. The `InstanceSocket` helpers listen and identify the
 * peer's user. `acceptOne` stands in for the running copy: it takes one connection, reads it to
 * end of stream and decodes it with `InstanceMessageReader`. Each test uses its own
 * `TemporaryFolder`, so no two share a socket or lock file.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "Model/InstanceClaim.hpp"
#include "Support/Eventually.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

using testing::TemporaryFolder;

/// A private runtime folder of this user, as the desktop makes one.
std::filesystem::path privateFolder(const TemporaryFolder& root, const char* name = "runtime") {
    // The folder is owned by this user with mode 0700, which is what `find` demands of a runtime
    // folder; the `mkdir` result is not checked.
    const auto folder = root / name;
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

/// The message waiting on `listening`, read the way the running copy reads it.
std::optional<InstanceMessage> acceptOne(int listening) {
    int connection = -1;
    // `accept` is retried through `eventually` until it yields a descriptor, which gives a sender
    // on another thread time to connect; if none arrives, no message is returned.
    if (!testing::eventually([&] { return (connection = ::accept(listening, nullptr, nullptr)) >= 0; })) {
        return std::nullopt;
    }
    InstanceMessageReader reader;
    char buffer[4096];
    ssize_t count = 0;
    // Only a read of zero, meaning the sender closed its end, ends the loop normally; `EAGAIN` and
    // `EINTR` are retried and any other error stops reading with whatever bytes the reader holds.
    while ((count = ::read(connection, buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            break;
        }
        reader.append(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    ::close(connection);
    // The bytes are decoded once, after all reads, so a message split over several reads still
    // comes back whole.
    return reader.finish();
}

TEST(InstancePlaces, TheRuntimeFolderServesOnlyWhenItIsPrivateAndOurs) {
    TemporaryFolder root;
    const auto runtime = privateFolder(root);
    // A folder made by this user with mode 0700 is used as given.
    EXPECT_EQ(InstancePlaces::find(runtime.c_str(), ::getuid(), root.path())->folder, runtime);

    // The fallback lives under the third argument of `find` and is named after the user id.
    const auto fallback = root / ("grubin-" + std::to_string(::getuid()));
    const auto open = root / "open";
    ::mkdir(open.c_str(), 0755);
    const auto link = root / "link";
    std::filesystem::create_directory_symlink(runtime, link);
    // None of these is used: a null or empty value, a relative path, a folder others may read
    // (0755), and a symlink, which is refused even though its target qualifies. Each gives the
    // fallback instead.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/runtime", open.c_str(), link.c_str()}) {
        const auto places = InstancePlaces::find(unusable, ::getuid(), root.path());
        ASSERT_TRUE(places.has_value());
        EXPECT_EQ(places->folder, fallback);
    }
    struct stat status {};
    // `lstat` checks the fallback folder itself; `find` created it with mode 0700.
    ASSERT_EQ(::lstat(fallback.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A fallback folder someone else could enter is never taken over.
    ::chmod(fallback.c_str(), 0755);
    // Once the fallback is opened to others, `find` gives no places at all rather than reuse it.
    EXPECT_EQ(InstancePlaces::find(nullptr, ::getuid(), root.path()), std::nullopt);
}

TEST(InstanceClaim, TheFirstCopyRunsAndALaterOneHandsItsLinksOver) {
    TemporaryFolder root;
    const InstancePlaces places{privateFolder(root)};
    auto first = InstanceClaim::make(places, InstanceMessage{InstanceMessage::Reopen{}});
    ASSERT_EQ(first.outcome, InstanceClaim::Outcome::runs);
    ASSERT_TRUE(first.listening.isOpen());

    const InstanceMessage links{InstanceMessage::Open{{"grubin:resume", "grubin:shoo"}}};
    // The later copy's claim runs on its own thread because its handover completes only while this
    // thread reads in `acceptOne`.
    auto second = std::async(std::launch::async, [&] { return InstanceClaim::make(places, links).outcome; });
    // The running copy receives the links exactly as the later copy sent them, in order.
    EXPECT_EQ(acceptOne(first.listening.get()), links);
    EXPECT_EQ(second.get(), InstanceClaim::Outcome::handedOver);
}

TEST(InstanceClaim, OfTwoCopiesClaimingTogetherExactlyOneRuns) {
    TemporaryFolder root;
    const InstancePlaces places{privateFolder(root)};
    auto claim = [&] { return InstanceClaim::make(places, InstanceMessage{InstanceMessage::Reopen{}}); };
    auto one = std::async(std::launch::async, claim);
    auto other = std::async(std::launch::async, claim);
    // If `one` won, `other` is still waiting to hand over and is served below; otherwise `other`
    // is the winner and `loser` stays null, so no read is done.
    InstanceClaim first = one.get();
    // The loser keeps trying to hand over until the winner reads; serve it from here.
    std::optional<InstanceClaim> winner;
    std::future<InstanceClaim>* loser = nullptr;
    if (first.outcome == InstanceClaim::Outcome::runs) {
        winner = std::move(first);
        loser = &other;
    } else {
        winner = other.get();
        ASSERT_EQ(first.outcome, InstanceClaim::Outcome::handedOver);
    }
    ASSERT_EQ(winner->outcome, InstanceClaim::Outcome::runs);
    if (loser) {
        EXPECT_EQ(acceptOne(winner->listening.get()), (InstanceMessage{InstanceMessage::Reopen{}}));
        EXPECT_EQ(loser->get().outcome, InstanceClaim::Outcome::handedOver);
    }
}

TEST(InstanceClaim, ACopyThatEndedLeavesNothingInTheWay) {
    TemporaryFolder root;
    const InstancePlaces places{privateFolder(root)};
    {
        // Leaving this scope ends the claim, which releases its lock.
        auto ended = InstanceClaim::make(places, InstanceMessage{InstanceMessage::Reopen{}});
        ASSERT_EQ(ended.outcome, InstanceClaim::Outcome::runs);
    }
    // Its socket file stays behind; the lock went with it.
    ASSERT_TRUE(std::filesystem::exists(places.socketPath()));
    // A new claim succeeds even though the old socket file is still at the socket path.
    auto next = InstanceClaim::make(places, InstanceMessage{InstanceMessage::Reopen{}});
    EXPECT_EQ(next.outcome, InstanceClaim::Outcome::runs);
    EXPECT_TRUE(next.listening.isOpen());
}

TEST(InstanceClaim, AHolderThatNeverListensLeavesTheLaterCopyUnanswered) {
    TemporaryFolder root;
    const InstancePlaces places{privateFolder(root)};
    // The lock is held directly, with no listening socket behind it, so nothing can ever answer.
    auto [outcome, lock] = InstanceLock::acquire(places.lockPath());
    ASSERT_EQ(outcome, InstanceLock::Outcome::acquired);
    // Instead of running alongside the lock holder, the later copy reports `unanswered`.
    const auto later = InstanceClaim::make(places, InstanceMessage{InstanceMessage::Reopen{}}, 0);
    EXPECT_EQ(later.outcome, InstanceClaim::Outcome::unanswered);
}

TEST(InstanceClaim, WithoutAPlaceOrALockFileTheCopyRunsUnguarded) {
    // With no places, or a folder where no lock file can be made, the copy runs without the guard.
    EXPECT_EQ(InstanceClaim::make(std::nullopt, InstanceMessage{InstanceMessage::Reopen{}}).outcome,
              InstanceClaim::Outcome::unguarded);
    TemporaryFolder root;
    const InstancePlaces missing{root / "missing"};
    EXPECT_EQ(InstanceClaim::make(missing, InstanceMessage{InstanceMessage::Reopen{}}).outcome,
              InstanceClaim::Outcome::unguarded);
}

TEST(InstanceSocket, AnythingButAnOldSocketAtThePlaceIsLeftAlone) {
    TemporaryFolder root;
    const auto path = root / "app.grubin.Grubin.socket";
    std::ofstream(path) << "keep";
    // Only an old socket is replaced: a regular file at the path makes `listen` fail and is kept
    // with its content.
    EXPECT_FALSE(InstanceSocket::listen(path).isOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(InstanceSocket, ThePeerIsKnownByItsUser) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socket pair belong to this process, so the peer's user id is this user's; a
    // closed or invalid descriptor such as -1 gives none.
    EXPECT_EQ(InstanceSocket::peerUserID(pair[0]), ::getuid());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(InstanceSocket::peerUserID(-1), std::nullopt);
}

} // namespace
} // namespace grubin
